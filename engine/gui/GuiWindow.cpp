/*
 * Builds, lays out, focuses and destroys list windows and keeps their rows, fonts and cursor.
 * CreateGuiWindow lists a window in g_GuiWindows, lays it out and asks its callback for consent
 * before giving it the shared frame pictures and default font; DestroyGuiWindow unlists it and
 * hands the focus on. Changes to rows or pictures end in UpdateLayout, which derives both
 * rectangles from content, border and screen sizes. Callbacks can destroy windows, so GuiWindowRef
 * finds an address in the list and compares serials before it gives the window out.
 */
#include "engine/gui/GuiWindow.h"

#include <algorithm>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiState.h"
#include "engine/system/Log.h"

GuiWindowList g_GuiWindows;

namespace {

const GuiWindowAllocator kHeapAllocator = {[](size_t size) { return ::operator new(size); },
                                           [](void* block) { ::operator delete(block); }};
const GuiWindowAllocator* g_windowAllocator = &kHeapAllocator;
uint32_t g_lastWindowSerial = 0;

// Whether some live window sits at this address, be it the one meant or
// another built where that one was freed.
bool IsListed(const GuiWindow* window)
{
    return window != nullptr && std::find(g_GuiWindows.begin(), g_GuiWindows.end(), window) != g_GuiWindows.end();
}

} // namespace

void SetGuiWindowAllocator(const GuiWindowAllocator* allocator)
{
    // Only the pointer is kept, so the caller's struct has to outlive its use. A block is released
    // through whichever allocator is set at that moment, so change it only while no window lives.
    g_windowAllocator = allocator != nullptr ? allocator : &kHeapAllocator;
}

void* GuiWindow::operator new(size_t size) { return g_windowAllocator->allocate(size); }

void GuiWindow::operator delete(void* block) { g_windowAllocator->release(block); }

// The window's copy of an item, owning both strings.
struct GuiWindow::StoredItem : GuiItem {
    std::string ownText;
    std::string ownHelp;
};

namespace {

// Each picture of the set that exists; a set without, say, the scroll
// parts still gives the border.
void AddFrameImageReferences(D3DTexture* const (&shared)[5], D3DTexture* (&own)[5])
{
    for (int i = 0; i < 5; ++i)
        own[i] = shared[i] != nullptr ? ShareGuiPicture(shared[i]) : nullptr;
}

// One border size: the metric when given (0 without its image), else half
// the image's size.
void BorderSizes(int32_t metric, int32_t edgeImageSize, bool hasEdge, int32_t cornerImageSize, bool hasCorner,
                 int32_t* edge, int32_t* corner)
{
    // A metric counts only for a part that has its picture: metric 6 with an edge but no corner
    // gives 6 and 0. With metric 0, a 32 pixel edge gives 16 for both; the corner picture is
    // measured only when the edge yields 0.
    if (metric != 0) {
        *edge = hasEdge ? metric : 0;
        *corner = hasCorner ? metric : 0;
        return;
    }
    *edge = hasEdge ? edgeImageSize / 2 : 0;
    *corner = *edge != 0 ? *edge : (hasCorner ? cornerImageSize / 2 : 0);
}

} // namespace

GuiWindow::~GuiWindow()
{
    for (D3DTexture*& image : m_frameImages) {
        if (image != nullptr)
            image->Release();
        image = nullptr;
    }
    ReleaseFonts();
}

bool GuiWindow::IsAlive(const GuiWindowRef& window) { return window.Get() != nullptr; }

GuiWindowRef::GuiWindowRef(GuiWindow* window)
{
    if (IsListed(window)) {
        m_window = window;
        m_serial = window->Serial();
    }
}

GuiWindow* GuiWindowRef::Get() const
{
    // The list lookup comes first: the serial may be read through the pointer only once the
    // address is known to hold a live window.
    return IsListed(m_window) && m_window->Serial() == m_serial ? m_window : nullptr;
}

GuiItem* GuiWindow::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[index].get();
}

// Precondition: index is a valid row. Unlike GetItem there is no range test here.
bool GuiWindow::IsItemEnabled(int index) const
{
    return (m_items[index]->flags & GUIITEM_DISABLED) == 0;
}

void GuiWindow::ReleaseItemFonts()
{
    for (D3DFont* font : m_itemFonts) {
        if (font != nullptr)
            font->Release();
    }
    // Empties the vector itself, which otherwise has one slot per row, so the caller has to be
    // dropping m_items as well.
    m_itemFonts.clear();
}

void GuiWindow::ReleaseFonts()
{
    ReleaseItemFonts();
    if (m_font != nullptr)
        m_font->Release();
    m_font = nullptr;
}

