/*
 * Answers the shell's questions about the script call stack through g_ScriptManager, treating a
 * missing manager like an empty stack.
 */
#include "script/ScriptAccessors.h"

#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"

namespace {

const ScriptFrame* TopFrame() { return g_ScriptManager != nullptr ? g_ScriptManager->TopFrame() : nullptr; }

} // namespace

bool IsScriptStackEmpty() { return TopFrame() == nullptr; }

const char* GetScriptName()
{
    const ScriptFrame* top = TopFrame();
    // The pointer leads into the frame's own string and may go stale as soon as a frame is pushed
    // or dropped.
    return top != nullptr ? top->name.c_str() : nullptr;
}

const char* GetScriptLabel()
{
    const ScriptFrame* top = TopFrame();
    return top != nullptr ? top->label.c_str() : nullptr;
}

bool IsScriptLabelExist(const char* script, const char* label)
{
    return g_ScriptManager != nullptr && g_ScriptManager->LabelExists(script, label);
}
