/*
 * Asks fontconfig for the outline font nearest to a family, weight and slant. The name first
 * passes through a small alias table, then the pattern is completed and matched, and the file's
 * path and face index are copied out. One lock covers the whole query, and each failure shows as
 * an empty path.
 */
#include "platform/gdiplus/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace platform {
namespace {

struct FamilyAlias {
    std::string_view face;
    std::string_view family;
};

// Same advance widths and line heights, so text lays out as designed.
constexpr FamilyAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
};

std::mutex& FontconfigMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::string FontFamilyFor(std::string_view faceUtf8)
{
    for (const FamilyAlias& alias : kAliases) {
        // Compared byte for byte, full-width letters included; a name spelled otherwise passes
        // through unchanged.
        if (alias.face == faceUtf8)
            return std::string(alias.family);
    }
    return std::string(faceUtf8);
}

FontFile ResolveFontFile(std::string_view faceUtf8, bool bold, bool italic)
{
    std::lock_guard lock(FontconfigMutex());
    FontFile file;
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pattern = FcPatternCreate();
    if (config == nullptr || pattern == nullptr) {
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        return file;
    }
    const std::string family = FontFamilyFor(faceUtf8);
    // Without a name no family is asked for, and fontconfig's defaults choose one.
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults
    // for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return file;
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        // The string belongs to the match, so it is copied before the match is destroyed.
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            file.index = index;
    }
    FcPatternDestroy(match);
    return file;
}

} // namespace platform
