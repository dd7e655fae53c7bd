/*
 * Drives a DirectShow filter graph the way a movie player does and checks what the player relies
 * on. The fixture builds a fresh graph for each test with a windowless renderer already in it, and
 * RenderFile then connects a movie to that renderer. From there the tests ask the graph for its
 * control, event, seeking and audio interfaces, start playback, and wait for frames and events
 * while it runs. Interfaces obtained through Query are released by whoever asked for them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dshow/DShow.h"
#include "platform/win32/Messages.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/platform/TestWindow.h"

namespace {

constexpr UINT kMovieMessage = WM_USER + 91;

// Right for ASCII only: each byte becomes one UTF-16 unit, with no UTF-8 decoding.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Without the variable the path is relative, so the tests must then run from the folder that holds
// tests/fixtures.
std::string FixtureMovie()
{
    const char* folder = std::getenv("TAMARO_FIXTURES");
    return std::string(folder != nullptr ? folder : "tests/fixtures") + "/movie/short.avi";
}

// QueryInterface adds a reference, so the caller owns the result and must Release it.
template <typename Interface>
Interface* Query(IDShowUnknown* object, const GUID& iid)
{
    void* result = nullptr;
    EXPECT_EQ(object->QueryInterface(iid, &result), S_OK);
    return static_cast<Interface*>(result);
}

// A graph with the renderer in it, as the movie player builds one.
class MovieGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&m_graph)),
                  S_OK);
        IBaseFilter* renderer = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&renderer)),
                  S_OK);
        ASSERT_EQ(m_graph->AddFilter(renderer, u"Video Mixing Renderer 9"), S_OK);
        // The mode comes before the windowless control and before any file is rendered, because
        // VMR-9 takes its mode only while it is unconnected.
        IVMRFilterConfig9* config = Query<IVMRFilterConfig9>(renderer, IID_IVMRFilterConfig9);
        EXPECT_EQ(config->SetRenderingMode(VMR9Mode_Windowless), S_OK);
        config->Release();
        m_windowless = Query<IVMRWindowlessControl9>(renderer, IID_IVMRWindowlessControl9);
        // The graph and m_windowless hold their own references, so the renderer lives on.
        renderer->Release();
    }

    void TearDown() override
    {
        m_windowless->Release();
        m_graph->Release();
    }

    // Waits for the next event.
    long NextEvent(IMediaEventEx* events, long milliseconds)
    {
        long code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        // A wait of 0 only polls; 0 is also the answer when no event came in time.
        if (events->GetEvent(&code, &first, &second, milliseconds) != S_OK)
            return 0;
        // Event parameters can own memory, so they are freed here and callers get just the code.
        events->FreeEventParams(code, first, second);
        return code;
    }

    IGraphBuilder* m_graph = nullptr;
    IVMRWindowlessControl9* m_windowless = nullptr;
};

TEST_F(MovieGraphTest, FilesThatCannotPlayAreRefused)
{
    EXPECT_EQ(m_graph->RenderFile(u"/no/such/movie.avi", nullptr), VFW_E_NOT_FOUND);
    TempFolder folder;
    folder.Write("junk.avi", std::string(4000, 'j'));
    EXPECT_TRUE(FAILED(m_graph->RenderFile(Wide(folder.File("junk.avi")).c_str(), nullptr)));
    // Neither file got connected, so there is no picture size to report.
    LONG width = 0;
    EXPECT_EQ(m_windowless->GetNativeVideoSize(&width, nullptr, nullptr, nullptr), VFW_E_WRONG_STATE);

    // An interface id stands where a class id belongs, so no registered class matches.
    void* unknown = nullptr;
    EXPECT_EQ(CoCreateInstance(IID_IBasicAudio, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &unknown),
              REGDB_E_CLASSNOTREG);
}

TEST_F(MovieGraphTest, AMoviePlaysItsPicturesAndTellsItsEnd)
{
    ASSERT_EQ(m_graph->RenderFile(Wide(FixtureMovie()).c_str(), nullptr), S_OK);
    LONG width = 0;
    LONG height = 0;
    ASSERT_EQ(m_windowless->GetNativeVideoSize(&width, &height, nullptr, nullptr), S_OK);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);

    IMediaControl* control = Query<IMediaControl>(m_graph, IID_IMediaControl);
    IMediaEventEx* events = Query<IMediaEventEx>(m_graph, IID_IMediaEventEx);
    IMediaSeeking* seeking = Query<IMediaSeeking>(m_graph, IID_IMediaSeeking);
    IBasicAudio* audio = Query<IBasicAudio>(m_graph, IID_IBasicAudio);
    // Volume is in hundredths of a decibel and ends at 0: -1000 is -10 dB, and 1 is above full
    // volume.
    EXPECT_EQ(audio->put_Volume(-1000), S_OK);
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(NextEvent(events, 0), 0) << "no event before it runs";

    ASSERT_EQ(control->Run(), S_OK);
    const BYTE* pixels = nullptr;
    LONG pitch = 0;
    DWORD first = 0;
    // The first picture arrives some time after Run, so the lock is retried every 5 ms for up to
    // two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_windowless->LockVideoFrame(&pixels, &pitch, &first) != S_OK && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pitch, 64 * 4);
    EXPECT_EQ(pixels[3], 0xFF) << "opaque BGRA";
    m_windowless->UnlockVideoFrame();

    EXPECT_EQ(NextEvent(events, 3000), EC_COMPLETE);
    DWORD last = 0;
    ASSERT_EQ(m_windowless->LockVideoFrame(&pixels, &pitch, &last), S_OK);
    EXPECT_GT(last, first) << "later pictures were shown";
    m_windowless->UnlockVideoFrame();

    // Rewound, it plays to the end again.
    LONGLONG start = 0;
    // Nothing stopped the graph after it completed, so the seek alone starts the second showing;
    // there is no second Run.
    ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(NextEvent(events, 3000), EC_COMPLETE);
    // Only a seek to the start is supported.
    LONGLONG elsewhere = 1000;
    EXPECT_EQ(seeking->SetPositions(&elsewhere, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
              E_NOTIMPL);

    control->Release();
    events->Release();
    seeking->Release();
    audio->Release();
}

TEST_F(MovieGraphTest, EventsAreAnnouncedToTheNotifyWindow)
{
    TestWindow testWindow;
    const HWND window = testWindow.Handle();

    ASSERT_EQ(m_graph->RenderFile(Wide(FixtureMovie()).c_str(), nullptr), S_OK);
    IMediaEventEx* events = Query<IMediaEventEx>(m_graph, IID_IMediaEventEx);
    IMediaControl* control = Query<IMediaControl>(m_graph, IID_IMediaControl);
    ASSERT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), kMovieMessage, 7), S_OK);
    control->Run();
    MSG message{};
    // Blocks until the graph posts, with no timeout; the equal bounds let no other message
    // through. The 7 given to SetNotifyWindow comes back in lParam.
    EXPECT_EQ(GetMessageA(&message, window, kMovieMessage, kMovieMessage), TRUE);
    EXPECT_EQ(message.lParam, 7);
    // The message only says that something is queued; the event itself is still fetched from the
    // graph.
    EXPECT_EQ(NextEvent(events, 0), EC_COMPLETE);

    // The graph outlives testWindow, so it must forget the window before that is destroyed.
    events->SetNotifyWindow(0, 0, 0);
    control->Release();
    events->Release();
}

} // namespace
