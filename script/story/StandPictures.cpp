/*
 * Puts character pictures on the stage as layers of the shared layer list and changes them there.
 * _stand settles the fade time and clears the whole stage itself; for the rest SetStandPicture
 * looks for a layer with the same name, a near name or the wanted code, and moves, replaces or
 * removes it. A replacement is a dissolve: FadeCapture must take its picture of the scene while
 * the old layer is still listed, and only then is that layer released. Timed changes go into a
 * layer's m_steps and are started by StepLayer with time 0.
 */
#include "script/story/StandPictures.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCreate.h"
#include "script/story/layers/LayerSteps.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "platform/win32/Strings.h"

// Row 1 is all zeros because code 1 takes its place from the layer it replaces, or turns into code
// 3 when there is none.
const StandPosition StandPositions[kStandPositionCount] = {
    {0.0f, 0.0f, 0.0f, 0},      {0.0f, 0.0f, 0.0f, 0},      {0.5f, 1.2f, 1.25f, 120},
    {0.5f, 1.0f, 1.0f, 110},    {0.25f, 1.0f, 1.0f, 108},   {0.75f, 1.0f, 1.0f, 109},
    {0.5f, 0.87f, 0.75f, 100},  {0.2f, 0.87f, 0.75f, 98},   {0.8f, 0.87f, 0.75f, 100},
};

namespace {

constexpr int kFadePriority = 199;
constexpr double kDefaultFade = 0.3;

struct Placement {
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
    int priority = 0;
    int code = 0;
};

// Turns a position code into pixels and layout scale; the caller must have checked the code
// against the table size. With an area of 1280 by 720 starting at 0,0, code 4 gives x 320 and y
// 720.
Placement FromTable(int code)
{
    const StandPosition& position = StandPositions[code];
    const RECT& area = g_ScreenRect;
    Placement place;
    place.x = static_cast<float>(area.left + (area.right - area.left) * position.x);
    place.y = static_cast<float>(area.top + (area.bottom - area.top) * position.y);
    place.scale = static_cast<float>(position.scale * g_ScreenScale);
    place.priority = position.priority;
    place.code = code;
    return place;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Length of the names' common start, ending on a character boundary:
// single-byte letters agree in either case, double-byte characters whole.
size_t CommonNameStart(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size()) {
        // CharNextA stays where it is at a terminator, so length 0 ends the loop instead of
        // letting it spin. The min keeps the comparison inside b when a character of a is longer
        // than what b has left.
        const size_t length = static_cast<size_t>(CharNextA(a.c_str() + i) - (a.c_str() + i));
        if (length == 0 || CompareCp932NoCase(a.data() + i, length, b.data() + i, std::min(length, b.size() - i)) != 0)
            break;
        i += length;
    }
    return i;
}

bool IsStandName(const std::string& name)
{
    return name.size() >= 2 && (name[0] == 's' || name[0] == 'S') && name[1] == '_';
}

LayerStep Step(int kind, double seconds, int ease)
{
    LayerStep step;
    step.kind = kind;
    step.clock.duration = seconds;
    step.clock.ease = ease;
    return step;
}

// Fades the layer out over the time, then removes it.
void FadeOutAndRemove(CLayer& layer, double seconds, int ease)
{
    LayerStep fade = Step(kStepAlpha, seconds, ease);
    fade.flags |= LayerStep::kBlocking;
    layer.m_steps.assign({fade, Step(kStepRemove, 0.0, 0)});
    StepLayer(layer, 0.0);
}

// A picture fading out on its way off the stage: a stand of its name comes
// anew (shown) instead of taking it back invisible.
bool IsFadingOut(const CLayer& layer) { return !layer.m_steps.empty() && layer.m_steps.back().kind == kStepRemove; }

void ReleaseEntry(const LayerEntry* entry)
{
    for (auto it = g_LayerList.begin(); it != g_LayerList.end(); ++it)
        if (&*it == entry) {
            g_LayerList.erase(it);
            return;
        }
}

LayerEntry* StandingAt(int code)
{
    for (LayerEntry& entry : g_LayerList)
        if (entry.kind == kLayerStand && entry.plane != nullptr && entry.plane->m_standCode == code)
            return &entry;
    return nullptr;
}

void Move(LayerEntry& entry, int code, double seconds, int ease)
{
    CLayer& layer = *entry.plane;
    // A negative time finishes the running steps, so the new move starts from their end values and
    // not from halfway.
    if (!layer.m_steps.empty())
        StepLayer(layer, -1.0);
    const Placement place = FromTable(code);
    LayerStep move = Step(kStepMoveTo, seconds, ease);
    move.x = place.x;
    move.y = place.y;
    LayerStep scale = Step(kStepScale, seconds, ease);
    scale.x = scale.y = place.scale;
    layer.m_steps.assign({move, scale});
    layer.m_moved = 1;
    StepLayer(layer, 0.0);
    // The layer carries the code of its goal from the start, so StandingAt finds it there while it
    // is still travelling.
    layer.m_standCode = code;
    entry.priority = place.priority;
}

} // namespace

