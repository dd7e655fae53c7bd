// The title's item and track files. An item record expands into a grid of
// cells (one title item each), filtered by the current page and by the
// gallery's seen flags; track records animate the items of their id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

class TitleFlags;

constexpr size_t kTitleItemRecordSize = 252;
constexpr size_t kTitleTrackRecordSize = 48;

// One item record as stored.
struct TitleItemRecord {
    int32_t id = 0;
    std::string pictureNames[3];
    int32_t param1 = 0; // the drawing layer, 0..15
    int32_t param2 = 0; // style bits: shadow, highlight, dimmed
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t maxCells = 0;
    int32_t layout = 0; // 1 by rows, 2 by columns, 3 diagonal, else all at the origin
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t stepX = 0;
    int32_t stepY = 0;
    POINT first{};        // screen position of the first cell
    POINT sourceFirst[3]; // first cell of the three source rectangles
    std::string script;
    std::string label;
    int32_t clickResult = -1;
    int32_t rightResult = -1;
    int32_t galleryFilter = -1; // -1 none; 1 unseen entries (not clickable); 2 seen entries
    int32_t pageFilter = 0;     // 0 every page; p only page p; -p every page but p
};

// One animation track, as stored.
struct TitleItemTrack {
    int32_t id = 0;
    int32_t flags = 0; // bit 0: acts in the normal and hover states; bit 1: in the pressed state
    float delay = 0.0f;
    float duration = 0.0f; // 0: no effect (never set, or run out)
    float elapsed = 0.0f;
    int32_t kind = 0; // 1 move, 2 scale, 3 rotate, 4 colour, 5 none
    int32_t ease = 0; // index into the title easing table
    int32_t reverse = 0;
    float values[4] = {};
};

// One cell of an item record: what a title item is made from.
struct TitleCell {
    RECT rect{};       // hit and destination rectangle in the 800 x 600 layout
    RECT sources[3]{}; // source rectangles of the three pictures
    int32_t clickResult = -1;
    int32_t rightResult = -1;
    int32_t flagIndex = -1; // the gallery entry that decided the cell, -1 none
};

// Whole records only; a trailing part is ignored.
std::vector<TitleItemRecord> ParseTitleItemRecords(const uint8_t* data, size_t size);
std::vector<TitleItemTrack> ParseTitleTracks(const uint8_t* data, size_t size);

// The cells of a record on `page` (-1: no current page) against the seen
// flags, in visiting order.
std::vector<TitleCell> ExpandTitleRecord(const TitleItemRecord& record, int page, const TitleFlags& flags);
