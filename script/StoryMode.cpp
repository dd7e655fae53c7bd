/*
 * Registers the update, draw and window-hook functions that serve MODE_ADV.
 */
#include "script/StoryMode.h"

#include "script/story/StoryScene.h"
#include "core/GameMode.h"

void InstallStoryMode() { InstallGameMode(MODE_ADV, {::AdvUpdate, ::AdvDraw, ::AdvWindowHook}); }
