/*
 * Draws a 3 x 3 room on a recording device and checks which range markers and how dark a hole each
 * pass produces. The tests add markers or set holeFade, call Draw with a hook and pass flags, then
 * read the recorded vertices and device states. Records pile up from call to call, so they are
 * cleared before a Draw whose output is compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ScreenLayout.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "render/field/FieldRenderFlags.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/render/RecordingApplication.h"

namespace {

// The floor scene's passes on the recording device: what each pass draws of
// the range markers and the hole, and the states it gives back.
class BattleFieldDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_ScreenScale = 1.0;
        g_ScreenRect = {0, 0, 800, 600};
        m_field = new CBattleField;
        ASSERT_TRUE(m_field->CreateSingleRoomMap("room", 3, 3, TilesFromRows({"...", "...", "..."})));
    }
    void TearDown() override
    {
        delete m_field;
        g_ScreenScale = m_savedScale;
        g_ScreenRect = m_savedRect;
    }

    // The colour of the first vertex of each draw.
    std::vector<D3DCOLOR> DrawnColours() const
    {
        std::vector<D3DCOLOR> colours;
        for (const RecordingDevice::Draw& draw : m_app.device.draws) {
            D3DCOLOR colour = 0;
            // Floor quads: position and normal, then the colour; screen quads: x, y, z, rhw.
            const size_t at = draw.fvf == (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) ? 16 : 24;
            // A floor vertex has six floats of 4 bytes before its colour, hence 24. A draw too
            // short to hold a colour is listed as 0, so the list keeps one entry per draw and its
            // length can be compared as well.
            if (draw.vertices.size() >= at + 4)
                std::memcpy(&colour, &draw.vertices[at], 4);
            colours.push_back(colour);
        }
        return colours;
    }

    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_app.device.GetRenderState(state, &value);
        return value;
    }

    RecordingApplication m_app;
    // These initialisers run when the fixture is constructed, before SetUp overwrites the globals,
    // so TearDown can put the former values back.
    const double m_savedScale = g_ScreenScale;
    const RECT m_savedRect = g_ScreenRect;
    CBattleField* m_field = nullptr;
};

TEST_F(BattleFieldDrawTest, EachPassDrawsItsShareOfTheRangeMarkers)
{
    m_field->AddRangeTile(0, 0, 1.0f, 0xFF000000, 0.0f);  // plain
    m_field->AddRangeTile(1, 0, -1.0f, 0xFF000000, 0.0f); // plain, second picture
    m_field->AddRangeTile(2, 0, -1.0f, 0xFF20C040, 0.0f); // coloured, second picture
    m_field->AddRangeTile(2, 1, 1.0f, 0xFF20C040, 0.0f);  // coloured
    // The opaque pass draws all four markers in the order they were added, the sub pass the two
    // plain ones. At the scene's end one coloured marker appears with its alpha lowered:
    // 0xFF20C040 becomes 0x6020C040.
    const struct {
        int pass;
        std::vector<D3DCOLOR> colours;
    } kPasses[] = {
        {kHookOpaque, {0xFF000000, 0xFF000000, 0xFF20C040, 0xFF20C040}},
        {kHookSub, {0xFF000000, 0xFF000000}},
        {kHookSceneEnd, {0x6020C040}},
        {kHookAlpha, {}},
        {kHookPassStart, {}},
    };
    // The HUD is switched off so that its draws do not mix with those of the markers.
    m_field->showHud = false;
    for (const auto& pass : kPasses) {
        SCOPED_TRACE(pass.pass);
        m_app.device.draws.clear();
        // Fog is on before each pass, so a pass that turns it off for its own draws must turn it
        // on again.
        m_app.device.SetRenderState(D3DRS_FOGENABLE, TRUE);
        EXPECT_EQ(m_field->Draw(pass.pass, kPassMain), 1);
        EXPECT_EQ(DrawnColours(), pass.colours);
        EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
    }
}

TEST_F(BattleFieldDrawTest, ShadowPassesDrawNothing)
{
    // A marker and a half-seen hole are both present, so there is something to draw; it is the
    // shadow flags that must keep the passes empty, down to the state changes.
    m_field->AddRangeTile(0, 0, 1.0f, 0xFF000000, 0.0f);
    m_field->holeFade = 0.25;
    for (uint32_t flags : {static_cast<uint32_t>(kPassCaster), static_cast<uint32_t>(kPassReceiver)}) {
        for (int pass : {kHookOpaque, kHookSub, kHookSceneEnd}) {
            m_app.device.changes.clear();
            EXPECT_EQ(m_field->Draw(pass, flags), 1);
            EXPECT_TRUE(m_app.device.draws.empty());
            EXPECT_TRUE(m_app.device.changes.empty());
        }
    }
}

TEST_F(BattleFieldDrawTest, TheHoleDarkensUpToAlpha96WithClampedAddressing)
{
    // Alpha grows in proportion to the fade, up to 96 at 0.25. A fade of 0.1 gives 0.1 / 0.25 * 96
    // = 38.4, cut to 38 or 0x26.
    const struct {
        double fade;
        D3DCOLOR colour;
    } kCases[] = {{0.1, 0x26000000}, {0.25, 0x60000000}, {0.0, 0}};
    for (const auto& c : kCases) {
        m_app.device.draws.clear();
        m_field->holeFade = c.fade;
        // Wrapping is set beforehand so that the check after the draw shows it was given back.
        m_app.device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        m_field->Draw(kHookSceneEnd, kPassMain);
        if (c.fade == 0.0) {
            EXPECT_TRUE(m_app.device.draws.empty());
            continue;
        }
        EXPECT_EQ(DrawnColours(), std::vector<D3DCOLOR>{c.colour}) << c.fade;
        DWORD address = 0;
        m_app.device.GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
        EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_WRAP));
    }
}

} // namespace
