/*
 * Sends a story sound by name to the installed player, or to PlayMenuSound when none is set; the
 * player replaces the normal sound rather than adding to it.
 */
#include "script/story/StorySound.h"

#include <utility>

#include "shell/core/MenuSound.h"

namespace {

std::function<void(const char*)> g_player;

} // namespace

void PlayStorySound(const char* name)
{
    if (g_player)
        g_player(name);
    else
        PlayMenuSound(name);
}

void SetStorySoundPlayer(std::function<void(const char*)> player) { g_player = std::move(player); }
