/*
 * Holds the title's items and turns pointer events into a choice. Items are kept in a list and
 * referred to by index, so whatever removes items must also reset the hover, press, click and
 * choice indexes. A press records the topmost item, and a release over that same item makes it
 * chosen and writes its result to "Result"; the script itself starts later, in the frame update.
 * Items come from LoadTitleItems, which combines item records, the current page and animation
 * tracks. The balloon is global but tied to the hover, so a change of hover deletes it.
 */
#include "shell/title/TitleScreen.h"

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/system/Log.h"
#include "platform/win32/Keyboard.h"
#include "core/GameMode.h"
#include "core/ScriptServices.h"
#include "core/TitleFlags.h"
#include "shell/services/EffectServices.h"

TitleScreen* g_Title = nullptr;
GuiBalloon* g_TitleBalloon = nullptr;
double g_TitleMouseWait = 0.0;

namespace {

constexpr int32_t kPageUpResult = 1001;
constexpr int32_t kPageDownResult = 1002;

bool Contains(const RECT& rect, POINT point)
{
    // Right and bottom edges are outside, so two items sharing an edge do not both match: a rect
    // from 10 to 20 holds x = 19 but not 20.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

template <class Wanted>
int HitFromLast(const std::vector<std::unique_ptr<TitleItem>>& items, POINT point, Wanted wanted)
{
    // Walks from the back so that the item added last wins where items overlap. The decrement sits
    // in the condition because an unsigned index cannot go below 0.
    for (size_t i = items.size(); i-- > 0;)
        if (wanted(*items[i]) && Contains(items[i]->rect, point))
            return static_cast<int>(i);
    return -1;
}

bool Exists(const char* path)
{
    FindRecord found;
    int fromArchive = 0;
    return FindDataFile(path, &found, &fromArchive);
}

} // namespace

void DeleteTitleBalloon()
{
    delete g_TitleBalloon;
    g_TitleBalloon = nullptr;
}

// Remembers the mode at construction, so the object has to be created before mode 2 is entered.
TitleScreen::TitleScreen() : savedMode(g_GameMode) {}

TitleScreen::~TitleScreen()
{
    ClearItems();
    if (g_GameMode == MODE_TITLE)
        g_GameMode = savedMode;
}

int TitleScreen::HitTest(POINT point) const
{
    return HitFromLast(items, point, [](const TitleItem&) { return true; });
}

int TitleScreen::HitTestClickable(POINT point) const
{
    return HitFromLast(items, point, [](const TitleItem& item) { return item.clickResult != -1; });
}

int TitleScreen::HitTestRight(POINT point) const
{
    return HitFromLast(items, point, [](const TitleItem& item) { return item.rightResult != -1; });
}

void TitleScreen::UpdateHover(POINT point)
{
    // While a button press is held, only the pressed item can be hovered; dragging over others
    // lights none of them.
    if (pressedItem != -1)
        Hover(Contains(items[pressedItem]->rect, point) ? pressedItem : -1);
    else
        Hover(HitTest(point));
}

void TitleScreen::Hover(int32_t item)
{
    if (item == hoverItem)
        return;
    // Reached only on a real change, so moving within one item keeps its hover time running.
    hoverItem = item;
    hoverTime = 0.0;
    DeleteTitleBalloon();
}

void TitleScreen::Press(POINT point)
{
    const int hit = HitTest(point);
    if (hit != -1)
        Hover(hit);
    pressedItem = hit;
}

bool TitleScreen::ReleaseLeft(POINT point)
{
    const int hit = HitTestClickable(point);
    if (hit == -1) {
        pressedItem = -1;
        UpdateHover(point);
        return false;
    }
    // The press must have begun on the same item. Press takes the topmost item of any kind, this
    // release the topmost clickable one, so an unclickable item lying over a clickable one blocks
    // the click.
    const bool counts = pressedItem != -1 && hit == pressedItem;
    if (counts)
        clickedItem = hit;
    Hover(hit);
    pressedItem = -1;
    if (!counts)
        return false;
    chosenItem = clickedItem;
    GetScriptServices().SetVar("Result", items[chosenItem]->clickResult);
    return true;
}

bool TitleScreen::ReleaseRight(POINT point)
{
    const int hit = HitTestRight(point);
    if (hit == -1)
        return false;
    // A right click has no press stage: the item under the point is chosen at once. hoverItem and
    // pressedItem stay as they are.
    chosenItem = hit;
    GetScriptServices().SetVar("Result", items[hit]->rightResult);
    return true;
}

bool TitleScreen::HoverClickable() const
{
    return hoverItem >= 0 && static_cast<size_t>(hoverItem) < items.size() && items[hoverItem]->clickResult != -1;
}

bool TitleScreen::ChosenHasLabel() const
{
    return chosenItem >= 0 && static_cast<size_t>(chosenItem) < items.size() && !items[chosenItem]->label.empty();
}

void TitleScreen::Update(double step)
{
    hoverTime += step;
    bool moving = false;
    for (const auto& item : items)
        moving = item->UpdateTracks(step) || moving;
    // Logged: the items stand where the player can click them from now on.
    if (itemsMoving && !moving)
        LogPrintf("Title: the items are in place");
    itemsMoving = moving;
    EffectServices& effects = GetEffectServices();
    effects.BeginEffectDraw();
    effects.UpdateAllEffects(step);
    effects.EndEffectDraw();
}

void TitleScreen::DropOldItems()
{
    const int32_t count = static_cast<int32_t>(items.size());
    // With 5 old items and 3 new ones, firstNewItem is 5 and the count 8: items 0 to 4 go and the
    // new ones become 0 to 2. If the group stayed empty, 5 equals the count and the old items
    // remain.
    if (firstNewItem > 0 && firstNewItem < count) {
        items.erase(items.begin(), items.begin() + firstNewItem);
        ResetIndexes();
    }
    firstNewItem = 0;
}

void TitleScreen::ClearItems()
{
    items.clear();
    firstNewItem = 0;
    ResetIndexes();
}

void TitleScreen::BuildHotSpots()
{
    cursor.ClearHotSpots();
    for (const auto& item : items) {
        if (item->clickResult == -1)
            continue;
        const int32_t kind = item->clickResult == kPageUpResult     ? VK_PRIOR
                             : item->clickResult == kPageDownResult ? VK_NEXT
                                                                    : 0;
        cursor.AddHotSpot(item->rect, kind);
    }
    // Called after the loop, when the full set of hot spots is known.
    cursor.BuildLinks();
}

void TitleScreen::ResetIndexes()
{
    Hover(-1);
    pressedItem = clickedItem = chosenItem = launchedItem = -1;
}

bool LoadTitleItems(TitleScreen* title, const char* itemFile, const char* trackFile)
{
    const std::string items = ReadDataFileText(MakeDataPath(kAssetData, itemFile));
    std::string tracks;
    bool haveTracks = false;
    if (trackFile != nullptr && trackFile[0] != '\0') {
        const char* trackPath = MakeDataPath(kAssetData, trackFile);
        if (Exists(trackPath)) {
            tracks = ReadDataFileText(trackPath);
            haveTracks = true;
        }
    }
    // A missing track file is accepted, but one that exists and reads as empty fails the load,
    // before an item is added.
    if (items.empty() || (haveTracks && tracks.empty()))
        return false;
    const std::vector<TitleItemTrack> trackRecords =
        ParseTitleTracks(reinterpret_cast<const uint8_t*>(tracks.data()), tracks.size());
    const int page = g_TitleFlags.GetCurrentPage();
    for (const TitleItemRecord& record :
         ParseTitleItemRecords(reinterpret_cast<const uint8_t*>(items.data()), items.size())) {
        // One record can expand to several cells, and each becomes an item with the record's id.
        // Tracks are matched by id and copied, so such items are animated alike but keep their own
        // track objects.
        for (const TitleCell& cell : ExpandTitleRecord(record, page, g_TitleFlags)) {
            auto item = std::make_unique<TitleItem>(record.id, record, cell);
            if (item->LoadPictures() < 0)
                return false;
            for (const TitleItemTrack& track : trackRecords)
                if (track.id == item->id)
                    item->tracks.push_back(track);
            title->items.push_back(std::move(item));
        }
    }
    return true;
}
