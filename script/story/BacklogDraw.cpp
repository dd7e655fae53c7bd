// The backlog over the story scene: a dark back, the highlighted row, four
// messages (name, "♪" for a voice that would play, the lines laid out as the
// message window lays them out, 30 cells wide), and the widgets, all faded
// in and out together.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "script/story/Backlog.h"
#include "script/story/BacklogBack.h"
#include "script/story/BacklogVoice.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageLayout.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/TextPlanes.h"
#include "core/ScreenLayout.h"

namespace {

// WithAlpha replaces the alpha byte of these when a line is drawn, so only their red, green and
// blue count.
constexpr D3DCOLOR kNameColor = 0xff7ff4ff;
constexpr D3DCOLOR kTextColor = 0xffffffff;
constexpr D3DCOLOR kNoteColor = 0x00ffff00;
constexpr int kBlockCells = 28;
constexpr int kFontCellTexture = 256;

// Holds one reference to the font and one to the picture until ReleaseBacklogDrawing gives them
// up.
struct BacklogDrawing {
    D3DFont* font = nullptr;
    bool frameTried = false;
    BacklogFrame frame;
};

BacklogDrawing g_drawing;

D3DCOLOR WithAlpha(D3DCOLOR color, double alpha) { return (BacklogAlphaByte(alpha) << 24) | (color & 0x00ffffff); }

D3DFont* BacklogFont(int height)
{
    if (g_drawing.font == nullptr) {
        const LOGFONTA font = GothicFont(height);
        if (FAILED(D3D_CreateFont(&g_drawing.font, &font, kFontCellTexture, 0)))
            g_drawing.font = nullptr;
    }
    return g_drawing.font;
}

// A row's display lines, laid out once when the row shows another record
// (ruby stays with the message window).
struct RowText {
    struct Line {
        int x, y;
        D3DCOLOR color;
        std::string text;
    };
    // SIZE_MAX is no record's index, so an emptied row is laid out at its next draw.
    size_t record = SIZE_MAX;
    int x = 0, y = 0, cell = 0;
    std::vector<Line> lines;
};

// Takes the output of the message layout and keeps each line in the row instead of putting it on
// the screen. The layout then runs once, while DrawRow can draw the kept lines each frame with
// another alpha.
class RowTextSink final : public GlyphSink {
public:
    explicit RowTextSink(RowText* row) : m_row(row) {}
    void DrawLine(int x, int y, D3DCOLOR color, const char* text) override
    {
        m_row->lines.push_back({x, y, color, text});
    }
    void DrawRuby(int, int, D3DCOLOR, const char*) override {}
    void ClearText() override {}

private:
    RowText* m_row;
};

RowText g_rows[kBacklogRows];

void LayOutRecord(RowText& row, const MessageRecord& record)
{
    RowTextSink sink(&row);
    const int x = row.x;
    const int y = row.y;
    const int cell = row.cell;
    row.lines.clear();
    if (!record.name.empty())
        sink.DrawLine(x, y, kNameColor, record.name.c_str());
    if (HasPlayableVoice(record))
        sink.DrawLine(x - 3 * cell, y + static_cast<int>(kLineSpacing * cell), kNoteColor, "♪");
    MessageLayoutContext context;
    context.sink = &sink;
    context.lineCell = cell;
    context.backlogOpen = true;
    int k = 1;
    for (const std::string& line : record.lines) {
        const char* text = line.c_str();
        size_t consumed = 0;
        // One stored line may take several display lines: consumed tells where the next begins,
        // and k moves down for each. The test comes last so that an empty line still takes up its
        // place.
        do {
            MessageLineBuffer buffer;
            StartMessageLine(text + consumed, &buffer);
            LayoutMessageText(context, text, x - cell, y + static_cast<int>(k * kLineSpacing * cell), &consumed,
                              &buffer, kTextColor, true);
            ++k;
        } while (consumed < line.size());
    }
}

void DrawRow(RowText& row, size_t record, int x, int y, int cell, BYTE alpha, D3DFont* font)
{
    // Place and cell size are part of the test because the kept lines hold absolute coordinates.
    // New text under the same index goes unnoticed here, which is why ForgetBacklogRows has to be
    // called when records change.
    if (row.record != record || row.x != x || row.y != y || row.cell != cell) {
        row.record = record;
        row.x = x;
        row.y = y;
        row.cell = cell;
        LayOutRecord(row, g_MessageLog.records[record]);
    }
    for (const RowText::Line& line : row.lines) {
        font->m_defaultColor = WithAlpha(line.color, alpha);
        font->Draw(line.x, line.y, line.text.c_str(), nullptr, TRUE);
    }
}

} // namespace

