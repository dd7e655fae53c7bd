// particleview --out PNG [--time S]: draws the particle gallery headless as
// it stands S seconds (default 1) after it was set up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/particleview/ParticleGallery.h"

int main(int argc, char** argv)
{
    const char* out = nullptr;
    double time = 1.0;
    // Takes option and value in pairs. A last argument without a partner is not looked at here;
    // the argc % 2 test below catches it, as in "--out a.png --time", where argc is 4.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--time") == 0) {
            char* end = nullptr;
            time = std::strtod(argv[i + 1], &end);
            // The range is a negated test so that "nan", which strtod accepts, fails it too; the
            // check of *end refuses trailing text as in "5s".
            if (*end != '\0' || !(time >= 0.0 && time <= 600.0)) {
                std::fprintf(stderr, "particleview: --time takes seconds from 0 to 600\n");
                return 2;
            }
        } else {
            break;
        }
    }
    if (out == nullptr || argc % 2 == 0) {
        std::fprintf(stderr, "usage: particleview --out PNG [--time SECONDS]\n");
        return 2;
    }
    platform::RgbaImage picture;
    if (!DrawParticleGallery(time, &picture)) {
        std::fprintf(stderr, "particleview: no device to draw on\n");
        return 1;
    }
    if (!platform::WritePngFile(out, picture)) {
        std::fprintf(stderr, "particleview: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
