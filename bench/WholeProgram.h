// The whole program in the benchmark's process, headless as `tamaro
// --headless` runs it: the sample's data, user folders of its own, scripted
// input and a fixed seed, each frame seen by an observer.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramParts.h"
#include "platform/os/UserFolders.h"
#include "shell/InputReplay.h"
#include "shell/InputScript.h"
#include "shell/MainLoop.h"
#include "shell/RunOptions.h"
#include "shell/WinMain.h"
#include "tests/support/platform/TempFolder.h"

// An input script written a line at a time, keys pressed at a running frame.
struct InputWriter {
    std::string text;
    int frame = 0;

    void Line(int at, const std::string& what) { text += std::to_string(at) + " " + what + "\n"; }
    // A key down and up, then `wait` frames.
    void Press(const char* key, int wait)
    {
        Line(frame, std::string("key down ") + key);
        Line(frame + 1, std::string("key up ") + key);
        frame += wait;
    }
    // The title's start item clicked, then Enter closes the new game's
    // greeting.
    void StartNewGame()
    {
        Line(frame, "move 400 320");
        Line(frame + 2, "button down left");
        Line(frame + 3, "button up left");
        frame += 35;
        Press("RETURN", 10);
    }
    // The row `rows` down a menu, chosen, then `wait` frames.
    void Choose(int rows, int wait)
    {
        for (int i = 0; i < rows; ++i)
            Press("DOWN", 4);
        Press("RETURN", wait);
    }
};

// Plays `frames` frames with the events from the random seed; returns when
// the program ends.
inline void PlayWholeProgram(std::vector<ScriptedInput> events, int frames, FrameObserver observer,
                             uint32_t seed = 0)
{
    TempFolder home;
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
    SetScriptedInput(std::move(events));
    g_RunOptions.headless = true;
    g_RunOptions.frames = frames;
    g_RunOptions.seed = seed;
    InstallProgramParts();
    SetFrameObserver(observer);
    char commandLine[] = "";
    WinMain(nullptr, nullptr, commandLine, 1);
    SetFrameObserver(nullptr);
}
