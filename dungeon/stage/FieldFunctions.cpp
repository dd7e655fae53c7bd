/*
 * Turns script calls into changes on the current stage's field or on the global camera and fog
 * state. Calls with an easing number go through TimedChange, which finds the field, looks up the
 * curve and runs the caller's small lambda only when both are there. The others ask FieldFor
 * directly. Script values arrive as doubles and integers and are converted here to the floats,
 * radians and colour fractions that the field takes.
 */
#include "dungeon/stage/FieldFunctions.h"

#include <numbers>

#include "dungeon/field/BattleField.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "render/FieldEnv.h"

namespace
{

CBattleField* FieldFor(const char* function)
{
    CBattleField* field = GetBattleField();
    if (field == nullptr)
        LogPrintf("%s: no stage is loaded", function);
    return field;
}

// The field and the curve of a timed change; a null field when either is
// missing (logged).
CBattleField* TimedFieldFor(const char* function, int easing, EaseFunc* ease)
{
    // The field is checked before the curve, so a failing call logs one line and not two.
    CBattleField* field = FieldFor(function);
    if (field == nullptr)
        return nullptr;
    // Guards the table read below; ease is written only when a field is returned.
    if (easing < 0 || easing >= kEaseTypeCount) {
        LogPrintf("%s: no easing curve %d", function, easing);
        return nullptr;
    }
    *ease = g_EaseTable[easing];
    return field;
}

// Runs the change on the field with the curve, when both are there.
template <typename Change> void TimedChange(const char* function, int easing, Change change)
{
    // The change runs before this function returns, which is why the callers' lambdas may capture
    // their arguments by reference.
    EaseFunc ease = nullptr;
    if (CBattleField* field = TimedFieldFor(function, easing, &ease))
        change(*field, ease);
}

// 90 degrees become about 1.5708. Full turns are kept: 450 gives about 7.854, not the value for
// 90.
float Radians(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }

D3DVECTOR Vector(double x, double y, double z)
{
    // The casts are required, since brace initialisation does not allow narrowing a double to a
    // float.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

} // namespace

void FLD_SetWait(double seconds)
{
    if (CBattleField* field = FieldFor("FLD_SetWait"))
        field->SetWait(seconds);
}

bool FLD_IsWait()
{
    CBattleField* field = FieldFor("FLD_IsWait");
    // Without a stage the answer is false, so a script that loops until the wait is over does not
    // hang, though each call logs a line.
    return field != nullptr && field->IsWait();
}

void FLD_SetCameraShake(double amplitude, double seconds)
{
    if (CBattleField* field = FieldFor("FLD_SetCameraShake"))
        field->SetCameraShake(static_cast<float>(amplitude), seconds);
}

void FLD_SetCameraMoveSpeed(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraMoveSpeed", easing, [&](CBattleField& field, EaseFunc ease) {
        field.SetCameraMoveSpeed(static_cast<float>(value), seconds, ease);
    });
}

void FLD_SetCameraRotateSpeed(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraRotateSpeed", easing, [&](CBattleField& field, EaseFunc ease) {
        // Unlike the axis and the angle, this value is not converted from degrees.
        field.SetCameraRotateSpeed(static_cast<float>(value), seconds, ease);
    });
}

void FLD_SetCameraZoomSpeed(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraZoomSpeed", easing, [&](CBattleField& field, EaseFunc ease) {
        field.SetCameraZoomSpeed(static_cast<float>(value), seconds, ease);
    });
}

void FLD_SetCameraEye(double x, double y, double z, double seconds, int easing)
{
    TimedChange("FLD_SetCameraEye", easing,
                [&](CBattleField& field, EaseFunc ease) { field.SetCameraEye(Vector(x, y, z), seconds, ease); });
}

void FLD_SetCameraAt(double x, double y, double z, double seconds, int easing)
{
    TimedChange("FLD_SetCameraAt", easing,
                [&](CBattleField& field, EaseFunc ease) { field.SetCameraAt(Vector(x, y, z), seconds, ease); });
}

void FLD_SetCameraAxis(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraAxis", easing,
                [&](CBattleField& field, EaseFunc ease) { field.SetCameraAxis(Radians(value), seconds, ease); });
}

void FLD_SetCameraAngle(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraAngle", easing,
                [&](CBattleField& field, EaseFunc ease) { field.SetCameraAngle(Radians(value), seconds, ease); });
}

void FLD_SetCameraDis(double value, double seconds, int easing)
{
    TimedChange("FLD_SetCameraDis", easing, [&](CBattleField& field, EaseFunc ease) {
        field.SetCameraDis(static_cast<float>(value), seconds, ease);
    });
}

void FLD_MoveCameraAt(double dx, double dy, double dz, double seconds, int easing)
{
    TimedChange("FLD_MoveCameraAt", easing, [&](CBattleField& field, EaseFunc ease) {
        // The offset is added to the target as it stands at the call, and the sum is sent as an
        // absolute point: a target x of 10 and dx of 5 aim at 15. Two calls made before the target
        // moves therefore start from the same point and do not add up.
        const D3DVECTOR at = g_FieldEnv.cameraTarget;
        field.SetCameraAt(Vector(at.x + dx, at.y + dy, at.z + dz), seconds, ease);
    });
}

void FLD_KeepCamera()
{
    if (CBattleField* field = FieldFor("FLD_KeepCamera"))
        field->KeepCamera();
}

void FLD_RestoreCamera(double seconds, int easing)
{
    TimedChange("FLD_RestoreCamera", easing,
                [&](CBattleField& field, EaseFunc ease) { field.RestoreCamera(seconds, ease); });
}

void FLD_SetCameraTarget(int unit)
{
    if (FieldFor("FLD_SetCameraTarget") == nullptr)
        return;
    // -2 must be caught before FindUnit, where it means the current camera target and would leave
    // the target unchanged. A key that matches no unit clears the target, just as 0 does.
    if (unit == 0)
        g_CameraTargetUnit = nullptr;
    else
        g_CameraTargetUnit = unit == -2 ? g_PlayerUnit : FindUnit(unit);
}

void FLD_SetFogEnable(bool enable)
{
    // The switch is written straight to the global state and takes effect without a time or curve;
    // the field is fetched only to log a call made without a stage.
    if (FieldFor("FLD_SetFogEnable") != nullptr)
        g_FieldEnv.fogOn = enable ? 1 : 0;
}

void FLD_SetFogColor(int red, int green, int blue, double seconds, int easing)
{
    TimedChange("FLD_SetFogColor", easing, [&](CBattleField& field, EaseFunc ease) {
        // Keeps the low eight bits and does not clamp: 255 gives 1.0 and 128 about 0.502, but 256
        // wraps to 0 and -1 becomes 1.0.
        auto channel = [](int value) { return static_cast<float>(value & 0xFF) / 255.0f; };
        field.SetFogColor(channel(red), channel(green), channel(blue), 1.0f, seconds, ease);
    });
}

void FLD_SetFogNear(double value, double seconds, int easing)
{
    // Near and far are separate changes, so a script that moves both gives each its own time and
    // curve.
    TimedChange("FLD_SetFogNear", easing, [&](CBattleField& field, EaseFunc ease) {
        field.SetFogNear(static_cast<float>(value), seconds, ease);
    });
}

void FLD_SetFogFar(double value, double seconds, int easing)
{
    TimedChange("FLD_SetFogFar", easing,
                [&](CBattleField& field, EaseFunc ease) { field.SetFogFar(static_cast<float>(value), seconds, ease); });
}
