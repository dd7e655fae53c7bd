// Puts a recording device behind g_D3DApplication for one test.
#pragma once

#include "engine/gfx/D3DApplication.h"
#include "tests/support/RecordingDevice.h"

class RecordingApplication {
public:
    RecordingApplication() : m_saved(g_D3DApplication)
    {
        application.m_device = &device;
        application.m_caps.MaxActiveLights = 8;
        g_D3DApplication = &application;
    }
    // Puts back the pointer found at construction, so nested instances must be destroyed in
    // reverse order.
    ~RecordingApplication() { g_D3DApplication = m_saved; }
    RecordingApplication(const RecordingApplication&) = delete;
    RecordingApplication& operator=(const RecordingApplication&) = delete;

    // Declared before application, so it is destroyed after it and application.m_device stays
    // valid until then.
    RecordingDevice device;
    D3DApplication application;

private:
    D3DApplication* m_saved;
};
