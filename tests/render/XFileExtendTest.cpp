/*
 * Feeds short texts of @ keywords to CXFileExtend and checks the material records or the error
 * line that result. An @texture or @material key opens a block and the keys after it fill that
 * block's record, so the accepted cases are all placed behind one @texture line. Rejected cases
 * must stop at the first error with a single message. The last tests look records up by kind and
 * name through FindMaterialExtend.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/XFileExtend.h"

namespace {

// Collects error lines in memory, so a test can count them and compare their exact text.
class TestXFileExtend : public CXFileExtend {
public:
    void ReportError(const char* line) override { errors.push_back(line); }
    std::vector<std::string> errors;
};

struct MaterialCase {
    const char* name;
    std::string keys; // inside one "@texture t.png" block
    std::function<void(const SXFileMaterialExtend&)> check;
};

const MaterialCase kAcceptedCases[] = {
    {"defaults", "",
     [](const SXFileMaterialExtend& r) {
         // The bits 0x3000 belong to the caster and receiver switches, which are on unless a key
         // turns them off; the case with both off is left with 0x1. That low bit gives way when a
         // pass key such as @trans sets its own, as in 0x3008.
         EXPECT_EQ(r.flags, 0x3001u);
         EXPECT_EQ(r.depthTest, 0x7FFFFFFF);
         EXPECT_EQ(r.cullMode, 0x7FFFFFFF);
         EXPECT_EQ(r.blend, kBlendCopy);
     }},
    {"blend words ignore case", "@blend ADD", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.blend, 2); }},
    {"blend none", "@blend none", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.blend, 10); }},
    {"layer 15", "@layer 15", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.layer, 15); }},
    {"depth bias above the range", "@zbias 20", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.depthBias, 16.0f); }},
    {"depth bias below the range", "@zbias -3", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.depthBias, 0.0f); }},
    {"still water", "@water 0.1 0",
     [](const SXFileMaterialExtend& r) {
         EXPECT_TRUE(r.flags & kMaterialWater);
         // The second value of 0 turns the waves off; a bare @water has them on.
         EXPECT_FALSE(r.flags & kMaterialWaterWaves);
         EXPECT_EQ(r.waterValue1, 0.1f);
     }},
    {"water with waves", "@water", [](const SXFileMaterialExtend& r) { EXPECT_TRUE(r.flags & kMaterialWaterWaves); }},
    {"trans with values", "@trans 2.5 51 1",
     [](const SXFileMaterialExtend& r) {
         EXPECT_EQ(r.transValue1, 2.5f);
         // The text gives this value on a scale of 255: 51 / 255 = 0.2. The comparison allows for
         // rounding in the division.
         EXPECT_FLOAT_EQ(r.transValue2, 0.2f);
         EXPECT_EQ(r.transMode, 1);
         EXPECT_EQ(r.flags, 0x3008u);
     }},
    {"pass keys keep each other's bits", "@poket @clip",
     [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.flags, 0x3006u); }},
    {"cull both ways", "@cull cw_ccw", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.cullMode, 12); }},
    {"depth test by w", "@zenable usew", [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.depthTest, 2); }},
    {"animation without frames", "@anime 0 0.5",
     [](const SXFileMaterialExtend& r) {
         // A count of 0 is valid and leaves the list empty, but the value after it is still read.
         // Counts up to 1024 are accepted, while -1 and 1025 are among the rejected cases.
         EXPECT_TRUE(r.animationFrames.empty());
         EXPECT_EQ(r.animationValue, 0.5f);
     }},
    {"animation of 1024 frames", "@anime 1024 1",
     [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.animationFrames.size(), 1024u); }},
    {"caster and receiver off", "@caster 0 @receiver 0",
     [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.flags, 0x1u); }},
    {"trace switches as read", "@trace 1 0 1",
     [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.flags & 0xE0000u, 0xA0000u); }},
    {"bump with a value", "@bumpmap b.png 128",
     [](const SXFileMaterialExtend& r) {
         EXPECT_EQ(r.bumpTexture, "b.png");
         EXPECT_EQ(r.bumpValue, 128);
         EXPECT_TRUE(r.flags & kMaterialBump);
     }},
    {"second layer scales", "@multi m.png 2 3",
     [](const SXFileMaterialExtend& r) {
         EXPECT_EQ(r.secondScaleU, 2.0f);
         EXPECT_EQ(r.secondScaleV, 3.0f);
     }},
    {"scroll mode and values", "@scroll 2 0.5 .25",
     [](const SXFileMaterialExtend& r) {
         EXPECT_EQ(r.scrollMode, 2);
         // The text has ".25", so a number without a leading digit must be read too.
         EXPECT_EQ(r.scrollValues[1], 0.25f);
     }},
    {"reflection switches", "@reflect @reflect_caster 0",
     [](const SXFileMaterialExtend& r) { EXPECT_EQ(r.flags & 0x620u, 0x420u); }},
};

class MaterialAcceptedTest : public testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialAcceptedTest, StoresTheValues)
{
    TestXFileExtend loader;
    // The block has to be opened first, because a key such as @blend with no block before it is an
    // error.
    const std::string text = "@texture t.png\n" + GetParam().keys;
    EXPECT_TRUE(loader.ParseText(text.data(), text.size()));
    // errors[0] is evaluated only when the check fails, which is when the list has an entry.
    EXPECT_TRUE(loader.errors.empty()) << loader.errors[0];
    ASSERT_EQ(loader.Records().size(), 1u);
    GetParam().check(loader.Records()[0]);
}

INSTANTIATE_TEST_SUITE_P(Keys, MaterialAcceptedTest, testing::ValuesIn(kAcceptedCases));

struct RejectedCase {
    std::string text;
    const char* message; // CP932, as logged
};

// Limits are tested just past their ends: layer 15 is accepted above, 16 and -1 are refused here.
// This differs from @zbias, which pulls values into 0 to 16 without an error. Where the text ends
// too early, as after "@anime 2", the message shows null for the missing token. A key standing
// where a name is due, as in "@multi @layer 1", is reported itself.
const RejectedCase kRejectedCases[] = {
    {"@blend add", "拡張データの記述が間違ってます。@blend"},
    {"@texture", "名前の指定がありません。"},
    {"@texture a @layer 16", "レイヤーの指定が間違ってます。16"},
    {"@texture a @layer -1", "レイヤーの指定が間違ってます。-1"},
    {"@texture a @fog 1 2 3 4 5", "拡張データの記述が間違ってます。@fog"},
    {"@texture a @anime -1 0.5", "アニメーションの指定が間違ってます。-1"},
    {"@texture a @anime 1025 0.5", "アニメーションの指定が間違ってます。1025"},
    {"@texture a @anime 2", "アニメーションの指定が間違ってます。null"},
    {"@texture a @blend glow", "ブレンドの指定が間違ってます。glow"},
    {"@texture a @scroll 3", "スクロールの指定が間違ってます。3"},
    {"@texture a @trans x", "トランスの指定が間違ってます。x"},
    {"@texture a @multi @layer 1", "マルチレイヤ－の指定が間違ってます。@layer"},
    {"@material m 12", "拡張データの記述が間違ってます。12"},
};

class MaterialRejectedTest : public testing::TestWithParam<RejectedCase> {};

TEST_P(MaterialRejectedTest, LogsTheKeysMessage)
{
    TestXFileExtend loader;
    EXPECT_FALSE(loader.ParseText(GetParam().text.data(), GetParam().text.size()));
    ASSERT_EQ(loader.errors.size(), 1u);
    const std::string& line = loader.errors[0];
    const std::string message = GetParam().message;
    // Must hold before the subtraction below, which would wrap round for a line shorter than the
    // message.
    ASSERT_GE(line.size(), message.size());
    EXPECT_EQ(line.substr(line.size() - message.size()), message) << line;
    EXPECT_EQ(line.rfind("CXFileExtend: error: file(*): line(1): ", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Keys, MaterialRejectedTest, testing::ValuesIn(kRejectedCases));

TEST(XFileExtendTest, TransBeforeTheNextBlockKeepsItsDefaults)
{
    TestXFileExtend loader;
    // The optional values of @trans are missing and the next word is a key. It must take its
    // defaults of 4.0 and 0.4 without swallowing @material, or block b would be lost.
    const std::string text = "@texture a.png @trans\n@material b @blend add";
    ASSERT_TRUE(loader.ParseText(text.data(), text.size()));
    // The file has "a.png", so this lookup also shows that names are compared without regard to
    // case.
    const SXFileMaterialExtend* a = loader.FindMaterialExtend(SXFileMaterialExtend::kTexture, "A.PNG");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transValue1, 4.0f);
    EXPECT_EQ(a->transValue2, 0.4f);
    EXPECT_EQ(a->flags, 0x3008u);
    const SXFileMaterialExtend* b = loader.FindMaterialExtend(SXFileMaterialExtend::kMaterial, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->blend, kBlendAdd);
    EXPECT_EQ(loader.FindMaterialExtend(SXFileMaterialExtend::kTexture, "b"), nullptr) << "kinds differ";
}

TEST(XFileExtendTest, FirstOfTwoBlocksWithOneNameIsFound)
{
    TestXFileExtend loader;
    // The names differ only in case and so count as equal. Both blocks parse without an error, and
    // the lookup returns the earlier one, with layer 1.
    const std::string text = "@material m @layer 1\n@material M @layer 2\n";
    ASSERT_TRUE(loader.ParseText(text.data(), text.size()));
    EXPECT_EQ(loader.FindMaterialExtend(SXFileMaterialExtend::kMaterial, "m")->layer, 1);
}

} // namespace
