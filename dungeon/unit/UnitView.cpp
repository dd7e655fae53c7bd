/*
 * Turns a unit's state into what is drawn. Each update advances the fade, derives the drawn
 * position and scale, and passes them to whichever of sprite, marker and mesh the unit has. A clip
 * request waits in playingClip and clipAsked until the sprite or mesh step starts it, notes its
 * length where it can and clears the request. The drawn values must be computed before those
 * steps, which read them from the unit.
 */
#include <cstdio>
#include <cstring>
#include <numbers>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "dungeon/unit/ViewAngle.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/IdRanges.h"
#include "platform/win32/Strings.h"
#include "render/Effect.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/Model.h"

namespace {

// Seconds per step when a sprite clip is measured.
constexpr double kMeasureStep = 1.0 / 60.0;

// A directional clip name ends in "%d".
bool IsDirectional(const std::string& clip) { return clip.size() >= 2 && clip[clip.size() - 2] == '%'; }

// The same action seen from another side: only the digit differs.
bool SameActionOtherSide(const char* a, const std::string& b)
{
    const size_t n = std::strlen(a);
    // The bounds keep n - 2 from wrapping below zero and the copies inside the 64-byte buffers.
    if (n != b.size() || n < 2 || n > 63)
        return false;
    char left[64];
    char right[64];
    std::memcpy(left, a, n - 2);
    std::memcpy(right, b.c_str(), n - 2);
    left[n - 2] = right[n - 2] = '\0';
    return lstrcmpiA(left, right) == 0;
}

void UpdateSprite(CBtUnit& unit, uint32_t alpha);
void UpdateMesh(CBtUnit& unit, int alpha);

} // namespace

void CBtUnit::Update(double dt)
{
    // One clock runs up while visible and down while hidden, so a change midway continues from the
    // current level: hidden after 0.2 seconds, the unit is gone 0.2 seconds later.
    if (visible)
        fadeTime = std::min(fadeTime + dt, fadeDuration);
    else
        fadeTime = std::max(fadeTime - dt, 0.0);
    // The colour's top byte scaled by the fade; 255 at a ratio of 0.5 gives 127.5, which the casts
    // below cut to 127.
    const double alpha = (color >> 24) * VisibilityRatio();

    // Lift and size go into the drawn copies only; added to position or scale themselves, they
    // would build up every frame.
    drawnPosition = position + offset;
    drawnScale = scale;
    if (definition != nullptr) {
        drawnPosition.y += UnitLift(*definition);
        drawnScale *= UnitSize(*definition);
    }
    if (sprite != nullptr)
        UpdateSprite(*this, static_cast<uint32_t>(alpha));
    if (marker != nullptr) {
        const float at[3] = {drawnPosition.x, drawnPosition.y, drawnPosition.z};
        marker->SetPosition(at);
        marker->SetSize(drawnScale.x);
        marker->SetAlpha(static_cast<uint32_t>(alpha));
        // The marker is not in the effect registry: its unit runs its clock.
        marker->m_time += dt;
        marker->Update(dt);
    }
    if (mesh != nullptr)
        UpdateMesh(*this, static_cast<int>(alpha));
}

namespace {

void UpdateSprite(CBtUnit& unit, uint32_t alpha)
{
    unit.displayedYaw = SnapViewYaw(unit.displayedYaw, unit.yaw);
    char name[64];
    std::snprintf(name, sizeof name, "%s", unit.playingClip.c_str());
    if (IsDirectional(unit.playingClip)) {
        const int32_t sides = unit.definition != nullptr ? UnitDirectionCount(*unit.definition) : 0;
        const DirectionalView view = ChooseDirectionalView(sides, ViewAngleDegrees(unit.displayedYaw, g_FieldEnv.cameraYaw));
        // The trailing "%d" is cut off and the digit appended, so "walk%d" with digit 3 becomes
        // "walk3".
        std::snprintf(name, sizeof name, "%.*s%d", static_cast<int>(unit.playingClip.size() - 2), unit.playingClip.c_str(),
                      view.digit);
        // A negative value leaves the mirroring as it was.
        if (view.mirror >= 0)
            unit.mirrored = view.mirror != 0;
    }
    const uint32_t flags = ISprite::kVisible | ISprite::kPlaying | (unit.clipLoop ? ISprite::kLooping : 0u) |
                           (unit.mirrored ? ISprite::kMirrorX : 0u);
    if (unit.clipAsked || lstrcmpiA(name, unit.modelClip.c_str()) != 0) {
        // A mere turn carries on at the current clip time and keeps the measured length; a new
        // request begins at its own start time.
        const bool turnedOnly = !unit.clipAsked && SameActionOtherSide(name, unit.modelClip);
        unit.sprite->SetAnimation(name, flags, turnedOnly ? unit.clipTime : unit.clipStart);
        if (!turnedOnly)
            unit.clipLength = unit.sprite->GetAnimationLength(name, kMeasureStep);
        unit.modelClip = name;
        unit.clipAsked = false;
    }
    // Set on every update, since the mirroring can change while the clip name stays the same.
    unit.sprite->m_flags = (unit.sprite->m_flags & ~ISprite::kMirrorX) | (unit.mirrored ? ISprite::kMirrorX : 0u);
    unit.sprite->m_position[0] = unit.drawnPosition.x;
    unit.sprite->m_position[1] = unit.drawnPosition.y;
    unit.sprite->m_position[2] = unit.drawnPosition.z;
    unit.sprite->m_scaleX = unit.drawnScale.x;
    unit.sprite->m_scaleY = unit.drawnScale.y;
    unit.sprite->m_depthOffset = IsRaceId(unit.definitionId) ? 5.0f : 0.5f;
    unit.sprite->m_color = (unit.sprite->m_color & 0x00FFFFFFu) | (alpha << 24);
}

void UpdateMesh(CBtUnit& unit, int alpha)
{
    CModel* model = unit.mesh->Model();
    D3DObject* object = model != nullptr ? model->Object() : nullptr;
    // The request stays pending here, so the clip starts once the object exists.
    if (object == nullptr)
        return;
    if (unit.clipAsked) {
        if (SUCCEEDED(object->SetAnimationByName(unit.playingClip.c_str(), 0))) {
            if (unit.clipStart > 0)
                object->AdvanceTime(unit.clipStart);
            unit.clipLength = object->period;
        }
        // Recorded even if the clip could not be set, so a missing name is not tried again each
        // frame; clipLength then keeps its old value.
        unit.modelClip = unit.playingClip;
        unit.clipAsked = false;
    }
    D3DXMATRIX scaling, turn, translation;
    D3DXMatrixScaling(&scaling, unit.drawnScale.x, unit.drawnScale.y, unit.drawnScale.z);
    D3DXMatrixRotationY(&turn, unit.yaw + std::numbers::pi_v<float>);
    D3DXMatrixTranslation(&translation, unit.drawnPosition.x, unit.drawnPosition.y, unit.drawnPosition.z);
    // Row vectors apply the left matrix first: scale, turn, then move. Moving before the turn
    // would swing the mesh around the world origin.
    model->SetTransform(scaling * turn * translation);
    object->SetAlpha(alpha);
}

} // namespace
