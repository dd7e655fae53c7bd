/*
 * Downloads a list of URLs on a worker thread into the program's temporary folder.
 * UpdateDownloadThread runs one Downloader, which asks for every size before it fetches the first
 * file, so that progress can be measured against the total. The status, progress and failure are
 * written under the mutex, and posted messages tell the dialog to look at them. Unless everything
 * arrived whole, the files saved so far are deleted before the dialog hears of the end.
 */
#include "shell/UpdateDownload.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/net/HttpClient.h"
#include "engine/system/ByteSize.h"
#include "engine/system/Log.h"
#include "engine/system/Product.h"
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Sync.h"

namespace {

constexpr DWORD kStatusInterval = 100;
constexpr DWORD kReadSize = 64 * 1024;

bool IsPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// A format may use fewer than three strings, since snprintf ignores surplus arguments.
std::string Printf(const char* format, const char* a, const char* b = "", const char* c = "")
{
    char text[4096];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// One download run on the worker: the client, the byte counts and the
// reports to the dialog.
class Downloader {
public:
    Downloader(HWND dialog, UpdateDownload& download) : m_dialog(dialog), m_download(download) {}

    bool Run()
    {
        // Runs parallel to the URLs. The first size that cannot be had stops the run before a file
        // is created.
        std::vector<uint64_t> sizes;
        for (const std::string& url : m_download.urls) {
            uint64_t size = 0;
            if (!QuerySize(url, &size))
                return false;
            sizes.push_back(size);
            m_total += size;
        }
        for (size_t i = 0; i < sizes.size(); ++i)
            if (!Fetch(m_download.urls[i], sizes[i]))
                return false;
        return true;
    }

private:
    // Only a whole reply of a known, non-zero length can be checked, so
    // anything else counts as a failed connection.
    bool QuerySize(const std::string& url, uint64_t* size)
    {
        char status[128] = "";
        char length[128] = "";
        DWORD statusLength = sizeof status;
        DWORD lengthLength = sizeof length;
        const bool answered = m_client.OpenUrl(url.c_str(), kFreshRequestFlags) &&
                              m_client.QueryInfo(HTTP_QUERY_STATUS_CODE, status, &statusLength) &&
                              m_client.QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length, &lengthLength);
        m_client.Disconnect();
        *size = std::strtoull(length, nullptr, 10);
        if (answered && std::atoi(status) == 200 && *size > 0)
            return true;
        LogPrintf("Connect failed(%d) : %s", static_cast<int>(GetLastError()), url.c_str());
        return false;
    }

    bool Fetch(const std::string& url, uint64_t size)
    {
        const std::string name = DownloadFileName(url);
        char path[MAX_PATH] = "";
        HANDLE file = INVALID_HANDLE_VALUE;
        // MakeSureDirectoryPathExists creates the folders up to the last backslash and leaves the
        // file name alone.
        if (!name.empty() && BuildDataPath(path, kAssetTempFile, kProductKey, name.c_str()) != nullptr &&
            MakeSureDirectoryPathExists(path))
            file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Fail(Printf("%s の作成に失敗しました。\nアップデートを中断します。", path[0] ? path : name.c_str()));
        // Listed before any byte is copied, so that a partly written file is deleted too. Copy
        // also takes the path for its message from the end of this list.
        m_download.savedPaths.push_back(path);
        const bool whole = Copy(url, name, size, file);
        // The file was opened without sharing, so it must be closed before UpdateDownloadThread
        // can delete it.
        CloseHandle(file);
        return whole;
    }

    // Reads until the transfer ends; a reply longer or shorter than its
    // announced length is a failed download.
    bool Copy(const std::string& url, const std::string& name, uint64_t size, HANDLE file)
    {
        const std::string downloadError =
            Printf("%s のダウンロードでエラーが発生しました。\nアップデートを中断します。", url.c_str());
        if (!m_client.OpenUrl(url.c_str(), kFreshRequestFlags))
            return Fail(downloadError);
        std::vector<char> buffer(kReadSize);
        uint64_t done = 0;
        Report(name, done, size, true);
        // The flag is looked at between reads, so a cancel waits for the read in progress.
        while (!m_download.cancel.load()) {
            DWORD read = 0;
            // Tested before the write: with 90 of 100 bytes done, a read of 20 fails without
            // reaching the file.
            if (!m_client.Read(buffer.data(), kReadSize, &read) || done + read > size)
                return Fail(downloadError);
            if (read == 0)
                break;
            DWORD written = 0;
            if (!WriteFile(file, buffer.data(), read, &written, nullptr) || written != read)
                return Fail(Printf("%s の作成に失敗しました。\nアップデートを中断します。",
                                   m_download.savedPaths.back().c_str()));
            done += read;
            // Counts across all files for the bar, while done covers this file alone.
            m_done += read;
            // The report that completes the file is forced, or the time limit could leave the
            // display short of the end.
            Report(name, done, size, done == size);
        }
        m_client.Disconnect();
        // A cancel is not an error, so it leaves without a failure text.
        if (m_download.cancel.load())
            return false;
        // A transfer that ends at 80 of 100 bytes goes through Fail, which returns false.
        return done == size || Fail(downloadError);
    }

    bool Fail(const std::string& message)
    {
        LogPrintf("%s", message.c_str());
        std::lock_guard<std::mutex> guard(m_download.mutex);
        m_download.failure = message;
        return false;
    }

    // The text goes out at most every 100 ms, besides the first and the
    // last report of a file.
    void Report(const std::string& name, uint64_t done, uint64_t size, bool now)
    {
        const DWORD time = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (!now && time - m_lastReport < kStatusInterval)
            return;
        m_lastReport = time;
        // With 1,234 of 5,000 bytes done this is 246, shown as 24.6%.
        const int permille = m_total > 0 ? static_cast<int>(m_done * kUpdateProgressScale / m_total) : 0;
        char text[1024];
        std::snprintf(text, sizeof text, "%s をダウンロードしています(%s/%s)\n%d.%01d%% 完了しました。", name.c_str(),
                      FormatByteSize(done).c_str(), FormatByteSize(size).c_str(), permille / 10, permille % 10);
        {
            std::lock_guard<std::mutex> guard(m_download.mutex);
            m_download.status = text;
            m_download.progress = permille;
        }
        // Posted, not sent: a sent message would wait for the dialog's thread, which may itself be
        // waiting in WM_DESTROY for this one to end.
        PostMessageA(m_dialog, kUpdateProgressMessage, 0, 0);
    }

    HWND m_dialog;
    UpdateDownload& m_download;
    HttpClient m_client;
    // Final before the first Fetch, as every percentage divides by it.
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    DWORD m_lastReport = 0;
};

} // namespace

