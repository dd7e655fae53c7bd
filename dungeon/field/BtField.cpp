/*
 * Runs timed changes of the live field environment, g_FieldEnv, and connects a field to the
 * renderer. The setters pass through QueueChange, which records the wish in target and either
 * writes it at once or appends a tween; Update steps those tweens in list order. Changes of one
 * channel follow each other, those of different channels run side by side, and a wait holds back
 * what is behind it. Interpolated changes start from the values in from, while kept holds the
 * camera for RestoreCamera.
 */
#include "dungeon/field/BtField.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"
#include "core/TextureFilters.h"
#include "dungeon/FieldScene.h"
#include "dungeon/field/FieldChannels.h"
#include "render/FieldMap.h"
#include "render/Model.h"
#include "render/field/FieldRenderFlags.h"
#include "render/field/FieldScene.h"

// One list for the whole program, so Clear on one field releases the pieces another has added as
// well.
std::vector<CFieldMap*> g_FieldSceneryList;

namespace {

// A script-given speed can make the approach crawl for ever; ten minutes
// of frames is more than any camera move takes.
constexpr int kMaxApproachFrames = 60 * 600;
constexpr double kApproachFrame = 1.0 / 60.0;
// A gap this small counts as arrived.
constexpr double kApproachEnd = 0.01;
// Every sampler stage the field's materials may use.
constexpr DWORD kLastFilteredStage = 7;

// Relies on the camera channels being numbered in one run from the look-at point to the distance.
bool IsCameraChannel(int32_t channel) { return channel >= kChannelCameraAt && channel <= kChannelCameraDistance; }

bool IsPackedColor(int32_t channel) { return channel == kChannelFogColor || channel == kChannelAmbientColor; }

// The camera speed of a channel's component in the live environment.
float ChannelSpeed(int32_t channel, int component)
{
    // The first three speeds belong to the axes of the look-at point, the next two to the axis and
    // the angle; any other channel gets the sixth.
    const float* speeds = g_FieldEnv.cameraSpeeds;
    switch (channel) {
    case kChannelCameraAt: return speeds[component];
    case kChannelCameraAxis: return speeds[3];
    case kChannelCameraAngle: return speeds[4];
    default: return speeds[5];
    }
}

// A speed of 0 means arrival in one step, so negative values behave like the fastest speed.
float NonNegative(float speed) { return speed > 0.0f ? speed : 0.0f; }

double ApproachDuration(const FieldTween& tween)
{
    float live[4] = {};
    ReadFieldChannel(g_FieldEnv, tween.type, live);
    double duration = 0.0;
    // The slowest component sets the time, so that all components have arrived when the change
    // lands.
    for (int k = 0; k < FieldChannelComponents(tween.type); ++k)
        duration = std::max(duration, CameraApproachTime(tween.value[k] - live[k], ChannelSpeed(tween.type, k)));
    return duration;
}

void Land(CBtField* field, const FieldTween& tween)
{
    // The start values move along with the live ones, so the next queued change of this channel
    // interpolates from where this one ended.
    WriteFieldChannel(&field->from, tween.type, tween.value);
    WriteFieldChannel(&g_FieldEnv, tween.type, tween.value);
}

// Moves the live value a share of the way that grows with the frame's
// time and shrinks with the channel's speed; the look-at point moves all
// three axes by the first move speed.
void Approach(const FieldTween& tween, double budget)
{
    float live[4] = {};
    ReadFieldChannel(g_FieldEnv, tween.type, live);
    // For a speed of 9, a frame of 1/60 closes 1/10 of the gap and one of 2/60 about 0.18 of it.
    // The budget must be above 0, which StepChanges sees to.
    const double share = 1.0 / (NonNegative(ChannelSpeed(tween.type, 0)) / (budget * 60.0) + 1.0);
    for (int k = 0; k < FieldChannelComponents(tween.type); ++k)
        live[k] += static_cast<float>((tween.value[k] - live[k]) * share);
    WriteFieldChannel(&g_FieldEnv, tween.type, live);
}

void Interpolate(const CBtField& field, const FieldTween& tween, double progress)
{
    // Works from the stored start and not the live value, so rounding does not add up over the
    // frames.
    float start[4] = {};
    ReadFieldChannel(field.from, tween.type, start);
    float value[4] = {};
    for (int k = 0; k < FieldChannelComponents(tween.type); ++k)
        value[k] = static_cast<float>(start[k] + progress * (tween.value[k] - start[k]));
    WriteFieldChannel(&g_FieldEnv, tween.type, value);
}

void ApplyChannel(CBtField* field, const FieldTween& tween, double progress, double budget)
{
    if (progress >= 1.0)
        return Land(field, tween);
    // A camera channel with LinearEase does not move evenly: it closes a share of the remaining
    // gap each frame, and progress merely tells when to land.
    if (IsCameraChannel(tween.type) && tween.ease == LinearEase)
        return Approach(tween, budget);
    Interpolate(*field, tween, progress);
}

void SetAll(double* budgets, double value) { std::fill_n(budgets, kFieldChannelCount, value); }

// Steps a wait; true when it has ended, every channel's budget then being
// the time left over. A timed wait starts only at the front of the list,
// counting the time the entries before it left over in this frame.
bool StepWait(FieldTween* wait, bool atFront, double* budgets)
{
    // A negative duration counts from the moment the list walk reaches the wait, even while
    // entries ahead of it still run. With -2 and 2.1 elapsed, 0.1 is left for the entries behind
    // it.
    if (wait->duration < 0.0) {
        wait->elapsed += budgets[kChannelWait];
        if (wait->elapsed < -wait->duration)
            return false;
        SetAll(budgets, wait->elapsed + wait->duration);
        return true;
    }
    if (!atFront)
        return false;
    if (!wait->started) {
        // The smallest budget belongs to the change that ended last. If it had 0.004 of the frame
        // left, the wait starts with 0.004 already elapsed.
        const double least = *std::min_element(budgets, budgets + kFieldChannelCount);
        wait->elapsed = least;
        SetAll(budgets, least);
        wait->started = true;
    } else {
        wait->elapsed += budgets[kChannelWait];
    }
    if (wait->elapsed < wait->duration)
        return false;
    SetAll(budgets, wait->elapsed - wait->duration);
    return true;
}

int CallFieldDraw(int pass, uint32_t renderFlags, CFieldMap*)
{
    // The hook is a plain function, so the field comes from the owner pointer that Render sets
    // together with it.
    return static_cast<CBtField*>(g_FieldDrawOwner)->Draw(pass, renderFlags);
}

} // namespace

