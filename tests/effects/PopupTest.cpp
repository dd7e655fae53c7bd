/*
 * Spawns number and word popups, lets them emit during a single zero-length update and checks the
 * billboards that come out. Emit gathers the billboards of one vertex manager after that update,
 * and DigitOf turns a texture rectangle back into a digit so that whole numbers can be compared.
 * The effect camera is a global whose distance changes the popups' size, so the fixture sets it
 * for each test and puts the saved copy back.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "effects/Popup.h"
#include "render/EffectCamera.h"
#include "tests/effects/EffectsFixture.h"

namespace {

class PopupTest : public EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        m_saved = *g_EffectCamera;
        g_EffectCamera->forward = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        g_EffectCamera->distance = 40.0f;
    }
    void TearDown() override
    {
        *g_EffectCamera = m_saved;
        EffectsFixture::TearDown();
    }

    // The popup's billboards in slot order, after its one update.
    std::vector<const CBillboard*> Emit(efEffect::CPopup* popup)
    {
        // Tested before the update, because the popup ends in it and the pointer must not be used
        // afterwards.
        EXPECT_NE(popup, nullptr);
        UpdateAllEffects(0.0);
        std::vector<const CBillboard*> billboards;
        if (const CVertexMgr* batcher = g_VertexMgrTable[5])
            for (int i = 0; i < batcher->m_pool.Count(); ++i)
                if (const CBillboard* billboard = batcher->m_pool[i])
                    billboards.push_back(billboard);
        return billboards;
    }
    // The digit a billboard shows, read from its texture rectangle.
    static int DigitOf(const CBillboard* billboard)
    {
        // Digits start at texel 184 and lie 20 texels apart in a texture 512 wide; the added 0.5
        // rounds before the cast cuts off. A u0 of 224 / 512 gives (224 - 184) / 20 = 2, so the
        // digit 2.
        return static_cast<int>((billboard->m_initial.billboard.texture.u0 * 512.0f - 184.0f) / 20.0f + 0.5f);
    }
    // Left to right along the screen's x.
    static std::vector<int> DigitsLeftToRight(std::vector<const CBillboard*> billboards)
    {
        std::sort(billboards.begin(), billboards.end(), [](const CBillboard* a, const CBillboard* b) {
            return a->m_initial.billboard.position.x < b->m_initial.billboard.position.x;
        });
        std::vector<int> digits;
        for (const CBillboard* billboard : billboards)
            digits.push_back(DigitOf(billboard));
        return digits;
    }

private:
    EffectCamera m_saved;
};

TEST_F(PopupTest, NumbersReadLeftToRightWithoutTheirSign)
{
    struct Case {
        int32_t value;
        std::vector<int> digits;
    };
    const Case cases[] = {
        {-123, {1, 2, 3}},
        {0, {0}},
        // Its magnitude has no positive int: taken as unsigned.
        {INT_MIN, {2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
        {INT_MAX, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
    };
    for (const Case& c : cases) {
        // Emit returns every billboard the manager holds, so without this the digits of the
        // previous case would be mixed in.
        ClearAllEffects();
        EXPECT_EQ(DigitsLeftToRight(Emit(SpawnNumberPopup(D3DXVECTOR3(0.0f, 0.0f, 0.0f), c.value, 2))), c.digits)
            << c.value;
        EXPECT_EQ(g_EffectLayerCounts[16], 0) << "the popup ends after its update";
    }
}

TEST_F(PopupTest, StylesPickTheirRowAndFarCamerasGrowTheDigits)
{
    std::vector<const CBillboard*> digits = Emit(SpawnNumberPopup(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 7, 6));
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_FLOAT_EQ(digits[0]->m_initial.billboard.texture.v0 * 512.0f, 328.0f);
    EXPECT_FLOAT_EQ(digits[0]->m_initial.billboard.halfWidth, 0.6f);

    ClearAllEffects();
    g_EffectCamera->distance = 160.0f;
    digits = Emit(SpawnNumberPopup(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 7, 2));
    ASSERT_EQ(digits.size(), 1u);
    // Four times the distance of SetUp, 160 against 40, doubles the size: 1.2 against the 0.6 seen
    // for style 6 above.
    EXPECT_FLOAT_EQ(digits[0]->m_initial.billboard.halfWidth, 1.2f);
    EXPECT_FLOAT_EQ(digits[0]->m_initial.billboard.halfHeight, 1.8f);
    EXPECT_FLOAT_EQ(digits[0]->m_positionTrack.first[1], 3.0f) << "rises twice as far";
    EXPECT_EQ(digits[0]->m_depthTest, 0);
}

TEST_F(PopupTest, WordsAreOnePicture)
{
    const std::vector<const CBillboard*> miss = Emit(SpawnMissPopup(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    ASSERT_EQ(miss.size(), 1u);
    EXPECT_EQ(miss[0]->m_initial.billboard.halfWidth, 3.0f);
    EXPECT_EQ(miss[0]->m_lifetime, 1.0);
}

} // namespace
