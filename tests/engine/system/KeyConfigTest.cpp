/*
 * Looks up key and pad bindings against a registry kept in a temporary file. Tables are stored as
 * binary values under "custom": the keys' under a fixed name, a pad's under the text of the GUID
 * its query reports. A table once loaded stays in a global, so the fixture puts both globals and
 * the pad query back before each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/system/KeyConfig.h"
#include "engine/system/Registry.h"
#include "tests/support/platform/TempFolder.h"

namespace {

const GUID kPadGuid = {0x0000000A, 0xBEEF, 0x0C, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
bool g_padAnswers = true;

// The GUID is filled in even when the answer is false, so the caller has to go by the return
// value.
bool FakePad(GUID* out)
{
    *out = kPadGuid;
    return g_padAnswers;
}

// Lays the codes out as little-endian 32-bit numbers, so -7 becomes F9 FF FF FF. A smaller size
// stores a truncated table.
void StoreTable(const char* name, const int32_t (&codes)[kActionCount], DWORD size = kActionCount * 4)
{
    BYTE bytes[kActionCount * 4];
    for (int i = 0; i < kActionCount; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<BYTE>(static_cast<uint32_t>(codes[i]) >> (8 * b));
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ(RegWriteValue("custom", name, REG_BINARY, bytes, size), 1);
}

class KeyConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt")));
        g_KeyBindings = kDefaultKeyBindings;
        g_PadBindings = kDefaultPadBindings;
        g_padAnswers = true;
        SetPadGuidQuery(nullptr);
    }
    void TearDown() override
    {
        SetPadGuidQuery(nullptr);
        RegistryUseFile("");
    }

    TempFolder m_folder;
};

// No entry equals the key default at its position, so a stored table can't be mistaken for the
// defaults; -7 shows that the sign survives.
const int32_t kStored[kActionCount] = {0x11, 0x1F, 0x1E, 0x20, 0x1C, 0x01, 0x2A, 0x1D, 0x0F, 0x3B, 0x3C, -7};

TEST_F(KeyConfig, KeysFallBackToTheDefaultsUntilAStoredTableAppears)
{
    const int defaults[kActionCount] = {0xC8, 0xD0, 0xCB, 0xCD, 0x2C, 0x2D, 0x2E, 0x2F, 0x39, 0, 0, 0};
    for (int action = 0; action < kActionCount; ++action)
        EXPECT_EQ(GetKeyBinding(action), defaults[action]) << action;

    // The lookups above found nothing and must not have marked the table as loaded, or this one
    // would go unseen.
    StoreTable("KeyCustom", kStored);
    for (int action = 0; action < kActionCount; ++action)
        EXPECT_EQ(GetKeyBinding(action), kStored[action]) << action;

    // Once loaded, the table is not read again.
    ASSERT_EQ(RegRemoveValue("custom", "KeyCustom"), 1);
    EXPECT_EQ(GetKeyBinding(0), kStored[0]);
}

TEST_F(KeyConfig, AStoredTableOfTheWrongLengthCountsAsAbsent)
{
    // 40 bytes hold ten codes. The table is refused whole, so action 0 stays 0xC8 instead of
    // becoming 0x11.
    StoreTable("KeyCustom", kStored, 40);
    EXPECT_EQ(GetKeyBinding(0), 0xC8);
    EXPECT_EQ(GetKeyBinding(11), 0);
    EXPECT_EQ(g_KeyBindings.loaded, 0);
}

TEST_F(KeyConfig, ActionsOutsideTheTableHaveNoBinding)
{
    SetPadGuidQuery(FakePad);
    for (int action : {-1, kActionCount, 1000}) {
        EXPECT_EQ(GetKeyBinding(action), 0) << action;
        // Pads answer -1 because 0 is a real pad binding, the default of action 4.
        EXPECT_EQ(GetPadBinding(action), -1) << action;
    }
}

TEST_F(KeyConfig, WithoutAPadTheTableStandsAsItIs)
{
    // The table is there, but with no query set nothing supplies the name to find it by.
    StoreTable(GuidToText(kPadGuid).c_str(), kStored);
    const int defaults[kActionCount] = {-1, -1, -1, -1, 0, 1, 2, 3, 4, -1, -1, 9};
    for (int action = 0; action < kActionCount; ++action)
        EXPECT_EQ(GetPadBinding(action), defaults[action]) << action;
    EXPECT_EQ(g_PadBindings.loaded, 0);
}

TEST_F(KeyConfig, PadTablesAreNamedByThePadsGuidAndRetriedUntilFound)
{
    SetPadGuidQuery(FakePad);
    EXPECT_EQ(GetPadBinding(4), 0);
    EXPECT_EQ(GetPadBinding(11), 9);
    EXPECT_EQ(g_PadBindings.loaded, 0);

    // Spelled out instead of built with GuidToText, so the stored name's format is fixed here too.
    StoreTable("{0000000A-BEEF-000C-0123-456789ABCDEF}", kStored);
    for (int action = 0; action < kActionCount; ++action)
        EXPECT_EQ(GetPadBinding(action), kStored[action]) << action;
    EXPECT_EQ(g_PadBindings.loaded, 1);
}

// A failed query settles the matter with loaded at 1, whereas a missing table leaves it at 0 and
// is looked for again.
TEST_F(KeyConfig, APadThatCannotTellItsGuidKeepsTheDefaults)
{
    g_padAnswers = false;
    SetPadGuidQuery(FakePad);
    EXPECT_EQ(GetPadBinding(5), 1);
    EXPECT_EQ(g_PadBindings.loaded, 1);
}

TEST(GuidText, IsUpperCaseWithEveryDigit)
{
    EXPECT_EQ(GuidToText(kPadGuid), "{0000000A-BEEF-000C-0123-456789ABCDEF}");
    EXPECT_EQ(GuidToText(GUID{}), "{00000000-0000-0000-0000-000000000000}");
}

} // namespace
