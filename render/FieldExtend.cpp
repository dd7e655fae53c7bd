/*
 * Turns the text of a field environment into values of an SFieldEnv. The key loop looks a token up
 * in a table and passes control to that key's parser, which pulls its values from the same token
 * stream through one shared ValueReader. A parser therefore has to consume just its own values, or
 * the loop takes a leftover value for a key. Angles come in degrees and are converted here. Keys
 * take effect in file order, so a repeated key overwrites the earlier one.
 */
#include "render/FieldExtend.h"

#include <algorithm>
#include <cmath>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/DefinitionKeywords.h"
#include "render/DefinitionValues.h"
#include "render/FieldEnv.h"

namespace {

// The float constant widened to double, the same value as the default cameraYawMax, while the
// remainder is worked out in double.
constexpr double kFullTurn = 6.2831855f;

// Each parser reads its values into locals and stores them only when all
// were read, so a bad key leaves the record as it was.
using FieldParser = bool (*)(ValueReader& values, SFieldEnv& env);

// On failure the values before the bad one are already written, so callers pass a local array and
// not the record.
bool ReadReals(ValueReader& values, float* out, int count)
{
    for (int index = 0; index < count; ++index) {
        if (!values.Real(out[index]))
            return false;
    }
    return true;
}

// Maps 0 to 255 onto 0 to 1. The scale leaves alpha at 1: red 255 with scale 0.1 gives 0.1 for red
// and 1 for alpha.
D3DCOLORVALUE ColorValue(int red, int green, int blue, float scale = 1.0f)
{
    return {scale * red / 255.0f, scale * green / 255.0f, scale * blue / 255.0f, 1.0f};
}

bool ReadColorValue(ValueReader& values, D3DCOLORVALUE& out)
{
    int rgb[3];
    if (!values.Integer(rgb[0]) || !values.Integer(rgb[1]) || !values.Integer(rgb[2]))
        return false;
    out = ColorValue(rgb[0], rgb[1], rgb[2]);
    return true;
}

// Azimuth turns about y starting from +x, and elevation lifts towards +y. Azimuth 0 with elevation
// 0 gives (1, 0, 0), azimuth 90 gives (0, 0, 1), and elevation -90 points straight down whatever
// the azimuth.
D3DVECTOR LightDirection(float azimuthDegrees, float elevationDegrees)
{
    const float azimuth = azimuthDegrees * kRadiansPerDegree;
    const float elevation = elevationDegrees * kRadiansPerDegree;
    D3DXVECTOR3 direction(std::cos(azimuth) * std::cos(elevation), std::sin(elevation),
                          std::sin(azimuth) * std::cos(elevation));
    D3DXVec3Normalize(&direction, &direction);
    return direction;
}

// Checks and skips the title's values without storing them: a word, six required integers and up
// to six optional ones. With eight integers, the second loop takes two and returns at the first
// absent one.
bool ParseTitle(ValueReader& values, SFieldEnv&)
{
    const char* name = nullptr;
    int value = 0;
    if (!values.Word(name))
        return false;
    for (int index = 0; index < 6; ++index) {
        if (!values.Integer(value))
            return false;
    }
    for (int index = 0; index < 6; ++index) {
        switch (values.OptionalInteger(value)) {
        case ValueReader::Optional::Present:
            break;
        case ValueReader::Optional::Absent:
            return true;
        case ValueReader::Optional::Wrong:
            return false;
        }
    }
    // After the twelfth integer one more non-keyword token is dropped too.
    float ignored = 0.0f;
    values.OptionalReal(ignored);
    return true;
}

// A file name and two reals, as the background and the sky give them.
bool ReadPicture(ValueReader& values, std::string& name, float& first, float& second)
{
    const char* word = nullptr;
    float pair[2];
    if (!values.Word(word) || !ReadReals(values, pair, 2))
        return false;
    name = word;
    first = pair[0];
    second = pair[1];
    return true;
}

bool ParseBackgroundImage(ValueReader& values, SFieldEnv& env)
{
    if (!ReadPicture(values, env.backgroundImage, env.backgroundScaleU, env.backgroundScaleV))
        return false;
    // Zero counts as no colour given yet, so an image alone gets opaque white. A non-zero colour
    // from an earlier key stays, and a later colour key replaces the white.
    if (env.backgroundColor == 0)
        env.backgroundColor = 0xFFFFFFFF;
    return true;
}

bool ParseBackgroundColor(ValueReader& values, SFieldEnv& env)
{
    return values.Color(env.backgroundColor);
}

bool ParseBackgroundForm(ValueReader& values, SFieldEnv& env)
{
    const char* word = nullptr;
    if (!values.Word(word))
        return false;
    // The form number is the distance from kWordFlat, so the four form words must keep consecutive
    // keyword values in the order flat, pipe, sphere, landscape. Other words fall outside 0 to 3
    // and fail.
    const int form = FindKeyword(word) - kWordFlat;
    if (form < 0 || form > 3)
        return false;
    // Only a landscape reads a height, and leaving it out keeps the present one.
    float height = env.landscapeHeight;
    if (form == 3 && values.OptionalReal(height) == ValueReader::Optional::Wrong)
        return false;
    env.backgroundForm = form;
    env.landscapeHeight = height;
    return true;
}

bool ParseSky(ValueReader& values, SFieldEnv& env)
{
    return ReadPicture(values, env.skyImage, env.skyScrollU, env.skyScrollV);
}

bool ParseCamera(ValueReader& values, SFieldEnv& env)
{
    // Target x, y, z, then yaw and pitch in degrees, then the distance.
    float camera[6];
    if (!ReadReals(values, camera, 6))
        return false;
    env.cameraTarget = {camera[0], camera[1], camera[2]};
    env.cameraYaw = camera[3] * kRadiansPerDegree;
    env.cameraPitch = camera[4] * kRadiansPerDegree;
    env.cameraDistance = camera[5];
    return true;
}

bool ParseCameraPosition(ValueReader& values, SFieldEnv& env)
{
    float range[6];
    if (!ReadReals(values, range, 6))
        return false;
    // The file gives the whole minimum corner first, then the maximum, not pairs per axis.
    env.cameraPositionMin = {range[0], range[1], range[2]};
    env.cameraPositionMax = {range[3], range[4], range[5]};
    return true;
}

bool ParseCameraAxis(ValueReader& values, SFieldEnv& env)
{
    float range[2];
    if (!ReadReals(values, range, 2))
        return false;
    const float minimum = range[0] * kRadiansPerDegree;
    float maximum = range[1] * kRadiansPerDegree;
    // An infinite bound would turn the remainder below into NaN, and a NaN bound would slip past
    // the comparison, so neither may reach the record.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return false;
    if (minimum > maximum) {
        // Whole turns are added until the maximum reaches the minimum. The
        // remainder is taken at once: a turn at a time never ends for a huge
        // maximum, and counting the turns loses the result to rounding.
        double past = std::fmod(static_cast<double>(maximum) - minimum, kFullTurn);
        // fmod keeps the sign of the difference, so a negative remainder needs one more turn. For
        // 350 to 10 degrees the difference is -340, past becomes 20 and the maximum is stored as
        // 370 degrees, in radians.
        if (past < 0)
            past += kFullTurn;
        maximum = static_cast<float>(minimum + past);
    }
    env.cameraYawMin = minimum;
    env.cameraYawMax = maximum;
    return true;
}

bool ParseCameraAngle(ValueReader& values, SFieldEnv& env)
{
    float range[2];
    if (!ReadReals(values, range, 2))
        return false;
    // Unlike the yaw range, the two pitch bounds are stored in the order given, with no turns
    // added.
    env.cameraPitchMin = range[0] * kRadiansPerDegree;
    env.cameraPitchMax = range[1] * kRadiansPerDegree;
    return true;
}

bool ParseCameraZoom(ValueReader& values, SFieldEnv& env)
{
    float range[2];
    if (!ReadReals(values, range, 2))
        return false;
    env.cameraDistanceMin = range[0];
    env.cameraDistanceMax = range[1];
    return true;
}

bool ParseCameraSpeed(ValueReader& values, SFieldEnv& env)
{
    float speeds[6];
    if (!ReadReals(values, speeds, 6))
        return false;
    std::copy(speeds, speeds + 6, env.cameraSpeeds);
    return true;
}

bool ParseCameraOffset(ValueReader& values, SFieldEnv& env)
{
    float offset[3];
    if (!ReadReals(values, offset, 3))
        return false;
    env.cameraOffset = {offset[0], offset[1], offset[2]};
    return true;
}

bool ParsePerspective(ValueReader& values, SFieldEnv& env)
{
    float perspective[3];
    // An absent aspect means the screen's at this moment, not the one in the record, which may
    // date from before the settings were read.
    float aspect = ScreenAspect();
    if (!ReadReals(values, perspective, 3) || values.OptionalReal(aspect) == ValueReader::Optional::Wrong)
        return false;
    env.fieldOfView = perspective[0] * kRadiansPerDegree;
    env.nearZ = perspective[1];
    env.farZ = perspective[2];
    env.aspect = aspect;
    return true;
}

// One colour sets diffuse and specular, and a tenth of it ambient. Since this key writes the
// direction as well, the finer light keys must follow it in the file, or their values are
// overwritten.
bool ParseLight(ValueReader& values, SFieldEnv& env)
{
    int rgb[3];
    float angles[2];
    if (!values.Integer(rgb[0]) || !values.Integer(rgb[1]) || !values.Integer(rgb[2]) ||
        !ReadReals(values, angles, 2))
        return false;
    env.light.Diffuse = ColorValue(rgb[0], rgb[1], rgb[2]);
    env.light.Specular = env.light.Diffuse;
    env.light.Ambient = ColorValue(rgb[0], rgb[1], rgb[2], 0.1f);
    env.light.Ambient.a = 0.1f;
    env.light.Direction = LightDirection(angles[0], angles[1]);
    // ColorValue gives alpha 1, so this key turns the light on even for black.
    env.lightOn = env.light.Diffuse.a != 0.0f;
    return true;
}

bool ParseLightDiffuse(ValueReader& values, SFieldEnv& env)
{
    if (!ReadColorValue(values, env.light.Diffuse))
        return false;
    // Of the finer light keys only this one switches the light on; specular, ambient and direction
    // leave lightOn alone.
    env.lightOn = 1;
    return true;
}

bool ParseLightSpecular(ValueReader& values, SFieldEnv& env)
{
    return ReadColorValue(values, env.light.Specular);
}

bool ParseLightAmbient(ValueReader& values, SFieldEnv& env)
{
    return ReadColorValue(values, env.light.Ambient);
}

bool ParseLightDirection(ValueReader& values, SFieldEnv& env)
{
    float angles[2];
    if (!ReadReals(values, angles, 2))
        return false;
    env.light.Direction = LightDirection(angles[0], angles[1]);
    return true;
}

bool ParseAmbient(ValueReader& values, SFieldEnv& env)
{
    return values.Color(env.ambientColor);
}

// The key takes no value: its presence is the setting.
bool ParseSpecular(ValueReader&, SFieldEnv& env)
{
    env.specularOn = 1;
    return true;
}

bool ParseFog(ValueReader& values, SFieldEnv& env)
{
    float range[2];
    D3DCOLOR color = 0;
    if (!ReadReals(values, range, 2) || !values.Color(color))
        return false;
    env.fogStart = range[0];
    env.fogEnd = range[1];
    env.fogColor = color;
    // The colour's alpha byte is the switch: 0xFF8080FF turns fog on, while 0x008080FF stores
    // range and colour but turns it off.
    env.fogOn = (color >> 24) != 0;
    return true;
}

bool ParseShadow(ValueReader& values, SFieldEnv& env)
{
    // The third value starts from the record, so leaving it out keeps the current one. The first
    // two are required, and their zeros are never stored.
    float shadow[3] = {0.0f, 0.0f, env.shadowValue3};
    if (!ReadReals(values, shadow, 2) || !values.OptionalReals(shadow + 2, 1))
        return false;
    env.shadowValue1 = shadow[0];
    env.shadowValue2 = shadow[1];
    env.shadowValue3 = shadow[2];
    return true;
}

// Never fails: whatever is not a number is left for the key loop.
bool ParseShadowMap(ValueReader& values, SFieldEnv& env)
{
    // The bare key means 0.7 and 0.01, which turns the pass on; a single number replaces only the
    // first. A first value of 0 turns the pass off.
    float shadowMap[2] = {0.7f, 0.01f};
    for (float& value : shadowMap) {
        if (values.OptionalReal(value) != ValueReader::Optional::Present) {
            // The token that ended the numbers goes back, so that the key loop reads it as the
            // next key.
            values.Unget();
            break;
        }
    }
    env.shadowMapValue1 = shadowMap[0];
    env.shadowMapValue2 = shadowMap[1];
    return true;
}

bool ParseGlare(ValueReader& values, SFieldEnv& env)
{
    // The bare key already turns the glare on, with 4 directions and 2 steps. The reals are in
    // file order, which is glareReal1, glareReal2, glareReal3.
    float reals[3] = {0.3f, 0.0f, 0.06f};
    int integers[2] = {4, 2};
    if (!values.OptionalReals(reals, 3))
        return false;
    ValueReader::Optional read = ValueReader::Optional::Present;
    // Stops at the first absent integer, so the second cannot be given without the first. Three
    // reals followed by 6 give 6 directions and the default 2 steps.
    for (int index = 0; index < 2 && read == ValueReader::Optional::Present; ++index) {
        long written = integers[index];
        // Read as a long and range-checked before it is narrowed to int. At the limit, 32 by 32
        // makes 1024 quads a frame.
        read = values.OptionalLong(written);
        // The glare draws directions x steps screen-sized quads every frame.
        if (read == ValueReader::Optional::Wrong ||
            (read == ValueReader::Optional::Present && (written < 0 || written > kMaxGlareInteger)))
            return false;
        integers[index] = static_cast<int>(written);
    }
    env.glareReal1 = reals[0];
    env.glareReal2 = reals[1];
    env.glareReal3 = reals[2];
    env.glareInteger1 = integers[0];
    env.glareInteger2 = integers[1];
    return true;
}

// One row of the key table. The message goes to ValueReader::Fail when the parser returns false,
// so it may be null only for a parser that always returns true.
struct FieldKey {
    int keyword;
    FieldParser parse;
    const char* message;
};

// A new key needs a row here beside its parser. Row order does not matter as long as each keyword
// appears once.
const FieldKey kFieldKeys[] = {
    {kKeyTitle, ParseTitle, "タイトルの指定が間違ってます。%s"},
    {kKeyBgImage, ParseBackgroundImage, "バックグラウンド画像の指定が間違ってます。%s"},
    {kKeyBgColor, ParseBackgroundColor, "バックグラウンド色の指定が間違ってます。%s"},
    {kKeyBgForm, ParseBackgroundForm, "バックグラウンド形状の指定が間違ってます。%s"},
    {kKeySky, ParseSky, "空の指定が間違ってます。%s"},
    {kKeyCamera, ParseCamera, "カメラの指定が間違ってます。%s"},
    {kKeyCameraPos, ParseCameraPosition, "カメラ位置範囲の指定が間違ってます。%s"},
    {kKeyCameraAxis, ParseCameraAxis, "カメラ方角範囲の指定が間違ってます。%s"},
    {kKeyCameraAngle, ParseCameraAngle, "カメラ仰角範囲の指定が間違ってます。%s"},
    {kKeyCameraZoom, ParseCameraZoom, "カメラズーム範囲の指定が間違ってます。%s"},
    {kKeyCameraSpeed, ParseCameraSpeed, "カメラ速度の指定が間違ってます。%s"},
    {kKeyCameraOffset, ParseCameraOffset, "カメラオフセットの指定が間違ってます。%s"},
    {kKeyPerspective, ParsePerspective, "パースの指定が間違ってます。%s"},
    {kKeyLight, ParseLight, "ライトの指定が間違ってます。%s"},
    {kKeyLightDiffuse, ParseLightDiffuse, "ライトのディフューズの指定が間違ってます。%s"},
    {kKeyLightSpecular, ParseLightSpecular, "ライトのスペキュラの指定が間違ってます。%s"},
    {kKeyLightAmbient, ParseLightAmbient, "ライトのアンビエントの指定が間違ってます。%s"},
    {kKeyLightDir, ParseLightDirection, "ライトの方向の指定が間違ってます。%s"},
    {kKeyAmbient, ParseAmbient, "アンビエントの指定が間違ってます。%s"},
    {kKeySpecular, ParseSpecular, nullptr},
    {kKeyFog, ParseFog, "フォグの指定が間違ってます。%s"},
    {kKeyShadow, ParseShadow, "影の指定が間違ってます。%s"},
    {kKeyShadowMap, ParseShadowMap, nullptr},
    {kKeyGlare, ParseGlare, "グレアの指定が間違ってます。%s"},
};

// Null also for words that are keywords elsewhere but not keys, such as the form names, so one of
// those in a key's place ends the load.
const FieldKey* FindFieldKey(int keyword)
{
    for (const FieldKey& key : kFieldKeys) {
        if (key.keyword == keyword)
            return &key;
    }
    return nullptr;
}

} // namespace

bool CFieldExtend::ParseFieldKeyword(char* token)
{
    // The reader wraps this loader, so the values a parser takes are gone from the stream when
    // NextToken fetches the next key.
    ValueReader values(*this);
    for (; token != nullptr; token = NextToken()) {
        const FieldKey* key = FindFieldKey(FindKeyword(token));
        if (key == nullptr) {
            ReportLoadError(this, "拡張データの記述が間違ってます。%s", token);
            return false;
        }
        // Parsers write to the target at once, so there is no step that commits the whole file at
        // the end.
        if (!key->parse(values, *m_target))
            return values.Fail(key->message);
    }
    return true;
}
