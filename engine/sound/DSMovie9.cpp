/*
 * Plays a movie through a DirectShow graph whose video renderer runs windowless, and hands each
 * new picture to a replaceable presenter. Open builds the graph and registers the movie under its
 * window; Play runs it and starts a timer whose procedure, ShowFrame, finds the movie through that
 * registry. Graph events are announced to the window by message and drained by DispatchMovieEvent,
 * which handles looping and the end. The free functions manage one current movie, g_DSMovie9. Play
 * must run on the thread owning the window, which needs a message loop for the timer to fire.
 */
#include "engine/sound/DSMovie9.h"

#include <new>

#include "engine/system/Product.h"
#include "engine/sound/MovieScreen.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WideStrings.h"

DSMovie9* g_DSMovie9 = nullptr;
std::map<HWND, DSMovie9*> g_MovieWindows;

namespace {

// New pictures are looked for this often; the movie's own rate decides how
// many there are.
constexpr UINT kFrameCheckMilliseconds = 10;

MoviePresenter g_presenter = PresentMoviePicture;

// A successful query adds a reference, which the caller must give back with ReleaseInterface or
// Release.
template <typename Interface>
HRESULT Query(IDShowUnknown* object, const GUID& iid, Interface** out)
{
    return object->QueryInterface(iid, reinterpret_cast<void**>(out));
}

template <typename Interface>
void ReleaseInterface(Interface*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

} // namespace

// Null is allowed: ShowFrame then draws nothing while the graph plays on.
void SetMoviePresenter(MoviePresenter presenter) { g_presenter = presenter; }

RECT FitMovieRect(LONG width, LONG height, const RECT& target)
{
    RECT fitted = target;
    const LONG targetWidth = target.right - target.left;
    const LONG targetHeight = target.bottom - target.top;
    if (width <= 0 || height <= 0)
        return fitted;
    // The target is too wide, so the height rules and the bars go left and right. A 640x480 movie
    // in 1280x720 would need a height of 960; it gets width 960 and left 160. In the other branch,
    // 1920x1080 in 640x480 gets height 360 and top 60. An exact fit takes neither branch.
    if (targetHeight < targetWidth * height / width) {
        const LONG fittedWidth = width * targetHeight / height;
        fitted.left = target.left + (targetWidth - fittedWidth) / 2;
        fitted.right = fitted.left + fittedWidth;
    } else if (targetWidth < width * targetHeight / height) {
        const LONG fittedHeight = targetWidth * height / width;
        fitted.top = target.top + (targetHeight - fittedHeight) / 2;
        fitted.bottom = fitted.top + fittedHeight;
    }
    return fitted;
}

HRESULT DSMovie9::Open(const char* path, HWND window, const RECT* target)
{
    // Reopening starts from a released state, so the interface pointers below are null until their
    // step succeeds.
    Stop();
    WCHAR widePath[MAX_PATH];
    if (window == nullptr)
        window = FindWindowA(kProductKey, nullptr);

    // From here each step runs only if the ones before it succeeded, and the first failure is
    // carried to the single cleanup below. A path that does not fit MAX_PATH wide characters fails
    // here.
    HRESULT result = MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) > 0 ? S_OK : E_INVALIDARG;
    IBaseFilter* renderer = nullptr;
    if (SUCCEEDED(result))
        result = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&m_graph));
    if (SUCCEEDED(result))
        result = CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void**>(&renderer));
    if (SUCCEEDED(result))
        result = m_graph->AddFilter(renderer, u"Video Mixing Renderer 9");
    if (SUCCEEDED(result)) {
        IVMRFilterConfig9* config = nullptr;
        if (SUCCEEDED(Query(renderer, IID_IVMRFilterConfig9, &config))) {
            // The mode has to be set before the renderer is connected, and before its windowless
            // control interface is asked for.
            config->SetRenderingMode(VMR9Mode_Windowless);
            config->Release();
        }
        result = Query(renderer, IID_IVMRWindowlessControl9, &m_windowless);
    }
    if (SUCCEEDED(result))
        result = m_windowless->SetVideoClippingWindow(window);
    // The local reference is dropped on success and failure alike; the graph holds its own on an
    // added filter.
    ReleaseInterface(renderer);

    // The renderer is already in the graph, so RenderFile can connect the video to it instead of
    // opening a window of its own.
    if (SUCCEEDED(result))
        result = m_graph->RenderFile(widePath, nullptr);
    LONG width = 0;
    LONG height = 0;
    if (SUCCEEDED(result))
        result = m_windowless->GetNativeVideoSize(&width, &height, nullptr, nullptr);
    if (SUCCEEDED(result)) {
        RECT area{};
        if (target != nullptr)
            area = *target;
        else
            GetClientRect(window, &area);
        const RECT source{0, 0, width, height};
        m_destination = FitMovieRect(width, height, area);
        result = m_windowless->SetVideoPosition(&source, &m_destination);
    }
    if (SUCCEEDED(result))
        result = Query(m_graph, IID_IMediaControl, &m_control);
    if (SUCCEEDED(result))
        result = Query(m_graph, IID_IMediaEventEx, &m_events);
    if (SUCCEEDED(result))
        result = Query(m_graph, IID_IMediaSeeking, &m_seeking);
    if (SUCCEEDED(result))
        result = Query(m_graph, IID_IBasicVideo, &m_basicVideo);
    if (SUCCEEDED(result))
        result = Query(m_graph, IID_IBasicAudio, &m_basicAudio);
    if (SUCCEEDED(result))
        result = m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_MOVIE_EVENT, 0);
    // m_window is still null here, so this Stop releases the interfaces without touching a timer
    // or the movie screen.
    if (FAILED(result)) {
        Stop();
        LogFailure("DSMovie9::Open", result);
        return result;
    }
    // Replaces the entry of another movie on the same window; that movie's Stop then leaves this
    // entry alone.
    g_MovieWindows[window] = this;
    m_window = window;
    return result;
}

