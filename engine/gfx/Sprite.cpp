/*
 * Plays sprite animations stored as 16-bit words, in which commands set the frame duration or a
 * pending move and start lists of frames, events and sounds. SetAnimation finds the start word,
 * clears the playing state and makes a priming run; Advance then moves the same state on by time.
 * Run copes with deletion inside a callback, Step completes the lists whose time is over and reads
 * the next commands, and StepFrames shows the frames now due. Sprite data is reference-counted,
 * while the sound volume setting is one pointer for all sprites.
 */
#include "engine/gfx/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/SpriteData.h"
#include "engine/sound/DSSound.h"

using namespace sprite_stream;

namespace {

constexpr int32_t kStartFrameDuration = 20;
constexpr double kMinimumMeasuringStep = 0.001;
// GetAnimationLength gives up after this many steps (an animation of hours).
constexpr long kMaxMeasuringSteps = 10'000'000;

// Borrowed, so the setting must outlive its use here. Null, or a value of 0 or less, keeps sprites
// silent.
int32_t* g_soundVolumeSetting = nullptr;

} // namespace

void SetSpriteSoundVolumeSetting(int32_t* setting) { g_soundVolumeSetting = setting; }

ISprite::~ISprite()
{
    if (m_data != nullptr)
        m_data->Release();
}

int ISprite::Load(const char* fileName)
{
    // Acquired before the old data is released, so a failed load leaves the sprite as it was.
    ISpriteData* data = ISpriteData::Acquire(fileName);
    if (data == nullptr)
        return 0;
    if (m_data != nullptr)
        m_data->Release();
    m_data = data;
    m_scaleX = m_scaleY = m_depthOffset = 1.0f;
    m_color = 0xFFFFFFFF;
    m_filter = 1;
    m_group = 0;
    return 1;
}

void ISprite::CopyFrom(ISprite* target) const
{
    if (target == this)
        return;
    // The run depth and deletion mark belong to the target object itself, so they are put back
    // after the assignment. The old data is released only after the new reference is added, which
    // matters when both sprites share the same data.
    ISpriteData* previous = target->m_data;
    const int advancing = target->m_advancing;
    const bool deleted = target->m_deleted;
    *target = *this;
    target->m_advancing = advancing;
    target->m_deleted = deleted;
    if (m_data != nullptr)
        m_data->AddRef();
    if (previous != nullptr)
        previous->Release();
}

void ISprite::SetEventCallback(SpriteEventCallback callback, void* userData)
{
    m_eventCallback = callback;
    m_eventUser = userData;
}

void ISprite::SetEndCallback(SpriteTimeCallback callback, void* userData)
{
    m_endCallback = callback;
    m_endUser = userData;
}

void ISprite::SetAdvanceCallback(SpriteTimeCallback callback, void* userData)
{
    m_advanceCallback = callback;
    m_advanceUser = userData;
}

int ISprite::SetAnimation(const char* name, uint32_t flags, double startTime)
{
    if (m_data == nullptr)
        return 0;
    const int start = FindAnimation(m_data->m_contents.animations, name);
    if (start < 0)
        return 0;
    std::strncpy(m_animationName, name, sizeof m_animationName - 1);
    m_animationName[sizeof m_animationName - 1] = '\0';
    m_time = m_listDuration = m_listTime = m_frameTime = 0.0;
    m_animationStart = m_command = m_framePointer = start;
    std::fill(std::begin(m_moveStep), std::end(m_moveStep), 0.0f);
    m_moveSteps = m_moveStepsDone = 0;
    m_movePending = false;
    m_listActive = false;
    m_currentFrame = -1;
    m_frameDuration = kStartFrameDuration;
    m_speed = 1.0f;
    m_flags = flags;
    // The priming run reads up to the first list and shows its first frame even at start time 0;
    // without kPlaying it reads nothing.
    Run(startTime, true);
    return 1;
}

int ISprite::Advance(double seconds) { return Run(seconds, false); }

int ISprite::Run(double seconds, bool priming)
{
    if (m_data == nullptr)
        return 0;
    m_drawn = false;
    if (!priming && (seconds == 0.0 || m_animationStart < 0))
        return 1;
    if ((m_flags & kPlaying) == 0)
        return 1;
    // Callbacks may delete the sprite or advance it again, so runs are counted and the object is
    // freed only when the outermost one ends. After a 0 the caller must not assume that the sprite
    // still exists.
    ++m_advancing;
    const bool going = Step(seconds, priming);
    --m_advancing;
    if (m_deleted) {
        if (m_advancing == 0)
            delete this;
        return 0;
    }
    return going ? 1 : 0;
}

