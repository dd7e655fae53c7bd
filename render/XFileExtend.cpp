/*
 * Reads the extension text of a model into records, one for each texture or material block, and
 * finds them again by kind and name. ParseKeyword opens a block, appends its record and hands over
 * to ParseMaterialBlock. That looks each key up in kMaterialKeys and lets the key's parser take
 * its values from the same token stream and store them in the newest record. The first mistake is
 * reported and ends the parse, and records made up to then stay in m_records. FindMaterialExtend
 * is therefore meaningful after a parse that returned true.
 */
#include "render/XFileExtend.h"

#include "render/DefinitionKeywords.h"
#include "render/DefinitionValues.h"

namespace {

constexpr int kMaxAnimationFrames = 1024;

// Parsers write into the block as they read, so a failing key may leave
// part of its values behind; the whole parse fails with it.
using MaterialParser = bool (*)(ValueReader& values, SXFileMaterialExtend& record);

// The index of a value word among `words`, or -1.
int FindWord(ValueReader& values, std::initializer_list<int> words)
{
    const char* word = nullptr;
    if (!values.Word(word))
        return -1;
    // The word is used up whether it matches or not. The index follows the order of the caller's
    // list, so callers can use it directly in a parallel table.
    const int keyword = FindKeyword(word);
    int index = 0;
    for (int candidate : words) {
        if (candidate == keyword)
            return index;
        ++index;
    }
    return -1;
}

void SetFlag(SXFileMaterialExtend& record, uint32_t flag, bool on)
{
    record.flags = on ? (record.flags | flag) : (record.flags & ~flag);
}

bool ParseBlend(ValueReader& values, SXFileMaterialExtend& record)
{
    // The codes and the words below are matched by position: the word for add is at index 3 and
    // picks kBlendAdd. An entry added to one list needs its partner at the same place in the
    // other.
    static const int32_t kCodes[] = {kBlendNone,   kBlendCopy, kBlendAlpha, kBlendAdd,   kBlendSub,  kBlendAnti,
                                     kBlendAlpha2, kBlendMask, kBlendCopyM, kBlendCopyA, kBlendMulti};
    const int index = FindWord(values, {kWordNone, kWordCopy, kWordAlpha, kWordAdd, kWordSub, kWordAnti,
                                        kWordAlpha2, kWordMask, kWordCopyM, kWordCopyA, kWordMulti});
    if (index < 0)
        return false;
    record.blend = kCodes[index];
    return true;
}

bool ParseLayer(ValueReader& values, SXFileMaterialExtend& record)
{
    int layer = 0;
    // The cast turns a negative number into a huge one, so a single comparison rejects both -1 and
    // 16.
    if (!values.Integer(layer) || static_cast<unsigned>(layer) > 15)
        return false;
    record.layer = layer;
    return true;
}

bool ParseDepthTest(ValueReader& values, SXFileMaterialExtend& record)
{
    // In the order of the words below: true gives 1, false 0 and usew 2.
    static const int32_t kModes[] = {1, 0, 2};
    const int index = FindWord(values, {kWordTrue, kWordFalse, kWordUseW});
    if (index < 0)
        return false;
    record.depthTest = kModes[index];
    return true;
}

bool ParseCull(ValueReader& values, SXFileMaterialExtend& record)
{
    // Again by position: none is 1, cw 2, ccw 3, and the two combined words give 12 and 13.
    static const int32_t kModes[] = {1, 2, 3, 12, 13};
    const int index = FindWord(values, {kWordNone, kWordCw, kWordCcw, kWordCwCcw, kWordCcwCw});
    if (index < 0)
        return false;
    record.cullMode = kModes[index];
    return true;
}

// The pocket, clip and trans passes replace the ordinary pass.
bool SetPass(SXFileMaterialExtend& record, uint32_t pass)
{
    record.flags = (record.flags & ~kMaterialOrdinaryPass) | pass;
    return true;
}

bool ParsePocket(ValueReader&, SXFileMaterialExtend& record)
{
    return SetPass(record, kMaterialPocketPass);
}

bool ParseClip(ValueReader&, SXFileMaterialExtend& record)
{
    return SetPass(record, kMaterialClipPass);
}

bool ParseTrans(ValueReader& values, SXFileMaterialExtend& record)
{
    SetPass(record, kMaterialTransPass);
    using Optional = ValueReader::Optional;
    // Up to three optional values, each tried only if the one before it was present. The chain may
    // end early at any point and leaves the remaining fields as they were; only a malformed value
    // fails the key.
    Optional read = values.OptionalReal(record.transValue1);
    int value = 0;
    if (read == Optional::Present && (read = values.OptionalInteger(value)) == Optional::Present) {
        // The second value is written as 0..255 in the text and stored as a fraction: 128 becomes
        // about 0.502.
        record.transValue2 = value / 255.0f;
        read = values.OptionalInteger(record.transMode);
    }
    return read != Optional::Wrong;
}

bool ParseWater(ValueReader& values, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialWater | kMaterialWaterWaves;
    // The defaults are set anew for each water key, so a repeated key doesn't inherit the values
    // of the earlier one.
    record.waterValue1 = 0.06f;
    record.waterValue2 = 0.02f;
    float water[2] = {record.waterValue1, record.waterValue2};
    if (!values.OptionalReals(water, 2))
        return false;
    record.waterValue1 = water[0];
    record.waterValue2 = water[1];
    // A second value of exactly 0 keeps the water but turns its waves off.
    if (water[1] == 0.0f)
        record.flags &= ~kMaterialWaterWaves;
    return true;
}

bool ParseReflect(ValueReader&, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialReflect;
    return true;
}

bool ParseReflectCaster(ValueReader& values, SXFileMaterialExtend& record)
{
    int value = 0;
    if (!values.Integer(value))
        return false;
    // Zero is not the same as leaving the key out: it sets a flag of its own.
    record.flags |= value != 0 ? kMaterialInReflections : kMaterialOutOfReflections;
    return true;
}

bool ParseBump(ValueReader& values, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialBump;
    const char* texture = nullptr;
    // The texture name is required, while the number after it is optional and leaves bumpValue
    // unchanged when absent.
    if (!values.Word(texture))
        return false;
    record.bumpTexture = texture;
    return values.OptionalInteger(record.bumpValue) != ValueReader::Optional::Wrong;
}

bool ParseNormalMap(ValueReader& values, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialNormalMap;
    const char* texture = nullptr;
    if (!values.Word(texture))
        return false;
    record.normalMapTexture = texture;
    return values.OptionalReal(record.normalMapValue) != ValueReader::Optional::Wrong;
}

bool ParseMultiLayer(ValueReader& values, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialMultiLayer;
    const char* texture = nullptr;
    if (!values.Word(texture))
        return false;
    record.secondTexture = texture;
    // Starts from the scales already in the record, so a scale that isn't given keeps its value.
    float scale[2] = {record.secondScaleU, record.secondScaleV};
    const bool read = values.OptionalReals(scale, 2);
    record.secondScaleU = scale[0];
    record.secondScaleV = scale[1];
    return read;
}

bool ParseScroll(ValueReader& values, SXFileMaterialExtend& record)
{
    int mode = 0;
    if (!values.Integer(mode) || static_cast<unsigned>(mode) > 2)
        return false;
    record.scrollMode = mode;
    return values.OptionalReals(record.scrollValues, 3);
}

bool ParseAnime(ValueReader& values, SXFileMaterialExtend& record)
{
    int count = 0;
    float value = 0.0f;
    // The count is checked before it sizes the list, as a negative one would convert to an
    // enormous size. Both values are read before the record changes.
    if (!values.Integer(count) || count < 0 || count > kMaxAnimationFrames || !values.Real(value))
        return false;
    // Replaces any earlier list with empty places for the frames; a count of 0 leaves no frames.
    record.animationFrames.assign(count, nullptr);
    record.animationValue = value;
    return true;
}

// Zero clears the flag instead of leaving it alone, so the text can also switch off a flag that
// was set before.
bool ParseFlagSwitch(ValueReader& values, SXFileMaterialExtend& record, uint32_t flag)
{
    int value = 0;
    if (!values.Integer(value))
        return false;
    SetFlag(record, flag, value != 0);
    return true;
}

bool ParseCaster(ValueReader& values, SXFileMaterialExtend& record)
{
    return ParseFlagSwitch(values, record, kMaterialShadowCaster);
}

bool ParseReceiver(ValueReader& values, SXFileMaterialExtend& record)
{
    return ParseFlagSwitch(values, record, kMaterialShadowReceiver);
}

bool ParseDepthBias(ValueReader& values, SXFileMaterialExtend& record)
{
    // A number out of range is clamped, not refused: 20 ends at 16 and -3 at 0. Only an unreadable
    // value fails.
    float bias = 0.0f;
    if (!values.Real(bias))
        return false;
    // Written so that a NaN ends at 0 too.
    record.depthBias = bias > 16.0f ? 16.0f : (bias > 0.0f ? bias : 0.0f);
    return true;
}

bool ParseTrace(ValueReader& values, SXFileMaterialExtend& record)
{
    // All three switches are required, in this order: 1 0 1 sets the first and third flags and
    // clears the second.
    for (uint32_t flag : {kMaterialTrace1, kMaterialTrace2, kMaterialTrace3}) {
        if (!ParseFlagSwitch(values, record, flag))
            return false;
    }
    return true;
}

bool ParseEffectOnly(ValueReader&, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialEffectOnly;
    return true;
}

bool ParseNormalLight(ValueReader&, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialNormalLight;
    return true;
}

bool ParseFogDisable(ValueReader&, SXFileMaterialExtend& record)
{
    record.flags |= kMaterialFogDisable;
    return true;
}

// Ties a key to its parser and to the message for a bad value. A parser with a null message must
// not return false, because ParseMaterialBlock passes the message on to Fail unchecked.
struct MaterialKey {
    int keyword;
    MaterialParser parse;
    const char* message; // null for keys that take no value
};

// A new key needs only a parser and a row here. The two bump keys share one parser.
const MaterialKey kMaterialKeys[] = {
    {kKeyBlend, ParseBlend, "ブレンドの指定が間違ってます。%s"},
    {kKeyLayer, ParseLayer, "レイヤーの指定が間違ってます。%s"},
    {kKeyZEnable, ParseDepthTest, "Ｚバッファチェックの指定が間違ってます。%s"},
    {kKeyCull, ParseCull, "カリングの指定が間違ってます。%s"},
    {kKeyPoket, ParsePocket, nullptr},
    {kKeyClip, ParseClip, nullptr},
    {kKeyTrans, ParseTrans, "トランスの指定が間違ってます。%s"},
    {kKeyWater, ParseWater, "水面の指定が間違ってます。%s"},
    {kKeyReflect, ParseReflect, nullptr},
    {kKeyReflectCaster, ParseReflectCaster, "特殊な映り込み対象物の指定が間違ってます。%s"},
    {kKeyBump, ParseBump, "バンプの指定が間違ってます。%s"},
    {kKeyBumpMap, ParseBump, "バンプの指定が間違ってます。%s"},
    {kKeyNormalMap, ParseNormalMap, "法線マップの指定が間違ってます。%s"},
    {kKeyMulti, ParseMultiLayer, "マルチレイヤ－の指定が間違ってます。%s"},
    {kKeyScroll, ParseScroll, "スクロールの指定が間違ってます。%s"},
    {kKeyAnime, ParseAnime, "アニメーションの指定が間違ってます。%s"},
    {kKeyCaster, ParseCaster, "キャスターの指定が間違ってます。%s"},
    {kKeyReceiver, ParseReceiver, "レシーバーの指定が間違ってます。%s"},
    {kKeyZBias, ParseDepthBias, "Ｚバイアスの指定が間違ってます。%s"},
    {kKeyTrace, ParseTrace, "トレースの指定が間違ってます。%s"},
    {kKeyEffectOnly, ParseEffectOnly, nullptr},
    {kKeyNormalLight, ParseNormalLight, nullptr},
    {kKeyFogDisable, ParseFogDisable, nullptr},
};

const MaterialKey* FindMaterialKey(int keyword)
{
    for (const MaterialKey& key : kMaterialKeys) {
        if (key.keyword == keyword)
            return &key;
    }
    return nullptr;
}

const char* const kBadKeyMessage = "拡張データの記述が間違ってます。%s";

} // namespace

