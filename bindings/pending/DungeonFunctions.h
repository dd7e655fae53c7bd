// Stand-ins for the dungeon functions that scripts call (dungeon stages, field camera and fog, units, town menus), until the
// dungeon play is built. Each logs "not implemented: NAME" once and gives
// a neutral value (0, false, null), so that every script runs.
#pragma once

void BTL_SetEnable(bool enable);
void BTL_ReleaseStage();
void BTL_SetBadStatusBegin(bool on);
bool BTL_LoadStage(int stage, int floor, int stageType, int d, int e);
bool BTL_LoadEditMap(const char* name);
void BTL_PreBeginStage();
void BTL_BeginStage();
void BTL_Capture();
void BTL_Save(const char* label, int slot);
void BTL_GameClear();
int BTL_GetMapID();
void BTL_SetMaxSpirit(int spirit);
void BTL_AddMaxSpirit(int spirit);
void FLD_SetWait(double seconds);
bool FLD_IsWait();
void FLD_SetCameraShake(double amplitude, double seconds);
void FLD_SetCameraMoveSpeed(double value, double seconds, int easing);
void FLD_SetCameraRotateSpeed(double value, double seconds, int easing);
void FLD_SetCameraZoomSpeed(double value, double seconds, int easing);
void FLD_SetCameraEye(double x, double y, double z, double seconds, int easing);
void FLD_SetCameraAt(double x, double y, double z, double seconds, int easing);
void FLD_SetCameraAxis(double value, double seconds, int easing);
void FLD_SetCameraAngle(double value, double seconds, int easing);
void FLD_SetCameraDis(double value, double seconds, int easing);
void FLD_MoveCameraAt(double dx, double dy, double dz, double seconds, int easing);
void FLD_KeepCamera();
void FLD_RestoreCamera(double seconds, int easing);
void FLD_SetCameraTarget(int unit);
void FLD_SetFogEnable(bool enable);
void FLD_SetFogColor(int red, int green, int blue, double seconds, int easing);
void FLD_SetFogNear(double value, double seconds, int easing);
void FLD_SetFogFar(double value, double seconds, int easing);
void UNIT_SetAllUnit(bool flag);
void UNIT_SetEnemy(int level, int race, int x, int y, int direction);
void UNIT_SetItem(int id, int x, int y, int count);
void UNIT_SetTrap(int id, int x, int y, int level);
void UNIT_SetRescue();
void UNIT_SetPoint(int unit, int x, int y);
void UNIT_SetDir(int unit, int direction);
