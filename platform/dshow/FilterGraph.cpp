/*
 * Joins a movie decoder and a video renderer behind the DirectShow interfaces. The caller adds the
 * renderer, then renders a file, which opens the decoder and connects the two; running, stopping,
 * rewinding and volume are passed on to the decoder. Completion arrives on the decoder's worker
 * thread as an event that is queued, announced by a window message if one was asked for, and
 * fetched with GetEvent. One mutex guards the event queue and the notice settings.
 */
#include "platform/dshow/FilterGraph.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/os/PathResolver.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Messages.h"

namespace platform::movie {

namespace {

// Game paths use '\'; FFmpeg takes UTF-8 with '/'.
std::string MoviePath(LPCWSTR file)
{
    std::string path;
    for (; *file != 0; ++file) {
        char32_t c = *file;
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. Looking at file[1] stays inside the string, since at worst it is the
        // terminator, which fails the test.
        if (c >= 0xD800 && c < 0xDC00 && file[1] >= 0xDC00 && file[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (file[1] - 0xDC00);
            ++file;
        }
        if (c < 0x80) {
            path += static_cast<char>(c);
        } else if (c < 0x800) {
            path += static_cast<char>(0xC0 | (c >> 6));
            path += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            path += static_cast<char>(0xE0 | (c >> 12));
            path += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            path += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            path += static_cast<char>(0xF0 | (c >> 18));
            path += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            path += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            path += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return ResolveGamePath(Utf8ToCp932(path));
}

} // namespace

// Each interface is a separate base class with its own address inside the object, so the cast must
// name the exact one asked for. The reference is added only on success.
HRESULT FilterGraph::QueryInterface(const GUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IGraphBuilder))
        *object = static_cast<IGraphBuilder*>(this);
    else if (IsEqualGUID(iid, IID_IMediaControl))
        *object = static_cast<IMediaControl*>(this);
    else if (IsEqualGUID(iid, IID_IMediaSeeking))
        *object = static_cast<IMediaSeeking*>(this);
    else if (IsEqualGUID(iid, IID_IMediaEventEx))
        *object = static_cast<IMediaEventEx*>(this);
    else if (IsEqualGUID(iid, IID_IBasicVideo))
        *object = static_cast<IBasicVideo*>(this);
    else if (IsEqualGUID(iid, IID_IBasicAudio))
        *object = static_cast<IBasicAudio*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

FilterGraph::~FilterGraph()
{
    m_movie.reset();
    if (m_renderer != nullptr) {
        // Others may still hold the renderer after the graph is gone, so its link to the movie is
        // cut before this graph's reference is released.
        m_renderer->Connect(nullptr);
        m_renderer->Release();
    }
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR)
{
    if (filter == nullptr)
        return E_POINTER;
    // A graph takes one renderer for its whole life; a second is refused rather than swapped in.
    if (m_renderer != nullptr)
        return VFW_E_WRONG_STATE;
    // Only our renderer can be made, so every filter is one.
    m_renderer = static_cast<VideoRenderer*>(filter);
    m_renderer->AddRef();
    return S_OK;
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    if (file == nullptr)
        return E_POINTER;
    if (m_movie)
        return VFW_E_WRONG_STATE;
    HRESULT result = S_OK;
    m_movie = MovieDecoder::Open(MoviePath(file), &result);
    if (!m_movie)
        return result;
    // The handler captures a bare this, so it must not run once the graph is gone; the destructor
    // therefore drops the movie before any member is torn down.
    m_movie->SetCompletionHandler([this] { QueueEvent(EC_COMPLETE); });
    // The renderer has to be in the graph by now, because AddFilter makes no connection itself.
    // Without one the file still opens.
    if (m_renderer != nullptr)
        m_renderer->Connect(m_movie.get());
    return S_OK;
}

HRESULT FilterGraph::Run()
{
    if (!m_movie)
        return VFW_E_WRONG_STATE;
    m_movie->Run();
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    if (m_movie)
        m_movie->Stop();
    return S_OK;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD stopFlags)
{
    if (!m_movie)
        return VFW_E_WRONG_STATE;
    // The stop position cannot be set, so its pointer is ignored and only the flag that leaves it
    // alone is accepted.
    if (stopFlags != AM_SEEKING_NoPositioning)
        return E_NOTIMPL;
    if (currentFlags == AM_SEEKING_NoPositioning)
        return S_OK;
    // Only the start can be sought: the movie is rewound to loop.
    if (current == nullptr || currentFlags != AM_SEEKING_AbsolutePositioning || *current != 0)
        return E_NOTIMPL;
    m_movie->SeekToStart();
    return S_OK;
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current)
{
    if (current == nullptr)
        return E_POINTER;
    *current = m_movie ? m_movie->Position() : 0;
    return S_OK;
}

HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* parameter1, LONG_PTR* parameter2, long milliseconds)
{
    if (code == nullptr || parameter1 == nullptr || parameter2 == nullptr)
        return E_POINTER;
    std::unique_lock<std::mutex> lock(m_eventMutex);
    // The wait releases the mutex so that the worker can queue an event, and the predicate covers
    // both early wake-ups and events that were already there. A time of zero or less just polls.
    if (milliseconds > 0)
        m_eventArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_events.empty(); });
    if (m_events.empty())
        return E_ABORT;
    *code = m_events.front();
    *parameter1 = 0;
    *parameter2 = 0;
    m_events.pop_front();
    return S_OK;
}

// GetEvent hands out zero for both parameters, so there is nothing to free.
HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instance)
{
    // The lock keeps the worker from posting with a half-changed mix of window, message and
    // instance. Events already queued are not announced to the new window.
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_notifyWindow = reinterpret_cast<HWND>(window);
    m_notifyMessage = static_cast<UINT>(message);
    m_notifyInstance = instance;
    return S_OK;
}

// On the movie's worker thread.
void FilterGraph::QueueEvent(long code)
{
    // The event is queued before the message is posted, so a window that reacts with GetEvent
    // finds it unless an earlier call already took it.
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_events.push_back(code);
    m_eventArrived.notify_all();
    if (m_notifyWindow != nullptr)
        PostMessageA(m_notifyWindow, m_notifyMessage, 0, m_notifyInstance);
}

HRESULT FilterGraph::put_Volume(long volume)
{
    // Checked before the movie, so a bad value gives E_INVALIDARG even with no file rendered. A
    // valid one is not remembered for later: it needs an open movie.
    if (volume < -10000 || volume > 0)
        return E_INVALIDARG;
    return m_movie ? m_movie->SetVolume(volume) : VFW_E_WRONG_STATE;
}

HRESULT FilterGraph::get_Volume(long* volume)
{
    if (volume == nullptr)
        return E_POINTER;
    if (!m_movie)
        return VFW_E_WRONG_STATE;
    *volume = m_movie->GetVolume();
    return S_OK;
}

} // namespace platform::movie