int GuiWindow::AddItem(const GuiItem& record)
{
    auto stored = std::make_unique<StoredItem>();
    // This copies the caller's two string pointers too; the lines below aim them at the window's
    // own strings, so the caller may free its record afterwards. A null helpText stays null, a
    // null text becomes empty.
    static_cast<GuiItem&>(*stored) = record;
    stored->ownText = record.text != nullptr ? record.text : "";
    stored->text = stored->ownText.c_str();
    if (record.helpText != nullptr) {
        stored->ownHelp = record.helpText;
        stored->helpText = stored->ownHelp.c_str();
    }
    StoredItem& item = *stored;
    m_items.push_back(std::move(stored));
    m_itemFonts.push_back(nullptr);

    // lfHeight is 0 until a font is set: a row added before then adds its height but gets no
    // extent. Colour codes are stripped so that only the visible text is measured.
    if (m_fontDesc.lfHeight != 0) {
        SIZE size{};
        if (!MeasureGuiText(m_fontDesc, StripColorCodes(item.text).c_str(), &size))
            return -1;
        item.extent = {0, 0, size.cx, m_lineHeight};
        m_contentWidth = std::max(m_contentWidth, static_cast<int32_t>(size.cx));
    }
    m_contentHeight += m_lineHeight;
    UpdateLayout();
    return GetItemCount() - 1;
}

bool GuiWindow::SetItemText(int index, const char* text)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    StoredItem& item = *m_items[index];
    item.ownText = text != nullptr ? text : "";
    item.text = item.ownText.c_str();
    // A reduced font was chosen for the old text's width.
    if (m_itemFonts[index] != nullptr)
        m_itemFonts[index]->Release();
    m_itemFonts[index] = nullptr;
    if (m_fontDesc.lfHeight != 0) {
        SIZE size{};
        if (MeasureGuiText(m_fontDesc, StripColorCodes(item.text).c_str(), &size))
            item.extent = {0, 0, size.cx, m_lineHeight};
        // Rebuilt from all rows, because the changed row may have been the widest and the running
        // maximum could not shrink.
        m_contentWidth = 0;
        for (const auto& row : m_items)
            m_contentWidth = std::max(m_contentWidth, static_cast<int32_t>(row->extent.right));
    }
    UpdateLayout();
    return true;
}

void GuiItem::SetText(const char* newText)
{
    // An item holds no link to its window, so its owner is found by comparing addresses.
    for (GuiWindow* window : g_GuiWindows) {
        for (int i = 0; i < window->GetItemCount(); ++i) {
            if (window->GetItem(i) == this) {
                window->SetItemText(i, newText);
                return;
            }
        }
    }
    LogPrintf("GuiItem::SetText: the item belongs to no window");
}

void GuiWindow::ClearItems()
{
    // m_current and m_scroll keep their values, so the cursor may lie past the end until the next
    // MoveCursor; GetItemRect answers false for such a row.
    m_items.clear();
    ReleaseItemFonts();
    m_contentWidth = 0;
    m_contentHeight = 0;
    UpdateLayout();
    // The help balloon shows a row of the focused window: it goes with it.
    if (g_GuiState.focused == this)
        ResetGuiBalloon();
}

bool GuiWindow::GetItemRect(RECT* out, int index) const
{
    if (index < 0)
        index = m_current;
    if (index >= GetItemCount())
        return false;
    // With client top 100, line height 20 and scroll 30, row 1 spans 90..110 and is clipped to
    // 100..110. A row wholly outside the view still gives true, with top and bottom equal.
    const LONG top = m_clientRect.top + index * m_lineHeight - m_scroll;
    out->left = m_clientRect.left;
    out->right = m_clientRect.right;
    out->top = std::clamp(top, m_clientRect.top, m_clientRect.bottom);
    out->bottom = std::clamp(top + m_lineHeight, m_clientRect.top, m_clientRect.bottom);
    return true;
}

int GuiWindow::MoveCursor(int delta)
{
    if (HasFlag(GUIWND_NOCURSOR))
        return 0;
    const int previous = m_current;
    const int count = GetItemCount();
    if (count == 0) {
        m_current = 0;
    } else {
        int next = m_current + delta;
        if (HasFlag(GUIWND_WRAP)) {
            // In C++ % keeps the sign of a negative operand, so next is raised to 0 or above
            // first: with 5 rows, row 0 and delta -7 go through -2 to 3.
            while (next < 0)
                next += count;
            next %= count;
        } else {
            next = std::clamp(next, 0, count - 1);
        }
        m_current = next;
        if (!IsItemEnabled(m_current))
            m_current = SkipDisabled(m_current, previous, delta);
    }
    // Runs even when the cursor stays, so SetCursor to the current row still scrolls it into view;
    // the callback hears of real changes only.
    ResetGuiBalloon();
    KeepRowVisible();
    if (m_current != previous)
        Notify(GUIMSG_FOCUS, m_current);
    return 1;
}