int DSMovie9::Play(int loop)
{
    m_loop = loop;
    if (m_control == nullptr)
        return 0;
    const HRESULT result = m_control->Run();
    if (FAILED(result)) {
        LogFailure("DSMovie9::Play", result);
        return 0;
    }
    m_playing = 1;
    // Forgets the last picture shown, so that the next one counts as new.
    m_shownSequence = 0;
    // A second Play replaces the timer, since window and id are the same.
    SetTimer(m_window, kFrameTimer, kFrameCheckMilliseconds, ShowFrame);
    return 1;
}

HRESULT DSMovie9::Stop()
{
    if (m_control != nullptr) {
        const HRESULT result = m_control->Stop();
        if (FAILED(result))
            LogFailure("DSMovie9::Stop", result);
    }
    m_playing = 0;
    // Notification is switched off before the event interface is released, so the graph posts no
    // more messages to the window.
    if (m_events != nullptr)
        m_events->SetNotifyWindow(0, 0, 0);
    if (m_window != nullptr) {
        KillTimer(m_window, kFrameTimer);
        ReleaseMovieScreen();
    }
    ReleaseInterface(m_control);
    ReleaseInterface(m_seeking);
    ReleaseInterface(m_events);
    ReleaseInterface(m_windowless);
    ReleaseInterface(m_graph);
    ReleaseInterface(m_basicVideo);
    ReleaseInterface(m_basicAudio);
    // Needs m_window, so it comes before the reset below. The owner check protects a movie that
    // has since taken over the window.
    auto registered = g_MovieWindows.find(m_window);
    if (registered != g_MovieWindows.end() && registered->second == this)
        g_MovieWindows.erase(registered);
    m_window = nullptr;
    m_loop = 0;
    return 0;
}

// The volume is in hundredths of a decibel, from -10000 (silence) to 0 (full). Returns 1 only for
// a failed call; having no movie counts as 0.
int DSMovie9::SetVolume(long volume)
{
    if (g_DSMovie9 == nullptr || g_DSMovie9->m_basicAudio == nullptr)
        return 0;
    const HRESULT result = g_DSMovie9->m_basicAudio->put_Volume(volume);
    if (result == S_OK)
        return 0;
    LogFailure("DSMovie9::SetVolume", result);
    return 1;
}

