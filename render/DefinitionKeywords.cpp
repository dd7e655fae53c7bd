/*
 * Holds the keyword table of the definition texts and a linear search over it, whose answer serves
 * directly as a DefinitionKeyword value.
 */
#include "render/DefinitionKeywords.h"

#include <cstring>

#include "platform/win32/Strings.h"

// Entries stand in the order of the DefinitionKeyword enum, so a new word goes into both at the
// same place. The enum also sets the array size: a word missing here would leave a null at the
// end, which EqualNoCase would pass to strlen.
const char* const g_DefinitionKeywords[kDefinitionKeywordCount] = {
    "@texture", "@material", "@blend", "none", "copy", "alpha", "add", "sub", "anti", "alpha2", "mask",
    "copym", "copya", "multi", "@layer", "@zenable", "true", "false", "usew", "@cull", "cw", "ccw",
    "cw_ccw", "ccw_cw", "@poket", "@clip", "@trans", "@water", "@reflect", "@reflect_caster", "@bump",
    "@bumpmap", "@normalmap", "@multi", "@scroll", "@anime", "@caster", "@receiver", "@zbias", "@trace",
    "@effect_only", "@normal_light", "@fog_disable", "@title", "@bg_image", "@bg_color", "@bg_form", "flat",
    "pipe", "sphere", "landscape", "@sky", "@camera", "@camera_pos", "@camera_axis", "@camera_angle",
    "@camera_zoom", "@camera_speed", "@camera_offset", "@perspective", "@light", "@light_diffuse",
    "@light_specular", "@light_ambient", "@light_dir", "@ambient", "@specular", "@fog", "@shadow",
    "@shadowmap", "@glare",
};

bool EqualNoCase(const char* a, const char* b)
{
    return CompareCp932NoCase(a, std::strlen(a), b, std::strlen(b)) == 0;
}

int FindKeyword(const char* token)
{
    if (token == nullptr)
        return kDefinitionKeywordCount;
    for (int index = 0; index < kDefinitionKeywordCount; ++index) {
        if (EqualNoCase(token, g_DefinitionKeywords[index]))
            return index;
    }
    return kDefinitionKeywordCount;
}
