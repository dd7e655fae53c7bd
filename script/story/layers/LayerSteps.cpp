/*
 * Runs the queued effect steps of picture and sprite layers for one frame. StepLayer and
 * StepLayerSprite each pass WalkSteps a lambda that applies one step to their own fields, while
 * the walk advances clocks, retires finished steps and reports removal or restart. A step keeps
 * the start values it captured from the layer, so a frame's value comes from start, target and
 * progress and rounding does not build up. After the walk the shake places the layer around a
 * saved base position, and picture layers also scroll. Both end by choosing point or linear
 * filtering.
 */
#include "script/story/layers/LayerSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/files/DataPath.h"
#include "engine/gfx/Sprite.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Random.h"
#include "core/ScreenLayout.h"

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr DWORD kSoundFlags = 128;

// What an applied step asks of the walk: carry on, drop the layer, or rearm the whole list. Remove
// and Restart end the walk at once, and the callers then skip the frame's shake and scroll too.
enum class Walk { Next, Remove, Restart };

float Lerp(float start, float target, double progress)
{
    return static_cast<float>(start + (target - start) * progress);
}

int LerpInt(int start, int target, double progress)
{
    return start + static_cast<int>((target - start) * progress);
}

D3DCOLOR LerpColor(D3DCOLOR start, D3DCOLOR target, double progress)
{
    D3DCOLOR color = 0;
    // Each byte is eased apart so that nothing carries into the neighbouring channel: 0xFF000000
    // to 0xFF0000FF at 0.5 gives 0xFF00007F.
    for (int shift = 0; shift < 32; shift += 8) {
        const int s = static_cast<int>((start >> shift) & 0xff);
        const int t = static_cast<int>((target >> shift) & 0xff);
        color |= static_cast<D3DCOLOR>(LerpInt(s, t, progress) & 0xff) << shift;
    }
    return color;
}

// Kind 4 on a colour: only its alpha byte moves.
void StepAlpha(D3DCOLOR& color, LayerStep& step, double progress, bool capture)
{
    if (capture)
        step.startNumber = static_cast<int32_t>(color >> 24);
    // Only the low byte of the result is kept, so targets belong in 0..255; 256 would end as alpha
    // 0.
    color = (color & 0x00ffffff) | static_cast<D3DCOLOR>(LerpInt(step.startNumber, step.number, progress) & 0xff)
                                       << 24;
}

// Kind 16: each channel moves.
void StepColor(D3DCOLOR& color, LayerStep& step, double progress, bool capture)
{
    if (capture)
        step.startNumber = static_cast<int32_t>(color);
    color = LerpColor(static_cast<D3DCOLOR>(step.startNumber), static_cast<D3DCOLOR>(step.number), progress);
}

// A pair of the layer's values eased from where the step found them.
void StepPair(float& a, float& b, LayerStep& step, double progress, bool capture)
{
    if (capture) {
        step.startX = a;
        step.startY = b;
    }
    a = Lerp(step.startX, step.x, progress);
    b = Lerp(step.startY, step.y, progress);
}

// Kinds 2 and 3 from the start point.
void MovedPoint(const LayerStep& step, double progress, float& x, float& y)
{
    // The step's x and y are a destination for a move-to and a distance for the other kind: from
    // 100 with x = 40 at progress 0.5, the first gives 70 and the second 120.
    if (step.kind == kStepMoveTo) {
        x = Lerp(step.startX, step.x, progress);
        y = Lerp(step.startY, step.y, progress);
    } else {
        x = static_cast<float>(step.startX + step.x * progress);
        y = static_cast<float>(step.startY + step.y * progress);
    }
}

// |amplitude| x 100 as an int, saturated: the range of the random offset.
int ShakeRange(float amplitude)
{
    const double range = std::fabs(static_cast<double>(amplitude) * 100.0);
    // Converting a double beyond int's range is undefined, hence the test before the cast. It is
    // written negated so that NaN enters the branch as well, where it becomes 0. An amplitude of
    // 3.0 gives 300.
    if (!(range < static_cast<double>(std::numeric_limits<int>::max())))
        return std::isnan(range) ? 0 : std::numeric_limits<int>::max();
    return static_cast<int>(range);
}

void PlayStepSound(const LayerStep& step)
{
    if (g_SoundManager == nullptr)
        return;
    char path[MAX_PATH];
    DSSound* sound = nullptr;
    // A path or buffer that cannot be made only skips the sound; the step still counts as applied.
    if (BuildDataPath(path, kAssetSound, step.name.c_str()) == nullptr ||
        FAILED(g_SoundManager->CreateWaveBuffer(path, &sound, kSoundFlags, 0, 1.0f)))
        return;
    sound->SetVolume(std::clamp(step.number, 0, 10000) - 10000); // 0..10000 is silence..full
    sound->PlayAndDelete();
}

