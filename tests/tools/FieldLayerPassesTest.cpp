#include <gtest/gtest.h>

#include <map>

#include "effects/Registry.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/EffectRegistryScope.h"
#include "tools/effectview/FieldLayerPasses.h"

namespace {

struct DrawStates {
    DWORD depthTest, depthWrite, alphaTest, sourceBlend, destinationBlend;
};

// Notes the device states it is drawn under.
class StateProbe final : public CEffect {
public:
    StateProbe(int32_t layer, RecordingDevice* device, std::map<int, DrawStates>* seen)
        : CEffect(layer, 1, 1, 0.0, kRegisterMode), m_device(device), m_seen(seen)
    {
    }
    bool Update(double) override { return true; }
    bool Draw() override
    {
        (*m_seen)[m_layer] = {m_device->RenderState(D3DRS_ZENABLE), m_device->RenderState(D3DRS_ZWRITEENABLE),
                              m_device->RenderState(D3DRS_ALPHATESTENABLE), m_device->RenderState(D3DRS_SRCBLEND),
                              m_device->RenderState(D3DRS_DESTBLEND)};
        return true;
    }

private:
    RecordingDevice* m_device;
    std::map<int, DrawStates>* m_seen;
};

// Clear texels of a quad drawn after the opaque pass must not write depth,
// or they cut the later particles behind them out of the picture.
TEST(FieldLayerPassesTest, EachLayerIsDrawnUnderItsFloorPassStates)
{
    RecordingApplication recording;
    EffectRegistryScope registry;
    std::map<int, DrawStates> seen;
    for (int layer : {0, 1, 2, 3, 5})
        new StateProbe(layer, &recording.device, &seen);
    registry.UpdateAllEffects(0.0);
    recording.device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

    DrawEffectLayersAsOnAFloor();

    const std::map<int, DrawStates> expected = {
        {0, {TRUE, TRUE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}},
        {3, {TRUE, FALSE, FALSE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}},
        {1, {TRUE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}},
        {2, {TRUE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE}},
        {5, {FALSE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}},
    };
    for (const auto& [layer, states] : expected) {
        ASSERT_TRUE(seen.count(layer)) << "layer " << layer;
        const DrawStates& s = seen[layer];
        EXPECT_EQ(s.depthTest, states.depthTest) << "layer " << layer;
        EXPECT_EQ(s.depthWrite, states.depthWrite) << "layer " << layer;
        EXPECT_EQ(s.alphaTest, states.alphaTest) << "layer " << layer;
        EXPECT_EQ(s.sourceBlend, states.sourceBlend) << "layer " << layer;
        EXPECT_EQ(s.destinationBlend, states.destinationBlend) << "layer " << layer;
    }
    EXPECT_EQ(recording.device.RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE)) << "restored afterwards";
}

} // namespace
