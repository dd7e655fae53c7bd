/*
 * Logs in to the information server and keeps the name and value pairs of its reply for later
 * lookups. StartLogin runs the request on a worker thread, one at a time, while LoginThread runs
 * it on the caller's thread. Both attach the dialog first and end in RunLogin, which stores the
 * pairs and reports to the dialog while it is still attached. One lock guards the pairs, another
 * the dialog handle, and lookups return null while g_LoginRunning is set.
 */
#include "shell/Login.h"

#include <functional>
#include <memory>
#include <mutex>

#include "engine/net/ServerReply.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Sync.h"
#include "shell/ServiceMessages.h"
#include "core/InfoServer.h"
#include "core/Settings.h"

std::vector<std::pair<std::string, std::string>> g_LoginParams;
std::mutex g_LoginParamsLock;
std::atomic<bool> g_LoginOK{false};

namespace {

constexpr int kLoginTestButton = 1419;
constexpr size_t kLoginReplyLimit = 2083;

// Kept after the worker ends so that WaitForLogin can still test it; the next StartLogin closes
// it.
HANDLE g_LoginThreadHandle = nullptr;
std::atomic<bool> g_LoginRunning{false};

// The launcher page a login reports to; cleared when the page goes, so a
// worker that outlives it touches nothing of it.
std::mutex g_DialogLock;
HWND g_LoginDialog = nullptr;

// The page, while it is still the one the login reports to.
HWND AttachedDialog(HWND dialog)
{
    std::lock_guard<std::mutex> guard(g_DialogLock);
    return dialog != nullptr && dialog == g_LoginDialog ? dialog : nullptr;
}

void AttachDialog(HWND dialog)
{
    std::lock_guard<std::mutex> guard(g_DialogLock);
    g_LoginDialog = dialog;
}

// The worker's own copy of what it needs: the main thread may replace the
// stored account meanwhile.
struct LoginJob {
    HWND dialog;
    InfoServerAccess access;
};

void RunLogin(HWND dialog, const InfoServerAccess& access)
{
    if (HWND page = AttachedDialog(dialog))
        EnableWindow(GetDlgItem(page, kLoginTestButton), FALSE);
    std::string reply;
    const bool answered = InfoServerGet(access, "../login.html", nullptr, &reply, kLoginReplyLimit);
    std::string message;
    ReplyPairs pairs;
    const int code = answered ? ParseServerReply(reply, &message, &pairs) : -1;
    // Any code but -1, a refusal included, replaces the stored pairs; without a usable reply the
    // earlier ones stay.
    if (code != -1) {
        std::lock_guard<std::mutex> guard(g_LoginParamsLock);
        g_LoginParams = std::move(pairs);
    }
    if (code == kReplySuccess)
        g_LoginOK.store(true);
    if (HWND page = AttachedDialog(dialog)) {
        if (code == -1)
            MessageBoxA(page, kConnectionFailedText, "エラー", MB_OK);
        else
            MessageBoxA(page, message.c_str(), code == kReplySuccess ? "ログインに成功しました" : "エラー", MB_OK);
    }
    // Asked again because the page may have gone while the message box was open.
    if (HWND page = AttachedDialog(dialog)) {
        EnableWindow(GetDlgItem(page, kLoginTestButton), TRUE);
        SetDlgItemTextA(page, kLoginTestButton, "ログインテスト");
    }
}

DWORD LoginWorker(LPVOID parameter)
{
    // Takes over the job from StartLogin and frees it on return.
    const std::unique_ptr<LoginJob> job(static_cast<LoginJob*>(parameter));
    RunLogin(job->dialog, job->access);
    // Cleared only after RunLogin returns, so a login counts as running until its message box is
    // closed.
    g_LoginRunning.store(false);
    return 0;
}

// The value of the pair, copied: the pairs are replaced by the next login.
// Null while a login runs.
const char* CopyOfValue(const std::function<bool(const std::string&)>& wanted, size_t* next)
{
    // One buffer for all lookups: the returned text lasts until the next successful one, so
    // callers that keep it must copy it.
    static std::string value;
    if (g_LoginRunning.load())
        return nullptr;
    std::lock_guard<std::mutex> guard(g_LoginParamsLock);
    for (; *next < g_LoginParams.size(); ++*next) {
        if (wanted(g_LoginParams[*next].first)) {
            // Moves *next past the match, so a repeated call goes on to the following one.
            value = g_LoginParams[(*next)++].second;
            return value.c_str();
        }
    }
    return nullptr;
}

} // namespace

void LoginThread(HWND dialog)
{
    AttachDialog(dialog);
    RunLogin(dialog, CurrentInfoServerAccess());
}

bool StartLogin(HWND dialog)
{
    // The exchange sets the flag and reads its old value in one step, so two callers cannot both
    // start a worker.
    if (g_LoginRunning.exchange(true))
        return false;
    if (g_LoginThreadHandle != nullptr)
        CloseHandle(g_LoginThreadHandle);
    AttachDialog(dialog);
    // The worker owns the job once the thread exists; if creation fails, it is deleted here and
    // the flag is cleared so that another try can start.
    auto* job = new LoginJob{dialog, CurrentInfoServerAccess()};
    g_LoginThreadHandle = CreateThread(nullptr, 0, &LoginWorker, job, 0, nullptr);
    if (g_LoginThreadHandle == nullptr) {
        delete job;
        g_LoginRunning.store(false);
    }
    return g_LoginThreadHandle != nullptr;
}

bool WaitForLogin(DWORD milliseconds)
{
    // True as well when no worker was ever started; false when the time runs out first.
    return g_LoginThreadHandle == nullptr || WaitForSingleObject(g_LoginThreadHandle, milliseconds) == WAIT_OBJECT_0;
}

void ForgetLoginDialog(HWND dialog)
{
    std::lock_guard<std::mutex> guard(g_DialogLock);
    // A closing page detaches only itself, not a newer page that has taken its place.
    if (g_LoginDialog == dialog)
        g_LoginDialog = nullptr;
}

const char* _GetLoginParam(const char* key)
{
    static std::string rememberedKey;
    static size_t next = 0;
    // A key starts a new search and null continues the last one, ignoring letter case. With pairs
    // a=1, b=2, A=3, asking for "a" gives "1", then null gives "3", then null gives a null
    // pointer.
    if (key != nullptr) {
        rememberedKey = key;
        next = 0;
    }
    return CopyOfValue([](const std::string& name) { return lstrcmpiA(name.c_str(), rememberedKey.c_str()) == 0; },
                       &next);
}

const char* GetLoginNickname()
{
    size_t first = 0;
    return CopyOfValue([](const std::string& name) { return name == "nickname"; }, &first);
}

bool IsLogin() { return IsConnectNetwork() && g_LoginOK.load(); }
