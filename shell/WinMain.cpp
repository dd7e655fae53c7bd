#include "shell/Cursor.h"
#include "shell/OnlineShutdown.h"
#include "shell/WinMain.h"
#include "shell/settings/AccountValue.h"
#include "shell/settings/Launcher.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/system/Clock.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/sound/DSMovie9.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/Sprite.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/Log.h"
#include "engine/files/PakSet.h"
#include "engine/system/Random.h"
#include "engine/system/Registry.h"
#include "engine/system/SystemReport.h"
#include "engine/system/Version.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/QuitSignals.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Com.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "shell/DeviceFrameHost.h"
#include "shell/EmergencyDialog.h"
#include "shell/FpsOverlay.h"
#include "shell/GuiShellHost.h"
#include "shell/InputDevices.h"
#include "core/SystemSwitches.h"
#include "core/SaveSlots.h"
#include "core/SaveTemporaries.h"
#include "shell/UpdateCheck.h"
#include "core/TitleFlags.h"
#include "shell/MainLoop.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "core/MusicPlayer.h"
#include "core/NotBuilt.h"
#include "shell/RunOptions.h"
#include "shell/SampleModel.h"
#include "core/ScreenLayout.h"
#include "shell/StartupNotices.h"
#include "shell/disguise/BossKey.h"
#include "core/Settings.h"
#include "shell/services/GameDataServices.h"
#include "core/ScriptServices.h"

HINSTANCE g_Instance = nullptr;
int g_SystemInfoResult = 0;

namespace {

const char kMainKey[] = "main";
const DWORD kFullPictureSetSize = 0x0C800000;

std::string ConfigFolder() { return platform::ConfigHome() + "/" + kMakerKey + "/" + kProductKey; }

// The archives are not mounted yet: only files beside the program count.
bool JudgeEdition()
{
    FindRecord record;
    if (!FindDataFile(MakeDataPath(kAssetProgramFile, "bmp.pak"), &record, nullptr))
        return false;
    const bool fullSize = record.sizeLow > kFullPictureSetSize || record.sizeHigh != 0;
    g_AdultEdition = fullSize || FindDataFile(MakeDataPath(kAssetPicture, "visual\\v101a.png"), nullptr, nullptr) ? 1 : 0;
    return true;
}

// The registry file is read before the log exists; what was wrong with it
// is logged once the log is open.
std::vector<std::string> g_registryWarnings;

void UseRegistryFile()
{
    g_registryWarnings.clear();
    RegistryUseFile(ConfigFolder() + "/registry.txt",
                    [](const std::string& warning) { g_registryWarnings.push_back(warning); });
}

void OpenFreshLog()
{
    LogStartFile();
    ForgetNotBuiltReports();
    for (const std::string& warning : g_registryWarnings)
        LogPrintf("registry.txt: %s", platform::Utf8ToCp932(warning).c_str());
    g_registryWarnings.clear();
}

void LogProduct()
{
    const VS_FIXEDFILEINFO* version = GetFixedFileVersion();
    const int major = version != nullptr ? HIWORD(version->dwProductVersionMS) : 0;
    const int minor = version != nullptr ? LOWORD(version->dwProductVersionMS) : 0;
    const WORD third = version != nullptr ? HIWORD(version->dwProductVersionLS) : 0;
    LogPrintf("Product: %s %d.%02d%c", GetFileDescription(), major, minor, VersionLetter(third));
    LogPrintf("Path: %s", GetProgramPath());
}

// Logged, so that a player's odd floor can be played again with --seed.
void SeedRunRandom()
{
    const uint32_t seed = RandomSeedOf(g_RunOptions, timeGetTime);
    SeedRandom(seed);
    LogPrintf("Random seed: %u", static_cast<unsigned>(seed));
}

// Asks once whether the game may go online; the answer is kept. False when
// a quit closed the question: nothing is kept, and the next start asks again.
bool ReadNetworkConsent()
{
    if (!ReadDwordSetting("ConnectNetwork", &g_ConnectNetwork)) {
        const int answer = MessageBoxA(nullptr,
                                       "起動時にインターネットで最新の情報を受け取ることが出来ます。\r\n"
                                       "インターネットに接続するように設定しますか？",
                                       "確認", MB_YESNO | MB_ICONINFORMATION);
        if (answer == 0)
            return false;
        g_ConnectNetwork = answer == IDYES ? 1 : 0;
        RegWriteDword(kMainKey, "ConnectNetwork", g_ConnectNetwork);
    }
    if (!ReadDwordSetting("AutoUpdate", &g_AutoUpdate)) {
        g_AutoUpdate = g_ConnectNetwork;
        RegWriteDword(kMainKey, "AutoUpdate", g_AutoUpdate);
    }
    return true;
}

// How long exit waits for online workers after cancelling their transfers.
constexpr DWORD kOnlineWorkersGraceMs = 2000;

// Everything the program started, released in reverse order. Every exit
// after the log is open comes through here.
class Shutdown {
public:
    void SafetyQuitSet() { m_safetyQuitSet = true; }