bool ISprite::Step(double seconds, bool priming)
{
    const double elapsed = seconds * m_speed;
    m_time += elapsed;
    m_listTime += elapsed;
    m_frameTime += elapsed;

    bool passed = false;
    bool wrappedEarlier = false;
    bool timedSinceWrap = false;
    // One pass per finished list, with the time left over carried into the next: with lists of
    // 0.06 s, 0.15 s completes two and leaves 0.03 s. Priming makes one pass regardless of time.
    while (priming || m_listTime > m_listDuration) {
        passed = true;
        if (!FinishList())
            return false;
        ApplyMissingMoves();
        if (elapsed > 0.0)
            m_listTime -= m_listDuration;
        bool wrapped = false;
        if (!ReadCommands(wrapped))
            return false;
        if ((m_flags & kPlaying) == 0)
            return true;
        if (wrapped) {
            // A looping animation whose lists take no time would loop for
            // ever: once round without time ends this advance.
            if (wrappedEarlier && !timedSinceWrap)
                m_listTime = 0.0;
            wrappedEarlier = true;
            timedSinceWrap = false;
        } else if (m_listDuration > 0.0) {
            timedSinceWrap = true;
        }
        if (priming)
            break;
    }
    if (elapsed > 0.0 && m_advanceCallback != nullptr && !FireTime(m_advanceCallback, elapsed, m_advanceUser))
        return false;
    return StepFrames(passed);
}

// Runs the rest of a list whose time is over, so that a long advance loses no events or moves; the
// sounds passed over are not played. False means that a callback ended the run.
bool ISprite::FinishList()
{
    if (!m_listActive)
        return true;
    const uint16_t* words = m_data->m_contents.animations.data();
    for (;;) {
        const uint16_t word = words[m_framePointer];
        if (word == kListEnd)
            break;
        if (word == kEvent) {
            m_framePointer += 2;
            if (!FireEvent(words[m_framePointer - 1]))
                return false;
        } else if (word == kSound) {
            m_framePointer += 2;
        } else {
            m_currentFrame = word;
            ++m_framePointer;
            ApplyMoveStep();
        }
    }
    m_listActive = false;
    return true;
}

bool ISprite::ReadCommands(bool& wrapped)
{
    const uint16_t* words = m_data->m_contents.animations.data();
    for (;;) {
        const uint16_t word = words[m_command];
        if (word == kEnd) {
            // Called before the rewind below, while m_time still covers the whole round, which
            // StoreLength relies on.
            if (m_endCallback != nullptr && !FireTime(m_endCallback, m_listTime, m_endUser))
                return false;
            m_time = m_listTime;
            m_command = m_animationStart;
            m_frameDuration = kStartFrameDuration;
            m_listDuration = 0.0;
            m_movePending = false;
            if ((m_flags & kLooping) == 0)
                m_flags &= ~kPlaying;
            wrapped = true;
            return true;
        }
        if (word == kSpeed) {
            m_frameDuration = words[m_command + 1];
            m_command += 2;
        } else if (word == kMove) {
            if (m_data->Is3D()) {
                for (int axis = 0; axis < 3; ++axis)
                    m_moveStep[axis] = ReadFloat(&words[m_command + 1 + 2 * axis]);
                m_command += 7;
            } else {
                m_moveStep[0] = static_cast<int16_t>(words[m_command + 1]);
                m_moveStep[1] = static_cast<int16_t>(words[m_command + 2]);
                m_moveStep[2] = 0.0f;
                m_command += 3;
            }
            m_movePending = m_moveStep[0] != 0.0f || m_moveStep[1] != 0.0f || m_moveStep[2] != 0.0f;
        } else if (word == kPlay) {
            StartList();
            return true;
        } else {
            // The compiler writes nothing else at the top level.
            ++m_command;
        }
    }
}

// Counts the list's frames to find its duration and to split the pending move: 4 frames of 50 ms
// last 0.2 s, and a move of 10 becomes 2.5 a frame. Events and sounds take no time.
void ISprite::StartList()
{
    const uint16_t* words = m_data->m_contents.animations.data();
    int at = m_command + 1;
    int frames = 0;
    while (words[at] != kListEnd) {
        if (words[at] == kEvent || words[at] == kSound) {
            at += 2;
        } else {
            ++frames;
            ++at;
        }
    }
    m_framePointer = m_command + 1;
    m_command = at + 1;
    m_listDuration = frames * m_frameDuration * 0.001;
    if (m_movePending && frames > 0) {
        for (float& axis : m_moveStep)
            axis /= static_cast<float>(frames);
        m_moveSteps = frames;
    } else {
        std::fill(std::begin(m_moveStep), std::end(m_moveStep), 0.0f);
        m_moveSteps = 0;
    }
    m_movePending = false;
    m_moveStepsDone = 0;
    m_listActive = true;
    // The first frame shows at once and has the time already into the list.
    m_frameTime = m_listTime + m_frameDuration * 0.001;
}