// Expects a texture or material keyword at each turn of the loop. A null token at the start is an
// empty text and succeeds.
bool CXFileExtend::ParseKeyword(char* token)
{
    for (; token != nullptr; token = NextToken()) {
        const int keyword = FindKeyword(token);
        if (keyword != kKeyTexture && keyword != kKeyMaterial) {
            ReportLoadError(this, kBadKeyMessage, token);
            return false;
        }
        // The record is appended before its name and keys are read, since ParseMaterialBlock
        // writes to the last one.
        m_records.emplace_back(keyword == kKeyTexture ? SXFileMaterialExtend::kTexture
                                                      : SXFileMaterialExtend::kMaterial);
        // The name is taken whatever it is, a keyword too.
        const char* name = NextToken();
        if (name == nullptr) {
            ReportLoadError(this, "名前の指定がありません。");
            return false;
        }
        m_records.back().name = name;
        if (!ParseMaterialBlock(NextToken()))
            return false;
    }
    return true;
}

// Needs at least one record in m_records. A block without keys is valid and keeps the record's
// initial values.
bool CXFileExtend::ParseMaterialBlock(char* token)
{
    ValueReader values(*this);
    for (; token != nullptr; token = NextToken()) {
        const int keyword = FindKeyword(token);
        if (keyword == kKeyTexture || keyword == kKeyMaterial) {
            // The keyword opens the next block, so it is put back for ParseKeyword's loop to read.
            // Without this, the following name would be taken for a block keyword.
            UngetToken();
            return true;
        }
        const MaterialKey* key = FindMaterialKey(keyword);
        if (key == nullptr) {
            ReportLoadError(this, kBadKeyMessage, token);
            return false;
        }
        if (!key->parse(values, m_records.back()))
            return values.Fail(key->message);
    }
    return true;
}

// Kind and name must both match, ignoring case in the name; if a block is repeated, the first in
// the text wins. The result points into m_records and lasts no longer than the record does.
const SXFileMaterialExtend* CXFileExtend::FindMaterialExtend(int kind, const char* name) const
{
    for (const SXFileMaterialExtend& record : m_records) {
        if (record.kind == kind && EqualNoCase(record.name.c_str(), name))
            return &record;
    }
    return nullptr;
}
