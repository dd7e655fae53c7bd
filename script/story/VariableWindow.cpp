/*
 * Fills a list view with script variables and keeps their values current. WM_INITDIALOG parses the
 * names and comments into g_rows and builds the columns and rows from them; later WM_USER messages
 * reread just the values. A row's place in the list is its index in g_rows, so the two have to
 * keep the same order. WM_DESTROY empties the rows.
 */
#include "script/story/VariableWindow.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/SystemParameters.h"
#include "script/VariableList.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"

namespace {

// One window at a time: its rows.
std::vector<VariableListEntry> g_rows;

// Has to match the order of the table in AddColumns, since these values serve as subitem indices.
enum Column { kNumber, kName, kDec, kHex, kComment };

void SetCell(HWND list, int row, int column, const char* text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    // The structure's text pointer is not const because it also serves for reading; setting a text
    // does not write through it.
    item.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void AddColumns(HWND list)
{
    const struct {
        const char* title;
        int width;
    } columns[] = {{"No.", 40}, {"Name", 120}, {"Dec", 40}, {"Hex", 80}, {"Comment", 200}};
    int index = 0;
    for (const auto& column : columns) {
        LVCOLUMNA entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.cx = column.width;
        entry.pszText = const_cast<char*>(column.title);
        entry.iSubItem = index;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&entry));
    }
}

void RefreshValues(HWND list)
{
    char text[16];
    for (size_t i = 0; i < g_rows.size(); ++i) {
        // Looked up by name on each refresh, so no pointer into the variable store is kept.
        const int value = GetVar(g_rows[i].name.c_str());
        std::snprintf(text, sizeof text, "%d", value);
        SetCell(list, static_cast<int>(i), kDec, text);
        // The cast shows negative values as their 32-bit pattern: -1 becomes ffffffff.
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
        SetCell(list, static_cast<int>(i), kHex, text);
    }
}

void AddRows(HWND list)
{
    char number[16];
    for (size_t i = 0; i < g_rows.size(); ++i) {
        std::snprintf(number, sizeof number, "%d", static_cast<int>(i));
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = number;
        // Creates the row with its number as the label; the other cells can be set only once the
        // row exists. The list keeps its own copy of the text, so the buffer can be reused.
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SetCell(list, static_cast<int>(i), kName, g_rows[i].name.c_str());
        SetCell(list, static_cast<int>(i), kComment, g_rows[i].comment.c_str());
    }
    RefreshValues(list);
}

void FitList(HWND dialog)
{
    RECT client{};
    GetClientRect(dialog, &client);
    MoveWindow(GetDlgItem(dialog, IDC_VALUE_LIST), 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

// The bottom-right corner of the maximised area; size and z-order kept.
void PlaceBottomRight(HWND dialog)
{
    RECT rect{};
    GetWindowRect(dialog, &rect);
    // The maximised size includes a frame on both sides, so it is taken off twice. With a size of
    // 1936, a frame of 8 and a dialog 400 wide, x is 1936 - 16 - 400 = 1520.
    const int x = GetSystemMetrics(SM_CXMAXIMIZED) - 2 * GetSystemMetrics(SM_CXFRAME) - (rect.right - rect.left);
    const int y = GetSystemMetrics(SM_CYMAXIMIZED) - 2 * GetSystemMetrics(SM_CYFRAME) - (rect.bottom - rect.top);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

INT_PTR VariableWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const std::string text = ReadDataFileText(MakeDataPath(kAssetScript, "_variable.esc"));
        g_rows = ParseVariableList(text.data(), text.size());
        PlaceBottomRight(dialog);
        HWND list = GetDlgItem(dialog, IDC_VALUE_LIST);
        // Columns come first, as the cells that AddRows fills belong to them.
        AddColumns(list);
        AddRows(list);
        FitList(dialog);
        return TRUE;
    }
    case WM_USER: RefreshValues(GetDlgItem(dialog, IDC_VALUE_LIST)); return TRUE;
    case WM_SIZE:
        MoveWindow(GetDlgItem(dialog, IDC_VALUE_LIST), 0, 0, LOWORD(static_cast<uintptr_t>(lParam)),
                   HIWORD(static_cast<uintptr_t>(lParam)), TRUE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        // A modeless dialog is ended by DestroyWindow; EndDialog is for modal ones.
        DestroyWindow(dialog);
        return TRUE;
    case WM_CLOSE: DestroyWindow(dialog); return TRUE;
    case WM_DESTROY:
        g_rows.clear();
        // Compared first, so that closing this dialog does not wipe the handle of another one.
        if (g_VariableWindow == dialog)
            g_VariableWindow = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

void RefreshVariableWindow()
{
    // SendMessageA returns after the dialog has handled the message, so the new values are in the
    // list by then.
    if (g_VariableWindow != nullptr)
        SendMessageA(g_VariableWindow, WM_USER, 0, 0);
}

HWND OpenVariableWindow(HWND owner)
{
    // WM_INITDIALOG runs inside this call, before the handle is stored, so RefreshVariableWindow
    // cannot reach the dialog until it is filled.
    g_VariableWindow = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_VALUE_LIST), owner, VariableWindowProc, 0);
    return g_VariableWindow;
}
