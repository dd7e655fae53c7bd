// Stand-ins for the story-scene functions that only scripts call, until the
// story scene is written (what the engine calls of it is in
// script/story/StoryScene.h). Each logs "not implemented: NAME" once and
// gives a neutral value (0, false, null), so that every script runs. The
// part that is written removes its section.
#pragma once

// Story-scene commands
void _rename(const char* layer, const char* newName);
void _priority(const char* layer, int priority);
void _fadevoice(int volume, double seconds);

// Picture layers
void _effect(int type, double a, double b, int c, int d, int e, int f, const char* text, double duration, int ease);
void _layer(const char* file, const char* name, int a, int r, int g, int b, int priority, double p, double q);
void _sprite(const char* file, const char* name, double x, double y, const char* animation, bool loop);
void _clear(const char* layer);
void _SetMindVoice(int number, const char* text, double x, double y);

// Speaker voices
int _random(int a, int b);
void _stopvoice();

// Save command

// Message text and layout
void _face(const char* face);
void _playvoice(const char* voice);

// Standing pictures and faces
void _stand(const char* name, int position, double fadeSeconds, int ease);

// Selections and links
void _setlink(const char* sprite, int value, const char* animation0, const char* animation1, const char* animation2,
              const char* animation3, const char* animation4);
void _startlink(bool cancel, const char* sprite);
void _SelectMindVoice();

// Story-scene accessors and small commands
void _patch(const char* picture, const char* layer, int x, int y);
void _capture(const char* layer, const char* sprite, int priority, double scale, double interval);
