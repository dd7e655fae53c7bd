/*
 * Checks which source an effect loads from when the data folder holds a compiled Direct3D 9
 * effect. A name the program supplies itself loads in spite of the compiled file, while a name
 * found only in the data fails to load, logs one line and leaves the effect object empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/DataPath.h"
#include "render/MaterialEffect.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// The first bytes of an effect compiled for Direct3D 9, as a game's data holds it.
const std::string kCompiledEffect("\x01\x09\xFF\xFE\x00\x02\x00\x00\x10\x00\x00\x00", 12);

using ProgramEffectsTest = D3DApplicationFixture;

TEST_F(ProgramEffectsTest, TheFieldEffectLoadsFromTheProgramWhileTheDataHoldsACompiledOne)
{
    m_folders.root.Write("program/shader/NormalMap.fxo", kCompiledEffect);
    MaterialEffect effect;
    ASSERT_EQ(effect.Load(MakeDataPath(kAssetShader, "NormalMap")), S_OK);
    EXPECT_EQ(effect.SetMaterialTechnique(kTechniqueWater), S_OK) << "our eight techniques";
    EXPECT_EQ(effect.EndTechnique(), S_OK);
    effect.Release();
}

TEST_F(ProgramEffectsTest, ACompiledEffectOnlyTheDataHoldsIsRefusedWithALogLine)
{
    m_folders.root.Write("program/shader/Glare.fxo", kCompiledEffect);
    MaterialEffect effect;
    EXPECT_TRUE(FAILED(effect.Load(MakeDataPath(kAssetShader, "Glare"))));
    EXPECT_EQ(effect.effect, nullptr) << "the caller drops its shader path";
    EXPECT_TRUE(LogHas("shader\\Glare.fxo: a compiled effect of another platform"));
    // With no effect held, choosing a technique has to report E_FAIL instead of calling through
    // the null pointer.
    EXPECT_EQ(effect.SetMaterialTechnique(kTechniqueDefault), E_FAIL);
}

} // namespace
