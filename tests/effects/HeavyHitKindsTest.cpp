/*
 * Launches numbered effect kinds through CreateDelayEffect with no delay, lets one update of step
 * 0 turn each into its real effect, and then reads the registry to see what came out. The first
 * test compares the class of the first matching effect and the cues played. The second reads the
 * position, direction, radius and colour fields of the effects made. Both use a position and a
 * target that differ only in z, so a result shows which of the two it was built from.
 */
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/Registry.h"
#include "effects/battle/CriticalHit.h"
#include "effects/battle/Crush.h"
#include "effects/battle/Explode.h"
#include "effects/battle/StormHit.h"
#include "effects/battle/UpperHit.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

using HeavyHitKindsTest = HeavyHitFixture;

// The type names of the live effects of layers 0 and 16 other than
// delayed effects.
std::vector<std::string> LiveEmitters()
{
    std::vector<std::string> names;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        const CEffect* effect = g_EffectRegistry.m_slots[i];
        // A delayed effect met in these layers is passed over, otherwise it could be taken for the
        // effect it launches.
        if (effect != nullptr && (effect->m_layer == 0 || effect->m_layer == 16) &&
            dynamic_cast<const CDelayEffect*>(effect) == nullptr)
            names.push_back(typeid(*effect).name());
    }
    return names;
}

template <class Effect>
std::string Named()
{
    // typeid of a live object above gives its most derived class, so the two names match only when
    // the classes are exactly the same.
    return typeid(Effect).name();
}

TEST_F(HeavyHitKindsTest, EachKindMakesItsEffectWhereItsRowPlacesIt)
{
    const float position[3] = {10.0f, 0.0f, 5.0f};
    const float target[3] = {10.0f, 0.0f, 15.0f};
    const struct {
        int kind;
        std::string effect;
        std::vector<std::string> sounds;
    } kCases[] = {
        {13, Named<efEffect::CDownHitEx>(), {"ef073", "ef060", "ef061", "ef803", "ef078b"}},
        {14, Named<efEffect::CUpperHitEx>(), {"ef073", "ef060", "ef061", "ef803", "ef064", "ef077"}},
        {22, Named<efEffect::CImpact>(), {"sb022", "ef073", "ef044"}},
        {24, Named<efEffect::CStormHit>(), {"ef060", "ef061", "ef810", "ef933", "ef077"}},
        {821, Named<efEffect::CCrush>(), {"ef073", "ef060"}},
        {870, Named<efEffect::CCriticalHit>(), {"sb021", "sb023", "ef073"}},
        {6010, Named<efEffect::CExplode>(), {"ef060", "ef061"}},
        {6015, Named<efEffect::CExplode>(), {"ef060", "ef061"}},
        {8101, Named<efEffect::CExplode>(), {"ef060", "ef061"}},
        {8110, Named<efEffect::CExplode>(), {"ef060", "ef061"}},
        {13006, Named<efEffect::CCriticalHit>(), {"ef933"}},
        {13007, Named<efEffect::CCriticalHit>(), {"sb023", "sb024"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(CreateDelayEffect(c.kind, position, 1.0f, 0.0, target, 0.0));
        UpdateAllEffects(0.0);
        const std::vector<std::string> live = LiveEmitters();
        ASSERT_FALSE(live.empty());
        // Only the first emitter in slot order is compared; a kind may have others live beside it.
        EXPECT_EQ(live.front(), c.effect);
        EXPECT_EQ(TakeSounds(), c.sounds);
        // Without this the next row would find this row's effect at the front of the list.
        ClearAllEffects();
    }
}

TEST_F(HeavyHitKindsTest, TheKindsPlaceTheirHits)
{
    const float position[3] = {10.0f, 0.0f, 5.0f};
    const float target[3] = {10.0f, 0.0f, 15.0f};
    // The null pointer argument only carries the class to search for; its value is not read. The
    // result is the first live effect of that class in slot order, or null.
    const auto first = [](auto* none) {
        using Effect = std::remove_pointer_t<decltype(none)>;
        for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
            if (auto* effect = dynamic_cast<Effect*>(g_EffectRegistry.m_slots[i]))
                return effect;
        }
        return static_cast<Effect*>(nullptr);
    };
    // The five kinds can be live together because each is looked up by a different class
    // afterwards.
    CreateDelayEffect(13, position, 1.0f, 0.0, target, 0.0);
    CreateDelayEffect(22, position, 1.0f, 0.0, target, 0.0);
    CreateDelayEffect(24, position, 1.0f, 0.0, target, 0.0);
    CreateDelayEffect(821, position, 1.0f, 0.0, target, 0.0);
    CreateDelayEffect(6014, position, 1.0f, 0.0, target, 0.0);
    UpdateAllEffects(0.0);
    const efEffect::CDownHitEx* down = first(static_cast<efEffect::CDownHitEx*>(nullptr));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->m_position, D3DXVECTOR3(10.0f, 1.0f, 15.0f)) << "the target, raised";
    const efEffect::CImpact* impact = first(static_cast<efEffect::CImpact*>(nullptr));
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(impact->m_position, D3DXVECTOR3(10.0f, 3.0f, 5.0f));
    // Target minus position is (0, 0, 10), which has unit length as (0, 0, 1). The impact itself
    // sits 3 units up, yet its direction stays level.
    EXPECT_EQ(impact->m_direction, D3DXVECTOR3(0.0f, 0.0f, 1.0f)) << "towards the target, unit";
    const efEffect::CStormHit* storm = first(static_cast<efEffect::CStormHit*>(nullptr));
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(storm->m_position, D3DXVECTOR3(10.0f, 0.0f, 15.0f));
    const efEffect::CCrush* crush = first(static_cast<efEffect::CCrush*>(nullptr));
    ASSERT_NE(crush, nullptr);
    EXPECT_EQ(crush->m_position, D3DXVECTOR3(10.0f, -1.0f, 5.0f)) << "one unit below";
    const efEffect::CExplode* explosion = first(static_cast<efEffect::CExplode*>(nullptr));
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->m_endRadius, 13.0f);
    EXPECT_EQ(explosion->m_color, 0xC85032u);
}

} // namespace
