// Field models on the recording device: one triangle per material entry,
// each with the blend code and flags a test gives, drawn through a routine
// that logs the pass it was drawn in; the draw hook logs its calls.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx/D3DCamera.h"
#include "render/FieldMap.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"

struct PassEntry {
    int32_t blend;
    uint32_t flags;
};

struct HookCall {
    int code;
    uint32_t passFlags;
    CFieldMap* map;
};

struct DrawnEntry {
    int32_t blend;
    uint32_t passFlags;
    DWORD fogColour;  // the device's, when drawn
};

class FieldPassFixture : public ::testing::Test {
protected:
    FieldPassFixture();
    ~FieldPassFixture() override;

    // A listed model with one entry per item, drawn by LogDraw unless a
    // routine is given.
    CModel* AddModel(const std::vector<PassEntry>& entries, ModelMaterialDraw draw = nullptr);
    // Installs the hook; it answers 0 at call number stopAt (from 0), else 1.
    void InstallHook(int stopAt = -1);

    static int LogDraw(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context);
    static int Hook(int code, uint32_t passFlags, CFieldMap* map);

    DataFolders m_folders;
    RecordingApplication m_recording;
    // The map the passes are drawn for (its model is not needed to draw).
    CFieldMap* m_map = nullptr;
    std::vector<CModel*> m_models;

    static std::vector<HookCall> s_hookCalls;
    static std::vector<DrawnEntry> s_drawn;
    static int s_stopAt;
};
