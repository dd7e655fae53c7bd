/*
 * Turns three start-up failures into text for the player. The log and the message boxes take CP932
 * while the terminal takes UTF-8, so each text is converted for where it goes. The missing-data
 * and lock reports end before their box in a headless run; the archive report calls MessageBoxA in
 * either case.
 */
#include "shell/StartupNotices.h"

#include <cstdio>

#include "engine/system/Log.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/MessageBox.h"
#include "shell/RunOptions.h"

namespace {

// The log is CP932; the terminal reads UTF-8.
void LogAndPrint(const std::string& cp932)
{
    // Passed as an argument, so that a percent sign in a path is not read as a format.
    LogPrintf("%s", cp932.c_str());
    std::fprintf(stderr, "tamaro: %s\n", platform::Cp932ToUtf8(cp932).c_str());
}

std::string Format(const char* format, const std::string& value)
{
    // The format takes exactly one string; a result over 1,023 bytes is cut short.
    char text[1024];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

} // namespace

void ReportMissingGameData(const std::string& programFolder)
{
    const std::string folder = platform::Utf8ToCp932(programFolder);
    LogAndPrint(Format("no bmp.pak in %s; give the game's folder with --data DIR (or TAMARO_DATA)", folder));
    // Without a screen the terminal line above is all there is to see.
    if (g_RunOptions.headless)
        return;
    MessageBoxA(nullptr,
                Format("ゲームのデータが見つかりません。\r\n"
                       "%s にbmp.pakがありません。\r\n"
                       "ゲームのフォルダを --data で指定して起動してください。",
                       folder)
                    .c_str(),
                "エラー", MB_OK | MB_ICONERROR);
}

void ReportInstanceLockFailure(const std::string& path, const std::string& failure)
{
    // Both strings are printed unconverted, since they are already in the terminal's encoding.
    std::fprintf(stderr, "tamaro: the single-instance lock %s %s\n", path.c_str(), failure.c_str());
    if (g_RunOptions.headless)
        return;
    // Joined before the conversion, so that the single placeholder of Format takes both, on two
    // lines.
    const std::string cp932 = platform::Utf8ToCp932(path + "\r\n" + failure);
    MessageBoxA(nullptr, Format("起動用のロックファイルを作れませんでした。\r\n%s", cp932).c_str(), "エラー",
                MB_OK | MB_ICONERROR);
}

void ReportDamagedArchive(const std::string& archive)
{
    // Without a screen the box itself is printed on the terminal.
    LogPrintf("%s cannot be read; it and the archives after it are not used", archive.c_str());
    MessageBoxA(nullptr,
                Format("%sを読み込めませんでした。\r\n"
                       "このファイルと、これより後のアーカイブの画像などは使われません。\r\n"
                       "ファイルが壊れているか、ダウンロードが途中で終わった可能性があります。\r\n"
                       "ゲームを再インストールするか、ファイルを正しいものと置き換えてください。",
                       archive)
                    .c_str(),
                "エラー", MB_OK | MB_ICONERROR);
}
