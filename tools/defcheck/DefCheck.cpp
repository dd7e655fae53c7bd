// defcheck [--env | --material] FILE: parses a definition text and prints
// what it sets, or the error line; exits 1 on an error. Without an option a
// name ending in "_env.txt" is a field environment, anything else a
// material side file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/TextEncoding.h"
#include "render/FieldEnv.h"
#include "render/FieldExtend.h"
#include "render/XFileExtend.h"

namespace {

// 180 divided by pi. The environment keeps its angles in radians, so 0.7854 is printed as about 45
// degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Prints error lines on stderr as UTF-8 instead of logging them.
template <typename Loader>
class PrintingLoader : public Loader {
public:
    using Loader::Loader;
    // Replaces the loader's own reporting for both kinds of file. The line arrives in CP932 and
    // must be converted before a UTF-8 terminal can show it.
    void ReportError(const char* line) override
    {
        std::fprintf(stderr, "%s\n", platform::Cp932ToUtf8(line).c_str());
    }
};

// The printf calls below use c_str() on the returned temporary directly; that holds because it
// lives until the end of the whole call.
std::string Utf8(const std::string& cp932)
{
    return platform::Cp932ToUtf8(cp932);
}

// Prints every group of values, whether or not the text set them, so defaults appear beside what
// the file changed.
void PrintEnvironment(const SFieldEnv& env)
{
    std::printf("background image: \"%s\" scale %g %g colour 0x%08X form %d landscape %g\n",
                Utf8(env.backgroundImage).c_str(), env.backgroundScaleU, env.backgroundScaleV,
                env.backgroundColor, env.backgroundForm, env.landscapeHeight);
    std::printf("sky: \"%s\" scroll %g %g\n", Utf8(env.skyImage).c_str(), env.skyScrollU, env.skyScrollV);
    std::printf("camera position: %g %g %g .. %g %g %g\n", env.cameraPositionMin.x, env.cameraPositionMin.y,
                env.cameraPositionMin.z, env.cameraPositionMax.x, env.cameraPositionMax.y, env.cameraPositionMax.z);
    // Yaw and pitch are turned into degrees; the distance is a length and is printed as stored.
    std::printf("camera yaw: %g .. %g degrees, pitch %g .. %g degrees, distance %g .. %g\n",
                env.cameraYawMin * kDegreesPerRadian, env.cameraYawMax * kDegreesPerRadian,
                env.cameraPitchMin * kDegreesPerRadian, env.cameraPitchMax * kDegreesPerRadian,
                env.cameraDistanceMin, env.cameraDistanceMax);
    std::printf("camera speeds: %g %g %g %g %g %g offset %g %g %g\n", env.cameraSpeeds[0], env.cameraSpeeds[1],
                env.cameraSpeeds[2], env.cameraSpeeds[3], env.cameraSpeeds[4], env.cameraSpeeds[5],
                env.cameraOffset.x, env.cameraOffset.y, env.cameraOffset.z);
    std::printf("camera: target %g %g %g yaw %g degrees pitch %g degrees distance %g\n", env.cameraTarget.x,
                env.cameraTarget.y, env.cameraTarget.z, env.cameraYaw * kDegreesPerRadian,
                env.cameraPitch * kDegreesPerRadian, env.cameraDistance);
    std::printf("perspective: %g degrees aspect %g near %g far %g\n", env.fieldOfView * kDegreesPerRadian,
                env.aspect, env.nearZ, env.farZ);
    // Only part of the light is printed: the alpha of specular and ambient is left out, while
    // diffuse shows all four components.
    const D3DLIGHT9& light = env.light;
    std::printf("light: %s diffuse %g %g %g %g specular %g %g %g ambient %g %g %g direction %g %g %g\n",
                env.lightOn ? "on" : "off", light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, light.Diffuse.a,
                light.Specular.r, light.Specular.g, light.Specular.b, light.Ambient.r, light.Ambient.g,
                light.Ambient.b, light.Direction.x, light.Direction.y, light.Direction.z);
    std::printf("ambient: 0x%08X specular %s\n", env.ambientColor, env.specularOn ? "on" : "off");
    std::printf("fog: %s colour 0x%08X %g .. %g\n", env.fogOn ? "on" : "off", env.fogColor, env.fogStart,
                env.fogEnd);
    std::printf("shadow: %g %g %g shadow map %g %g\n", env.shadowValue1, env.shadowValue2, env.shadowValue3,
                env.shadowMapValue1, env.shadowMapValue2);
    std::printf("glare: %g %g %g %d %d\n", env.glareReal1, env.glareReal2, env.glareReal3, env.glareInteger1,
                env.glareInteger2);
}

// Each record takes three lines, the last two indented under its name.
void PrintMaterial(const SXFileMaterialExtend& record)
{
    // The kind is tested against kTexture alone, so any other kind is printed as "material".
    std::printf("%s \"%s\": blend %d layer %d flags 0x%08X depth test %d cull %d depth bias %g\n",
                record.kind == SXFileMaterialExtend::kTexture ? "texture" : "material",
                Utf8(record.name).c_str(), record.blend, record.layer, record.flags, record.depthTest,
                record.cullMode, record.depthBias);
    std::printf("  bump \"%s\" %d, normal map \"%s\" %g, second layer \"%s\" %g %g\n",
                Utf8(record.bumpTexture).c_str(), record.bumpValue, Utf8(record.normalMapTexture).c_str(),
                record.normalMapValue, Utf8(record.secondTexture).c_str(), record.secondScaleU,
                record.secondScaleV);
    // For the animation only the number of frames is shown, not the frames themselves.
    std::printf("  scroll %d %g %g %g, trans %g %g mode %d, animation %zu frames %g, water %g %g\n",
                record.scrollMode, record.scrollValues[0], record.scrollValues[1], record.scrollValues[2],
                record.transValue1, record.transValue2, record.transMode, record.animationFrames.size(),
                record.animationValue, record.waterValue1, record.waterValue2);
}

// The length test has to come first: for a shorter text the unsigned subtraction would wrap round
// and compare would throw. "town_env.txt" has 12 characters and "_env.txt" 8, so the comparison
// starts at 4.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Exit code 2 marks a wrong command line, apart from the 1 that a file which fails to load gives.
int Usage()
{
    std::fprintf(stderr, "usage: defcheck [--env | --material] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string kind;
    std::string path;
    // Options may stand before or after the file, and the last one given wins. Any other argument
    // counts as the path, even a misspelt option, and a second path ends in the usage text.
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--env" || argument == "--material")
            kind = argument;
        else if (path.empty())
            // The game reads names relative to its program folder; the tool
            // reads them relative to the current one.
            path = std::filesystem::absolute(argument).string();
        else
            return Usage();
    }
    if (path.empty())
        return Usage();
    // The name decides only when no option was given: "--material a_env.txt" is still read as a
    // material side file.
    if (kind.empty())
        kind = EndsWith(path, "_env.txt") ? "--env" : "--material";

    if (kind == "--env") {
        SFieldEnv env;
        // The loader writes through this pointer, so env is declared first and outlives it.
        PrintingLoader<CFieldExtend> loader(&env);
        // There are two kinds of failure. A FilePath of "*" afterwards means the file could not be
        // read, which is reported here; for other errors the loader reports its own line through
        // ReportError.
        const bool loaded = loader.Load(path.c_str());
        if (loaded)
            PrintEnvironment(env);
        else if (loader.FilePath() == "*")
            std::fprintf(stderr, "defcheck: cannot read %s\n", path.c_str());
        return loaded ? 0 : 1;
    }
    // Unlike the environment loader, this one keeps its results itself, so the records must be
    // printed while it is alive.
    PrintingLoader<CXFileExtend> loader;
    const bool loaded = loader.Load(path.c_str());
    if (loaded) {
        for (const SXFileMaterialExtend& record : loader.Records())
            PrintMaterial(record);
    } else if (loader.FilePath() == "*") {
        std::fprintf(stderr, "defcheck: cannot read %s\n", path.c_str());
    }
    // A file that loads but holds no records prints nothing and still counts as a success.
    return loaded ? 0 : 1;
}
