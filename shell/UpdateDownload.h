// The update download dialog: a worker fetches the offered files into the
// program's temporary folder while the dialog shows its progress. Downloads
// are only stored, never run.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Dialogs.h"

// The progress bar's range, and the message the worker posts when `status`
// and `progress` changed.
constexpr int kUpdateProgressScale = 1000;
constexpr UINT kUpdateProgressMessage = WM_APP + 1;

// What the dialog and its worker share. The worker reports through `status`
// and `progress` and a message to the dialog; the dialog answers only with
// `cancel`.
struct UpdateDownload {
    std::string title;
    std::vector<std::string> urls;
    // The files written, kept only when every one arrived whole.
    std::vector<std::string> savedPaths;

    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::string status;
    int progress = 0;    // 0 .. 1,000
    std::string failure; // what the dialog shows before it ends with 3
    std::thread worker;
};

// The plain name a download is stored under: the last part of the URL's
// path, without query, with anything but letters, digits, '.', '-' and '_'
// replaced by '_' (a double-byte character by one) and leading dots
// removed; empty when nothing usable is left.
std::string DownloadFileName(const std::string& url);

// The worker: downloads every URL in turn, then ends the dialog with 1, or
// with 3 after a failure or the cancel flag, with its files deleted.
void UpdateDownloadThread(HWND dialog, UpdateDownload* download);

INT_PTR UpdateDownloadDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over the download; 1 when every file arrived whole.
INT_PTR ShowUpdateDownloadDialog(HWND owner, UpdateDownload* download);
