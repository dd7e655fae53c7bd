// The DirectShow movie graph as the game uses it: a filter graph that renders
// one file into a windowless video renderer, with control, seeking, events
// and audio volume. Backed by FFmpeg: the file is decoded on a worker thread,
// its sound plays through a streaming DirectSound buffer, and the game's own
// loop draws the current picture (IVMRWindowlessControl9::LockVideoFrame).
#pragma once

#include "platform/win32/Messages.h"
#include "platform/win32/Types.h"

using OAHWND = LONG_PTR;
using REFTIME = double;

constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Events (IMediaEventEx::GetEvent).
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_ERRORABORT = 0x03;

// IMediaSeeking::SetPositions flags.
constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;

// IVMRFilterConfig9::SetRenderingMode.
constexpr DWORD VMR9Mode_Windowless = 0x2;

extern const GUID CLSID_FilterGraph;
extern const GUID CLSID_VideoMixingRenderer9;
extern const GUID IID_IBaseFilter;
extern const GUID IID_IGraphBuilder;
extern const GUID IID_IMediaControl;
extern const GUID IID_IMediaSeeking;
extern const GUID IID_IMediaEventEx;
extern const GUID IID_IBasicVideo;
extern const GUID IID_IBasicAudio;
extern const GUID IID_IVMRFilterConfig9;
extern const GUID IID_IVMRWindowlessControl9;

// The three calls every interface starts with.
class IDShowUnknown {
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDShowUnknown() = default;
};

class IBaseFilter : public IDShowUnknown {
};

class IGraphBuilder : public IDShowUnknown {
public:
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    // Opens the file and connects its picture to the renderer added before
    // (and its sound to the default sound output).
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

class IMediaControl : public IDShowUnknown {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
};

class IMediaSeeking : public IDShowUnknown {
public:
    // Positions in 100-nanosecond units.
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
};

class IMediaEventEx : public IDShowUnknown {
public:
    // E_ABORT when no event comes within the time.
    virtual HRESULT GetEvent(long* code, LONG_PTR* parameter1, LONG_PTR* parameter2, long milliseconds) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR parameter1, LONG_PTR parameter2) = 0;
    // Each new event posts the message (wParam 0, lParam instance) to the
    // window; a null window stops the notices.
    virtual HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) = 0;
};

class IBasicVideo : public IDShowUnknown {
};

class IBasicAudio : public IDShowUnknown {
public:
    // Hundredths of a decibel, -10000..0.
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
};

class IVMRFilterConfig9 : public IDShowUnknown {
public:
    virtual HRESULT SetRenderingMode(DWORD mode) = 0;
};

class IVMRWindowlessControl9 : public IDShowUnknown {
public:
    virtual HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) = 0;
    virtual HRESULT SetVideoPosition(const RECT* source, const RECT* destination) = 0;
    virtual HRESULT GetVideoPosition(RECT* source, RECT* destination) = 0;
    virtual HRESULT SetVideoClippingWindow(HWND window) = 0;

    // Not part of DirectShow: how the game's loop gets the picture to draw.
    // The picture due now, as rows of 32-bit BGRA pixels of the native size,
    // and a number that changes with every new picture. S_FALSE (and nothing
    // locked) before the first picture. Unlock before the next Lock.
    virtual HRESULT LockVideoFrame(const BYTE** pixels, LONG* pitch, DWORD* sequence) = 0;
    virtual HRESULT UnlockVideoFrame() = 0;
};

// Makes CLSID_FilterGraph (asked for IID_IGraphBuilder) and
// CLSID_VideoMixingRenderer9 (asked for IID_IBaseFilter).
HRESULT CoCreateInstance(const GUID& classId, IDShowUnknown* outer, DWORD context, const GUID& iid, void** object);
