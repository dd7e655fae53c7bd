#include "bindings/pending/DungeonFunctions.h"

#include "core/NotBuilt.h"

void BTL_SetEnable(bool) { LogNotImplemented("BTL_SetEnable"); }
void BTL_ReleaseStage() { LogNotImplemented("BTL_ReleaseStage"); }
void BTL_SetBadStatusBegin(bool) { LogNotImplemented("BTL_SetBadStatusBegin"); }
bool BTL_LoadStage(int, int, int, int, int)
{
    LogNotImplemented("BTL_LoadStage");
    return false;
}
bool BTL_LoadEditMap(const char*)
{
    LogNotImplemented("BTL_LoadEditMap");
    return false;
}
void BTL_PreBeginStage() { LogNotImplemented("BTL_PreBeginStage"); }
void BTL_BeginStage() { LogNotImplemented("BTL_BeginStage"); }
void BTL_Capture() { LogNotImplemented("BTL_Capture"); }
void BTL_Save(const char*, int) { LogNotImplemented("BTL_Save"); }
void BTL_GameClear() { LogNotImplemented("BTL_GameClear"); }
int BTL_GetMapID()
{
    LogNotImplemented("BTL_GetMapID");
    return 0;
}
void BTL_SetMaxSpirit(int) { LogNotImplemented("BTL_SetMaxSpirit"); }
void BTL_AddMaxSpirit(int) { LogNotImplemented("BTL_AddMaxSpirit"); }
void FLD_SetWait(double) { LogNotImplemented("FLD_SetWait"); }
bool FLD_IsWait()
{
    LogNotImplemented("FLD_IsWait");
    return false;
}
void FLD_SetCameraShake(double, double) { LogNotImplemented("FLD_SetCameraShake"); }
void FLD_SetCameraMoveSpeed(double, double, int) { LogNotImplemented("FLD_SetCameraMoveSpeed"); }
void FLD_SetCameraRotateSpeed(double, double, int) { LogNotImplemented("FLD_SetCameraRotateSpeed"); }
void FLD_SetCameraZoomSpeed(double, double, int) { LogNotImplemented("FLD_SetCameraZoomSpeed"); }
void FLD_SetCameraEye(double, double, double, double, int) { LogNotImplemented("FLD_SetCameraEye"); }
void FLD_SetCameraAt(double, double, double, double, int) { LogNotImplemented("FLD_SetCameraAt"); }
void FLD_SetCameraAxis(double, double, int) { LogNotImplemented("FLD_SetCameraAxis"); }
void FLD_SetCameraAngle(double, double, int) { LogNotImplemented("FLD_SetCameraAngle"); }
void FLD_SetCameraDis(double, double, int) { LogNotImplemented("FLD_SetCameraDis"); }
void FLD_MoveCameraAt(double, double, double, double, int) { LogNotImplemented("FLD_MoveCameraAt"); }
void FLD_KeepCamera() { LogNotImplemented("FLD_KeepCamera"); }
void FLD_RestoreCamera(double, int) { LogNotImplemented("FLD_RestoreCamera"); }
void FLD_SetCameraTarget(int) { LogNotImplemented("FLD_SetCameraTarget"); }
void FLD_SetFogEnable(bool) { LogNotImplemented("FLD_SetFogEnable"); }
void FLD_SetFogColor(int, int, int, double, int) { LogNotImplemented("FLD_SetFogColor"); }
void FLD_SetFogNear(double, double, int) { LogNotImplemented("FLD_SetFogNear"); }
void FLD_SetFogFar(double, double, int) { LogNotImplemented("FLD_SetFogFar"); }
void UNIT_SetAllUnit(bool) { LogNotImplemented("UNIT_SetAllUnit"); }
void UNIT_SetEnemy(int, int, int, int, int) { LogNotImplemented("UNIT_SetEnemy"); }
void UNIT_SetItem(int, int, int, int) { LogNotImplemented("UNIT_SetItem"); }
void UNIT_SetTrap(int, int, int, int) { LogNotImplemented("UNIT_SetTrap"); }
void UNIT_SetRescue() { LogNotImplemented("UNIT_SetRescue"); }
void UNIT_SetPoint(int, int, int) { LogNotImplemented("UNIT_SetPoint"); }
void UNIT_SetDir(int, int) { LogNotImplemented("UNIT_SetDir"); }
