#include "script/StoryMode.h"

#include "script/pending/StorySceneFunctions.h"
#include "shell/core/GameMode.h"

void InstallStoryMode() { InstallGameMode(MODE_ADV, {::AdvUpdate, ::AdvDraw, ::AdvWindowHook}); }
