// The game's options: DWORD values under the registry sub-key "main", each
// cached in a global named after its value and starting at its default.
#pragma once

#include <vector>

#include "platform/win32/Types.h"
#include "core/WndColor.h"

// Read at start-up.
extern int32_t g_MsgSkipUnseen;
extern int32_t g_MsgSkipLowCancel;
extern int32_t g_MsgAutoInterval;
extern int32_t g_MsgAutoUnit;
extern int32_t g_MsgAutoNoVoiceToSkip;
extern int32_t g_VoiceSkip;
extern int32_t g_SoundVolume;
extern int32_t g_MusicVolume;
extern int32_t g_VoiceVolume;
extern int32_t g_VoiceVolumeInUse; // copied from g_VoiceVolume at start-up
extern int32_t g_VoicePower;
extern int32_t g_AdvEffectEnable;
extern int32_t g_BtlSkipEnable;
extern int32_t g_BtlTextVisible;
extern int32_t g_LimitDifferenceCG;
extern int32_t g_MovieSkip;
extern int32_t g_HSceneSkip;
extern int32_t g_ShadowEnable;
extern int32_t g_GlareEnable;
extern int32_t g_BumpEnable;
extern int32_t g_ReflectLevel;
extern HsvColor g_WndColorHSV;
extern DWORD g_WndColor;
extern int32_t g_BalloonEnable;
extern int32_t g_BalloonTime;
extern int32_t g_CursorAutoMove;
extern int32_t g_CursorSpeed;
extern int32_t g_WindowDisguiseType;
extern int32_t g_FullScreenDisguiseType;
extern int32_t g_DisableHitmark;
extern int32_t g_BitEffectVisible;
extern int32_t g_ShadowVisible;
extern int32_t g_BattleDifficulty;
extern int32_t g_CaptureFormat;
extern int32_t g_ConnectNetwork;
extern int32_t g_AutoUpdate;
extern std::vector<BYTE> g_AccountBlock; // "UserAccount", a "ZF" block
extern int32_t g_EnableRescue;
extern int32_t g_ReserveRescue;
extern int32_t g_MusicDevice;
extern int32_t g_TextureFilterMin;
extern int32_t g_TextureFilterMag;

// Read by the launcher's display page and the main window.
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;
extern int32_t g_ShaderEnable;
extern int32_t g_HWCursor;
extern int32_t g_FieldReduce;
extern int32_t g_CharReduce;
extern int32_t g_MsgUseRuby;
extern int32_t g_StaffSkip;

extern BYTE g_AdultEdition; // the full picture set is present

// The script function IsAdult: whether the full picture set is present.
bool IsAdult();

// Sets every global back to its built-in default.
void ResetSettingsToDefaults();

// Reads one DWORD value of "main" into the global. Only a stored value of
// exactly four bytes counts; anything else leaves the default in place.
bool ReadDwordSetting(const char* name, int32_t* global);

// Start-up's settings block: the story, sound and pass switches, the
// message-window colour (HSV form first), the balloon, cursor, disguise,
// battle and capture options. Missing values keep their defaults.
void ReadStartupSettings();

// The display values read by the launcher.
void ReadDisplaySettings();

bool IsAdult();
bool IsConnectNetwork();
int GetTextureFilterMin();
int GetTextureFilterMag();
int GetFieldReduce();
int GetCharReduce();
// The texture size divisor of a reduction level: 2 to the power of the level.
int GetReduceScale(int level);
int GetReflectLevel();
bool IsBumpEnable();
bool IsShadowEnable();
bool IsGlareEnable();
bool IsCursorAutoMove();
