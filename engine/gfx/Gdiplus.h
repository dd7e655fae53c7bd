// GDI+ for the program: started once before the first font and shut down at
// exit, each under the GDI+ lock.
#pragma once

#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

class GDIPLUS {
public:
    GDIPLUS();
    ~GDIPLUS();

    // True when it started GDI+ now; false when that failed (logged) or GDI+
    // was running already.
    bool Initialize();
    void Shutdown();

    ULONG_PTR m_token = 0;
    CRITICAL_SECTION m_lock;
};

extern GDIPLUS g_Gdiplus;

bool InitGdiplus();
void ShutdownGdiplus();

// The word for a GDI+ status in log lines ("Unknown Status" for others).
const char* GetGdiplusStatusName(int status);
