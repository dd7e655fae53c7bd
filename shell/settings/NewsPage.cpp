#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/win32/ShellOpen.h"
#include "shell/DialogControls.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/Launcher.h"

namespace {

// A news page is a few kilobytes; anything far larger is not one.
constexpr size_t kNewsPageMax = 1 << 20;

// The page shipped with the game, shown as it is. The address a browser
// control would be sent to carries the account in its query, so the
// desktop's browser only ever gets the local page.
std::string NewsPagePath() { return MakeDataPath(kAssetDocument, "index.html"); }

void ShowNews(HWND page)
{
    std::string html = ReadDataFileText(NewsPagePath().c_str());
    if (html.size() > kNewsPageMax) {
        LogPrintf("News page too large: %u bytes", static_cast<unsigned>(html.size()));
        html.clear();
    }
    SetDlgItemTextA(page, IDC_NEWS_VIEW, html.c_str());
}

} // namespace

INT_PTR NewsPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        AttachPageToTab(page);
        ShowNews(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_NEWS_OPEN)
            ShellExecuteA(page, "open", NewsPagePath().c_str(), nullptr, nullptr, 1);
        return TRUE;
    default: return FALSE;
    }
}