void SetPriority(const std::string& name, int32_t priority)
{
    // Changes the entry alone and leaves the list unsorted, because UpdateLayers is iterating over
    // it; the sort in DrawLayers brings the new order into effect.
    if (LayerEntry* entry = FindNamedLayerEntry(name.c_str()))
        entry->priority = priority;
}

// The walk both interpreters share: each step's clock advances as the walk
// reaches it; an active blocking step ends the walk for this frame; a list
// whose steps have all ended is emptied.
template <class Apply>
Walk WalkSteps(LayerSteps& steps, double dt, Apply apply)
{
    bool anyActive = false;
    for (LayerStep& step : steps) {
        // Clocks behind an active blocking step do not advance, since the loop breaks before
        // reaching them. In the frame where the blocker ends, the next step receives the whole dt,
        // not just what was left over.
        const double progress = step.clock.Advance(dt);
        if ((step.flags & LayerStep::kActive) == 0)
            continue;
        // Retired before it is applied, so the last application still runs with progress 1 and
        // puts the value exactly on its target.
        if (progress == 1.0)
            step.flags &= ~LayerStep::kActive;
        // A step without duration may reach 1 with no frame at 0, so it captures and finishes in
        // the same call. While progress is still 0 the capture repeats, which picks up changes
        // other steps make in the meantime.
        const bool capture = step.clock.duration == 0.0 || progress == 0.0 || step.clock.started == 0;
        const Walk walk = apply(step, progress, capture);
        if (walk == Walk::Remove)
            return walk;
        if (walk == Walk::Restart) {
            // The restart step is rearmed along with the others, so the list loops until it is
            // replaced or the layer goes. Returning here leaves the new round to the next frame.
            for (LayerStep& each : steps) {
                each.flags |= LayerStep::kActive;
                each.clock.Restart();
            }
            return walk;
        }
        if ((step.flags & LayerStep::kActive) != 0) {
            anyActive = true;
            if ((step.flags & LayerStep::kBlocking) != 0)
                break;
        }
    }
    // The break above happens only with anyActive set, so getting here without it means the walk
    // saw every step and all have ended.
    if (!anyActive)
        steps.clear();
    return Walk::Next;
}

// A new offset once per tick: x and y ranges first, then the signs of y and x.
template <class Place>
void Shake(float amplitudeX, float amplitudeY, double& timer, double dt, Place place)
{
    timer += dt;
    // At most one offset is placed per call, however many ticks have passed: dt = 0.04 from zero
    // places one and leaves about 0.0067 on the timer.
    if ((amplitudeX != 0.0f || amplitudeY != 0.0f) && timer >= kShakeTick) {
        const float dx = static_cast<float>(RandomIntBelow(ShakeRange(amplitudeX))) / 100.0f;
        const float dy = static_cast<float>(RandomIntBelow(ShakeRange(amplitudeY))) / 100.0f;
        const float signY = RandomIntBelow(2) != 0 ? 1.0f : -1.0f;
        const float signX = RandomIntBelow(2) != 0 ? 1.0f : -1.0f;
        place(signX * dx, signY * dy);
    }
    // Runs with zero amplitudes too, so time does not pile up while the layer is at rest.
    while (timer > kShakeTick)
        timer -= kShakeTick;
}

// Moves the texture coordinates by the velocity and brings them back
// towards -1..1 by whole repeats.
void Scroll(std::vector<PlaneVertex>& vertices, float du, float dv)
{
    // The first vertex seeds the bounds below, so there has to be one.
    if (vertices.empty())
        return;
    float minU = vertices[0].u + du, maxU = minU, minV = vertices[0].v + dv, maxV = minV;
    for (PlaneVertex& vertex : vertices) {
        vertex.u += du;
        vertex.v += dv;
        minU = std::fmin(minU, vertex.u);
        maxU = std::fmax(maxU, vertex.u);
        minV = std::fmin(minV, vertex.v);
        maxV = std::fmax(maxV, vertex.v);
    }
    // Wraps only once the whole plane lies beyond 1 or -1, and by a whole number, which looks the
    // same under wrap addressing and keeps the coordinates small. A span of 1.25..2.25 becomes
    // 0.25..1.25; -2.25..-1.25 becomes -1.25..-0.25.
    const float wrapU = maxU < -1.0f ? std::trunc(maxU) : minU > 1.0f ? std::trunc(minU) : 0.0f;
    const float wrapV = maxV < -1.0f ? std::trunc(maxV) : minV > 1.0f ? std::trunc(minV) : 0.0f;
    for (PlaneVertex& vertex : vertices) {
        vertex.u -= wrapU;
        vertex.v -= wrapV;
    }
}

