// fieldview MAP --out PNG [--data DIR] [--size WxH] [--time S]: loads the
// field map "mesh\map\MAP" with its "MAP_env.txt" from the program folder as
// the game finds them (loose files, then the archives), advances its models
// by S seconds, renders one frame through the field render step headless and
// writes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dungeon/FieldScene.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/system/Product.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "platform/os/UserFolders.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "platform/win32/Sync.h"
#include "core/Settings.h"
#include "tools/common/HeadlessDevice.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/ProgramData.h"

namespace {

// The map and the output path stay null until given, which is how ParseOptions sees that one is
// missing. Both point into argv and are not owned.
struct Options {
    const char* map = nullptr;
    const char* out = nullptr;
    UINT width = 800;
    UINT height = 600;
    double time = 0.0;
};

// The trailing %c is there to catch leftover text: "800x600" fills two fields and passes,
// "800x600a" fills three and is refused. Each side must be 16 to 4096, and the options are left
// untouched on failure.
bool ParseSize(const char* text, Options* options)
{
    unsigned width = 0, height = 0;
    char rest = 0;
    if (std::sscanf(text, "%ux%u%c", &width, &height, &rest) != 2 || width < 16 || height < 16 || width > 4096 ||
        height > 4096)
        return false;
    options->width = width;
    options->height = height;
    return true;
}

bool ParseTime(const char* text, double* time)
{
    char* end = nullptr;
    *time = std::strtod(text, &end);
    // Text without a number, or with something after it such as "2s", is refused. NaN fails both
    // comparisons, and the upper bound of 86400 also keeps infinity out.
    return end != text && *end == '\0' && *time >= 0.0 && *time <= 86400.0;
}

// An option that comes last without its value matches no branch and, as it starts with a dash,
// ends in the refusal. So does a second map name. A repeated option overrides the earlier one.
bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue)
            options->out = argv[++i];
        else if (std::strcmp(argv[i], "--data") == 0 && hasValue)
            platform::SetProgramFolder(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (!ParseSize(argv[++i], options))
                return false;
        } else if (std::strcmp(argv[i], "--time") == 0 && hasValue) {
            if (!ParseTime(argv[++i], &options->time))
                return false;
        } else if (options->map == nullptr && argv[i][0] != '-')
            options->map = argv[i];
        else
            return false;
    }
    return options->map != nullptr && options->out != nullptr;
}

// Needs the device and the mounted data, which main sets up first. Returns the exit status of the
// program.
int View(const Options& options)
{
    SFieldEnv environment;
    CFieldMap* map = LoadFieldMap(options.map, &environment);
    if (map == nullptr) {
        std::fprintf(stderr, "fieldview: cannot load the map %s\n", options.map);
        return 1;
    }
    // Set after the load, which is handed the same environment to fill. 800x600 gives 1.333.
    environment.aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // The whole time goes in as a single step: --time 2.5 makes one update of 2.5 s, not 150 small
    // ones.
    UpdateFieldScene(options.time);
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    device->BeginScene();
    RenderFieldStep(environment, nullptr);
    device->EndScene();
    // The result is kept rather than acted on at once, so that the map is released on both paths.
    const bool written = platform::d3d9::WriteBackBufferPng(device, options.out);
    map->Release();
    if (!written) {
        std::fprintf(stderr, "fieldview: cannot write %s\n", options.out);
        return 1;
    }
    return 0;
}

} // namespace

// Exits with 2 for a bad command line, 1 when the device, the map or the picture fails, and 0
// otherwise. The device is released only after View has let go of the map.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: fieldview MAP --out PNG [--data DIR] [--size WxH] [--time S]\n");
        return 2;
    }
    PrintLogOnStandardError();
    ScratchDocuments documents;
    MountProgramData();
    if (!MakeHeadlessDevice(options.width, options.height, true)) {
        std::fprintf(stderr, "fieldview: no device\n");
        return 1;
    }
    g_ShaderEnable = 1;
    const int status = View(options);
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    return status;
}