// Steps row by row from a disabled row towards delta's direction. At an end
// it wraps once (with GUIWND_WRAP and a single step) or turns back; it stops
// on the first enabled row, or on the row the cursor came from.
int GuiWindow::SkipDisabled(int row, int previous, int delta) const
{
    const int count = GetItemCount();
    previous = std::clamp(previous, 0, count - 1); // items may have been cleared since
    int step = delta < 0 ? -1 : 1;
    bool mayWrap = HasFlag(GUIWND_WRAP) && (delta == 1 || delta == -1);
    // Each row is visited at most twice (once each way), so this bounds the walk.
    for (int visits = 0; visits < 2 * count + 2; ++visits) {
        int next = row + step;
        // With rows 0..3, row 3 disabled and the cursor moving from 2 to 3, the walk runs off the
        // end: with wrapping it goes to row 0, without it turns back to row 2, where the cursor
        // came from, and stops.
        if (next < 0 || next >= count) {
            if (mayWrap) {
                next = next < 0 ? count - 1 : 0;
                mayWrap = false;
            } else {
                step = -step;
                next = row + step;
                if (next < 0 || next >= count)
                    return previous;
            }
        }
        row = next;
        if (IsItemEnabled(row) || row == previous)
            return row;
    }
    return previous;
}

void GuiWindow::KeepRowVisible()
{
    // Scrolls by the least amount that shows the whole row. With line height 20, a view 60 high
    // and scroll 0, row 4 ends at 100, so the scroll becomes 40.
    if (m_lineHeight * m_current < m_scroll)
        m_scroll = m_lineHeight * m_current;
    if (m_lineHeight * (m_current + 1) > m_scroll + (m_clientRect.bottom - m_clientRect.top))
        m_scroll = m_lineHeight * (m_current + 1) - (m_clientRect.bottom - m_clientRect.top);
}

void GuiWindow::SetFocus()
{
    GuiWindow* old = g_GuiState.focused;
    if (old == this)
        return;
    if (old != nullptr)
        old->Notify(GUIMSG_FOCUS, -1);
    g_GuiState.focused = this;
    Notify(GUIMSG_FOCUS, m_current);
    ResetGuiBalloon();
    m_flags |= GUIWND_MOVEPOINTER;
}

void GuiWindow::ReleaseFocus()
{
    if (g_GuiState.focused != this)
        return;
    // Cleared before the walk, so SetFocus below finds no old holder and does not send this window
    // a GUIMSG_FOCUS with -1.
    g_GuiState.focused = nullptr;
    // The callbacks may destroy and build windows: walk references to the
    // windows there were.
    const std::vector<GuiWindowRef> newestFirst(g_GuiWindows.rbegin(), g_GuiWindows.rend());
    for (const GuiWindowRef& ref : newestFirst) {
        GuiWindow* other = ref.Get();
        if (other != nullptr && other != this && other->GetItemCount() > 0 &&
            !other->HasFlag(GUIWND_NOCURSOR | GUIWND_HIDDEN))
            other->SetFocus();
    }
    ResetGuiBalloon();
}

int GuiWindow::Notify(int32_t message, intptr_t param)
{
    return m_callback != nullptr ? m_callback(this, message, param, m_userData) : 0;
}

void GuiWindow::SetFont(const LOGFONTA& font)
{
    // The description is kept beside the font object because AddItem and SetItemText measure from
    // it. Rows already held keep their extents, so set the font before adding them.
    m_fontDesc = font;
    if (m_font != nullptr)
        m_font->Release();
    m_font = nullptr;
    D3D_CreateFont(&m_font, &m_fontDesc, kGuiGlyphTextureSize, 0);
}

