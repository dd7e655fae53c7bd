#include "script/SavePoint.h"

#include <string>

#include "shell/core/SaveGame.h"
#include "shell/core/SystemSwitches.h"

void _save(const char* title, const char* label)
{
    // The chapter prefixes of the titles are all empty.
    const std::string text = title != nullptr ? title : "";
    const std::string saveTitle = (!text.empty() && text[0] == '*' ? text.substr(1) : text).substr(0, 63);
    if (g_SystemSaveSwitch)
        PushGameData(saveTitle.c_str(), label != nullptr && label[0] != '\0' ? label : nullptr, true, true, false, 0);
}
