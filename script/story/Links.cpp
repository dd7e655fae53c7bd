/*
 * Runs the choice among picture links, from registering them to handing the result to the script.
 * _setlink or _SelectMindVoice fills g_LinkList, and StartLinkMode then locks the story and turns
 * choice mode on. From there AdvWindowHook feeds keys and mouse messages to PointAt, which moves
 * the highlight, and to Decide, which passes the outcome to ChooseLink and takes the lock back.
 * The current link in g_Link is an index into g_LinkList, so emptying the list has to reset it
 * too.
 */
#include "script/story/Links.h"

#include <cstdlib>
#include <string>

#include "engine/gfx/Sprite.h"
#include "engine/sound/DSMovie9.h"
#include "engine/system/Log.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryScene.h"
#include "script/story/StoryShell.h"
#include "core/MenuSound.h"
#include "script/story/layers/Layer.h"
#include "core/CursorState.h"
#include "core/Settings.h"

std::vector<LinkEntry> g_LinkList;

namespace {

constexpr int kNoLink = -1;
constexpr int kAnimationRest = 0;
constexpr int kAnimationChosen = 2;
constexpr int kAnimationCount = 5;
constexpr float kRestingShake = 0.5f;

struct LinkState {
    bool mode = false;   // a choice is waiting
    bool cancel = false; // the player may cancel it
    int current = kNoLink;
};
LinkState g_Link;

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

bool IsValidLink(int index) { return index >= 0 && static_cast<size_t>(index) < g_LinkList.size(); }

// The link's point: the sprite's position, else the layer's.
bool LinkPoint(const LinkEntry& link, POINT* point)
{
    // A sprite of that name wins over a layer. With neither, *point is left alone and false tells
    // the caller that the link has no place.
    if (const LayerSprite* layer = FindLayerSprite(link.name.c_str())) {
        *point = POINT{layer->sprite->m_screenX, layer->sprite->m_screenY};
        return true;
    }
    if (const CLayer* plane = FindLayer(link.name.c_str())) {
        *point = POINT{static_cast<LONG>(plane->m_x), static_cast<LONG>(plane->m_y)};
        return true;
    }
    return false;
}

// A sprite's drawn bounds, or the layer's size around its position.
bool LinkRect(const LinkEntry& link, RECT* rect)
{
    if (const LayerSprite* layer = FindLayerSprite(link.name.c_str())) {
        layer->sprite->GetBounds(rect);
        return true;
    }
    if (const CLayer* plane = FindLayer(link.name.c_str())) {
        // m_x and m_y are taken as the layer's centre: 200 wide at scale 0.5 and x 400, it spans
        // 350 to 450.
        const float halfWidth = plane->m_width * plane->m_scaleX / 2.0f;
        const float halfHeight = plane->m_height * plane->m_scaleY / 2.0f;
        *rect = RECT{static_cast<LONG>(plane->m_x - halfWidth), static_cast<LONG>(plane->m_y - halfHeight),
                     static_cast<LONG>(plane->m_x + halfWidth), static_cast<LONG>(plane->m_y + halfHeight)};
        return true;
    }
    return false;
}

void MovePointerTo(POINT client)
{
    if (HWND window = GetStoryShell().MainWindow(); window != nullptr)
        ClientToScreen(window, &client);
    SetCursorPos(client.x, client.y);
}

// The pointed link changes: the old one rests, the new one is highlighted.
void PointAt(int index)
{
    // Each mouse move over a link comes through here; returning early keeps its highlight from
    // being started afresh every time.
    if (index == g_Link.current)
        return;
    if (IsValidLink(g_Link.current))
        HighlightLink(g_LinkList[g_Link.current], false);
    g_Link.current = index;
    if (IsValidLink(index))
        HighlightLink(g_LinkList[index], true);
}

// False (and nothing changes) when nothing could end the choice: no link to
// take and no cancel.
bool StartLinkMode(const char* command, bool cancel)
{
    if (g_LinkList.empty() && !cancel) {
        LogPrintf("%s: no links to choose from and no cancel; the story goes on", command);
        return false;
    }
    HideMessageWindowAtOnce();
    SetCursorKind(1);
    // Holds the story until Decide takes the lock back. The early return above must not add one,
    // since no decision would follow it.
    ++g_AdvLockCount;
    g_Link.current = kNoLink;
    g_Link.mode = true;
    g_Link.cancel = cancel;
    return true;
}

// The cost of going from `from` to `to` along the arrow: the distance along
// it plus 1.4 times the distance across; -1 when `to` is not ahead.
long long ArrowCost(int key, POINT from, POINT to)
{
    const long long dx = to.x - from.x;
    const long long dy = to.y - from.y;
    long long along = 0;
    long long across = 0;
    switch (key) {
    case VK_RIGHT: along = dx, across = dy; break;
    case VK_LEFT: along = -dx, across = dy; break;
    case VK_DOWN: along = dy, across = dx; break;
    case VK_UP: along = -dy, across = dx; break;
    default: return -1;
    }
    if (along <= 0)
        return -1;
    // For the right arrow, a link 100 to the right and 50 down costs 100 + 70 = 170 and beats one
    // 80 to the right and 100 down, at 80 + 140 = 220.
    return along + static_cast<long long>(1.4 * static_cast<double>(std::llabs(across)));
}

void StepByArrow(int key)
{
    POINT from{};
    // The search starts from the current link; without one, or when it has no place, it starts
    // from the pointer.
    if (!IsValidLink(g_Link.current) || !LinkPoint(g_LinkList[g_Link.current], &from)) {
        bool inside = false;
        from = GetStoryShell().CursorInClient(&inside);
    }
    int best = kNoLink;
    long long bestCost = 0;
    for (int i = 0; i < static_cast<int>(g_LinkList.size()); ++i) {
        POINT to{};
        if (i == g_Link.current || !LinkPoint(g_LinkList[i], &to))
            continue;
        const long long cost = ArrowCost(key, from, to);
        // Only a strictly lower cost replaces the best, so on a tie the link registered earlier is
        // kept.
        if (cost >= 0 && (best == kNoLink || cost < bestCost)) {
            best = i;
            bestCost = cost;
        }
    }
    if (best == kNoLink)
        return;
    POINT target{};
    LinkPoint(g_LinkList[best], &target);
    // The pointer has to go along with the highlight: the next mouse move tests the pointer's
    // place against the links and would otherwise drop or change the highlight.
    MovePointerTo(target);
    PointAt(best);
    PlayMenuSound("se004");
    SetCursorKind(2);
}

void PointAtCursor(POINT cursor)
{
    int found = kNoLink;
    // Where links overlap, the first one registered wins. The right and bottom edges lie outside,
    // and with no hit the highlight is dropped.
    for (int i = 0; i < static_cast<int>(g_LinkList.size()) && found == kNoLink; ++i) {
        RECT rect{};
        if (LinkRect(g_LinkList[i], &rect) && cursor.x >= rect.left && cursor.x < rect.right &&
            cursor.y >= rect.top && cursor.y < rect.bottom)
            found = i;
    }
    PointAt(found);
    if (found != kNoLink)
        SetCursorKind(2);
}

// The choice ends: the script goes on.
void Decide(int index)
{
    // Callers check beforehand that the index is valid or that cancelling is allowed. ChooseLink
    // would ignore a refused cancel, but the lock would be given back all the same.
    ChooseLink(index);
    --g_AdvLockCount;
}

// True when the key was the story's: the movie's or the link choice's.
bool OnKeyDown(int key)
{
    // A playing movie comes first: the link keys are not looked at until it is over.
    if (IsMoviePlaying()) {
        if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) {
            CloseMovie();
            return true;
        }
        return false;
    }
    if (!g_Link.mode)
        return false;
    switch (key) {
    case VK_RETURN:
        if (IsValidLink(g_Link.current))
            Decide(g_Link.current);
        break;
    case VK_ESCAPE:
    case VK_SPACE:
        if (g_Link.cancel)
            Decide(kNoLink);
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        // With the backlog open the arrows move nothing, yet they still count as handled.
        if (!IsBacklogOpen() && !g_LinkList.empty())
            StepByArrow(key);
        break;
    default: return false; // the shell's keys (pause and the like) still work
    }
    return true;
}

