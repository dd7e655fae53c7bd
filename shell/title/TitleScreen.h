// The title screen (mode 2): the items the title script loaded, which of
// them the pointer is over, pressed, clicked and chosen, and the key-driven
// pointer over the clickable ones. A choice goes to the script variable
// "Result".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/Types.h"
#include "shell/title/TitleCursor.h"
#include "shell/title/TitleItem.h"

class GuiBalloon;

class TitleScreen {
public:
    TitleScreen();
    // Puts the mode back to the one the title came from while it is still 2.
    ~TitleScreen();
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    // Indexes of the items under the point, the last added first; -1 none.
    int HitTest(POINT point) const;
    int HitTestClickable(POINT point) const;
    int HitTestRight(POINT point) const;

    void UpdateHover(POINT point);
    // A new hovered item (-1 none) starts its hover clock over and closes
    // the old one's balloon: a balloon never outlives the hover of its item.
    void Hover(int32_t item);
    void Press(POINT point);
    // True when a left click on one item completed and its result went to
    // "Result".
    bool ReleaseLeft(POINT point);
    bool ReleaseRight(POINT point);
    bool HoverClickable() const;
    bool ChosenHasLabel() const;

    // Animations, the hover clock and the effects.
    void Update(double step);
    // After a group of items was added: the items from before it go, unless
    // the group added none. Items going forget the indexes (and the balloon).
    void DropOldItems();
    void ClearItems();
    void BuildHotSpots();
    void ResetIndexes();

    int32_t savedMode;
    std::vector<std::unique_ptr<TitleItem>> items;
    int32_t firstNewItem = 0;
    double hoverTime = 0.0;
    int32_t hoverItem = -1;
    int32_t pressedItem = -1;
    int32_t clickedItem = -1;
    int32_t chosenItem = -1;
    int32_t launchedItem = -1;
    bool ignoreRightPress = false;
    bool leaveRequested = false;
    bool itemsMoving = true; // until the first update finds every track ended
    CCursor cursor;
};

extern TitleScreen* g_Title;
// The balloon of the hovered item, or null.
extern GuiBalloon* g_TitleBalloon;
// Seconds during which key presses and left presses are ignored.
extern double g_TitleMouseWait;

void DeleteTitleBalloon();

// Loads an item file and its track file (kAssetData; an empty track name
// or a missing track file: no tracks) into the title. False for a missing
// or empty item file, an empty track file, or an item whose pictures fail
// (the items before it stay).
bool LoadTitleItems(TitleScreen* title, const char* itemFile, const char* trackFile);
