// The program's effect registry on a headless device with small stand-in
// effect pictures, so particles can be told apart by the picture they show,
// with a fixed random state and the sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "effects/Registry.h"
#include "effects/Sound.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "render/EffectModel.h"
#include "render/VertexMgr.h"
#include "tests/support/D3DApplicationFixture.h"

// The picture's name without its extension; "" for none.
inline std::string PictureOf(const D3DTexture* texture)
{
    return texture == nullptr ? "" : texture->m_name.substr(0, texture->m_name.rfind('.'));
}

// Live registered effects of one class, in slot order.
template <class Effect>
std::vector<Effect*> Live()
{
    std::vector<Effect*> found;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
        if (auto* effect = dynamic_cast<Effect*>(g_EffectRegistry.m_slots[i]))
            found.push_back(effect);
    return found;
}

// Picks out what each pass made. A new effect or particle stays at age 0 for
// one or two passes (every first update has step 0), so of those at age 0
// the ones already seen at age 0 the last time are not new.
class Newborns {
public:
    template <class Thing>
    std::vector<Thing*> Take(const std::vector<Thing*>& atAgeZero)
    {
        std::vector<Thing*> born;
        std::set<const void*> young;
        for (Thing* thing : atAgeZero) {
            young.insert(thing);
            if (m_young.count(thing) == 0)
                born.push_back(thing);
        }
        m_young = std::move(young);
        return born;
    }

private:
    std::set<const void*> m_young;
};

class PictureEffectsFixture : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        std::filesystem::create_directories(m_folders.Program("bmp/effect"));
        for (const char* name : {"ball_03", "shine_00", "smoke_00", "cross_00", "effect01", "effect06", "wind_00",
                                 "circle_11"})
            WritePicture(std::string("bmp/effect/") + name + ".png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
        InstallEffectRegistry();
        g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
        m_savedSoundVolume = g_SoundVolume;
        g_SoundVolume = 10000;
        SetEffectSoundPlayer([this](const char* path, LONG) {
            const std::string whole = path != nullptr ? path : "";
            const std::string file = whole.substr(whole.find_last_of("\\/") + 1);
            sounds.push_back(file.substr(0, file.rfind('.')));
            return HRESULT(0);
        });
    }
    void TearDown() override
    {
        ClearAllEffects();
        SetEffectSoundPlayer(nullptr);
        SetEffectRegistry(nullptr);
        g_SoundVolume = m_savedSoundVolume;
        D3DApplicationFixture::TearDown();
    }

    // Live particles by layer and picture, as "LAYER PICTURE".
    static std::map<std::string, int> Particles()
    {
        std::map<std::string, int> census;
        for (int layer = 0; layer < kEffectLayerCount; ++layer) {
            const CVertexMgr* batcher = g_VertexMgrTable[layer];
            for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i)
                if (const CBillboard* particle = batcher->m_pool[i])
                    ++census[std::to_string(layer) + " " + PictureOf(particle->m_texture)];
        }
        return census;
    }
    // Live billboards of one layer and picture.
    static std::vector<const CBillboard*> ParticlesOf(int layer, const std::string& picture)
    {
        std::vector<const CBillboard*> found;
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i)
            if (const CBillboard* particle = batcher->m_pool[i]; particle != nullptr && PictureOf(particle->m_texture) == picture)
                found.push_back(particle);
        return found;
    }
    // Live billboards of every layer that have not aged yet.
    static std::vector<const CBillboard*> ParticlesAtAgeZero()
    {
        std::vector<const CBillboard*> found;
        for (const CVertexMgr* batcher : g_VertexMgrTable)
            for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i)
                if (const CBillboard* particle = batcher->m_pool[i]; particle != nullptr && particle->m_elapsed == 0.0)
                    found.push_back(particle);
        return found;
    }
    static std::vector<CEffectModel*> ModelsAtTimeZero()
    {
        std::vector<CEffectModel*> found;
        for (CEffectModel* model : Live<CEffectModel>())
            if (model->m_time == 0.0)
                found.push_back(model);
        return found;
    }
    // Live effect models showing one picture.
    static int ModelsShowing(const std::string& picture)
    {
        int count = 0;
        for (const CEffectModel* model : Live<CEffectModel>())
            count += PictureOf(model->m_texture) == picture ? 1 : 0;
        return count;
    }

    std::vector<std::string> sounds; // the cues played, without folder or extension

private:
    int32_t m_savedSoundVolume = 0;
};
