/*
 * Passes the connected movie's size and current picture to callers and keeps the window and
 * rectangles they set. The graph supplies the movie through Connect; before that, size and picture
 * requests answer VFW_E_WRONG_STATE. No drawing happens here: the caller fetches the pixels with
 * LockVideoFrame, and the rectangles are only stored and returned.
 */
#include "platform/dshow/VideoRenderer.h"

#include "platform/dshow/MovieDecoder.h"

namespace platform::movie {

HRESULT VideoRenderer::QueryInterface(const GUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IBaseFilter))
        *object = static_cast<IBaseFilter*>(this);
    else if (IsEqualGUID(iid, IID_IVMRFilterConfig9))
        *object = static_cast<IVMRFilterConfig9*>(this);
    else if (IsEqualGUID(iid, IID_IVMRWindowlessControl9))
        *object = static_cast<IVMRWindowlessControl9*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller has to release.
    AddRef();
    return S_OK;
}

HRESULT VideoRenderer::SetRenderingMode(DWORD mode) { return mode == VMR9Mode_Windowless ? S_OK : E_INVALIDARG; }

HRESULT VideoRenderer::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight)
{
    if (m_movie == nullptr || !m_movie->HasVideo())
        return VFW_E_WRONG_STATE;
    if (width != nullptr)
        *width = m_movie->Width();
    if (height != nullptr)
        *height = m_movie->Height();
    if (aspectWidth != nullptr)
        *aspectWidth = m_movie->Width();
    if (aspectHeight != nullptr)
        *aspectHeight = m_movie->Height();
    return S_OK;
}

HRESULT VideoRenderer::SetVideoPosition(const RECT* source, const RECT* destination)
{
    // Either rectangle may be null and then keeps its earlier value; only a call with neither is
    // refused.
    if (source == nullptr && destination == nullptr)
        return E_POINTER;
    if (source != nullptr)
        m_source = *source;
    if (destination != nullptr)
        m_destination = *destination;
    return S_OK;
}

HRESULT VideoRenderer::GetVideoPosition(RECT* source, RECT* destination)
{
    if (source != nullptr)
        *source = m_source;
    if (destination != nullptr)
        *destination = m_destination;
    return S_OK;
}

HRESULT VideoRenderer::SetVideoClippingWindow(HWND window)
{
    m_window = window;
    return S_OK;
}

HRESULT VideoRenderer::LockVideoFrame(const BYTE** pixels, LONG* pitch, DWORD* sequence)
{
    if (pixels == nullptr || pitch == nullptr || sequence == nullptr)
        return E_POINTER;
    if (m_movie == nullptr || !m_movie->HasVideo())
        return VFW_E_WRONG_STATE;
    // S_FALSE means no picture is due yet and the outputs are untouched. It passes SUCCEEDED, so
    // callers must compare with S_OK before using the pixels.
    return m_movie->LockFrame(pixels, pitch, sequence) ? S_OK : S_FALSE;
}

HRESULT VideoRenderer::UnlockVideoFrame() { return S_OK; }

// Borrowed, not owned: the graph must pass null before it destroys the movie.
void VideoRenderer::Connect(MovieDecoder* movie) { m_movie = movie; }

} // namespace platform::movie
