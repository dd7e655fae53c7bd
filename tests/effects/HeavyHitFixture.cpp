/*
 * Prepares a repeatable effect world for the tests and reports what is new in it since the last
 * look. Newness is judged by comparing live objects with a remembered map of address and age, one
 * for particles and one for models. NewParticles and Step both go through NewParticleList, so a
 * call to any of the three uses up the new particles for the others. Sounds arrive through an
 * installed player that points back at the fixture, and TearDown has to remove it.
 */
#include "tests/effects/HeavyHitFixture.h"

#include <cstdlib>
#include <filesystem>

#include "core/Settings.h"
#include "effects/Registry.h"
#include "effects/Sound.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "render/EffectCamera.h"
#include "render/EffectModel.h"
#include "render/Primitive.h"
#include "render/VertexMgr.h"

namespace {

// Tests recognise particles by the file name of their texture, so a picture that a test looks for
// belongs in this list.
const char* const kPictures[] = {"ball_02", "ball_03", "ball_05", "circle_01", "circle_11", "circle_18",
                                 "cross_00", "cross_01", "effect06", "effect09", "explo_00", "recite_0",
                                 "smoke_00", "spark_ball", "ice_00", "wind_00"};

std::string StemOf(const std::string& path)
{
    // Accepts both kinds of slash and cuts at the first dot of the name: "bmp/effect/ice_00.png"
    // gives "ice_00". A name without a dot is kept whole.
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

} // namespace

std::string TextureName(const D3DTexture* texture) { return texture == nullptr ? "" : StemOf(texture->m_fileName); }

void HeavyHitFixture::SetUp()
{
    // The base comes first, as the program folder used below belongs to it.
    D3DApplicationFixture::SetUp();
    std::filesystem::create_directories(m_folders.Program("bmp/effect"));
    for (const char* picture : kPictures)
        WritePicture(std::string("bmp/effect/") + picture + ".png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    InstallEffectRegistry();
    // A fixed state makes the random draws repeat from run to run.
    g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
    // Saved before it is overwritten, so that TearDown can put it back.
    m_savedSoundVolume = g_SoundVolume;
    g_SoundVolume = 10000;
    SetEffectSoundPlayer([this](const char* path, LONG) {
        // A null path is recorded as an empty name, since a std::string cannot be built from null.
        m_sounds.push_back(StemOf(path != nullptr ? path : ""));
        return HRESULT(0);
    });
    // Looking north along z from the south, level: the effect camera's yaw
    // and pitch are 0 and its side is +x.
    const D3DXVECTOR3 eye(0.0f, 0.0f, -40.0f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3D_SetLookAt(&eye, &target, &up);
    g_EffectCamera->Update();
}

void HeavyHitFixture::TearDown()
{
    // Effects go while the registry and player are still installed; the base, set up first, is
    // torn down last.
    ClearAllEffects();
    SetEffectSoundPlayer(nullptr);
    SetEffectRegistry(nullptr);
    g_SoundVolume = m_savedSoundVolume;
    D3DApplicationFixture::TearDown();
}

std::vector<const CBillboard*> HeavyHitFixture::NewParticleList()
{
    std::vector<const CBillboard*> made;
    // Built afresh on each look and swapped in at the end, which drops the particles that are
    // gone.
    std::map<const void*, double> seen;
    for (int layer = 0; layer < kEffectLayerCount; ++layer) {
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i) {
            const CBillboard* particle = batcher->m_pool[i];
            if (particle == nullptr)
                continue;
            // An address alone is not enough, because slots are reused: one last seen at age 0.5
            // and now at 0.0 holds a new particle.
            const auto before = m_seenParticles.find(particle);
            if (before == m_seenParticles.end() || particle->m_elapsed < before->second)
                made.push_back(particle);
            seen[particle] = particle->m_elapsed;
        }
    }
    m_seenParticles.swap(seen);
    return made;
}

HeavyHitFixture::Counts HeavyHitFixture::NewParticles()
{
    Counts counts;
    for (const CBillboard* particle : NewParticleList()) {
        // A shard of a crystal, for example, gives "L2 ice_00 moving".
        std::string key = "L" + std::to_string(particle->m_layer) + " " + TextureName(particle->m_texture);
        if (dynamic_cast<const CPrimitive*>(particle) != nullptr)
            key += " quad";
        if (!particle->m_positionTrack.Skipped())
            key += " moving";
        ++counts[key];
    }
    return counts;
}

HeavyHitFixture::Counts HeavyHitFixture::NewModels()
{
    Counts counts;
    std::map<const void*, double> seen;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        const auto* model = dynamic_cast<const CEffectModel*>(g_EffectRegistry.m_slots[i]);
        if (model == nullptr)
            continue;
        // The same test of address and age as for particles, with a memory of its own, so the two
        // kinds of look do not disturb each other.
        const auto before = m_seenModels.find(model);
        if (before == m_seenModels.end() || model->m_time < before->second)
            ++counts[TextureName(model->m_texture)];
        seen[model] = model->m_time;
    }
    m_seenModels.swap(seen);
    return counts;
}

HeavyHitFixture::Counts HeavyHitFixture::Step(double step)
{
    // Particles made before this step and not yet looked at are counted with it.
    UpdateAllEffects(step);
    return NewParticles();
}

std::vector<std::string> HeavyHitFixture::TakeSounds()
{
    std::vector<std::string> sounds;
    // The swap hands over the record and leaves it empty for the next call.
    sounds.swap(m_sounds);
    return sounds;
}

void HeavyHitFixture::CopySampleModel(const std::string& name, const std::string& folder)
{
    const std::string to = m_folders.Program(folder + "/" + name + ".x");
    // copy_file does not create folders, so the target's folder has to exist first.
    // TAMARO_FIXTURES must be set, as the source path starts from it.
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::filesystem::copy_file(std::string(std::getenv("TAMARO_FIXTURES")) +
                                   "/../../sample/archives/mesh.pak/mesh/obj/" + name + ".x",
                               to, std::filesystem::copy_options::overwrite_existing);
}
