/*
 * Keeps the options in plain globals and fills them through tables that pair a registry value name
 * with its global and its default. The defaults are installed while this file's own globals are
 * initialised; the two read functions run later and replace only what the registry really holds.
 * Values that would break their users are then corrected: the cursor speed is raised to at least 1
 * and an unusable screen size is replaced. Nothing here writes to the registry.
 */
#include "core/Settings.h"

#include <algorithm>

#include "engine/system/Log.h"
#include "engine/system/Registry.h"

int32_t g_MsgSkipUnseen;
int32_t g_MsgSkipLowCancel;
int32_t g_MsgAutoInterval;
int32_t g_MsgAutoUnit;
int32_t g_MsgAutoNoVoiceToSkip;
int32_t g_VoiceSkip;
int32_t g_SoundVolume;
int32_t g_MusicVolume;
int32_t g_VoiceVolume;
int32_t g_VoiceVolumeInUse;
int32_t g_VoicePower;
int32_t g_AdvEffectEnable;
int32_t g_BtlSkipEnable;
int32_t g_BtlTextVisible;
int32_t g_LimitDifferenceCG;
int32_t g_MovieSkip;
int32_t g_HSceneSkip;
int32_t g_ShadowEnable;
int32_t g_GlareEnable;
int32_t g_BumpEnable;
int32_t g_ReflectLevel;
HsvColor g_WndColorHSV;
DWORD g_WndColor;
int32_t g_BalloonEnable;
int32_t g_BalloonTime;
int32_t g_CursorAutoMove;
int32_t g_CursorSpeed;
int32_t g_WindowDisguiseType;
int32_t g_FullScreenDisguiseType;
int32_t g_DisableHitmark;
int32_t g_BitEffectVisible;
int32_t g_ShadowVisible;
int32_t g_BattleDifficulty;
int32_t g_CaptureFormat;
int32_t g_ConnectNetwork;
int32_t g_AutoUpdate;
std::vector<BYTE> g_AccountBlock;
int32_t g_EnableRescue;
int32_t g_ReserveRescue;
int32_t g_MusicDevice;
int32_t g_TextureFilterMin;
int32_t g_TextureFilterMag;
int32_t g_ScreenWidth;
int32_t g_ScreenHeight;
int32_t g_ShaderEnable;
int32_t g_HWCursor;
int32_t g_FieldReduce;
int32_t g_CharReduce;
int32_t g_MsgUseRuby;
int32_t g_StaffSkip;
BYTE g_AdultEdition;

