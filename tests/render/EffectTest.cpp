/*
 * Checks how an effect joins the registry, is stepped each frame and leaves again. The constructor
 * registers the effect if a registry exists, so an EffectRegistryScope has to be set up first.
 * Each update hands the effect a step, and a false result from Update takes it off its layer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/Effect.h"
#include "core/NotBuilt.h"
#include "tests/support/EffectRegistryScope.h"
#include "tests/support/LogCapture.h"

namespace {

// Records the steps it is given; ends once its time reaches its end.
class StepEffect final : public CEffect {
public:
    StepEffect(int32_t layer, uint32_t updateMask, double end)
        : CEffect(layer, updateMask, 1, 0.0, kRegisterMode), m_end(end)
    {
    }
    bool Update(double step) override
    {
        steps.push_back(step);
        return m_time < m_end;
    }

    std::vector<double> steps;

private:
    double m_end;
};

TEST(EffectTest, WithoutARegistryAnEffectStaysUnregistered)
{
    LogCapture log;
    // Clears the reports already made, so that one from an earlier test cannot keep the message
    // out of this log.
    ForgetNotBuiltReports();
    {
        StepEffect effect(3, 1, 1.0);
        EXPECT_EQ(effect.m_index, -1);
        EXPECT_EQ(effect.m_flags, 0u);
    }
    EXPECT_TRUE(log.Contains("not built yet: EffectRegistry"));
}

TEST(EffectTest, RegistrationStepsAndTheEnd)
{
    EffectRegistryScope registry;
    auto* moving = new StepEffect(3, 1, 0.25);
    auto* masked = new StepEffect(3, 2, 10.0);
    auto* kept = new StepEffect(5, 1, 0.0);
    // This flag leaves the effect alive after it is unregistered, which is why it alone is deleted
    // below.
    kept->m_flags |= kEffectKept;
    EXPECT_EQ(moving->m_index, 0);
    EXPECT_EQ(registry.LiveCount(3), 2);
    const uint32_t savedMask = g_EffectUpdateMask;
    g_EffectUpdateMask = 1;
    for (int frame = 0; frame < 3; ++frame)
        registry.UpdateAllEffects(0.125);
    g_EffectUpdateMask = savedMask;
    // The first update runs with step 0; the effect ends at the update that
    // takes its time to 0.25.
    EXPECT_EQ(registry.LiveCount(3), 1);
    // Its mask 2 shares no bit with the global mask 1, so it is still called each frame but with
    // step 0, and its time stands still.
    EXPECT_EQ(masked->steps, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(registry.LiveCount(5), 0);
    EXPECT_EQ(kept->m_flags & kEffectRegistered, 0u);
    // Its end is 0, so the first update already returns false and no second one may follow.
    EXPECT_EQ(kept->steps.size(), 1u);
    delete kept;
}

} // namespace
