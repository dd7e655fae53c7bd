#include "bindings/pending/StorySceneFunctions.h"

#include "shell/core/NotBuilt.h"

// Story-scene commands
void _rename(const char*, const char*) { LogNotImplemented("_rename"); }
void _priority(const char*, int) { LogNotImplemented("_priority"); }
void _fadevoice(int, double) { LogNotImplemented("_fadevoice"); }

// Picture layers
void _effect(int, double, double, int, int, int, int, const char*, double, int) { LogNotImplemented("_effect"); }
void _layer(const char*, const char*, int, int, int, int, int, double, double) { LogNotImplemented("_layer"); }
void _sprite(const char*, const char*, double, double, const char*, bool) { LogNotImplemented("_sprite"); }
void _clear(const char*) { LogNotImplemented("_clear"); }
void _SetMindVoice(int, const char*, double, double) { LogNotImplemented("_SetMindVoice"); }

// Speaker voices
int _random(int, int)
{
    LogNotImplemented("_random");
    return 0;
}
void _stopvoice() { LogNotImplemented("_stopvoice"); }

// Save command

// Message text and layout
void _face(const char*) { LogNotImplemented("_face"); }
void _playvoice(const char*) { LogNotImplemented("_playvoice"); }

// Standing pictures and faces
void _stand(const char*, int, double, int) { LogNotImplemented("_stand"); }

// Selections and links
void _setlink(const char*, int, const char*, const char*, const char*, const char*, const char*)
{
    LogNotImplemented("_setlink");
}
void _startlink(bool, const char*) { LogNotImplemented("_startlink"); }
void _SelectMindVoice() { LogNotImplemented("_SelectMindVoice"); }

// Story-scene accessors and small commands
void _patch(const char*, const char*, int, int) { LogNotImplemented("_patch"); }
void _capture(const char*, const char*, int, double, double) { LogNotImplemented("_capture"); }
