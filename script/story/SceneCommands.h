// The story scripts' small scene commands: waits, the curtain, the
// background colour, the restart, branches, the cancel label, the system
// flags and the ambient particle scene.
#pragma once

// Hides the message window and the AUTO/SKIP indicator at once, text and all.
void HideMessageWindowAtOnce();
// Hides the message window at once and hides the cursor. An empty name waits `seconds` (1 ms
// while skipping, none when effects are off) and answers 0; with a layer or
// sprite name: 1 when it has no pending steps, 2 when it has, 0 when neither exists.
int _wait(const char* name, double seconds);
// A negative time is half a second; only a game area with margins shows it.
void _curtain(bool close, double seconds);
void _setbgcolor(int red, int green, int blue);
void _FromStartScript();
// Jumps to label number index of the current script; an empty label stays.
// An index outside 0..15 is logged and jumps nowhere.
void _branch(int index, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7, const char* label8,
             const char* label9, const char* label10, const char* label11, const char* label12, const char* label13,
             const char* label14, const char* label15);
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
