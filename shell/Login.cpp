#include "shell/Login.h"

#include "engine/net/ServerReply.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Sync.h"
#include "shell/ServiceMessages.h"
#include "core/InfoServer.h"
#include "core/Settings.h"

std::vector<std::pair<std::string, std::string>> g_LoginParams;
std::atomic<bool> g_LoginOK{false};

namespace {

constexpr int kLoginTestButton = 1419;
constexpr size_t kLoginReplyLimit = 2083;

HANDLE g_LoginThreadHandle = nullptr;
std::atomic<bool> g_LoginRunning{false};

DWORD LoginWorker(LPVOID dialog)
{
    LoginThread(static_cast<HWND>(dialog));
    g_LoginRunning.store(false);
    return 0;
}

} // namespace

void LoginThread(HWND dialog)
{
    std::string reply;
    const bool answered = InfoServerGet("../login.html", nullptr, &reply, kLoginReplyLimit);
    std::string message;
    ReplyPairs pairs;
    const int code = answered ? ParseServerReply(reply, &message, &pairs) : -1;
    if (code != -1) {
        g_LoginParams = pairs;
        if (code == kReplySuccess)
            g_LoginOK.store(true);
    }
    if (dialog == nullptr)
        return;
    if (code == -1)
        MessageBoxA(dialog, kConnectionFailedText, "エラー", MB_OK);
    else
        MessageBoxA(dialog, message.c_str(), code == kReplySuccess ? "ログインに成功しました" : "エラー", MB_OK);
    SetDlgItemTextA(dialog, kLoginTestButton, "ログインテスト");
}

bool StartLogin(HWND dialog)
{
    if (g_LoginRunning.exchange(true))
        return false;
    if (g_LoginThreadHandle != nullptr)
        CloseHandle(g_LoginThreadHandle);
    g_LoginThreadHandle = CreateThread(nullptr, 0, &LoginWorker, dialog, 0, nullptr);
    if (g_LoginThreadHandle == nullptr)
        g_LoginRunning.store(false);
    return g_LoginThreadHandle != nullptr;
}

bool WaitForLogin(DWORD milliseconds)
{
    return g_LoginThreadHandle == nullptr || WaitForSingleObject(g_LoginThreadHandle, milliseconds) == WAIT_OBJECT_0;
}

const char* _GetLoginParam(const char* key)
{
    static std::string rememberedKey;
    static size_t next = 0;
    if (key != nullptr) {
        rememberedKey = key;
        next = 0;
    }
    for (; next < g_LoginParams.size(); ++next) {
        if (lstrcmpiA(g_LoginParams[next].first.c_str(), rememberedKey.c_str()) == 0)
            return g_LoginParams[next++].second.c_str();
    }
    return nullptr;
}

const char* GetLoginNickname()
{
    for (const auto& [name, value] : g_LoginParams)
        if (name == "nickname")
            return value.c_str();
    return nullptr;
}

bool IsLogin() { return IsConnectNetwork() && g_LoginOK.load(); }
