// Stand-ins for the story parts not written yet (links, the backlog view).
#include "script/story/StoryScene.h"

#include "shell/core/NotBuilt.h"

bool IsLinkListShown() { return false; }

void OpenBacklog() { LogNotImplemented("OpenBacklog"); }
void CloseBacklog() {}
bool IsBacklogOpen() { return false; }
void DrawBacklog() {}

void DumpState() { LogNotImplemented("DumpState"); }