void DSMovie9::ProcessEvents()
{
    // Kept in a local because the callback may delete this object; afterwards no member may be
    // read until the registry shows that the movie is still there.
    const HWND window = m_window;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    // One message may stand for several events, so the queue is emptied without waiting. A
    // callback returning false ends the pass at once, leaving later events queued and skipping the
    // handling of this one.
    while (m_events != nullptr && m_events->GetEvent(&code, &first, &second, 0) == S_OK) {
        m_events->FreeEventParams(code, first, second);
        if (m_callback != nullptr && !m_callback(code))
            return;
        // The callback may have closed this movie.
        const auto registered = g_MovieWindows.find(window);
        if (registered == g_MovieWindows.end() || registered->second != this)
            return;
        if (code != EC_COMPLETE || m_control == nullptr)
            continue;
        // The graph keeps running after EC_COMPLETE, so seeking to 0 is enough to play again;
        // stopping and running is the fallback when the seek fails.
        if (m_loop) {
            LONGLONG start = 0;
            if (FAILED(m_seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr,
                                               AM_SEEKING_NoPositioning))) {
                m_control->Stop();
                m_control->Run();
            }
        } else {
            const HRESULT result = m_control->Stop();
            // The movie stays open and registered after its end; only the timer and the playing
            // mark go.
            m_playing = 0;
            KillTimer(m_window, kFrameTimer);
            if (FAILED(result))
                LogFailure("DSMovie9::Stop", result);
        }
    }
}

void CALLBACK DSMovie9::ShowFrame(HWND window, UINT, UINT_PTR, DWORD)
{
    // A timer message can arrive after the movie has gone, so the movie is looked up by window on
    // each tick.
    auto registered = g_MovieWindows.find(window);
    if (registered == g_MovieWindows.end() || g_presenter == nullptr)
        return;
    DSMovie9& movie = *registered->second;
    const BYTE* pixels = nullptr;
    LONG pitch = 0;
    DWORD sequence = 0;
    if (movie.m_windowless == nullptr || movie.m_windowless->LockVideoFrame(&pixels, &pitch, &sequence) != S_OK)
        return;
    // At 25 pictures a second a new one comes every 40 ms, so several ticks find the old number
    // and skip drawing. The presenter gets the pixels only while the frame is locked and must not
    // keep the pointer.
    if (sequence != movie.m_shownSequence) {
        LONG width = 0;
        LONG height = 0;
        movie.m_windowless->GetNativeVideoSize(&width, &height, nullptr, nullptr);
        g_presenter(window, pixels, pitch, width, height, movie.m_destination);
        movie.m_shownSequence = sequence;
    }
    movie.m_windowless->UnlockVideoFrame();
}

HRESULT OpenMovie(const char* path, HWND window, const RECT* target)
{
    CloseMovie();
    g_DSMovie9 = new (std::nothrow) DSMovie9();
    if (g_DSMovie9 == nullptr)
        return E_FAIL;
    // When Open fails the instance stays in g_DSMovie9 without interfaces, and PlayMovie then
    // returns 0.
    return g_DSMovie9->Open(path, window, target);
}

int PlayMovie(int loop) { return g_DSMovie9 != nullptr ? g_DSMovie9->Play(loop) : 0; }

void CloseMovie()
{
    delete g_DSMovie9;
    g_DSMovie9 = nullptr;
}

bool IsMoviePlaying() { return g_DSMovie9 != nullptr && g_DSMovie9->IsPlaying(); }

// Belongs after OpenMovie: the handler is stored in the current movie, which OpenMovie replaces,
// and is dropped when there is none.
void SetMovieCallback(MovieEventHandler callback)
{
    if (g_DSMovie9 != nullptr)
        g_DSMovie9->SetCallback(callback);
}

void DispatchMovieEvent(HWND window)
{
    auto registered = g_MovieWindows.find(window);
    if (registered != g_MovieWindows.end())
        registered->second->ProcessEvents();
}
