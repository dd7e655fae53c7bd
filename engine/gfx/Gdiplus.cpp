/*
 * Starts and stops GDI+ through one global object and turns its status codes into words for the
 * log. The startup token doubles as the running flag: nonzero means started, so a second
 * Initialize, or a Shutdown without a start, has no effect.
 */
#include "engine/gfx/Gdiplus.h"

#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "platform/gdiplus/GdiPlus.h"

GDIPLUS g_Gdiplus;

GDIPLUS::GDIPLUS() { InitializeCriticalSection(&m_lock); }

GDIPLUS::~GDIPLUS() { DeleteCriticalSection(&m_lock); }

bool GDIPLUS::Initialize()
{
    ScopedLock lock(m_lock);
    if (m_token != 0)
        return false;
    Gdiplus::GdiplusStartupInput input;
    const Gdiplus::Status status = Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    if (status != Gdiplus::Ok) {
        // Back to 0 so that Shutdown skips a start that failed and Initialize can be tried again.
        m_token = 0;
        LogPrintf("%s: %s", "GDIPLUS::Initialize", GetGdiplusStatusName(status));
        return false;
    }
    return true;
}

void GDIPLUS::Shutdown()
{
    ScopedLock lock(m_lock);
    if (m_token != 0)
        Gdiplus::GdiplusShutdown(m_token);
    m_token = 0;
}

bool InitGdiplus() { return g_Gdiplus.Initialize(); }

void ShutdownGdiplus() { g_Gdiplus.Shutdown(); }

const char* GetGdiplusStatusName(int status)
{
    // Indexed by the status value, so the order must match the GDI+ Status enumeration: 10 gives
    // "File Not Found", and 22, one past the end, gives "Unknown Status".
    static const char* const kNames[] = {
        "Ok",
        "Generic Error",
        "Invalid Parameter",
        "Out Of Memory",
        "Object Busy",
        "Insufficient Buffer",
        "Not Implemented",
        "Win32 Error",
        "Wrong State",
        "Aborted",
        "File Not Found",
        "Value Overflow",
        "Access Denied",
        "Unknown Image Format",
        "Font Family Not Found",
        "Font Style Not Found",
        "Not True Type Font",
        "Unsupported Gdiplus Version",
        "Gdiplus Not Initialized",
        "Property Not Found",
        "Property Not Supported",
        "Profile Not Found",
    };
    if (status < 0 || status >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return "Unknown Status";
    return kNames[status];
}
