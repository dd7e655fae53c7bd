/*
 * Checks how stored settings reach the global variables, and the conversion between the two forms
 * of the message window colour. Each fixture test starts with an empty store and default globals,
 * writes the values it needs, and then calls ReadStartupSettings or ReadDisplaySettings; the
 * globals change only through those calls and the reset. Values that are missing, of the wrong
 * size or out of range have to end as defaults.
 */
#include <gtest/gtest.h>

#include "engine/system/Registry.h"
#include "platform/win32/Registry.h"
#include "core/Settings.h"
#include "core/WndColor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TempFolder.h"

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The store is a file in this test's own folder, so values written by one test do not
        // reach the next. The globals outlive a test and have to be reset as well.
        RegistryUseFile(folder.File("registry.txt"));
        ResetSettingsToDefaults();
    }
    TempFolder folder;
};

TEST_F(SettingsTest, EmptyStoreGivesEveryDefault)
{
    ReadStartupSettings();
    ReadDisplaySettings();
    // The table copies the globals when it is built, so both reads have to come before it.
    const struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } cases[] = {
        {"MsgSkipUnseen", g_MsgSkipUnseen, 0},       {"MsgSkipLowCancel", g_MsgSkipLowCancel, 0},
        {"MsgAutoInterval", g_MsgAutoInterval, 1000}, {"MsgAutoUnit", g_MsgAutoUnit, 60},
        {"MsgAutoNoVoiceToSkip", g_MsgAutoNoVoiceToSkip, 0}, {"VoiceSkip", g_VoiceSkip, 0},
        {"SoundVolume", g_SoundVolume, 9500},         {"MusicVolume", g_MusicVolume, 8500},
        {"VoiceVolume", g_VoiceVolume, 10000},        {"voice volume in use", g_VoiceVolumeInUse, 10000},
        {"VoicePower", g_VoicePower, 0},              {"AdvEffectEnable", g_AdvEffectEnable, 1},
        {"BtlSkipEnable", g_BtlSkipEnable, 0},        {"BtlTextVisible", g_BtlTextVisible, 0},
        {"LimitDifferenceCG", g_LimitDifferenceCG, 0}, {"MovieSkip", g_MovieSkip, 0},
        {"HSceneSkip", g_HSceneSkip, 1},              {"ShadowEnable", g_ShadowEnable, 1},
        {"GlareEnable", g_GlareEnable, 1},            {"BumpEnable", g_BumpEnable, 1},
        {"ReflectLevel", g_ReflectLevel, 1},          {"WndColor", static_cast<int32_t>(g_WndColor), static_cast<int32_t>(0x80000000)},
        {"BalloonEnable", g_BalloonEnable, 1},        {"BalloonTime", g_BalloonTime, 500},
        {"CursorAutoMove", g_CursorAutoMove, 1},      {"CursorSpeed", g_CursorSpeed, 4},
        {"WindowDisguiseType", g_WindowDisguiseType, 1}, {"FullScreenDisguiseType", g_FullScreenDisguiseType, 1},
        {"DisableHitmark", g_DisableHitmark, 1},      {"BitEffectVisible", g_BitEffectVisible, 1},
        {"ShadowVisible", g_ShadowVisible, 1},        {"BattleDifficulty", g_BattleDifficulty, 0},
        {"CaptureFormat", g_CaptureFormat, 1},        {"EnableRescue", g_EnableRescue, 1},
        {"ReserveRescue", g_ReserveRescue, 1},        {"MusicDevice", g_MusicDevice, 1},
        {"TextureFilterMin", g_TextureFilterMin, 1},  {"TextureFilterMag", g_TextureFilterMag, 1},
        {"ScreenWidth", g_ScreenWidth, 800},          {"ScreenHeight", g_ScreenHeight, 600},
        {"ShaderEnable", g_ShaderEnable, 1},          {"HWCursor", g_HWCursor, 1},
        {"FieldReduce", g_FieldReduce, 0},            {"CharReduce", g_CharReduce, 0},
        {"MsgUseRuby", g_MsgUseRuby, 1},              {"StaffSkip", g_StaffSkip, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // The HSV form has to agree with the default colour 0x80000000: black, with the top byte 0x80
    // = 128 as opacity.
    const HsvColor hsv = g_WndColorHSV;
    EXPECT_EQ(hsv.hue, 0);
    EXPECT_EQ(hsv.saturation, 0);
    EXPECT_EQ(hsv.value, 0);
    EXPECT_EQ(hsv.opacity, 128);
    EXPECT_TRUE(g_AccountBlock.empty());
}

TEST_F(SettingsTest, StoredValuesReplaceDefaultsAndVoiceVolumeIsCopied)
{
    RegWriteDword("main", "SoundVolume", 1234);
    RegWriteDword("main", "VoiceVolume", 4321);
    // Stored as an unsigned 32-bit value, 0xFFFFFFFE, and expected back with its sign.
    RegWriteDword("main", "BattleDifficulty", -2);
    ReadStartupSettings();
    EXPECT_EQ(g_SoundVolume, 1234);
    EXPECT_EQ(g_VoiceVolume, 4321);
    EXPECT_EQ(g_VoiceVolumeInUse, 4321);
    EXPECT_EQ(g_BattleDifficulty, -2);
}

TEST_F(SettingsTest, ValueOfTheWrongSizeCountsAsAbsent)
{
    // A number takes four bytes. Eight must not be cut to the first four, nor two be filled up;
    // both settings keep their defaults.
    const uint8_t eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t twoBytes[2] = {9, 9};
    RegWriteValue("main", "SoundVolume", REG_BINARY, eightBytes, sizeof eightBytes);
    RegWriteValue("main", "MusicVolume", REG_BINARY, twoBytes, sizeof twoBytes);
    ReadStartupSettings();
    EXPECT_EQ(g_SoundVolume, 9500);
    EXPECT_EQ(g_MusicVolume, 8500);
}

TEST_F(SettingsTest, MessageWindowColourPrefersItsSixteenByteHsvForm)
{
    // Pure green, fully opaque. WndColor is stored with another colour, so the result shows which
    // of the two was preferred.
    const HsvColor green = {120, 255, 255, 255};
    RegWriteValue("main", "WndColorHSV", REG_BINARY, &green, sizeof green);
    RegWriteDword("main", "WndColor", 0x40112233);
    ReadStartupSettings();
    EXPECT_EQ(g_WndColor, 0xFF00FF00u);

    // Any other length is ignored and the ARGB value is used.
    RegWriteValue("main", "WndColorHSV", REG_BINARY, &green, 12);
    // Without this reset the green of the first read could remain and hide what the second one
    // does.
    ResetSettingsToDefaults();
    ReadStartupSettings();
    EXPECT_EQ(g_WndColor, 0x40112233u);
    // The HSV form is filled from the ARGB value too: its top byte 0x40 becomes the opacity.
    EXPECT_EQ(g_WndColorHSV.opacity, 0x40);
}

TEST(WndColor, ConvertsBetweenHsvAndArgb)
{
    EXPECT_EQ(HsvToRgb({0, 0, 0, 128}), 0x80000000u);
    EXPECT_EQ(HsvToRgb({120, 255, 255, 255}), 0xFF00FF00u);
    // Without saturation the hue does not matter and the value goes to all three channels: 200 =
    // 0xC8.
    EXPECT_EQ(HsvToRgb({0, 0, 200, 255}), 0xFFC8C8C8u);
    const struct {
        DWORD argb;
        int hue;
    } hues[] = {{0xFF0000FF, 240}, {0xFFFF0000, 300 + 60}, {0xFF00FF00, 120}, {0xFFFFFF00, 60}};
    // Red lies at both ends of the colour circle, so hues are compared modulo 360 and either 0 or
    // 360 passes.
    for (const auto& c : hues)
        EXPECT_EQ(RgbToHsv(c.argb).hue % 360, c.hue % 360) << std::hex << c.argb;
    // Black has no hue or saturation of its own; both are expected as 0, with the opacity kept.
    const HsvColor grey = RgbToHsv(0x80000000);
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_EQ(grey.value, 0);
    EXPECT_EQ(grey.opacity, 128);
}

// A stored screen size the game cannot play at goes back to 800 x 600, said
// in the log; sizes the launcher offers stay.
TEST_F(SettingsTest, ScreenSizesAreHeldToPlayableOnes)
{
    // Playable widths run from 800 to 16384, and 799 is just short. One bad side replaces both:
    // 1024 x 16385 becomes 800 x 600, not 1024 x 600. 0xFFFFFFFF is -1 once it is signed.
    const struct {
        DWORD width, height;
        int32_t usedWidth, usedHeight;
    } cases[] = {
        {0x186A0, 600, 800, 600},    {0xFFFFFFFF, 600, 800, 600}, {0, 600, 800, 600},
        {800, 1, 800, 600},          {799, 600, 800, 600},        {1024, 16385, 800, 600},
        {800, 600, 800, 600},        {1920, 1080, 1920, 1080},    {16384, 16384, 16384, 16384},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message from an earlier size cannot count for this
        // one.
        LogCapture log;
        RegWriteDword("main", "ScreenWidth", c.width);
        RegWriteDword("main", "ScreenHeight", c.height);
        ReadDisplaySettings();
        EXPECT_EQ(g_ScreenWidth, c.usedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(g_ScreenHeight, c.usedHeight) << c.width << " x " << c.height;
        // True when either side was changed. A stored 800 x 600 is used as it is, so it must not
        // be logged although it equals the fallback.
        const bool held = c.usedWidth != static_cast<int32_t>(c.width) || c.usedHeight != static_cast<int32_t>(c.height);
        EXPECT_EQ(log.Contains("is no screen size; 800 x 600 is used"), held) << c.width << " x " << c.height;
    }
}

} // namespace
