// Stand-ins for the story-scene functions that only scripts call, until the
// story scene is written (what the engine calls of it is in
// script/story/StoryScene.h). Each logs "not implemented: NAME" once and
// gives a neutral value (0, false, null), so that every script runs. The
// part that is written removes its section.
#pragma once

// Story-scene commands
void _rename(const char* layer, const char* newName);
void _priority(const char* layer, int priority);
void _fadesound(const char* name, int volume, double seconds);
void _volume(int volume, double seconds);
int _getregistry(const char* name);
void _setregistry(const char* name, int value);
void _fadevoice(int volume, double seconds);
void _branch(int index, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7, const char* label8,
             const char* label9, const char* label10, const char* label11, const char* label12, const char* label13,
             const char* label14, const char* label15);
double _ClientWidth();
double _ClientHeight();
double _ClientWidthBase();
double _ClientHeightBase();
double _VisualWidth();
double _VisualHeight();
int _GetVersion();
bool _IsExist(const char* file);
bool _IsEffectSkip();
bool _IsHSceneSkip();
void _QuitGame(bool destroy);
void _ChangeScreen();
void _SetMenuPos(double x, double y);

// Save command

// Selections and links
void _setlink(const char* sprite, int value, const char* animation0, const char* animation1, const char* animation2,
              const char* animation3, const char* animation4);
void _startlink(bool cancel, const char* sprite);
void _SelectMindVoice();

// Story-scene accessors and small commands
void _patch(const char* picture, const char* layer, int x, int y);
void _RecordLog(const char* line, const char* name, const char* voice, const char* face);
