/*
 * Builds a title item from a record and one of its cells, loads its pictures and advances its
 * tracks. The constructor places the item on the screen but loads nothing; LoadPictures then fills
 * the picture slots and adjusts the source cells, which are final only after it. The item owns one
 * reference on each loaded picture, given up on a reload or in the destructor.
 */
#include "shell/title/TitleItem.h"

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "core/ScreenLayout.h"

namespace {

LONG Truncated(double value) { return static_cast<LONG>(value); }

// Moves a span so that its start is the start modulo the picture's size
// (C's modulo keeps a negative start negative, as the data expects).
void IntoPicture(LONG* start, LONG* end, int size)
{
    if (size <= 0)
        return;
    // Both ends move by the same amount, so the length stays: 300..400 in a picture 256 wide
    // becomes 44..144. The end may still lie past the picture's edge.
    const int64_t move = static_cast<int64_t>(*start % size) - *start;
    *start = static_cast<LONG>(*start + move);
    *end = static_cast<LONG>(*end + move);
}

} // namespace

RECT MapLayoutRect(const RECT& layout, double scale, const RECT& screen)
{
    // The size is scaled by itself, not taken from two truncated edges, so cells of equal layout
    // size stay equal on the screen. At scale 1.5, 101..202 starts at 151 and ends at 302, not
    // 303.
    const LONG width = Truncated((layout.right - layout.left) * scale);
    const LONG height = Truncated((layout.bottom - layout.top) * scale);
    const LONG left = Truncated(layout.left * scale) + screen.left;
    const LONG top = Truncated(layout.top * scale) + screen.top;
    return {left, top, left + width, top + height};
}

TitleItem::TitleItem(int32_t itemId, const TitleItemRecord& record, const TitleCell& cell)
    : id(itemId), param1(record.param1), param2(record.param2),
      rect(MapLayoutRect(cell.rect, g_ScreenScale, g_ScreenRect)),
      script(record.script.compare(0, 1, "*") == 0 ? "title" : record.script), label(record.label),
      clickResult(cell.clickResult), rightResult(cell.rightResult), flagIndex(cell.flagIndex)
{
    for (int k = 0; k < kTitlePictureSlots; ++k) {
        pictureNames[k] = record.pictureNames[k];
        sourceRects[k] = cell.sources[k];
    }
}

TitleItem::~TitleItem()
{
    for (D3DTexture*& picture : pictures) {
        if (picture != nullptr)
            picture->Release();
        picture = nullptr;
    }
}

int TitleItem::LoadPictures()
{
    int result = 0;
    for (int k = 0; k < kTitlePictureSlots; ++k) {
        if (pictures[k] != nullptr)
            pictures[k]->Release();
        pictures[k] = nullptr;
        if (pictureNames[k].empty())
            continue;
        const std::string name = "title\\" + pictureNames[k];
        result = D3D_LoadTexture(MakeDataPath(kAssetPicture, name.c_str()), &pictures[k], 0, 0, D3DFMT_UNKNOWN,
                                 D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0);
        // The failed slot stays null so that the destructor skips it; slots before it keep their
        // new pictures and those after it are untouched.
        if (result < 0) {
            pictures[k] = nullptr;
            return result;
        }
        RECT& source = sourceRects[k];
        IntoPicture(&source.left, &source.right, pictures[k]->m_width);
        IntoPicture(&source.top, &source.bottom, pictures[k]->m_height);
    }
    return result;
}

bool TitleItem::UpdateTracks(double step)
{
    bool running = false;
    for (TitleItemTrack& track : tracks) {
        if (track.duration == 0.0f)
            continue;
        track.elapsed += static_cast<float>(step);
        // A zero duration marks the track as stopped, so later calls skip it. With delay 100 and
        // duration 200 it stops once elapsed reaches 300.
        if (track.elapsed >= track.delay + track.duration)
            track.duration = 0.0f;
        running = running || track.duration != 0.0f;
    }
    return running;
}
