/*
 * Checks the parser of a field's settings text, which fills an SFieldEnv key by key. Parse runs a
 * loader over a string and returns its success and error lines, while the values land in the
 * caller's SFieldEnv. One table lists texts that must be accepted, each with a check on the stored
 * values; another lists texts that must fail with a given message. The last tests cover what
 * survives from one load to the next and from the keys ahead of a bad one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/FieldEnv.h"
#include "render/FieldExtend.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"

namespace {

// Pi / 180: the text gives angles in degrees, the environment holds radians.
constexpr float kDegree = 0.017453292f;

// Keeps the error lines instead of logging them.
class TestFieldExtend : public CFieldExtend {
public:
    using CFieldExtend::CFieldExtend;
    // The line is copied into a string, so the results stay valid after the loader and its buffers
    // are gone.
    void ReportError(const char* line) override { errors.push_back(line); }
    std::vector<std::string> errors;
};

struct FieldResult {
    bool loaded;
    std::vector<std::string> errors;
};

// Each call has its own loader, so errors never carry over, but the environment belongs to the
// caller and keeps whatever it held before. The tests on repeated and partial loads depend on
// that.
FieldResult Parse(SFieldEnv& env, const std::string& text)
{
    TestFieldExtend loader(&env);
    const bool loaded = loader.ParseText(text.data(), text.size());
    return {loaded, loader.errors};
}

struct FieldCase {
    const char* name;
    std::string text;
    std::function<void(const SFieldEnv&)> check;
};

const FieldCase kAcceptedCases[] = {
    {"keys ignore case", "@FOG 10 20 1 2 3",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.fogOn, 1);
         // The three integers are red, green and blue; the alpha is filled in as 0xFF.
         EXPECT_EQ(env.fogColor, 0xFF010203u);
         EXPECT_EQ(env.fogStart, 10.0f);
         EXPECT_EQ(env.fogEnd, 20.0f);
     }},
    {"yaw range across north", "@camera_axis 300 60",
     [](const SFieldEnv& env) {
         EXPECT_FLOAT_EQ(env.cameraYawMin, 300 * kDegree);
         // 60 is below the minimum 300, so a full turn is added, 60 + 360 = 420 degrees, and the
         // range stays ordered across north.
         EXPECT_FLOAT_EQ(env.cameraYawMax, 420 * kDegree);
     }},
    {"yaw range of a huge minimum in one step", "@camera_axis 1e30 0",
     [](const SFieldEnv& env) { EXPECT_GE(env.cameraYawMax, env.cameraYawMin); }},
    {"yaw range of a huge negative maximum stays ordered", "@camera_axis 315 -5555555555555555555-40",
     [](const SFieldEnv& env) {
         EXPECT_GE(env.cameraYawMax, env.cameraYawMin);
         // Whatever the size of the number, the maximum ends up no more than one turn above the
         // minimum. Adding 360 over and over would not do: next to a huge float the addition is
         // lost in rounding and a loop would not end.
         EXPECT_LE(env.cameraYawMax, env.cameraYawMin + 360 * kDegree);
     }},
    {"perspective keeps the screen aspect", "@perspective 45 2 500",
     [](const SFieldEnv& env) {
         EXPECT_FLOAT_EQ(env.fieldOfView, 45 * kDegree);
         EXPECT_EQ(env.nearZ, 2.0f);
         EXPECT_EQ(env.farZ, 500.0f);
         // The fourth value was left out, so the aspect comes from the screen size.
         EXPECT_FLOAT_EQ(env.aspect, float(g_ScreenWidth) / float(g_ScreenHeight));
     }},
    {"perspective with an aspect", "@perspective 45 2 500 2.5",
     [](const SFieldEnv& env) { EXPECT_EQ(env.aspect, 2.5f); }},
    {"landscape then a keyword", "@bg_form landscape @specular",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.backgroundForm, 3);
         // The height after landscape is optional. Looking for it must not swallow the next key,
         // or @specular would be lost.
         EXPECT_EQ(env.specularOn, 1);
     }},
    {"landscape with a height", "@bg_form LANDSCAPE 12.5",
     [](const SFieldEnv& env) { EXPECT_EQ(env.landscapeHeight, 12.5f); }},
    {"colour before the image stays black", "@bg_color 0 0 0 @bg_image sky.png 1 2",
     [](const SFieldEnv& env) {
         // An image makes the colour white only if no colour was given, so an explicit black must
         // not be mistaken for an unset one.
         EXPECT_EQ(env.backgroundColor, 0xFF000000u);
         EXPECT_EQ(env.backgroundImage, "sky.png");
         EXPECT_EQ(env.backgroundScaleV, 2.0f);
     }},
    {"image alone makes the colour white", "@bg_image a.png 1 1",
     [](const SFieldEnv& env) { EXPECT_EQ(env.backgroundColor, 0xFFFFFFFFu); }},
    {"glare with one real then fog", "@glare 0.5 @fog 1 2 0 0 0",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.glareReal1, 0.5f);
         EXPECT_EQ(env.glareReal2, 0.0f);
         // With one value given the others take their defaults: 0, 0.06, 4 and 2. The search for
         // more values stops at @fog, which must still be read as a key.
         EXPECT_EQ(env.glareReal3, 0.06f);
         EXPECT_EQ(env.glareInteger1, 4);
         EXPECT_EQ(env.glareInteger2, 2);
         EXPECT_EQ(env.fogOn, 1);
     }},
    {"glare at its largest counts", "@glare 0.3 0 0.04 32 32",
     [](const SFieldEnv& env) {
         // 32 is the largest count allowed; the rejected cases show that 33 already fails.
         EXPECT_EQ(env.glareInteger1, 32);
         EXPECT_EQ(env.glareInteger2, 32);
     }},
    {"light sets colours, direction and switch", "@light 255 128 0 45 30",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.lightOn, 1);
         EXPECT_EQ(env.light.Type, D3DLIGHT_DIRECTIONAL);
         EXPECT_FLOAT_EQ(env.light.Diffuse.r, 1.0f);
         EXPECT_FLOAT_EQ(env.light.Diffuse.g, 128 / 255.0f);
         EXPECT_FLOAT_EQ(env.light.Diffuse.b, 0.0f);
         EXPECT_FLOAT_EQ(env.light.Diffuse.a, 1.0f);
         EXPECT_FLOAT_EQ(env.light.Specular.g, 128 / 255.0f);
         // The ambient colour is a tenth of the diffuse one, its alpha included.
         EXPECT_FLOAT_EQ(env.light.Ambient.r, 0.1f);
         EXPECT_FLOAT_EQ(env.light.Ambient.g, 0.1f * 128 / 255.0f);
         EXPECT_FLOAT_EQ(env.light.Ambient.a, 0.1f);
         // The first angle turns in the x-z plane, the second tilts towards y. At 45 and 30
         // degrees this gives about (0.612, 0.5, 0.612), a vector of length 1.
         const float a = 45 * kDegree, e = 30 * kDegree;
         EXPECT_NEAR(env.light.Direction.x, std::cos(a) * std::cos(e), 1e-6);
         EXPECT_NEAR(env.light.Direction.y, std::sin(e), 1e-6);
         EXPECT_NEAR(env.light.Direction.z, std::sin(a) * std::cos(e), 1e-6);
     }},
    {"bare shadow map", "@shadowmap",
     [](const SFieldEnv& env) {
         // A key without values still sets both of them, to 0.7 and 0.01.
         EXPECT_EQ(env.shadowMapValue1, 0.7f);
         EXPECT_EQ(env.shadowMapValue2, 0.01f);
     }},
    {"shadow map with one value before a word key", "@shadowmap 0.5 @specular",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.shadowMapValue1, 0.5f);
         EXPECT_EQ(env.shadowMapValue2, 0.01f);
         EXPECT_EQ(env.specularOn, 1);
     }},
    {"title with twelve integers drops one more word", "@title name 1 2 3 4 5 6 7 8 9 10 11 12 extra @specular",
     [](const SFieldEnv& env) { EXPECT_EQ(env.specularOn, 1); }},
    {"shadow with its optional third value", "@shadow 1 2 3",
     [](const SFieldEnv& env) { EXPECT_EQ(env.shadowValue3, 3.0f); }},
    {"camera in degrees", "@camera 1 2 3 90 45 100",
     [](const SFieldEnv& env) {
         EXPECT_EQ(env.cameraTarget.z, 3.0f);
         EXPECT_FLOAT_EQ(env.cameraYaw, 90 * kDegree);
         EXPECT_EQ(env.cameraDistance, 100.0f);
     }},
};

class FieldAcceptedTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldAcceptedTest, StoresTheValues)
{
    SFieldEnv env;
    const FieldResult result = Parse(env, GetParam().text);
    EXPECT_TRUE(result.loaded);
    // The streamed text is evaluated only when the expectation fails, so an empty list is never
    // indexed.
    EXPECT_TRUE(result.errors.empty()) << result.errors[0];
    GetParam().check(env);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldAcceptedTest, testing::ValuesIn(kAcceptedCases));

struct RejectedCase {
    const char* text;
    const char* message; // CP932, as logged
};

// The message ends with the token at which reading stopped, or "null" if the text ran out. A value
// can be refused late: 1e39 overflows to infinity, but the range is judged after both numbers are
// read, so the 0 is named. In the glare case with 5.5 the value is read as 5, the key is complete,
// and the x is then refused by the general message.
const RejectedCase kRejectedCases[] = {
    {"@bg_form landscape foo", "バックグラウンド形状の指定が間違ってます。foo"},
    {"@bg_form flat2", "バックグラウンド形状の指定が間違ってます。flat2"},
    {"@title name 1 2 3 4 5", "タイトルの指定が間違ってます。null"},
    {"@title name 1 2 3 4 5 @fog", "タイトルの指定が間違ってます。@fog"},
    {"@camera_axis 1e39 0", "カメラ方角範囲の指定が間違ってます。0"},
    {"@camera_axis -inf 0", "カメラ方角範囲の指定が間違ってます。0"},
    {"@fog 1 2 3 4 x", "フォグの指定が間違ってます。x"},
    {"@glare 1 2 3 4 5.5 x", "拡張データの記述が間違ってます。x"},
    {"@glare 1 x", "グレアの指定が間違ってます。x"},
    // Each count draws a screen of quads per frame: 300000 would take minutes.
    {"@glare 0.3 0 0.04 1 300000", "グレアの指定が間違ってます。300000"},
    {"@glare 0.3 0 0.04 33", "グレアの指定が間違ってます。33"},
    {"@glare 0.3 0 0.04 4 -1", "グレアの指定が間違ってます。-1"},
    // Past the int range a count must not wrap into the allowed one.
    {"@glare 0.3 0 0.04 4294967297", "グレアの指定が間違ってます。4294967297"},
    {"@glare 0.3 0 0.04 4 -4294967295", "グレアの指定が間違ってます。-4294967295"},
    {"@blend add", "拡張データの記述が間違ってます。@blend"},
    {"flat", "拡張データの記述が間違ってます。flat"},
    {"@light 1 2 3 4", "ライトの指定が間違ってます。null"},
    {"@bg_image @sky 1 2", "バックグラウンド画像の指定が間違ってます。@sky"},
};

class FieldRejectedTest : public testing::TestWithParam<RejectedCase> {};

TEST_P(FieldRejectedTest, LogsTheKeysMessageAndStoresNothing)
{
    SFieldEnv env;
    const FieldResult result = Parse(env, GetParam().text);
    EXPECT_FALSE(result.loaded);
    // Reading stops at the first error, so exactly one line may be reported.
    ASSERT_EQ(result.errors.size(), 1u);
    const std::string& line = result.errors[0];
    // Compares just the end of the line, as the place of the error stands in front of the message.
    EXPECT_EQ(line.substr(line.size() - std::string(GetParam().message).size()), GetParam().message) << line;
    // With a start position of 0, rfind can match only at the front, so this is a prefix test.
    // Text parsed from memory shows "*" in place of a file name.
    EXPECT_EQ(line.rfind("CFieldExtend: error: file(*): line(1): ", 0), 0u) << line;

    // A new environment supplies the defaults, so this test needs no change when a default does.
    const SFieldEnv fresh;
    EXPECT_EQ(env.backgroundForm, fresh.backgroundForm);
    EXPECT_EQ(env.cameraYawMax, fresh.cameraYawMax);
    EXPECT_EQ(env.fogOn, fresh.fogOn);
    EXPECT_EQ(env.lightOn, fresh.lightOn);
    EXPECT_EQ(env.backgroundColor, fresh.backgroundColor);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldRejectedTest, testing::ValuesIn(kRejectedCases));

TEST(FieldEnvTest, CommentsOnlyChangeNothing)
{
    SFieldEnv env;
    // Set before parsing, to show that the parser does not reset the environment when it starts.
    env.fogStart = 5.0f;
    EXPECT_TRUE(Parse(env, "// nothing\r\n// here").loaded);
    EXPECT_EQ(env.fogStart, 5.0f);
    EXPECT_EQ(env.fogOn, 0);
}

TEST(FieldEnvTest, SecondLoadKeepsWhatItDoesNotSet)
{
    DataFolders folders;
    folders.root.Write("program/a_env.txt", "@fog 1 2 3 4 5\n@ambient 9 9 9\n");
    folders.root.Write("program/b_env.txt", "@ambient 1 1 1\n");
    SFieldEnv env;
    EXPECT_TRUE(env.Load(folders.Program("a_env.txt").c_str()));
    // The second file has no @fog, so the fog of the first must survive while the ambient colour
    // is replaced. A file that cannot be opened fails and leaves both as they are.
    EXPECT_TRUE(env.Load(folders.Program("b_env.txt").c_str()));
    EXPECT_EQ(env.fogColor, 0xFF030405u);
    EXPECT_EQ(env.ambientColor, 0xFF010101u);
    EXPECT_FALSE(env.Load(folders.Program("missing_env.txt").c_str()));
    EXPECT_EQ(env.ambientColor, 0xFF010101u);
}

TEST(FieldEnvTest, KeysBeforeTheBadOneStayApplied)
{
    SFieldEnv env;
    // Keys take effect one at a time, so @specular is in force before @fog fails. A key stores its
    // own values only once all of them are read, hence no fog from the lone 1.
    EXPECT_FALSE(Parse(env, "@specular\n@fog 1").loaded);
    EXPECT_EQ(env.specularOn, 1);
    EXPECT_EQ(env.fogOn, 0);
}

} // namespace
