/*
 * Drives the window toolkit one frame at a time from a fake input state and records the messages
 * its windows receive. BeginGuiTest must run first, since it installs the host and input and sets
 * the shared bindings and GUI state to known values. Tests then create windows, set keys, buttons
 * or pointer, and call Frame; the callback finds its recorder through userData.
 */
#include "tests/support/GuiFixture.h"

#include <cstring>

#include "engine/gui/GuiState.h"
#include "engine/system/KeyConfig.h"

int GuiRecorder::Count(int32_t message) const
{
    int count = 0;
    for (const auto& [received, param] : messages)
        count += received == message ? 1 : 0;
    return count;
}

std::vector<intptr_t> GuiRecorder::Params(int32_t message) const
{
    std::vector<intptr_t> params;
    for (const auto& [received, param] : messages) {
        if (received == message)
            params.push_back(param);
    }
    return params;
}

int32_t GuiRecorder::Callback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* recorder = static_cast<GuiRecorder*>(userData);
    recorder->messages.emplace_back(message, param);
    // The message is already stored when the hook runs, and the answer is looked up afterwards, so
    // a hook may change the reply to this same message. The window is not used after the hook,
    // which may have destroyed it.
    if (recorder->hook)
        recorder->hook(window, message, param);
    const auto answer = recorder->answers.find(message);
    return answer != recorder->answers.end() ? answer->second : 0;
}

void GuiTestBench::BeginGuiTest()
{
    SetGuiHost(&m_host);
    g_DIApplication = &m_input;
    m_input.keyRepeatDelay = 0.5;
    m_input.keyRepeatInterval = 0.125;
    m_input.wheelGranularity = 120;
    m_input.padRangeMax = 1000;
    m_input.padRangeMin = -1000;
    g_KeyBindings = kDefaultKeyBindings;
    g_KeyBindings.loaded = 1;
    g_PadBindings = kDefaultPadBindings;
    g_PadBindings.loaded = 1;
    g_GuiState.swallowInput = false;
    g_GuiState.repeatKey = 0;
    g_GuiState.dragRegion = 0;
    g_GuiState.pointerKnown = false;
}

void GuiTestBench::EndGuiTest()
{
    // Windows go first, while the host and input they were created with are still installed.
    DestroyAllGuiWindows();
    ResetGuiBalloon();
    g_DIApplication = nullptr;
    SetGuiHost(nullptr);
}

GuiWindow* GuiTestBench::MakeWindow(GuiRecorder* recorder, std::vector<const char*> texts, uint32_t flags, int32_t x,
                                  int32_t y, int32_t width, int32_t height, int32_t lineHeight)
{
    GuiWindow* window =
        CreateGuiWindow(x, y, width, height, lineHeight, &GuiRecorder::Callback, recorder, flags | GUIWND_KEEPHELDKEYS);
    if (window == nullptr)
        return nullptr;
    for (const char* text : texts) {
        GuiItem item;
        item.text = text;
        window->AddItem(item);
    }
    return window;
}

void GuiTestBench::Frame(std::vector<BYTE> held, double elapsed)
{
    // The old keys are saved before the new ones are written, so a key held in two successive
    // frames is down in both arrays, while a newly held one is down only in keys.
    std::memcpy(m_input.previousKeys, m_input.keys, sizeof m_input.keys);
    std::memset(m_input.keys, 0, sizeof m_input.keys);
    for (BYTE key : held)
        m_input.keys[key] = 0x80;
    UpdateGui(elapsed);
    m_input.previousMouseState = m_input.mouseState;
    // Wheel movement lasts one frame: lZ set to 120 is seen by this update and is 0 in the next.
    // Buttons stay as set until SetMouseButton changes them.
    m_input.mouseState.lZ = 0;
}

void GuiTestBench::PointAt(LONG x, LONG y)
{
    g_GuiState.pointer = {x, y};
    g_GuiState.pointerKnown = true;
}

void GuiTestBench::SetMouseButton(int button, bool held)
{
    m_input.mouseState.rgbButtons[button] = held ? 0x80 : 0;
}
