// What the shell asks of the script call stack.
#pragma once

// True when there is no script manager or no frame.
bool IsScriptStackEmpty();
// The name (file name without extension) and label of the top frame, or
// null when there is none.
const char* GetScriptName();
const char* GetScriptLabel();
// Whether the script has the label; false without a script manager.
bool IsScriptLabelExist(const char* script, const char* label);
