// The 2D window toolkit: list windows (menus, choice lists, dialogs) drawn
// over the game picture, driven by keyboard, pad and mouse, each reporting
// to its owner through one callback. Every window lives in g_GuiWindows; at
// most one holds the input focus.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

class D3DFont;
class D3DTexture;
class GuiWindow;
class GuiWindowRef;

// Window flags (GuiWindow::m_flags).
constexpr uint32_t GUIWND_DRAWN = 0x1;        // drawn this frame
constexpr uint32_t GUIWND_NOCURSOR = 0x2;     // no cursor, highlight, arrows or scroll bar; a click decides -1
constexpr uint32_t GUIWND_HIDDEN = 0x4;       // not drawn, no balloon, never given the focus
constexpr uint32_t GUIWND_PIXELSCROLL = 0x8;  // the scroll offset is not snapped to rows
constexpr uint32_t GUIWND_NOARROWS = 0x10;    // no scroll arrows
constexpr uint32_t GUIWND_NOSCROLLBAR = 0x20; // no scroll bar
constexpr uint32_t GUIWND_WRAP = 0x40;        // the cursor wraps at both ends
constexpr uint32_t GUIWND_MODAL = 0x80;       // keeps the focus from hovering; a click elsewhere decides -1
constexpr uint32_t GUIWND_NOFRAME = 0x100;    // no border
constexpr uint32_t GUIWND_NOBACKGROUND = 0x200;
constexpr uint32_t GUIWND_MOVEPOINTER = 0x400; // aim the pointer at the current item at the next draw
constexpr uint32_t GUIWND_KEEPHELDKEYS = 0x800; // keys held at creation are not swallowed

// Item flags (GuiItem::flags).
constexpr int32_t GUIITEM_NOHIGHLIGHT = 0x2;
constexpr int32_t GUIITEM_CENTRED = 0x4;
constexpr int32_t GUIITEM_DISABLED = 0x8; // skipped by the cursor, not selectable by the mouse
constexpr int32_t GUIITEM_NODECIDE = 0x10; // Enter and clicks do not decide it

// Callback messages; the comment tells what a nonzero answer means.
enum GuiMessage : int32_t {
    GUIMSG_CREATE = 0,     // refuses: the window is destroyed
    GUIMSG_DECIDE = 1,     // param -1 (click elsewhere): stops this frame's update
    GUIMSG_CANCEL = 2,
    GUIMSG_MOUSEMOVE = 3,  // param: x | y << 16, client pixels
    GUIMSG_PAGEUP = 4,     // handled: the cursor stays
    GUIMSG_PAGEDOWN = 5,
    GUIMSG_UP = 6,
    GUIMSG_DOWN = 7,
    GUIMSG_ARROWUP = 8,    // the mouse holds the up arrow; handled: no GUIMSG_UP
    GUIMSG_ARROWDOWN = 9,
    GUIMSG_WHEEL = 10,     // param: rows; handled: no scrolling
    GUIMSG_FOCUS = 11,     // param: -1 focus lost, else the current item
    GUIMSG_PREDRAW = 12,   // the window is not drawn
    GUIMSG_DRAWITEM = 13,  // param: GuiItemDraw*; the text is not drawn
    GUIMSG_FRAME = 14,     // m_frameTime keeps the frame's elapsed time
    GUIMSG_POSTDRAW = 15,
    GUIMSG_DESTROY = 16,
};

// Glyph texture size of the window and balloon fonts.
constexpr int kGuiGlyphTextureSize = 256;

// Position or size that the layout chooses: centred, or the content size.
constexpr int32_t GUI_AUTO = INT32_MIN;

// One row. The caller fills one in; the window keeps its own copy with its
// own copies of both strings.
struct GuiItem {
    int32_t flags = 0;
    const char* text = nullptr;     // may hold "[rrggbb]" colour codes
    uint32_t color = 0xFFFFFFFF;    // ARGB
    const char* helpText = nullptr; // null: no help balloon
    int32_t value = 0;              // the owner's own
    RECT extent{};                  // (0, 0, text width, line height), set by AddItem

    // A window's row: its text becomes a copy of text (null: empty),
    // measured again. A record no window holds is left as it is (logged).
    void SetText(const char* text);
};

// The parameter of GUIMSG_DRAWITEM.
struct GuiItemDraw {
    int32_t index;
    RECT row;
    GuiItem* item;
};

using GuiCallback = int32_t (*)(GuiWindow* window, int32_t message, intptr_t param, void* userData);

class GuiWindow {
public:
    // Whether the window the reference was taken from still lives. Code that
    // keeps a window across a callback or a frame holds a GuiWindowRef: the
    // address alone would pass for another window built where it was freed.
    static bool IsAlive(const GuiWindowRef& window);