const BacklogFrame& GetBacklogFrame()
{
    if (!g_drawing.frameTried && D3D_CurrentDevice() != nullptr) {
        // Set before loading, so a picture that fails to load is not asked for again each frame.
        // Without a device it stays false and a later call can still try.
        g_drawing.frameTried = true;
        D3DTexture* texture = nullptr;
        if (SUCCEEDED(D3D_LoadTexture(MakeDataPath(kAssetPicture, "frame4"), &texture, 0, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0)) &&
            texture != nullptr)
            g_drawing.frame = BacklogFrame{texture, texture->m_imageWidth, texture->m_imageHeight};
    }
    return g_drawing.frame;
}

void ReleaseBacklogDrawing()
{
    if (g_drawing.font != nullptr)
        g_drawing.font->Release();
    if (g_drawing.frame.texture != nullptr)
        g_drawing.frame.texture->Release();
    g_drawing = BacklogDrawing{};
    ForgetBacklogRows();
}

void ForgetBacklogRows()
{
    for (RowText& row : g_rows)
        row = RowText{};
}

void DrawBacklog()
{
    BacklogView* view = GetBacklogView();
    if (view == nullptr)
        return;
    // This ends a view that has faded out; it comes before the device test so that it happens
    // without a device too.
    if (view->open == 0 && view->fade <= 0.0) {
        DeleteBacklogView();
        return;
    }
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    // The clock counts down in both directions: with a quarter of the time left f is 0.75 while
    // opening and 0.25 while closing.
    double f = view->fade / kMessageFadeSeconds;
    if (view->open != 0)
        f = 1.0 - f;
    f = std::clamp(f, 0.0, 1.0);
    const RECT& area = g_ScreenRect;
    // The message planes drawn before leave their own blending behind; the
    // back sets it and leaves source alpha blending for the widgets.
    DrawBacklogBack(area, view->highlight, f);
    const BacklogFrame& frame = GetBacklogFrame();
    const D3DCOLOR widgetColor = WithAlpha(0x00ffffff, f * 255);
    view->upButton.Draw(frame, widgetColor);
    view->downButton.Draw(frame, widgetColor);
    view->scrollBar.Draw(frame, widgetColor);

    // Backlog text is a tenth larger than the base size, in whole pixels: 20 gives 22, 24 gives
    // 26.
    const int cell = g_BaseFontSize * 22 / 20;
    D3DFont* font = cell > 0 ? BacklogFont(cell) : nullptr;
    if (font == nullptr)
        return;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // The block is centred: with a width of 800 and a cell of 22, (800 - 616) / 2 gives 92. The
    // body lines start one cell left of this.
    const int x = area.left + (width - kBlockCells * cell) / 2;
    const BYTE alpha = static_cast<BYTE>(f * 255);
    for (int row = 0; row < kBacklogRows; ++row) {
        if (!view->RowShowsRecord(row)) {
            g_rows[row] = RowText{};
            continue;
        }
        const int y = area.top + static_cast<int>(4 * g_ScreenScale) + row * height / kBacklogRows;
        DrawRow(g_rows[row], view->position + static_cast<size_t>(row), x, y, cell, alpha, font);
    }
}