void FadeCapture(double seconds)
{
    if (seconds == 0.0)
        return;
    DrawStoryScene();
    if (FAILED(CaptureLayer("FADE", nullptr, kFadePriority, 1.0f)))
        return;
    if (CLayer* fade = FindLayer("FADE"))
        FadeOutAndRemove(*fade, seconds, 0);
}

CLayer* SetStandPicture(const char* name, int code, double seconds, int ease)
{
    const std::string given = name != nullptr ? name : "";
    if (g_AdvEffectEnable == 0)
        seconds = 0.0;
    if (code < 0 || code >= kStandPositionCount)
        return nullptr;

    LayerEntry* replaced = nullptr;
    for (LayerEntry& entry : g_LayerList) {
        // Pictures on their way out are passed over, and an empty name matches nothing, which
        // leaves it to StandingAt to pick the picture to remove.
        if (entry.plane == nullptr || entry.kind != kLayerStand || !IsStandName(entry.name) || given.empty() ||
            IsFadingOut(*entry.plane))
            continue;
        const size_t i = CommonNameStart(given, entry.name);
        const bool full = i == given.size() && i == entry.name.size();
        if (full) {
            if (code == kStandKeepPlace || code == entry.plane->m_standCode)
                return entry.plane;
            Move(entry, code, seconds, ease);
            return entry.plane;
        }
        // Another number of the same character: the letters agree and both
        // names go on with something else.
        const char next = i < given.size() ? given[i] : '\0';
        const char other = i < entry.name.size() ? entry.name[i] : '\0';
        // s_abc01 and s_abc02 agree for 6 characters and go on with 1 and 2, so one replaces the
        // other; s_abc and s_abd part at letters and do not. More than 2 characters must agree,
        // because s_ alone is common to these names.
        if (code == kStandKeepPlace && i > 2 && !IsLetter(next) && !IsLetter(other)) {
            replaced = &entry;
            break;
        }
    }
    if (replaced == nullptr && code == kStandKeepPlace)
        code = 3;
    if (replaced == nullptr)
        replaced = StandingAt(code);

    Placement place = FromTable(code);
    // The new picture takes over the old one's present position, scale, priority and code, which
    // must be read before the release below.
    if (code == kStandKeepPlace && replaced != nullptr) {
        place.x = replaced->plane->m_x;
        place.y = replaced->plane->m_y;
        place.scale = replaced->plane->m_scaleX;
        place.priority = replaced->priority;
        place.code = replaced->plane->m_standCode;
    }
    if (replaced != nullptr) {
        if (!given.empty()) {
            FadeCapture(seconds);
            ReleaseEntry(replaced);
        } else if (seconds > 0.0) {
            FadeOutAndRemove(*replaced->plane, seconds, ease);
        } else {
            ReleaseEntry(replaced);
        }
    }
    if (given.empty())
        return nullptr;

    const std::string file = "stand\\" + given;
    if (FAILED(CreatePictureLayer(file.c_str(), kLayerStand, given.c_str(), place.priority, 1.0f, 1.0f)))
        return nullptr;
    CLayer* layer = FindLayer(given.c_str());
    layer->m_x = layer->m_baseX = place.x;
    layer->m_y = layer->m_baseY = place.y;
    layer->m_scaleX = layer->m_scaleY = place.scale;
    layer->m_standCode = place.code;
    layer->m_flags |= CLayer::kPositionDirty;
    // Only a picture that replaces none fades in by itself, from alpha 0 to 255; otherwise the
    // dissolve brings it in. By now replaced may point to a released entry, so it may only be
    // tested for null.
    if (replaced == nullptr && seconds > 0.0) {
        layer->m_color &= 0x00ffffff;
        LayerStep fade = Step(kStepAlpha, seconds, ease);
        fade.number = 255;
        fade.flags |= LayerStep::kBlocking;
        layer->m_steps.assign({fade});
        StepLayer(*layer, 0.0);
    }
    return layer;
}

void _stand(const char* name, int code, double fadeSeconds, int ease)
{
    double seconds = fadeSeconds < 0.0 ? kDefaultFade : fadeSeconds;
    if (g_AdvEffectEnable == 0 || g_SkipRunning != 0)
        seconds = 0.0;
    if ((name == nullptr || name[0] == '\0') && code == kStandKeepPlace) {
        FadeCapture(seconds);
        // The capture above still holds these pictures, so they dissolve together after their
        // layers are gone.
        g_LayerList.remove_if([](const LayerEntry& entry) { return entry.kind == kLayerStand; });
        return;
    }
    SetStandPicture(name, code, seconds, ease);
    g_LastLayerName = name != nullptr ? name : "";
}