    // Windows come from the allocator set by SetGuiWindowAllocator.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // Numbers every window of the run apart; never 0.
    uint32_t Serial() const { return m_serial; }

    // The new item's index, or -1 when its font cannot be made (the item
    // then stays, unmeasured).
    int AddItem(const GuiItem& item);
    void ClearItems();
    // Item index's text replaced by a copy; false past the last item.
    bool SetItemText(int index, const char* text);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    GuiItem* GetItem(int index) const;
    // The row of an item (below 0: the current one) clipped to the client
    // area; false past the last item.
    bool GetItemRect(RECT* out, int index) const;

    // 0 with GUIWND_NOCURSOR, else 1.
    int MoveCursor(int delta);
    int SetCursor(int index) { return MoveCursor(index - m_current); }

    void SetFocus();
    void ReleaseFocus();
    int Notify(int32_t message, intptr_t param);
    void SetFont(const LOGFONTA& font);
    void UpdateLayout();
    // The window's own frame images, "frame.png" giving "frame0.png".."frame4.png";
    // null only releases them.
    int LoadFrameImages(const char* path);

    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    bool IsItemEnabled(int index) const;

    struct StoredItem;

    D3DTexture* m_frameImages[5]{};
    LOGFONTA m_fontDesc{};
    std::vector<std::unique_ptr<StoredItem>> m_items;
    D3DFont* m_font = nullptr;
    std::vector<D3DFont*> m_itemFonts; // reduced fonts for items that do not fit
    int32_t m_fitText = 0;
    RECT m_upArrowRect{};
    RECT m_downArrowRect{};
    RECT m_thumbRect{};
    int32_t m_current = 0;
    GuiCallback m_callback = nullptr;
    void* m_userData = nullptr;
    int32_t m_sideWidth = 0;
    int32_t m_topHeight = 0;
    int32_t m_cornerWidth = 0;
    int32_t m_cornerHeight = 0;
    uint32_t m_flags = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
    int32_t m_lineHeight = 0;
    int32_t m_scroll = 0;
    RECT m_outerRect{};
    RECT m_clientRect{};
    double m_frameTime = 0.0;

private:
    friend GuiWindow* CreateGuiWindow(int32_t, int32_t, int32_t, int32_t, int32_t, GuiCallback, void*, uint32_t);
    friend int DestroyGuiWindow(GuiWindow*);
    GuiWindow() = default;
    ~GuiWindow();
    GuiWindow(const GuiWindow&) = delete;
    GuiWindow& operator=(const GuiWindow&) = delete;

    void ReleaseItemFonts();
    void ReleaseFonts();
    int SkipDisabled(int row, int previous, int delta) const;
    void KeepRowVisible();

    bool m_destroying = false;
    uint32_t m_serial = 0;
};

// One window as it was when taken: alive while that very window lives,
// never a later window built at the same address.
class GuiWindowRef {
public:
    GuiWindowRef() = default;
    // A pointer to no live window (null among them) gives a dead reference.
    explicit GuiWindowRef(GuiWindow* window);
    // The window while it is alive, else null.
    GuiWindow* Get() const;

private:
    GuiWindow* m_window = nullptr;
    uint32_t m_serial = 0;
};

// Where window objects are allocated; null sets the heap back. Tests hand
// out one block again and again to see freed addresses reused.
struct GuiWindowAllocator {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};
void SetGuiWindowAllocator(const GuiWindowAllocator* allocator);

using GuiWindowList = std::list<GuiWindow*>;
extern GuiWindowList g_GuiWindows; // oldest first

// Null when the line height is not positive or the callback refuses.
GuiWindow* CreateGuiWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineHeight,
                           GuiCallback callback, void* userData, uint32_t flags);
// 1, or 0 when the pointer is no live window.
int DestroyGuiWindow(GuiWindow* window);
void DestroyAllGuiWindows();

// Alive test, focus and a fresh balloon delay; 1, or 0 for a dead window.
int FocusGuiWindow(GuiWindow* window);
GuiWindow* GetFocusedGuiWindow();
// Height 20, bold, Shift-JIS, antialiased, "ＭＳ ゴシック": the default of
// windows and balloons.
LOGFONTA MakeBuiltInGuiFont();
// The font of windows created later.
void SetGuiDefaultFont(const LOGFONTA& font);
const LOGFONTA& GetGuiDefaultFont();
// 1 when every live window has a bit of the mask (1 without windows).
int AllGuiWindowsHaveFlag(uint32_t mask);
GuiWindowList::iterator GetWindowListBegin();
GuiWindowList::iterator GetWindowListEnd();

// Once per frame: input and the callbacks, then the drawing.
void UpdateGui(double elapsed);
void DrawGui();
// From the main window procedure; returns 0.
LRESULT GuiHandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
