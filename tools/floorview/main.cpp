// floorview --seed S --stage N --floor F --out PNG [--data DIR]
// [--large-minimap]: with the game data of the program folder, generates
// floor F of stage N from the random state a run started with seed S has,
// builds its scenery under the stage's map name, renders one 800 x 600 frame
// of the floor scene headless after half a second of play (the minimap in
// its corner, or large and centred) and writes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Settings.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/field/FloorView.h"
#include "effects/Registry.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/GameDataInit.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "platform/os/UserFolders.h"
#include "tools/common/FloorOptions.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
// Half a second of fixed frames before the picture: figures start their idle
// clips and fade in, markers begin to glow, the same way on every run.
constexpr double kFrameStep = 1.0 / 60.0;
constexpr int kSettleFrames = 30;

struct Options {
    FloorChoice choice;
    const char* out = nullptr;
    bool largeMinimap = false;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const OptionRead read = ReadFloorOption(argc, argv, &i, &options->choice);
        if (read == OptionRead::Bad)
            return false;
        if (read == OptionRead::Taken)
            continue;
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            options->out = argv[++i];
        else if (std::strcmp(argv[i], "--large-minimap") == 0)
            options->largeMinimap = true;
        else
            return false;
    }
    return options->choice.Complete() && options->out != nullptr;
}

int View(const Options& options)
{
    InitGameData();
    const STAGEINFO* stage = g_BtData.GetStageInfo(static_cast<int32_t>(options.choice.stage));
    if (stage == nullptr) {
        std::fprintf(stderr, "floorview: no stage %lld\n", options.choice.stage);
        return 1;
    }
    SeedRandom(static_cast<uint32_t>(options.choice.seed));
    CBattleField* field = BuildPopulatedFloor(stage->mapName, static_cast<int>(options.choice.stage),
                                              static_cast<int>(options.choice.floor));
    if (field == nullptr) {
        std::fprintf(stderr, "floorview: no floor %lld of stage %lld\n", options.choice.floor, options.choice.stage);
        return 1;
    }
    field->minimapLarge = options.largeMinimap;
    // Frames as the game runs them: what fades between the camera and the
    // player looks along the eye of the frame drawn before.
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    for (int frame = 0; frame <= kSettleFrames; ++frame) {
        if (frame > 0)
            field->Update(kFrameStep);
        device->BeginScene();
        field->Render(nullptr);
        device->EndScene();
    }
    const bool written = platform::d3d9::WriteBackBufferPng(device, options.out);
    ReleaseFloorView(field);
    ClearAllEffects();
    SetEffectRegistry(nullptr);
    if (!written) {
        std::fprintf(stderr, "floorview: cannot write %s\n", options.out);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: floorview --seed S --stage N --floor F --out PNG [--data DIR] [--large-minimap]\n");
        return 2;
    }
    PrintLogOnStandardError();
    ScratchDocuments documents;
    MountProgramData();
    if (!OpenHeadlessScreen(kWidth, kHeight)) {
        std::fprintf(stderr, "floorview: no device\n");
        return 1;
    }
    g_ShaderEnable = 1;
    // As the program installs them: the game data's start installs the
    // sample's puzzle stages through the dungeon's services, and the trap
    // markers' particles and the units' effects live in the registry.
    InstallStageServices();
    const int status = View(options);
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    return status;
}
