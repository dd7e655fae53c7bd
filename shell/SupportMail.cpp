/*
 * Gathers the log and the support notes into one text, puts it on the clipboard and opens a mailto
 * link whose body asks the user to paste it. The report itself never goes into the link.
 */
#include "shell/SupportMail.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Product.h"
#include "engine/system/Version.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellOpen.h"

namespace {

const char kSupportAddress[] = "support@sorawata-works.example";

} // namespace

void PutTextOnClipboard(HWND owner, const std::string& text)
{
    if (!OpenClipboard(owner))
        return;
    // Must precede SetClipboardData: it frees the old contents and makes the owner window the
    // clipboard's owner.
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // After a success the system owns the block, so it is freed here only on failure.
        if (SetClipboardData(CF_TEXT, block) == nullptr)
            GlobalFree(block);
    }
    CloseClipboard();
}

std::string ReadLogFile()
{
    char logName[MAX_PATH];
    std::snprintf(logName, sizeof logName, "%s.log", kProductKey);
    return ReadDataFileText(MakeDataPath(kAssetUserFile, logName));
}

void SendSupportMail(HWND owner)
{
    std::string report = ReadLogFile();
    report += ReadDataFileText(MakeDataPath(kAssetDocument, "support.txt"));
    PutTextOnClipboard(owner, report);

    char mail[1024];
    // The body is an argument, not part of the format, so its %0D%0A escapes reach the link
    // unchanged.
    std::snprintf(mail, sizeof mail, "mailto:%s?subject=%s:%s&body=%s", kSupportAddress, GetFileDescription(),
                  "サポート依頼",
                  "%0D%0ACtrlキーを押しながら、Vを押してください。%0D%0A前回動作時のレポートが貼り付けられます。%0D%0A");
    ShellExecuteA(owner, "open", mail, nullptr, nullptr, 1);
}
