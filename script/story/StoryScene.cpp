// Stand-ins for the story parts not written yet (links).
#include "script/story/StoryScene.h"


bool IsLinkListShown() { return false; }

