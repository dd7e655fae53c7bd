// Window toolkit tests: a fake shell host (screen, balloon settings, pointer,
// cursor calls), a fake input state the tests set directly, and a recording
// callback whose answers a test can choose.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/DIApplication.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiWindow.h"

class FakeGuiHost final : public GuiHost {
public:
    int32_t ScreenWidth() override { return screenWidth; }
    int32_t ScreenHeight() override { return screenHeight; }
    bool BalloonEnabled() override { return balloonEnabled; }
    int32_t BalloonTimeMs() override { return balloonTimeMs; }
    void SetCursorKind(int32_t kind) override { cursorKind = kind; }
    void SetCursorTarget(int32_t x, int32_t y) override { cursorTarget = {x, y}; }

    int32_t screenWidth = 800;
    int32_t screenHeight = 600;
    bool balloonEnabled = true;
    int32_t balloonTimeMs = 500;
    int32_t cursorKind = -1;
    POINT cursorTarget{-2, -2};
};

// The messages one window received, and what to answer.
struct GuiRecorder {
    std::vector<std::pair<int32_t, intptr_t>> messages;
    std::map<int32_t, int32_t> answers;
    // Runs before answering, e.g. to destroy the window.
    std::function<void(GuiWindow*, int32_t, intptr_t)> hook;

    int Count(int32_t message) const;
    std::vector<intptr_t> Params(int32_t message) const;
    static int32_t Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData);
};

// The toolkit's surroundings for one test: Begin installs them, End
// destroys every window and takes them down again.
class GuiTestBench {
protected:
    void BeginGuiTest();
    void EndGuiTest();

    // A recorder that outlives the test's windows.
    GuiRecorder& Recorder() { return m_recorders.emplace_back(); }
    // A window of fixed or content size with a recorder; items by text.
    GuiWindow* MakeWindow(GuiRecorder* recorder, std::vector<const char*> texts = {}, uint32_t flags = 0,
                          int32_t x = 100, int32_t y = 100, int32_t width = 200, int32_t height = GUI_AUTO,
                          int32_t lineHeight = 20);
    // One frame: the current keys become the previous ones, then `held` are
    // held (and nothing else), then UpdateGui.
    void Frame(std::vector<BYTE> held = {}, double elapsed = 1.0 / 60.0);
    void SetMouseButton(int button, bool held);
    // Where the toolkit last saw the pointer, without a hover.
    void PointAt(LONG x, LONG y);

    std::deque<GuiRecorder> m_recorders;
    FakeGuiHost m_host;
    DIApplication m_input{};
};

class GuiFixture : public ::testing::Test, protected GuiTestBench {
protected:
    void SetUp() override { BeginGuiTest(); }
    void TearDown() override { EndGuiTest(); }
};