void GuiWindow::UpdateLayout()
{
    const GuiFrameMetrics& metrics = g_GuiFrameMetrics;
    const SIZE edgeX = GetGuiImageSize(m_frameImages[1]);
    const SIZE edgeY = GetGuiImageSize(m_frameImages[2]);
    const SIZE corner = GetGuiImageSize(m_frameImages[3]);
    const bool hasEdgeX = m_frameImages[1] != nullptr;
    const bool hasEdgeY = m_frameImages[2] != nullptr;
    const bool hasCorner = m_frameImages[3] != nullptr;
    BorderSizes(metrics.sideWidth, edgeX.cx, hasEdgeX, corner.cx, hasCorner, &m_sideWidth, &m_cornerWidth);
    BorderSizes(metrics.topHeight, edgeY.cy, hasEdgeY, corner.cy, hasCorner, &m_topHeight, &m_cornerHeight);

    const int32_t w = m_width == GUI_AUTO ? m_contentWidth : m_width;
    const int32_t h = m_height == GUI_AUTO ? m_contentHeight : m_height;
    GuiHost& host = GetGuiHost();
    const int32_t screenWidth = host.ScreenWidth();
    const int32_t screenHeight = host.ScreenHeight();
    int32_t x = m_x == GUI_AUTO ? (screenWidth - w) / 2 : m_x;
    int32_t y = m_y == GUI_AUTO ? (screenHeight - h) / 2 : m_y;
    // The far edge is tested first so that the near one wins when the window does not fit: a
    // client 700 wide with sides of 8 on a 640 screen goes to -68, then to 8, keeping its left
    // border visible.
    if (x + w + m_sideWidth > screenWidth)
        x = screenWidth - w - m_sideWidth;
    if (x - m_sideWidth < 0)
        x = m_sideWidth;
    if (y + h + m_topHeight > screenHeight)
        y = screenHeight - h - m_topHeight;
    if (y - m_topHeight < 0)
        y = m_topHeight;

    m_clientRect = {x, y, x + w, y + h};
    m_outerRect = {x - m_sideWidth, y - m_topHeight, x + w + m_sideWidth, y + h + m_topHeight};
}

int GuiWindow::LoadFrameImages(const char* path)
{
    LoadFrameImageSet(path, m_frameImages);
    UpdateLayout();
    return 1;
}

GuiWindow* CreateGuiWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineHeight,
                           GuiCallback callback, void* userData, uint32_t flags)
{
    if (lineHeight <= 0) {
        LogPrintf("CreateGuiWindow: line height %d is not positive", lineHeight);
        return nullptr;
    }
    auto* window = new GuiWindow();
    if (++g_lastWindowSerial == 0)
        ++g_lastWindowSerial;
    window->m_serial = g_lastWindowSerial;
    // Listed before the callback runs, so a GuiWindowRef taken or an item text set inside
    // GUIMSG_CREATE finds the window.
    g_GuiWindows.push_back(window);
    LoadGuiFrameMetricsOnce();

    window->m_flags = flags | GUIWND_MOVEPOINTER;
    window->m_x = x;
    window->m_y = y;
    window->m_width = width;
    window->m_height = height;
    window->m_lineHeight = lineHeight;
    window->m_callback = callback;
    window->m_userData = userData;
    if ((flags & GUIWND_KEEPHELDKEYS) == 0)
        g_GuiState.swallowInput = true;

    window->UpdateLayout();
    if (window->Notify(GUIMSG_CREATE, 0) != 0) {
        // A callback that refuses is still sent GUIMSG_DESTROY, so it has to cope with that
        // message for a window that never opened.
        DestroyGuiWindow(window);
        return nullptr;
    }
    AddFrameImageReferences(g_GuiFrameImages, window->m_frameImages);
    window->SetFont(g_GuiState.defaultFont);
    window->UpdateLayout();
    return window;
}

int DestroyGuiWindow(GuiWindow* window)
{
    if (!IsListed(window) || window->m_destroying)
        return 0;
    // Stops the callback from destroying the same window again from inside GUIMSG_DESTROY. The
    // window is still listed at that point, so its rows can be read one last time.
    window->m_destroying = true;
    window->Notify(GUIMSG_DESTROY, 0);
    window->m_contentHeight = 0;
    // Taken off the list before ReleaseFocus, so references to it already read as dead while other
    // windows' callbacks run; the memory goes last.
    g_GuiWindows.remove(window);
    window->ReleaseFocus();
    delete window;
    return 1;
}

void DestroyAllGuiWindows()
{
    // Looks at the list afresh each round, because a GUIMSG_DESTROY callback may remove other
    // windows and so invalidate a held iterator.
    while (!g_GuiWindows.empty())
        DestroyGuiWindow(g_GuiWindows.back());
}

int FocusGuiWindow(GuiWindow* window)
{
    if (!IsListed(window))
        return 0;
    window->SetFocus();
    ResetGuiBalloon();
    return 1;
}

GuiWindow* GetFocusedGuiWindow() { return g_GuiState.focused; }

void SetGuiDefaultFont(const LOGFONTA& font) { g_GuiState.defaultFont = font; }
const LOGFONTA& GetGuiDefaultFont() { return g_GuiState.defaultFont; }

int AllGuiWindowsHaveFlag(uint32_t mask)
{
    return std::all_of(g_GuiWindows.begin(), g_GuiWindows.end(),
                       [mask](const GuiWindow* window) { return window->HasFlag(mask); })
               ? 1
               : 0;
}

GuiWindowList::iterator GetWindowListBegin() { return g_GuiWindows.begin(); }
GuiWindowList::iterator GetWindowListEnd() { return g_GuiWindows.end(); }