std::string DownloadFileName(const std::string& url)
{
    // Cut first, so that a slash in the query does not count as a separator.
    const std::string path = url.substr(0, url.find_first_of("?#"));
    // Walked by characters: the trail byte of a double-byte character may
    // be '\\' or a letter, and is neither a separator nor part of a name.
    std::string name;
    // Each separator starts the name afresh, so the last part remains: "/files/..up date.zip?v=2"
    // becomes "..up_date.zip" here and "up_date.zip" once the dots are gone.
    for (size_t i = 0; i < path.size();) {
        const char c = path[i];
        const size_t length = IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size() ? 2 : 1;
        if (length == 1 && (c == '/' || c == '\\'))
            name.clear();
        else
            name += length == 1 && IsPlainNameChar(c) ? c : '_';
        i += length;
    }
    // A name of dots alone is erased entirely, and Fetch refuses the empty result.
    return name.erase(0, name.find_first_not_of('.'));
}

void UpdateDownloadThread(HWND dialog, UpdateDownload* download)
{
    download->savedPaths.clear();
    // The flag is read once more because a cancel can come after the last file was finished.
    const bool whole = Downloader(dialog, *download).Run() && !download->cancel.load();
    if (!whole) {
        for (const std::string& path : download->savedPaths)
            DeleteFileA(path.c_str());
        download->savedPaths.clear();
    } else {
        // Leaves the full bar in view for a moment.
        Sleep(1000);
    }
    // These are the command numbers on which UpdateDownloadDlgProc closes the dialog.
    PostMessageA(dialog, WM_COMMAND, whole ? 1 : 3, 0);
}
