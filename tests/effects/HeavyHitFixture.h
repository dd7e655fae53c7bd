// The program's effect registry on a headless device, with the pictures of
// the heavy hits in the program folder so that every particle carries its
// texture, a fixed random state and the sounds recorded. Particles and
// model effects are counted as each update makes them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "effects/Registry.h"
#include "tests/support/D3DApplicationFixture.h"

class CBillboard;

class HeavyHitFixture : public D3DApplicationFixture {
public:
    using Counts = std::map<std::string, int>;

protected:
    void SetUp() override;
    void TearDown() override;

    // "L<layer> <texture>", with " quad" for a world-space quad and " moving"
    // for one with a position track: the particles made since the last call.
    Counts NewParticles();
    // The model effects made since the last call, by texture.
    Counts NewModels();
    // Runs UpdateAllEffects(step) and returns the particles it made.
    Counts Step(double step);
    // The particles made since the last call, as they were made.
    std::vector<const CBillboard*> NewParticleList();
    // The sounds played so far, by name, and forgets them.
    std::vector<std::string> TakeSounds();
    // Copies the sample's model of that name under the program folder.
    void CopySampleModel(const std::string& name, const std::string& folder);

private:
    // What was live at the last look, with its age then: a particle is new
    // when it was not there or is younger now (its slot was reused).
    std::map<const void*, double> m_seenParticles;
    std::map<const void*, double> m_seenModels;
    std::vector<std::string> m_sounds;
    int32_t m_savedSoundVolume = 0;
};

// The texture's file name without folder and extension ("" for none).
std::string TextureName(const class D3DTexture* texture);

// Whether an effect of the class is still registered.
template <class Effect>
bool AnyLive()
{
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        if (dynamic_cast<Effect*>(g_EffectRegistry.m_slots[i]) != nullptr)
            return true;
    }
    return false;
}
