// One title item: up to three pictures (normal, hover, pressed) with their
// source cells, a hit rectangle on the screen, what a click gives the
// script, and animation tracks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Types.h"
#include "shell/title/TitleItemFile.h"

class D3DTexture;

constexpr int kTitlePictureSlots = 3; // normal, hover, pressed

class TitleItem {
public:
    // The hit rectangle is given in the 800 x 600 layout and mapped to the
    // screen; the source rectangles stay as given. A script "*..." is
    // "title".
    TitleItem(int32_t id, const TitleItemRecord& record, const TitleCell& cell);
    ~TitleItem();
    TitleItem(const TitleItem&) = delete;
    TitleItem& operator=(const TitleItem&) = delete;

    // Loads the named pictures from "bmp\title\"; the loader's negative
    // code at the first failure, else the last result (0 with none named).
    // Each source rectangle is moved so its corner lies inside its picture.
    int LoadPictures();
    // Advances every running track; one that has run out stops. Answers
    // whether one still runs.
    bool UpdateTracks(double step);

    int32_t id;
    std::string pictureNames[kTitlePictureSlots];
    D3DTexture* pictures[kTitlePictureSlots] = {};
    int32_t param1; // layer
    int32_t param2; // style bits
    RECT rect{};    // hit and destination rectangle, screen pixels
    RECT sourceRects[kTitlePictureSlots]{}; // rect2..rect4: the pictures' source cells
    std::string script;
    std::string label; // non-empty: choosing the item runs the script there
    int32_t clickResult;
    int32_t rightResult;
    int32_t flagIndex;
    std::vector<TitleItemTrack> tracks;
};

// A rectangle of the 800 x 600 layout on the screen (scale, then the
// logical screen's corner).
RECT MapLayoutRect(const RECT& layout, double scale, const RECT& screen);