namespace {

const char kMainKey[] = "main";

// One row serves both the reset and the read. It holds only constants and the address of a global,
// so the tables are ready before the defaults are installed at the end of the file.
struct DwordSetting {
    const char* name;
    int32_t* global;
    int32_t defaultValue;
};

// Start-up reads these in this order; the first group comes before the
// message-window colour, the second after it.
const DwordSetting kStartupBefore[] = {
    {"MsgSkipUnseen", &g_MsgSkipUnseen, 0},
    {"MsgSkipLowCancel", &g_MsgSkipLowCancel, 0},
    {"MsgAutoInterval", &g_MsgAutoInterval, 1000},
    {"MsgAutoUnit", &g_MsgAutoUnit, 60},
    {"MsgAutoNoVoiceToSkip", &g_MsgAutoNoVoiceToSkip, 0},
    {"VoiceSkip", &g_VoiceSkip, 0},
    {"SoundVolume", &g_SoundVolume, 9500},
    {"MusicVolume", &g_MusicVolume, 8500},
    {"VoiceVolume", &g_VoiceVolume, 10000},
    {"VoicePower", &g_VoicePower, 0},
    {"AdvEffectEnable", &g_AdvEffectEnable, 1},
    {"BtlSkipEnable", &g_BtlSkipEnable, 0},
    {"BtlTextVisible", &g_BtlTextVisible, 0},
    {"LimitDifferenceCG", &g_LimitDifferenceCG, 0},
    {"MovieSkip", &g_MovieSkip, 0},
    {"HSceneSkip", &g_HSceneSkip, 1},
    {"ShadowEnable", &g_ShadowEnable, 1},
    {"GlareEnable", &g_GlareEnable, 1},
    {"BumpEnable", &g_BumpEnable, 1},
    {"ReflectLevel", &g_ReflectLevel, 1},
};

const DwordSetting kStartupAfter[] = {
    {"BalloonEnable", &g_BalloonEnable, 1},
    {"BalloonTime", &g_BalloonTime, 500},
    {"CursorAutoMove", &g_CursorAutoMove, 1},
    {"CursorSpeed", &g_CursorSpeed, 4},
    {"WindowDisguiseType", &g_WindowDisguiseType, 1},
    {"FullScreenDisguiseType", &g_FullScreenDisguiseType, 1},
    {"DisableHitmark", &g_DisableHitmark, 1},
    {"BitEffectVisible", &g_BitEffectVisible, 1},
    {"ShadowVisible", &g_ShadowVisible, 1},
    {"BattleDifficulty", &g_BattleDifficulty, 0},
};

// A missing side keeps its default here and is then judged together with the stored other side in
// ReadDisplaySettings.
const DwordSetting kDisplay[] = {
    {"ScreenWidth", &g_ScreenWidth, 800},
    {"ScreenHeight", &g_ScreenHeight, 600},
    {"ShaderEnable", &g_ShaderEnable, 1},
    {"HWCursor", &g_HWCursor, 1},
    {"FieldReduce", &g_FieldReduce, 0},
    {"CharReduce", &g_CharReduce, 0},
};

// Defaults of values read elsewhere (or asked for) rather than in a block.
const DwordSetting kOthers[] = {
    {"VoiceVolume", &g_VoiceVolumeInUse, 10000},
    {"CaptureFormat", &g_CaptureFormat, 1},
    {"ConnectNetwork", &g_ConnectNetwork, 0},
    {"AutoUpdate", &g_AutoUpdate, 0},
    {"EnableRescue", &g_EnableRescue, 1},
    {"ReserveRescue", &g_ReserveRescue, 1},
    {"MusicDevice", &g_MusicDevice, 1},
    {"TextureFilterMin", &g_TextureFilterMin, 1},
    {"TextureFilterMag", &g_TextureFilterMag, 1},
    {"MsgUseRuby", &g_MsgUseRuby, 1},
    {"StaffSkip", &g_StaffSkip, 0},
};

const DWORD kDefaultWndColor = 0x80000000;

// The launcher offers screen sizes from 800 x 600 up; no side is larger than
// a back buffer can be.
constexpr int32_t kMinScreenWidth = 800;
constexpr int32_t kMinScreenHeight = 600;
constexpr int32_t kMaxScreenSide = 16384;

// Taking the array by reference lets the compiler deduce its length, so rows can be added without
// changing a count.
template <size_t N>
void ResetTable(const DwordSetting (&table)[N])
{
    for (const auto& setting : table)
        *setting.global = setting.defaultValue;
}

// The result of each read is ignored on purpose of the table's rule: a missing or wrongly sized
// value leaves its global as it was, normally at the default.
template <size_t N>
void ReadTable(const DwordSetting (&table)[N])
{
    for (const auto& setting : table)
        ReadDwordSetting(setting.name, setting.global);
}

// The HSV form wins when it is stored whole, and the packed colour is computed from it. Otherwise
// the packed colour is the source and the HSV form is computed, so the two globals describe the
// same colour either way.
void ReadWndColor()
{
    // A local takes the bytes, so a value of the wrong size cannot leave the global half written.
    HsvColor hsv{};
    DWORD read = 0;
    if (RegReadValue(kMainKey, "WndColorHSV", &hsv, sizeof hsv, &read) && read == sizeof hsv) {
        g_WndColorHSV = hsv;
        g_WndColor = HsvToRgb(hsv);
        return;
    }
    // Starts from the present colour and passes through int32_t only to suit ReadDwordSetting; the
    // bits come back unchanged.
    int32_t color = static_cast<int32_t>(g_WndColor);
    if (ReadDwordSetting("WndColor", &color))
        g_WndColor = static_cast<DWORD>(color);
    // Also runs when neither value is stored, which keeps the HSV form in step with the default
    // colour.
    g_WndColorHSV = RgbToHsv(g_WndColor);
}

} // namespace