void SetBlend(CLayer& layer, int32_t value)
{
    // Source and destination factors by value: 0 overwrites, 1 is ordinary alpha blending, 2 adds
    // the picture weighted by its alpha, 3 darkens what is behind by the picture's colour, and 4
    // uses only what is already on the target. Other values keep the present pair.
    static constexpr D3DBLEND kPairs[5][2] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO},        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR},
    };
    if (value < 0 || value > 4)
        return;
    layer.m_sourceBlend = kPairs[value][0];
    layer.m_destBlend = kPairs[value][1];
}

} // namespace

int StepLayer(CLayer& layer, double dt)
{
    // Set when something this frame may put texels off the pixel grid; it serves only the filter
    // choice at the end.
    bool transformed = false;
    const Walk walk = WalkSteps(layer.m_steps, dt, [&](LayerStep& step, double progress, bool capture) {
        const float duration = static_cast<float>(step.clock.duration);
        switch (step.kind) {
        case kStepPivot:
            StepPair(layer.m_pivotX, layer.m_pivotY, step, progress, capture);
            if (duration == 0.0f) {
                // The picture stays where it is on screen.
                layer.m_x += step.x - step.startX;
                layer.m_y += step.y - step.startY;
                layer.m_z = 0.0f;
                // The shake places the layer relative to the base, so the base has to follow each
                // real move; otherwise the next tick would throw the layer back to its old place.
                layer.m_baseX = layer.m_x;
                layer.m_baseY = layer.m_y;
            }
            layer.m_flags |= D3DPlane::kPositionDirty;
            break;
        case kStepMoveTo:
        case kStepMoveBy:
            if (capture) {
                step.startX = layer.m_x;
                step.startY = layer.m_y;
            }
            MovedPoint(step, progress, layer.m_x, layer.m_y);
            layer.m_z = 0.0f;
            layer.m_baseX = layer.m_x;
            layer.m_baseY = layer.m_y;
            layer.m_flags |= D3DPlane::kPositionDirty;
            // A timed move passes through fractional positions, so it asks for linear filtering; a
            // jump does not.
            transformed = transformed || duration != 0.0f;
            break;
        case kStepAlpha:
            StepAlpha(layer.m_color, step, progress, capture);
            layer.m_flags |= D3DPlane::kAlphaDirty;
            break;
        case kStepScale:
            StepPair(layer.m_scaleX, layer.m_scaleY, step, progress, capture);
            layer.m_flags |= D3DPlane::kPositionDirty;
            transformed = transformed || layer.m_scaleX != 1.0f || layer.m_scaleY != 1.0f;
            break;
        case kStepRotation:
            // Steps count in degrees and the layer in radians. The start is stored in degrees so
            // that both ends of the easing share a unit.
            if (capture)
                step.startX = layer.m_rotation * kDegreesPerRadian;
            layer.m_rotation = Lerp(step.startX, step.x, progress) * kRadiansPerDegree;
            layer.m_flags |= D3DPlane::kPositionDirty;
            transformed = transformed || layer.m_rotation != 0.0f;
            break;
        case kStepShake:
            StepPair(layer.m_shakeX, layer.m_shakeY, step, progress, capture);
            // Once the amplitude has eased to zero no new offset is placed, so the layer is put
            // back here instead of staying at its last random one.
            if (layer.m_shakeX == 0.0f && layer.m_shakeY == 0.0f) {
                layer.m_x = layer.m_baseX;
                layer.m_y = layer.m_baseY;
                layer.m_z = 0.0f;
                layer.m_flags |= D3DPlane::kPositionDirty;
            }
            break;
        case kStepBlend: SetBlend(layer, step.number); break;
        case kStepRemove: return Walk::Remove;
        case kStepRestart: return Walk::Restart;
        case kStepPriority: SetPriority(layer.m_name, step.number); break;
        case kStepScroll:
            StepPair(layer.m_scrollX, layer.m_scrollY, step, progress, capture);
            break;
        case kStepSound: PlayStepSound(step); break;
        case kStepColor:
            StepColor(layer.m_color, step, progress, capture);
            layer.m_flags |= D3DPlane::kColorDirty;
            break;
        default: break;
        }
        return Walk::Next;
    });
    if (walk == Walk::Remove)
        return 0;
    if (walk == Walk::Restart)
        return 1;

    Shake(layer.m_shakeX, layer.m_shakeY, layer.m_shakeTimer, dt, [&layer](float dx, float dy) {
        layer.m_x = layer.m_baseX + dx;
        layer.m_y = layer.m_baseY + dy;
        layer.m_z = 0.0f;
        layer.m_flags |= D3DPlane::kPositionDirty;
    });
    // The scroll values are a velocity in texture coordinates per second: 0.2 over a dt of 0.5
    // shifts u by 0.1. A scroll step therefore eases the speed, not the position.
    if (layer.m_scrollX != 0.0f || layer.m_scrollY != 0.0f) {
        Scroll(layer.m_vertices, static_cast<float>(dt * layer.m_scrollX), static_cast<float>(dt * layer.m_scrollY));
        layer.m_texelsMoved = true;
        transformed = true;
    }
    // Point sampling keeps an unscaled, unrotated picture sharp; with any scaling, rotation or
    // movement it would look jagged or jump between pixels.
    const bool still = g_ScreenScale == 1.0 && layer.m_scaleX == 1.0f && layer.m_scaleY == 1.0f &&
                       layer.m_rotation == 0.0f && !transformed;
    layer.m_textureFilter = still ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    return 1;
}

