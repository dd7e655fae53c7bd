// The filter graph: one movie file rendered into the renderer added to it,
// with its control, seeking, events and sound volume.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/dshow/DShow.h"
#include "platform/dshow/MovieDecoder.h"
#include "platform/dshow/VideoRenderer.h"
#include "platform/win32/ComObject.h"

namespace platform::movie {

// One object carries all six interfaces, so QueryInterface has to hand out the base pointer that
// belongs to the id asked for.
class FilterGraph final
    : public ComObject<IGraphBuilder, IMediaControl, IMediaSeeking, IMediaEventEx, IBasicVideo, IBasicAudio> {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override;

    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;

    HRESULT Run() override;
    HRESULT Stop() override;

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;

    HRESULT GetEvent(long* code, LONG_PTR* parameter1, LONG_PTR* parameter2, long milliseconds) override;
    HRESULT FreeEventParams(long code, LONG_PTR parameter1, LONG_PTR parameter2) override;
    HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) override;

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;

private:
    ~FilterGraph() override;
    void QueueEvent(long code);

    VideoRenderer* m_renderer = nullptr;
    // Sole owner of the decoder. Destroying it joins the worker thread, so that must not happen on
    // the worker itself, for instance inside the completion handler. The renderer keeps a plain
    // pointer to a connected movie and must be given null before this one goes.
    std::unique_ptr<MovieDecoder> m_movie;

    std::mutex m_eventMutex;
    std::condition_variable m_eventArrived;
    // Holds bare event codes: QueueEvent takes no parameters, so the two values that GetEvent
    // hands out cannot come from this queue.
    std::deque<long> m_events;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
};

} // namespace platform::movie