// Shows each frame that is due, taking one frame duration off the frame time, and handles the
// events and sounds stored before it. The first frame of a new list is forced, since at list time
// 0 the frame time only equals the duration and would fail the test.
bool ISprite::StepFrames(bool forced)
{
    const uint16_t* words = m_data->m_contents.animations.data();
    const double frameSeconds = m_frameDuration * 0.001;
    while (m_listActive) {
        if (!forced && m_frameTime <= frameSeconds)
            return true;
        forced = false;
        for (;;) {
            const uint16_t word = words[m_framePointer];
            if (word == kListEnd) {
                m_listActive = false;
                break;
            }
            m_framePointer += (word == kEvent || word == kSound) ? 2 : 1;
            if (word == kEvent) {
                if (!FireEvent(words[m_framePointer - 1]))
                    return false;
            } else if (word == kSound) {
                PlaySound(words[m_framePointer - 1]);
            } else {
                m_frameTime -= frameSeconds;
                m_currentFrame = word;
                ApplyMoveStep();
                break;
            }
        }
    }
    return true;
}

void ISprite::ApplyMoveStep()
{
    if (m_moveStepsDone >= m_moveSteps)
        return;
    ++m_moveStepsDone;
    if (m_data->Is3D()) {
        for (int axis = 0; axis < 3; ++axis)
            m_position[axis] += m_moveStep[axis];
        return;
    }
    // Whole pixels only, cut toward zero: a step of 2.5 moves 2 and -2.5 moves -2. Mirroring
    // reverses the direction, in 2D alone.
    const auto x = static_cast<int32_t>(std::trunc(m_moveStep[0]));
    const auto y = static_cast<int32_t>(std::trunc(m_moveStep[1]));
    m_screenX += (m_flags & kMirrorX) != 0 ? -x : x;
    m_screenY += (m_flags & kMirrorY) != 0 ? -y : y;
}

void ISprite::ApplyMissingMoves()
{
    while (m_moveStepsDone < m_moveSteps)
        ApplyMoveStep();
    m_moveSteps = m_moveStepsDone = 0;
}

// Answers false when the run must stop because the sprite is deleted. The mark is tested before
// the answer, so a callback that deleted the sprite itself does not cause a second deletion.
bool ISprite::FireEvent(int eventNumber)
{
    if (m_eventCallback == nullptr)
        return true;
    const int answer = m_eventCallback(this, eventNumber, m_eventUser);
    if (m_deleted)
        return false;
    if (answer == 0) {
        DeleteSprite(this);
        return false;
    }
    return true;
}

// Unlike with an event callback, an answer of 0 here stops the run without deleting the sprite.
bool ISprite::FireTime(SpriteTimeCallback callback, double seconds, void* userData)
{
    const int answer = callback(this, seconds, userData);
    return answer != 0 && !m_deleted;
}

void ISprite::PlaySound(int slot) const
{
    if (slot >= m_data->m_soundCount || g_soundVolumeSetting == nullptr || *g_soundVolumeSetting <= 0)
        return;
    DSSound* sound = m_data->m_sounds[slot];
    // Shifts the setting down to an attenuation: 10000 becomes 0 and 7000 becomes -3000.
    sound->SetVolume(*g_soundVolumeSetting - 10000);
    sound->Play(0);
}

// Takes back the step that went past the end: with one list of 0.5 s and a step of 0.25 s, the end
// is noticed at 0.75 s and 0.5 s is stored. Clearing the step ends the loop in GetAnimationLength.
int CALLBACK ISprite::StoreLength(ISprite* sprite, double, void* length)
{
    *static_cast<double*>(length) = sprite->m_time - sprite->m_measuringStep;
    sprite->m_measuringStep = 0.0;
    return 1;
}

// Measures by playing a clone to its end, so this sprite keeps its own state. The shared volume
// setting is 0 meanwhile, which silences the clone, and is put back afterwards; an unknown name
// gives 0.
double ISprite::GetAnimationLength(const char* name, double step)
{
    ISprite* clone = CloneSprite(this);
    clone->SetEventCallback(nullptr, nullptr);
    clone->SetAdvanceCallback(nullptr, nullptr);
    int32_t savedVolume = 0;
    if (g_soundVolumeSetting != nullptr)
        std::swap(savedVolume, *g_soundVolumeSetting);
    double length = 0.0;
    if (clone->SetAnimation(name, kVisible | kPlaying | kLooping, 0.0)) {
        clone->m_measuringStep = std::max(step, kMinimumMeasuringStep);
        clone->SetEndCallback(StoreLength, &length);
        for (long steps = 0; clone->m_measuringStep > 0.0 && steps < kMaxMeasuringSteps; ++steps) {
            // Only a deletion answers 0 here: no callback of the clone stops it.
            if (!clone->Advance(clone->m_measuringStep)) {
                clone = nullptr;
                break;
            }
        }
    }
    DeleteSprite(clone);
    if (g_soundVolumeSetting != nullptr)
        *g_soundVolumeSetting = savedVolume;
    return length;
}