    int Run()
    {
        // A quit signal ends the game's loop, which takes its WM_QUIT, with
        // the main window still up. The quit is posted again, so that no box
        // shown through the end waits for the player, and the window is
        // closed as the game's own quit closes it: the disguise comes down
        // (the notepad saves its memo) and the window's place is kept.
        if (platform::QuitSignalCame()) {
            PostQuitMessage(0);
            if (g_MainWindow != nullptr)
                SendMessageA(g_MainWindow, WM_CLOSE_NOW, 0, 0);
        }
        // A loop that ended on its own (a headless run's last frame) may
        // leave a disguise up too.
        RemoveDisguise();
        StopOnlineWorkers(kOnlineWorkersGraceMs);
        GetScriptServices().ResetAdv();
        GetScriptServices().ReleaseScript();
        GetScriptServices().SaveSampleVoices();
        // A movie still open would outlive the device it draws with.
        CloseMovie();
        g_SystemMenuLocked = 1;
        ReleaseCursorPictures();
        // The toolkit's pictures go before the device they live on.
        DestroyAllGuiWindows();
        ReleaseGuiFrameImages();
        ReleaseFpsFonts();
        DeleteAllSprites();
        ReleaseAllFonts();
        ShutdownGdiplus();
        CloseInputDevices();
        ReleaseGameDevice();
        // The music worker uses the sound manager, so it goes first.
        DestroyMusicWindow();
        DeleteDirectSound();
        if (HWND window = g_MainWindow) {
            g_MainWindow = nullptr;
            DestroyWindow(window);
        }
        // A start that failed in good order is a clean end too.
        if (m_safetyQuitSet)
            RegWriteDword(kMainKey, "SafetyQuit", 0);
        CoUninitialize();
        return 0;
    }

private:
    bool m_safetyQuitSet = false;
};

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // A second copy must not touch the first one's log or settings.
    const std::string lockPath = ConfigFolder() + "/instance.lock";
    platform::InstanceLock instanceLock(lockPath);
    if (instanceLock.IsHeldElsewhere()) {
        std::fprintf(stderr, "tamaro: the game is already running\n");
        return 0;
    }
    if (!instanceLock.IsHeld()) {
        ReportInstanceLockFailure(lockPath, instanceLock.Failure());
        return kExitNoInstanceLock;
    }
    // A signal from now on ends the game through the message loop, so that
    // the next start does not take it for a crash.
    platform::CatchQuitSignals();
    UseRegistryFile();
    if (g_RunOptions.headless)
        UseManualClock(1.0); // not 0: a last frame time of 0 means "no frame yet"

    char subFolder[MAX_PATH];
    std::snprintf(subFolder, sizeof subFolder, "%s\\%s", kMakerKey, kProductKey);
    SetDataPathTable(g_AssetKinds, subFolder);

    Shutdown shutdown;
    if (!JudgeEdition()) {
        ReportMissingGameData(platform::ProgramFolder());
        shutdown.Run();
        return kExitNoGameData;
    }
    if (RegReadDword(kMainKey, "SafetyQuit") != 0 && ShowEmergencyDialog() == 2)
        return 0;

    OpenFreshLog();
    std::string damagedArchive;
    MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0, &damagedArchive);
    if (!damagedArchive.empty())
        ReportDamagedArchive(damagedArchive);
    g_SystemInfoResult = LogSystemReport();
    LogProduct();
    SeedRunRandom();
    g_Instance = instance;
    CoInitialize(nullptr);
    if (!CreateD3DApplication())
        return shutdown.Run();

    ReadStartupSettings();
    if (!ReadNetworkConsent())
        return shutdown.Run();
    ReadAccountValue();
    if (g_ConnectNetwork && g_AutoUpdate && CheckUpdate(nullptr) != 0)
        return shutdown.Run();

    ReadDwordSetting("EnableRescue", &g_EnableRescue);
    ReadDwordSetting("ReserveRescue", &g_ReserveRescue);
    if (ShowLauncherDialog() == 2)
        return shutdown.Run();
    g_BaseFontSize = ComputeScreenLayout(g_ScreenWidth, g_ScreenHeight).baseFontSize;

    RegWriteDword(kMainKey, "SafetyQuit", 1);
    shutdown.SafetyQuitSet();
    g_MainWindow = CreateMainWindow(instance);
    if (g_MainWindow == nullptr) {
        LogPrintf("CreateMainWindow: a main window already exists");
        return shutdown.Run();
    }

    LogPrintf("\r\n[DirectSound]");
    CreateDirectSound(g_MainWindow, nullptr);
    ReadDwordSetting("MusicDevice", &g_MusicDevice);
    CreateMusicWindow(g_MainWindow, g_MusicDevice);

    LogPrintf("\r\n[Direct3D]");
    if (!CreateGameDevice(g_MainWindow)) {
        MessageBoxA(g_MainWindow,
                    "Direct3Dの初期化に失敗しました。ビデオカードのドライバを更新するか、\r\n"
                    "起動設定を変えてもだめな場合は動作基準を満たしていない可能性があります。",
                    "エラー", MB_OK | MB_ICONERROR);
        return shutdown.Run();
    }
    const ScreenLayout layout = ComputeScreenLayout(g_ScreenWidth, g_ScreenHeight);
    g_ScreenScale = layout.scale;
    g_ScreenRect = layout.rect;

    LogPrintf("\r\n[DirectInput]");
    OpenInputDevices(instance, g_MainWindow);
    if (!InitGdiplus())
        return shutdown.Run();
    InstallGuiShellHost();
    LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    SetGuiDefaultFont(MakeBuiltInGuiFont());

    ReadDwordSetting("TextureFilterMin", &g_TextureFilterMin);
    ReadDwordSetting("TextureFilterMag", &g_TextureFilterMag);

    DeleteStaleSaveTemporaries();
    RecoverSaveSlot();
    GetScriptServices()._InitVar(true);
    GetScriptServices().LoadVoiceSettings();
    LoadTitleData();
    GetGameDataServices().InitGameData();

    SetSpriteSoundVolumeSetting(&g_SoundVolume);
    ShowSampleModel();
    GetScriptServices().RunScriptAtLabel(MakeDataPath(kAssetScript, "start"), "top", 1);
    RunMessageLoop(LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS)));
    return shutdown.Run();
}
