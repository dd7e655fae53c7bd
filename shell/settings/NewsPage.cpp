#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/win32/ShellOpen.h"
#include "shell/DialogControls.h"
#include "core/AddonPack.h"
#include "core/InfoServer.h"
#include "core/ServerAddresses.h"
#include "core/Settings.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/Launcher.h"
#include "shell/settings/NewsFetch.h"

namespace {

// With the network allowed and an information server known, the news comes
// from it; else the page shipped with the game is shown.
bool NewsFromServer() { return IsConnectNetwork() && !GetInfoServerUrl().empty(); }

std::string AddonQuery()
{
    std::string query;
    for (int pack = 1; pack <= 3; ++pack)
        if (HasAddonPack(pack))
            query += "&plus" + std::to_string(pack) + "=on";
    return query;
}

// The server's page for this game, its version and add-ons; the launcher's
// own request also carries the account, which no other program may see.
std::string NewsUrl(bool withAccount)
{
    return GetInfoServerUrl() + "?" + (withAccount ? BuildUpdateQuery() : BuildProductQuery()) + AddonQuery();
}

std::string NewsPagePath() { return MakeDataPath(kAssetDocument, "index.html"); }

void ShowNews(HWND page, std::string html)
{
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
        if (NewsFromServer())
            StartNewsFetch(page, NewsUrl(true)); // empty until it arrives, and when it fails
        else
            ShowNews(page, ReadDataFileText(NewsPagePath().c_str()));
        return TRUE;
    case kNewsFetchedMessage: {
        std::string html;
        TakeFetchedNews(&html);
        ShowNews(page, std::move(html));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_NEWS_OPEN) {
            const std::string target = NewsFromServer() ? NewsUrl(false) : NewsPagePath();
            ShellExecuteA(page, "open", target.c_str(), nullptr, nullptr, 1);
        }
        return TRUE;
    case WM_DESTROY: ForgetNewsPage(page); return FALSE;
    default: return FALSE;
    }
}