// Changes memory only. A later read brings the stored values back for the options it covers.
void ResetSettingsToDefaults()
{
    ResetTable(kStartupBefore);
    ResetTable(kStartupAfter);
    ResetTable(kDisplay);
    // This table is never passed to ReadTable. Its "VoiceVolume" row only gives the volume in use
    // the same starting value as g_VoiceVolume.
    ResetTable(kOthers);
    g_WndColor = kDefaultWndColor;
    g_WndColorHSV = RgbToHsv(kDefaultWndColor);
    g_AccountBlock.clear();
    // None of the tables covers this flag, so after a reset IsAdult answers false until other code
    // sets it again.
    g_AdultEdition = 0;
}

bool ReadDwordSetting(const char* name, int32_t* global)
{
    // Reads into a local first, so that the caller's global changes only after both the call and
    // the size have been checked.
    int32_t value = 0;
    DWORD read = 0;
    if (!RegReadValue(kMainKey, name, &value, sizeof value, &read) || read != sizeof value)
        return false;
    *global = value;
    return true;
}

void ReadStartupSettings()
{
    ReadTable(kStartupBefore);
    ReadWndColor();
    ReadTable(kStartupAfter);
    // The cursor's automatic move divides by the speed.
    g_CursorSpeed = std::max(g_CursorSpeed, 1);
    // Has to follow the first table, which reads g_VoiceVolume; any earlier and the copy would
    // hold the default.
    g_VoiceVolumeInUse = g_VoiceVolume;
    // CaptureFormat sits in kOthers, so no table read picks it up and it needs its own call.
    ReadDwordSetting("CaptureFormat", &g_CaptureFormat);
}

void ReadDisplaySettings()
{
    ReadTable(kDisplay);
    // A stored size the game cannot play at (0, one row, a hundred thousand
    // columns) goes back to the launcher's own reset size.
    const bool fits = g_ScreenWidth >= kMinScreenWidth && g_ScreenWidth <= kMaxScreenSide &&
                      g_ScreenHeight >= kMinScreenHeight && g_ScreenHeight <= kMaxScreenSide;
    // Both sides are replaced even if only one is out of range: 1920 x 300 becomes 800 x 600, not
    // 1920 x 600.
    if (!fits) {
        // Logged before the assignment below, so that the line still shows the rejected numbers.
        LogPrintf("ScreenWidth %d x ScreenHeight %d is no screen size; %d x %d is used", g_ScreenWidth, g_ScreenHeight,
                  kMinScreenWidth, kMinScreenHeight);
        g_ScreenWidth = kMinScreenWidth;
        g_ScreenHeight = kMinScreenHeight;
    }
}

bool IsAdult() { return g_AdultEdition != 0; }
bool IsConnectNetwork() { return g_ConnectNetwork != 0; }
int GetTextureFilterMin() { return g_TextureFilterMin; }
int GetTextureFilterMag() { return g_TextureFilterMag; }
int GetFieldReduce() { return g_FieldReduce; }
int GetCharReduce() { return g_CharReduce; }
// Level 0 gives 1 and level 3 gives 8. Negative levels and those from 31 up give 1, because 1 <<
// 31 does not fit an int and a negative shift is undefined.
int GetReduceScale(int level) { return level >= 0 && level < 31 ? 1 << level : 1; }
int GetReflectLevel() { return g_ReflectLevel; }
bool IsBumpEnable() { return g_BumpEnable != 0; }
bool IsShadowEnable() { return g_ShadowEnable != 0; }
bool IsGlareEnable() { return g_GlareEnable != 0; }
bool IsCursorAutoMove() { return g_CursorAutoMove != 0; }

namespace {
// Globals start at their defaults, before any code reads them.
const bool g_defaultsInstalled = (ResetSettingsToDefaults(), true);
} // namespace