double CameraApproachTime(float difference, float speed)
{
    // Counts steps of 1/60 until the gap is small enough. A gap of 1 at speed 1 halves each step
    // and reaches 0.0078 after 7, giving about 0.117; a gap of 0.01 or less takes no time.
    const double keep = 1.0 - 1.0 / (NonNegative(speed) + 1.0);
    double e = std::fabs(static_cast<double>(difference));
    int frames = 0;
    while (e > kApproachEnd && frames < kMaxApproachFrames) {
        e *= keep;
        ++frames;
    }
    return frames * kApproachFrame;
}

CBtField::CBtField() = default;

CBtField::~CBtField()
{
    CBtField::Clear();
    // Without this the renderer could call Draw on a deleted field. A hook that another field has
    // taken over stays in place.
    if (g_FieldDrawOwner == this) {
        g_FieldDrawHook = nullptr;
        g_FieldDrawOwner = nullptr;
    }
}

void CBtField::Clear()
{
    const ModelLayerBatch batch;
    while (!g_FieldSceneryList.empty()) {
        CFieldMap* piece = g_FieldSceneryList.back();
        // Off the list before the release, so the list does not hold a freed piece at any point.
        g_FieldSceneryList.pop_back();
        piece->Release();
    }
}

bool CBtField::Update(double dt)
{
    if (shakeTime > 0.0)
        shakeTime = std::max(shakeTime - dt, 0.0);
    // The amplitude stays constant until the time is up and then drops to 0; a shake set with time
    // 0 is gone at the next update.
    if (!(shakeTime > 0.0))
        shakeAmplitude = 0.0f;
    g_FieldEnv.cameraShake = shakeAmplitude;
    // Before the scene update, so that it works with this frame's values.
    StepChanges(dt);
    UpdateFieldScene(dt);
    return true;
}

