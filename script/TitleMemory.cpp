/*
 * Falls back to the script's name and sets no flag when that is null too.
 */
#include "script/TitleMemory.h"

#include "script/ScriptAccessors.h"
#include "core/TitleFlags.h"

void _SetMemory(const char* picture)
{
    if (picture == nullptr || picture[0] == '\0')
        picture = GetScriptName();
    if (picture != nullptr)
        SetTitleMeFlag(picture);
}
