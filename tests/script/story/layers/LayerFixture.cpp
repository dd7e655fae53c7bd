/*
 * Fills the global layer list by hand and passes steps to its layers, so that tests can check
 * fields without a device. Effect queues a step, and HandOver then gives the queued steps to a
 * named layer, so tests call them in that order.
 */
#include "tests/script/story/layers/LayerFixture.h"

#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCommands.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"

void LayerFixture::SetUp()
{
    ResetSettingsToDefaults();
    ResetMessageWindowState();
    g_ScreenScale = 1.0;
    g_ScreenRect = RECT{0, 0, 800, 600};
    g_PendingSteps.clear();
    g_LastLayerName.clear();
}

void LayerFixture::TearDown()
{
    ReleaseLayers(nullptr);
    g_PendingSteps.clear();
    ResetSettingsToDefaults();
    ResetMessageWindowState();
}

CLayer& LayerFixture::AddLayer(const char* name, int priority, float x, float y)
{
    auto* layer = new CLayer();
    layer->SetName(name);
    // The base is set as well because a shake moves around it and returns to it.
    layer->m_x = layer->m_baseX = x;
    layer->m_y = layer->m_baseY = y;
    layer->m_vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of the index picks u and bit 1 picks v, so vertex 3 is the corner at 1, 1.
        layer->m_vertices[i].u = (i & 1) != 0 ? 1.0f : 0.0f;
        layer->m_vertices[i].v = (i & 2) != 0 ? 1.0f : 0.0f;
    }
    g_LayerList.emplace_back(kLayerPicture, priority, name, layer, nullptr);
    return *layer;
}

std::vector<std::string> LayerFixture::Names()
{
    std::vector<std::string> names;
    for (const LayerEntry& entry : g_LayerList)
        names.push_back(entry.name);
    return names;
}

void LayerFixture::Effect(int type, double a, double b, double duration, const char* text)
{
    _effect(type, a, b, 0, 0, 0, 0, text, duration, 1000);
}

// Type 0 queues nothing itself: its first value is the mode, and its text names the layer.
void LayerFixture::HandOver(const char* name, int mode) { Effect(0, mode, 0.0, 1000, name); }