int CBtField::Draw(int, uint32_t) { return 1; }

bool CBtField::Render(const RECT* rect)
{
    SetTextureFilters(0, kLastFilteredStage, GetTextureFilterMin(), GetTextureFilterMag());
    const D3DVIEWPORT9 viewport = FieldViewport(rect);
    // An empty viewport keeps the last aspect instead of dividing by zero.
    if (viewport.Height != 0)
        g_FieldEnv.aspect = static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
    g_FieldDrawHook = CallFieldDraw;
    g_FieldDrawOwner = this;
    RenderFieldStep(g_FieldEnv, rect, true);
    return true;
}

void CBtField::StepChanges(double dt)
{
    // Each channel has the whole frame time to spend. A running change uses up its channel's
    // share, and one that ends passes the rest to the next on that channel.
    double budgets[kFieldChannelCount];
    SetAll(budgets, dt);
    for (size_t i = 0; i < tweens.size();) {
        FieldTween& tween = tweens[i];
        if (tween.type == kChannelWait) {
            // An unfinished wait ends the walk for this frame, so nothing behind it moves.
            if (!StepWait(&tween, i == 0, budgets))
                return;
            tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        double& budget = budgets[tween.type];
        // An earlier change of the same channel has used up the time; this entry keeps its place
        // and its elapsed time.
        if (!(budget > 0.0)) {
            ++i;
            continue;
        }
        // Worked out when the change first gets time and not when it was queued, because changes
        // ahead of it may have moved the live value. Channels other than the camera's land at
        // once.
        if (tween.duration < 0.0)
            tween.duration = IsCameraChannel(tween.type) ? ApproachDuration(tween) : 0.0;
        tween.elapsed += budget;
        // A step past the end eases the end itself, not a point beyond it.
        const double progress =
            tween.duration > 0.0 ? Eased(tween.ease, std::min(tween.elapsed / tween.duration, 1.0)) : 1.0;
        ApplyChannel(this, tween, progress, budget);
        if (tween.duration > tween.elapsed) {
            budget = 0.0;
            ++i;
        } else {
            // With a duration of 0.5 and 0.53 elapsed, 0.03 goes to the channel's next change. The
            // index stays, since erasing moves the next entry into this place.
            budget = tween.elapsed - tween.duration;
            tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CBtField::QueueChange(int32_t channel, const float value[4], double time, EaseFunc ease)
{
    // An unknown channel is dropped here, because the channel number later indexes the budget
    // array.
    if (channel < 0 || channel >= kFieldChannelCount)
        return;
    FieldTween tween{channel, {}, time, 0.0, ease, false};
    std::copy_n(value, FieldChannelComponents(channel), tween.value);
    // A colour as it will be stored, so that landing on it is exact.
    if (IsPackedColor(channel))
        RoundFieldColor(tween.value);
    // The target holds the end value from now on, even if the change itself still has to wait its
    // turn.
    WriteFieldChannel(&target, channel, tween.value);
    float live[4] = {};
    ReadFieldChannel(g_FieldEnv, channel, live);
    WriteFieldChannel(&from, channel, live);
    // No ease means now: queued changes of the channel are thrown away. With an ease, time 0 is
    // immediate just when nothing is queued; otherwise it joins the list and keeps its order
    // behind the other entries.
    if (time == 0.0 && (ease == nullptr || tweens.empty())) {
        CancelChanges(channel);
        WriteFieldChannel(&g_FieldEnv, channel, tween.value);
        return;
    }
    // A camera change of negative time gets its duration from CameraApproachTime, which fits only
    // the approach movement, and ApplyChannel picks that by LinearEase.
    if (tween.ease == nullptr || (IsCameraChannel(channel) && time < 0.0))
        tween.ease = LinearEase;
    tweens.push_back(tween);
}

void CBtField::SetWait(double time)
{
    const float none[4] = {};
    // A time of 0 on a list with entries is still useful: it holds back later changes until all
    // before it have ended.
    QueueChange(kChannelWait, none, time, LinearEase);
}

void CBtField::SetCameraMoveSpeed(float speed, double time, EaseFunc ease)
{
    // One speed for the three axes of the look-at point.
    const float value[4] = {speed, speed, speed};
    QueueChange(kChannelMoveSpeed, value, time, ease);
}

void CBtField::SetCameraRotateSpeed(float speed, double time, EaseFunc ease)
{
    const float value[4] = {speed};
    QueueChange(kChannelRotateSpeed, value, time, ease);
}

void CBtField::SetCameraZoomSpeed(float speed, double time, EaseFunc ease)
{
    const float value[4] = {speed};
    QueueChange(kChannelZoomSpeed, value, time, ease);
}

void CBtField::SetCameraAt(const D3DVECTOR& at, double time, EaseFunc ease)
{
    const float value[4] = {at.x, at.y, at.z};
    QueueChange(kChannelCameraAt, value, time, ease);
}

void CBtField::SetCameraAxis(float radians, double time, EaseFunc ease)
{
    const float value[4] = {radians};
    QueueChange(kChannelCameraAxis, value, time, ease);
}

void CBtField::SetCameraAngle(float radians, double time, EaseFunc ease)
{
    const float value[4] = {radians};
    QueueChange(kChannelCameraAngle, value, time, ease);
}

void CBtField::SetCameraDis(float distance, double time, EaseFunc ease)
{
    const float value[4] = {distance};
    QueueChange(kChannelCameraDistance, value, time, ease);
}

void CBtField::SetFogColor(float r, float g, float b, float a, double time, EaseFunc ease)
{
    const float value[4] = {r, g, b, a};
    QueueChange(kChannelFogColor, value, time, ease);
}

void CBtField::SetFogNear(float distance, double time, EaseFunc ease)
{
    const float value[4] = {distance};
    QueueChange(kChannelFogNear, value, time, ease);
}

void CBtField::SetFogFar(float distance, double time, EaseFunc ease)
{
    const float value[4] = {distance};
    QueueChange(kChannelFogFar, value, time, ease);
}

void CBtField::SetCameraEye(const D3DVECTOR& eye, double time, EaseFunc ease)
{
    // Starts from the camera last asked for, not the one on screen, so a move still under way does
    // not disturb the result.
    target.SetCameraEye(eye);
    SetCamera(target.CurrentCamera(), time, ease);
}

void CBtField::SetCamera(const SFieldCamera& camera, double time, EaseFunc ease)
{
    // Four separate channels, so the parts of the camera move at the same time.
    SetCameraAt(camera.target, time, ease);
    SetCameraAxis(camera.yaw, time, ease);
    SetCameraAngle(camera.pitch, time, ease);
    SetCameraDis(camera.distance, time, ease);
}

void CBtField::KeepCamera()
{
    // Taken from target, so in the middle of a camera move its end is kept and not the point it
    // has reached.
    kept.cameraOffset = target.cameraOffset;
    kept.cameraTarget = target.cameraTarget;
    kept.cameraYaw = target.cameraYaw;
    kept.cameraPitch = target.cameraPitch;
    kept.cameraDistance = target.cameraDistance;
}

void CBtField::RestoreCamera(double time, EaseFunc ease)
{
    // The offset is not among the four channels that SetCamera queues, so it gets a change of its
    // own.
    const float offset[4] = {kept.cameraOffset.x, kept.cameraOffset.y, kept.cameraOffset.z};
    QueueChange(kChannelCameraOffset, offset, time, ease);
    SetCamera(kept.CurrentCamera(), time, ease);
}

void CBtField::CancelChanges(int32_t channel)
{
    // Removed changes do not land: the live value stays where it was, and target still holds the
    // value asked for.
    std::erase_if(tweens, [channel](const FieldTween& tween) {
        return channel == kAllFieldChannels || tween.type == channel;
    });
}

void CBtField::SetCameraShake(float amplitude, double time)
{
    // Replaces a running shake, whichever was the stronger; Update counts the time down.
    shakeAmplitude = amplitude;
    shakeTime = time;
}
