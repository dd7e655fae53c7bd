// The program's effect registry on a recording device for one test, with a
// fixed random state, the sounds and spawns of the kinds recorded, and
// everything cleared at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "effects/EffectKinds.h"
#include "effects/Registry.h"
#include "effects/Sound.h"
#include "engine/system/Random.h"
#include "render/VertexMgr.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"

class EffectsFixture : public testing::Test {
protected:
    struct Sound {
        std::string path;
        LONG volume;
    };
    struct Spawn {
        std::string name;
        SpawnArgs args;
    };

    void SetUp() override
    {
        InstallEffectRegistry();
        g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
        m_savedSoundVolume = g_SoundVolume;
        m_savedVoiceVolume = g_VoiceVolume;
        g_SoundVolume = 10000;
        g_VoiceVolume = 10000;
        SetEffectSoundPlayer([this](const char* path, LONG volume) {
            sounds.push_back({path != nullptr ? path : "", volume});
            return HRESULT(0);
        });
    }
    void TearDown() override
    {
        ClearAllEffects();
        SetKindSpawnSpy(nullptr);
        SetEffectSoundPlayer(nullptr);
        SetEffectRegistry(nullptr);
        g_SoundVolume = m_savedSoundVolume;
        g_VoiceVolume = m_savedVoiceVolume;
    }

    // Spawns of the kinds are recorded instead of made.
    void SpyOnSpawns()
    {
        SetKindSpawnSpy([this](const char* name, const SpawnArgs& args) { spawns.push_back({name, args}); });
    }
    std::vector<std::string> SpawnNames() const
    {
        std::vector<std::string> names;
        for (const Spawn& spawn : spawns)
            names.push_back(spawn.name);
        return names;
    }
    // Live billboards of a layer's batcher.
    static int LiveBillboards(int layer)
    {
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        return batcher == nullptr ? 0 : batcher->m_pool.Count() - batcher->m_pool.FreeCount();
    }

    DataFolders folders;
    RecordingApplication recording;
    std::vector<Sound> sounds;
    std::vector<Spawn> spawns;

private:
    int32_t m_savedSoundVolume = 0;
    int32_t m_savedVoiceVolume = 0;
};