int StepLayerSprite(LayerSprite& layer, double dt)
{
    ISprite& sprite = *layer.sprite;
    const Walk walk = WalkSteps(layer.steps, dt, [&](LayerStep& step, double progress, bool capture) {
        switch (step.kind) {
        case kStepMoveTo:
        case kStepMoveBy: {
            if (capture) {
                step.startX = static_cast<float>(sprite.m_screenX);
                step.startY = static_cast<float>(sprite.m_screenY);
            }
            float x = 0.0f, y = 0.0f;
            MovedPoint(step, progress, x, y);
            // Screen positions are whole pixels, so the fraction is cut off. The next frame starts
            // again from the step's captured start, so slow moves still advance.
            sprite.m_screenX = static_cast<int32_t>(x);
            sprite.m_screenY = static_cast<int32_t>(y);
            layer.baseX = static_cast<float>(sprite.m_screenX);
            layer.baseY = static_cast<float>(sprite.m_screenY);
            break;
        }
        case kStepAlpha: StepAlpha(sprite.m_color, step, progress, capture); break;
        case kStepScale: {
            const float scale = static_cast<float>(g_ScreenScale);
            if (capture) {
                step.startX = sprite.m_scaleX;
                step.startY = sprite.m_scaleY;
            }
            // The sprite's scale already contains the screen scale, so only the target is
            // multiplied: a step to 2 at screen scale 1.5 ends at 3.
            sprite.m_scaleX = Lerp(step.startX, step.x * scale, progress);
            sprite.m_scaleY = Lerp(step.startY, step.y * scale, progress);
            break;
        }
        case kStepShake:
            if (capture) {
                step.startX = layer.shakeX;
                step.startY = layer.shakeY;
                // The resting place is taken from the sprite's position as the shake begins, and
                // the offsets and the final return are measured from it.
                layer.baseX = static_cast<float>(sprite.m_screenX);
                layer.baseY = static_cast<float>(sprite.m_screenY);
            }
            layer.shakeX = Lerp(step.startX, step.x, progress);
            layer.shakeY = Lerp(step.startY, step.y, progress);
            if (layer.shakeX == 0.0f && layer.shakeY == 0.0f) {
                sprite.m_screenX = static_cast<int32_t>(layer.baseX);
                sprite.m_screenY = static_cast<int32_t>(layer.baseY);
            }
            break;
        case kStepBlend: sprite.m_blendMode = step.number; break;
        case kStepRemove: return Walk::Remove;
        case kStepAnimation:
            sprite.SetAnimation(step.name.c_str(),
                                ISprite::kVisible | ISprite::kPlaying | (step.number != 0 ? ISprite::kLooping : 0),
                                0.0);
            break;
        case kStepRestart: return Walk::Restart;
        case kStepPriority: SetPriority(layer.name, step.number); break;
        case kStepSound: PlayStepSound(step); break;
        case kStepColor: StepColor(sprite.m_color, step, progress, capture); break;
        default: break;
        }
        return Walk::Next;
    });
    if (walk == Walk::Remove)
        return 0;
    if (walk == Walk::Restart)
        return 1;
    Shake(layer.shakeX, layer.shakeY, layer.shakeTimer, dt, [&](float dx, float dy) {
        sprite.m_screenX = static_cast<int32_t>(layer.baseX + dx);
        sprite.m_screenY = static_cast<int32_t>(layer.baseY + dy);
    });
    // HighlightLink queues this animation behind a one-shot one. It starts once the sprite has
    // stopped playing, loops from then on, and is cleared so that it starts only once.
    if (!layer.nextAnimation.empty() && (sprite.m_flags & ISprite::kPlaying) == 0) {
        sprite.SetAnimation(layer.nextAnimation.c_str(), ISprite::kVisible | ISprite::kPlaying | ISprite::kLooping, 0.0);
        layer.nextAnimation.clear();
    }
    sprite.m_filter = g_ScreenScale == 1.0 && sprite.m_scaleX == 1.0f && sprite.m_scaleY == 1.0f ? D3DTEXF_POINT
                                                                                                : D3DTEXF_LINEAR;
    return 1;
}
