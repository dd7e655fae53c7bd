/*
 * Steps lights and screen fades through the registry and checks their strength at chosen moments.
 * A light and its controller both count in layer 16, so that count falling to 1 and then 0 shows
 * which of them has ended.
 */
#include <cmath>

#include "effects/DelayEffect.h"
#include "effects/EffectLight.h"
#include "effects/ScreenFade.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using LightAndFadeTest = EffectsFixture;

const float kPosition[3] = {0.0f, 1.0f, 0.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

TEST_F(LightAndFadeTest, ALightSwitchedOffMidFadeInFadesFromWhereItWas)
{
    // Fade-in 1 s, fade-out 1 s, switched off once the light reached 0.4.
    efEffect::CAutoLight* control = SpawnAutoLight(1.0, 0.0, 1.0, kPosition, kWhite, 10.0f, LinearEase);
    ASSERT_NE(control, nullptr);
    efEffect::CLight* light = control->m_light;
    // Lies between the passes that reach 0.4 and 0.5, so the fifth pass is the one that sees it.
    control->m_switchOffTime = 0.45;
    UpdateAllEffects(0.0);
    for (int i = 0; i < 4; ++i)
        UpdateAllEffects(0.1);
    EXPECT_FLOAT_EQ(light->m_intensity, 0.4f);
    UpdateAllEffects(0.1);
    EXPECT_EQ(g_EffectLayerCounts[16], 1) << "the controller ended";
    // The fade-out began at 0.6 s of its 1 s, and this pass moved it on by 0.1.
    EXPECT_NEAR(light->m_time, 0.7, 1e-6);
    EXPECT_NEAR(light->m_intensity, 0.3f, 1e-6);
    UpdateAllEffects(0.3);
    EXPECT_NEAR(light->m_intensity, 0.0f, 1e-6);
    UpdateAllEffects(0.1);
    EXPECT_EQ(g_EffectLayerCounts[16], 0) << "the light ends after its fade-out";
}

// The fill colour once the registry has brought the fade to `time`.
D3DCOLOR FillAt(efEffect::CScreenFade* fade, double time)
{
    // The step is the time still missing, so calls on one fade must go forward in time.
    UpdateAllEffects(time - fade->m_time);
    return fade->FillColor();
}

TEST_F(LightAndFadeTest, TheWhiteFlashPeaksAtATenthOfASecond)
{
    const float at[3] = {};
    ASSERT_TRUE(CreateDelayEffect(7090, at, 1.0f, 0.0, nullptr, 0.0));
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.0); // the fade's own first update
    // The search below casts without a check, relying on the fade being the one effect in this
    // layer.
    ASSERT_EQ(g_EffectLayerCounts[5], 1);
    efEffect::CScreenFade* fade = nullptr;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
        if (CEffect* effect = g_EffectRegistry.m_slots[i]; effect != nullptr && effect->m_layer == 5)
            fade = static_cast<efEffect::CScreenFade*>(effect);
    ASSERT_NE(fade, nullptr);
    // Halfway up, 127.5 is cut down to 127.
    EXPECT_EQ(FillAt(fade, 0.05) >> 24, 127u);
    EXPECT_EQ(FillAt(fade, 0.1) >> 24, 255u);
    const D3DCOLOR late = FillAt(fade, 0.55);
    EXPECT_EQ(late >> 24, 127u);
    EXPECT_EQ(late & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(LightAndFadeTest, ADarkeningFadeWithoutAlphaLeavesThePicture)
{
    efEffect::CScreenFade* fade = SpawnScreenFade(1.0, 0.1, 0.1, 0x00FF8040, kFadeDarkening);
    ASSERT_NE(fade, nullptr);
    UpdateAllEffects(0.0);
    // The whole value is compared, so none of the FF8040 given at the spawn may show through.
    EXPECT_EQ(FillAt(fade, 0.5), 0u) << "black with alpha 0";
}

} // namespace
