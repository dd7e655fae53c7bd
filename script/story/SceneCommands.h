// The story scripts' small scene commands: waits, the curtain, the
// background colour, the restart, the cancel label, the system flags and the
// ambient particle scene.
#pragma once

// Hides the message window at once. An empty name waits `seconds` (1 ms
// while skipping, none when effects are off) and answers 0; with a layer or
// sprite name: 1 when it has no pending steps, 2 when it has, 0 when neither exists.
int _wait(const char* name, double seconds);
// A negative time is half a second; only a game area with margins shows it.
void _curtain(bool close, double seconds);
void _setbgcolor(int red, int green, int blue);
void _FromStartScript();
void _SetCancelLabel(const char* label);
// 0..2 also switch the main menu's load, save and title entries, 7 locks
// the system menus; a flag outside 0..9 is logged and ignored.
void _SetSystemFlag(int flag, bool on);
// Commits a backlog record of exactly these texts (null: empty).
void _RecordLog(const char* line, const char* name, const char* voice, const char* face);

void _SceneRelease();
void _SceneExec(bool flag);
void _SceneSetInfo(int type, double rate1, double rate2, double value, const char* texture);
void _SceneSetArea(double halfSize, double top, double bottom);
void _SceneSetCamera(double seconds, double yaw, double pitch, double roll);
void _SceneSetFov(double degrees);