POINT PointOf(LPARAM lParam)
{
    // Casting to int16_t keeps the sign, so 0xfff6 becomes -10 for a pointer left of or above the
    // client area.
    return POINT{static_cast<int16_t>(lParam & 0xffff), static_cast<int16_t>((lParam >> 16) & 0xffff)};
}

} // namespace

void _setlink(const char* sprite, int value, const char* animation0, const char* animation1, const char* animation2,
              const char* animation3, const char* animation4)
{
    LayerSprite* layer = FindLayerSprite(sprite != nullptr ? sprite : "");
    if (layer == nullptr)
        return;
    LinkEntry link;
    link.name = layer->name;
    link.value = value;
    const char* animations[kAnimationCount] = {animation0, animation1, animation2, animation3, animation4};
    // An animation left out gets no entry in the map, which is why the lookups compare with end()
    // before using one.
    for (int i = 0; i < kAnimationCount && !IsEmpty(animations[i]); ++i)
        link.animations[i] = animations[i];
    g_LinkList.push_back(std::move(link));
    // Registering does not open the choice: keys and mouse ignore the list until _startlink turns
    // the mode on.
    g_Link.mode = false;
    g_Link.cancel = false;
    const auto rest = g_LinkList.back().animations.find(kAnimationRest);
    if (rest != g_LinkList.back().animations.end())
        layer->sprite->SetAnimation(rest->second.c_str(), ISprite::kVisible | ISprite::kPlaying | ISprite::kLooping,
                                    0.0);
}

