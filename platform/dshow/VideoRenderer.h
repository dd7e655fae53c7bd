// The windowless video renderer: where the picture goes (the clipping window
// and the source and destination rectangles) and, once the graph has
// connected a movie to it, the current picture.
#pragma once

#include "platform/dshow/DShow.h"
#include "platform/win32/ComObject.h"

namespace platform::movie {

class MovieDecoder;

class VideoRenderer final : public ComObject<IBaseFilter, IVMRFilterConfig9, IVMRWindowlessControl9> {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override;

    HRESULT SetRenderingMode(DWORD mode) override;

    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override;
    HRESULT GetVideoPosition(RECT* source, RECT* destination) override;
    HRESULT SetVideoClippingWindow(HWND window) override;
    HRESULT LockVideoFrame(const BYTE** pixels, LONG* pitch, DWORD* sequence) override;
    HRESULT UnlockVideoFrame() override;

    // The graph connects its movie (null when it lets go of it).
    void Connect(MovieDecoder* movie);

private:
    ~VideoRenderer() override = default;

    MovieDecoder* m_movie = nullptr;
    HWND m_window = nullptr;
    RECT m_source{};
    RECT m_destination{};
};

} // namespace platform::movie
