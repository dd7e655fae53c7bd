// Stand-ins for the story-scene functions that only scripts call, until the
// story scene is written (what the engine calls of it is in
// script/story/StoryScene.h). Each logs "not implemented: NAME" once and
// gives a neutral value (0, false, null), so that every script runs. The
// part that is written removes its section.
#pragma once

// Selections and links
void _setlink(const char* sprite, int value, const char* animation0, const char* animation1, const char* animation2,
              const char* animation3, const char* animation4);
void _startlink(bool cancel, const char* sprite);
void _SelectMindVoice();
