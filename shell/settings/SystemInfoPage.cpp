/*
 * Shows the machine's hardware and Windows details on a settings page, or the log file in their
 * place. The fields and the log text are filled once, when the page is created; the details box
 * then only switches which of the two is visible. Copying puts the log on the clipboard and leaves
 * the page as it is.
 */
#include <cstdio>
#include <string>

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/system/ByteSize.h"
#include "engine/system/SystemReport.h"
#include "platform/win32/CommonControls.h"
#include "shell/DialogControls.h"
#include "shell/SupportMail.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/ControlHelp.h"

namespace {

// The fields that give way to the log. A field added to the page has to be listed here too, or it
// stays visible while the log is shown.
const int kFields[] = {IDC_CPU_NAME,   IDC_CPU_CLOCK,   IDC_OS_NAME,    IDC_MEMORY,
                       IDC_DRIVE_LETTER, IDC_DRIVE_SIZE, IDC_DRIVE_FREE, IDC_VIDEO_CARD,
                       IDC_VIDEO_VERSION, IDC_SOUND_CARD, IDC_SOUND_VERSION};

const ControlHelpText kHelp[] = {
    {IDC_SYSTEM_DETAILS, "動作環境の表示を切り替えます。"},
    {IDC_SYSTEM_COPY, "現在の動作環境などをクリップボードに転送します。\r\nサポートメールを送る際にCtrl+Vで貼り付けます。"},
};

// Splits the 64-bit version into four 16-bit parts, highest first: 6, 14, 10 and 6734 give
// "6.14.10.6734". A part has at most five digits, so the longest result is 23 characters and fits
// the buffer.
std::string DriverVersion(LARGE_INTEGER version)
{
    const auto part = [&](int shift) { return static_cast<int>((static_cast<uint64_t>(version.QuadPart) >> shift) & 0xFFFF); };
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%02d.%04d", part(48), part(32), part(16), part(0));
    return text;
}

// The disk the game keeps its saves, screenshots and log on: the figures a
// player short of room needs, where Windows shows its system drive.
void FillDiskFields(HWND page)
{
    const std::string documents = GetDataPathBase(kBaseDocuments);
    char volume[MAX_PATH];
    ULARGE_INTEGER freeBytes{}, totalBytes{};
    // GetVolumePathNameA reduces the folder to the root of its volume, such as "D:\", which also
    // serves as the text of the drive field. If either call fails, the three fields keep their
    // present text.
    if (!GetVolumePathNameA(documents.c_str(), volume, sizeof volume) ||
        !GetDiskFreeSpaceExA(volume, &freeBytes, &totalBytes, nullptr))
        return;
    SetDlgItemTextA(page, IDC_DRIVE_LETTER, volume);
    SetDlgItemTextA(page, IDC_DRIVE_SIZE, FormatByteSize(totalBytes.QuadPart).c_str());
    // This is the space available to the current user, which a disk quota can make smaller than
    // the disk's whole free space.
    SetDlgItemTextA(page, IDC_DRIVE_FREE, FormatByteSize(freeBytes.QuadPart).c_str());
}

void FillFields(HWND page)
{
    const SystemReport& report = GetSystemReport();
    SetDlgItemTextA(page, IDC_CPU_NAME, report.cpuName.c_str());
    SetDlgItemTextA(page, IDC_CPU_CLOCK, FormatCpuClock(report.cpuClock).c_str());
    SetDlgItemTextA(page, IDC_OS_NAME, report.osName.c_str());
    SetDlgItemTextA(page, IDC_MEMORY, FormatByteSize(report.totalPhysicalMemory).c_str());
    FillDiskFields(page);
    // Without a Direct3D application there is no adapter to describe, and the two video fields
    // keep their text.
    if (g_D3DApplication != nullptr) {
        SetDlgItemTextA(page, IDC_VIDEO_CARD, g_D3DApplication->m_adapterIdentifier.Description);
        SetDlgItemTextA(page, IDC_VIDEO_VERSION, DriverVersion(g_D3DApplication->m_adapterIdentifier.DriverVersion).c_str());
    }
    // Sound devices report no name or version here.
    SetDlgItemTextA(page, IDC_SOUND_CARD, "");
    // Has the form DriverVersion gives for a version of zero.
    SetDlgItemTextA(page, IDC_SOUND_VERSION, "0.00.00.0000");
}

// Visibility and enabled state change together, so that the hidden side takes no input.
void ShowDetails(HWND page, bool details)
{
    HWND log = GetDlgItem(page, IDC_SYSTEM_LOG);
    ShowWindow(log, details ? SW_SHOW : SW_HIDE);
    EnableWindow(log, details);
    for (int id : kFields) {
        ShowWindow(GetDlgItem(page, id), details ? SW_HIDE : SW_SHOW);
        EnableWindow(GetDlgItem(page, id), !details);
    }
}

} // namespace

INT_PTR SystemInfoDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        AttachPageToTab(page);
        // The cleared box and the hidden log must agree at the start, because ShowDetails runs
        // only on a click.
        CheckDlgButton(page, IDC_SYSTEM_DETAILS, BST_UNCHECKED);
        ShowWindow(GetDlgItem(page, IDC_SYSTEM_LOG), SW_HIDE);
        SetDlgItemTextA(page, IDC_SYSTEM_LOG, ReadLogFile().c_str());
        FillFields(page);
        SetControlHelpTexts(page, kHelp);
        return TRUE;
    // Copying reads the log file again, so the clipboard can hold entries written after the page
    // was opened.
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SYSTEM_DETAILS)
            ShowDetails(page, IsDlgButtonChecked(page, IDC_SYSTEM_DETAILS) == BST_CHECKED);
        else if (LOWORD(wParam) == IDC_SYSTEM_COPY)
            PutTextOnClipboard(page, ReadLogFile());
        return TRUE;
    default: return FALSE;
    }
}
