// The script functions of the floor's camera and fog: each a timed change
// of the stage's field with a time in seconds and an easing curve 0-22.
// Without a stage, or with an unknown curve, a call is logged and nothing
// is queued.
#pragma once

void FLD_SetWait(double seconds);
bool FLD_IsWait();
void FLD_SetCameraShake(double amplitude, double seconds);
void FLD_SetCameraMoveSpeed(double value, double seconds, int easing);
void FLD_SetCameraRotateSpeed(double value, double seconds, int easing);
void FLD_SetCameraZoomSpeed(double value, double seconds, int easing);
void FLD_SetCameraEye(double x, double y, double z, double seconds, int easing);
void FLD_SetCameraAt(double x, double y, double z, double seconds, int easing);
// Angles in degrees.
void FLD_SetCameraAxis(double value, double seconds, int easing);
void FLD_SetCameraAngle(double value, double seconds, int easing);
void FLD_SetCameraDis(double value, double seconds, int easing);
void FLD_MoveCameraAt(double dx, double dy, double dz, double seconds, int easing);
void FLD_KeepCamera();
void FLD_RestoreCamera(double seconds, int easing);
// -2 the player, 0 none, any other key FindUnit's.
void FLD_SetCameraTarget(int unit);
void FLD_SetFogEnable(bool enable);
void FLD_SetFogColor(int red, int green, int blue, double seconds, int easing);
void FLD_SetFogNear(double value, double seconds, int easing);
void FLD_SetFogFar(double value, double seconds, int easing);
