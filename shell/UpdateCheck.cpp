/*
 * Asks the update server for a newer version and leads the player through accepting and
 * downloading it. CheckUpdate drives the whole course: the reply is fetched, parsed into an
 * UpdateOffer, put to the player as a question and handed to the download dialog. A step that
 * fails or is declined ends the check with 0.
 */
#include "shell/UpdateCheck.h"

#include <cstdio>
#include <cstdlib>

#include "engine/net/HttpClient.h"
#include "engine/net/ServerReply.h"
#include "engine/system/Log.h"
#include "engine/system/Product.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ShellOpen.h"
#include "platform/win32/Strings.h"
#include "shell/ServiceMessages.h"
#include "shell/TempFiles.h"
#include "shell/UpdateDownload.h"
#include "core/InfoServer.h"
#include "core/ServerAddresses.h"
#include "core/Settings.h"

namespace {

constexpr int kUpdateAvailable = 101;
constexpr size_t kUpdateReplyLimit = 1024;

// The values index kUpdateKeys, so both lists must keep the same order.
enum UpdateKey { kName, kMajor, kMinor, kRevision, kFile };
const char* const kUpdateKeys[] = {"name", "major", "minor", "revision", "file"};

void Store(UpdateOffer* offer, int key, const std::string& value)
{
    switch (key) {
    case kName:
        offer->name = value;
        break;
    case kMajor:
        offer->major = std::atoi(value.c_str());
        break;
    case kMinor:
        offer->minor = std::atoi(value.c_str());
        break;
    case kRevision:
        offer->revision = std::atoi(value.c_str());
        break;
    case kFile:
        // Files add up, while a repeated line of another key replaces the earlier value.
        offer->files.push_back(value);
        break;
    }
}

// A line "key=value" of a known key, compared without case.
void ReadLine(std::string line, UpdateOffer* offer)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    for (int key = kName; key <= kFile; ++key) {
        const std::string name = kUpdateKeys[key];
        // The line must be longer than the key, so that the character tested for '=' exists. A
        // line "name=" passes and stores an empty value.
        if (line.size() > name.size() && lstrcmpiA(line.substr(0, name.size()).c_str(), name.c_str()) == 0 &&
            line[name.size()] == '=') {
            Store(offer, key, line.substr(name.size() + 1));
            return;
        }
    }
}

bool RequestUpdateReply(std::string* reply)
{
    const std::string server = GetUpdateServerUrl();
    // A switched-off network or an unset server is no failure, so nothing is logged.
    if (!IsConnectNetwork() || server.empty())
        return false;
    const std::string url = server + "?" + BuildVersionQuery(kProductKey);
    HttpClient client;
    if (client.IsOpen() && client.OpenUrl(url.c_str(), kFreshRequestFlags) &&
        client.ReadReply(reply, kUpdateReplyLimit))
        return true;
    LogPrintf("Connect failed(%d) : %s", static_cast<int>(GetLastError()), server.c_str());
    return false;
}

// The folder of the first file kept, opened on the desktop.
void ShowDownloadedFiles(HWND owner, const UpdateDownload& download)
{
    // Needs at least one saved path, which CheckUpdate makes sure of before the call.
    const std::string& path = download.savedPaths.front();
    const std::string folder = path.substr(0, path.rfind('\\'));
    ShellExecuteA(owner, "open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

bool ParseUpdateOffer(const std::string& reply, UpdateOffer* offer)
{
    *offer = {};
    // The code is the first token, so "101 OK" reads as 101; without a space or line break the
    // whole reply is taken.
    const size_t tokenEnd = reply.find_first_of(" \r\n");
    if (std::atoi(reply.substr(0, tokenEnd).c_str()) != kUpdateAvailable)
        return false;
    // Here start is the line break before the next line, so the line with the code is never parsed
    // as a key. In "101\nname=X\nmajor=1" the first pass has start 3 and end 10 and takes 6
    // characters.
    size_t start = reply.find('\n');
    while (start != std::string::npos) {
        const size_t end = reply.find('\n', start + 1);
        ReadLine(reply.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1), offer);
        start = end;
    }
    return true;
}

std::string FormatUpdateVersion(const UpdateOffer& offer)
{
    // Revision 2 gives 'b'; one above 26 has no letter and gives a space as well.
    const char letter = offer.revision >= 1 && offer.revision <= 26 ? static_cast<char>('a' + offer.revision - 1) : ' ';
    char text[512];
    std::snprintf(text, sizeof text, "%s ver.%d.%02d%c", offer.name.c_str(), offer.major, offer.minor, letter);
    return text;
}

int CheckUpdate(HWND owner)
{
    // Comes before the network test inside RequestUpdateReply, so files of an earlier download go
    // even when no server is asked.
    DeleteTempFiles();
    std::string reply;
    UpdateOffer offer;
    if (!RequestUpdateReply(&reply) || !ParseUpdateOffer(reply, &offer))
        return 0;
    const std::string version = FormatUpdateVersion(offer);
    const std::string question = version + " が見つかりました。\nアップデートを行いますか？";
    if (MessageBoxA(owner, question.c_str(), "確認", MB_YESNO) != IDYES) {
        MessageBoxA(owner, kUpdateDeclinedText, "お知らせ", MB_OK);
        return 0;
    }
    UpdateDownload download;
    download.title = version + " をダウンロードしています...";
    download.urls = offer.files;
    // An offer without file lines ends the dialog with 1 but saves nothing, hence the second test.
    if (ShowUpdateDownloadDialog(owner, &download) != 1 || download.savedPaths.empty())
        return 0;
    ShowDownloadedFiles(owner, download);
    return 1;
}