void _startlink(bool cancel, const char* sprite)
{
    if (!StartLinkMode("_startlink", cancel))
        return;
    if (IsCursorAutoMove() && !IsEmpty(sprite))
        if (const LayerSprite* layer = FindLayerSprite(sprite))
            MovePointerTo(POINT{layer->sprite->m_screenX, layer->sprite->m_screenY});
}

void _SelectMindVoice()
{
    for (const LayerEntry& entry : g_LayerList) {
        if (entry.name.empty() || entry.name[0] != '@')
            continue;
        LinkEntry link;
        link.name = entry.name;
        // The digits after the '@' give the value: "@12" yields 12, and a name with no number
        // there yields 0.
        link.value = std::atoi(entry.name.c_str() + 1);
        g_LinkList.push_back(std::move(link));
    }
    StartLinkMode("_SelectMindVoice", false);
}

bool IsLinkListShown() { return g_Link.mode && !g_LinkList.empty(); }

void ChooseLink(int index)
{
    if (index < 0) {
        if (!g_Link.cancel)
            return;
        // Must come before the reset, which forgets the link whose highlight is to be removed. The
        // list itself stays filled after a cancel.
        PointAt(kNoLink);
        g_Link = LinkState{};
        PlayMenuSound("se002");
        SetVar("Code", -1);
        return;
    }
    for (int i = 0; i < static_cast<int>(g_LinkList.size()); ++i) {
        const LinkEntry& link = g_LinkList[i];
        if (LayerSprite* layer = FindLayerSprite(link.name.c_str())) {
            // Every linked sprite loses its nextAnimation, but only the chosen one is given
            // animation 2, without the looping flag.
            layer->nextAnimation.clear();
            const auto chosen = link.animations.find(kAnimationChosen);
            if (i == index && chosen != link.animations.end())
                layer->sprite->SetAnimation(chosen->second.c_str(), ISprite::kVisible | ISprite::kPlaying, 0.0);
        } else if (CLayer* plane = FindLayer(link.name.c_str())) {
            plane->m_shakeX = plane->m_shakeY = kRestingShake;
        }
    }
    // The value has to be read before ClearLinks empties the list. An index past the end writes
    // nothing, yet the choice still closes.
    if (IsValidLink(index))
        SetVar("Code", g_LinkList[index].value);
    ClearLinks();
    SetCursorKind(0);
    PlayMenuSound("se001");
}

void ClearLinks()
{
    g_LinkList.clear();
    g_Link = LinkState{};
}

// False means the message was used up here, true that it may go on; OnKeyDown answers the other
// way round, hence the negation.
bool AdvWindowHook(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN: return !OnKeyDown(static_cast<int>(wParam));
    case WM_MOUSEMOVE:
        SetCursorKind(IsMoviePlaying() ? 0 : 1);
        if (!g_Link.mode || IsBacklogOpen())
            return true;
        PointAtCursor(PointOf(lParam));
        return false;
    case WM_LBUTTONDOWN:
        if (!g_Link.mode)
            return true;
        // In choice mode the click is swallowed even when no link is pointed at or the backlog is
        // open.
        if (!IsBacklogOpen() && IsValidLink(g_Link.current))
            Decide(g_Link.current);
        return false;
    case WM_RBUTTONDOWN:
        if (IsMoviePlaying()) {
            CloseMovie();
            return false;
        }
        if (!g_Link.mode)
            return true;
        if (g_Link.cancel)
            Decide(kNoLink);
        return false;
    default: return true;
    }
}
