// One movie at a time, played into the game window through the movie graph:
// letterboxed into a target rectangle, optionally looping, with an event
// callback. While it plays the main loop runs no frames; the window's
// message 1115 carries the movie's events here (DispatchMovieEvent).
#pragma once

#include <map>

#include "platform/dshow/DShow.h"
#include "platform/win32/Types.h"

constexpr UINT WM_MOVIE_EVENT = 1115; // WM_USER + 91

// Answers false to stop handling the events queued behind this one.
using MovieEventHandler = BOOL (*)(long eventCode);

// Shows one picture of the movie (rows of BGRA pixels) in the destination
// rectangle of the window's client area. PresentMoviePicture (the Direct3D
// device's back buffer) unless another is set; null shows nothing.
using MoviePresenter = void (*)(HWND window, const BYTE* pixels, LONG pitch, LONG width, LONG height,
                                const RECT& destination);
void SetMoviePresenter(MoviePresenter presenter);

class DSMovie9 {
public:
    DSMovie9() = default;
    ~DSMovie9() { Stop(); }
    DSMovie9(const DSMovie9&) = delete;
    DSMovie9& operator=(const DSMovie9&) = delete;

    // A null window is the game's main window; a null target its client area.
    HRESULT Open(const char* path, HWND window, const RECT* target);
    // 1 when the movie runs; 0 (and not playing) when it cannot, also when it
    // never opened.
    int Play(int loop);
    // Releases everything the movie holds; returns 0.
    HRESULT Stop();
    // 0 without a current movie or sound, else 1 when the volume was refused.
    static int SetVolume(long volume);

    void SetCallback(MovieEventHandler callback) { m_callback = callback; }
    void ProcessEvents();
    bool IsPlaying() const { return m_playing != 0; }
    // Where the picture goes in the window.
    const RECT& GetDestination() const { return m_destination; }

    // The window timer that shows new pictures, and its procedure.
    static constexpr UINT_PTR kFrameTimer = WM_MOVIE_EVENT;
    static void CALLBACK ShowFrame(HWND window, UINT message, UINT_PTR timerId, DWORD time);

private:
    void Release();

    HWND m_window = nullptr;
    int32_t m_loop = 0;
    int32_t m_playing = 0;
    MovieEventHandler m_callback = nullptr;
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaSeeking* m_seeking = nullptr;
    IMediaEventEx* m_events = nullptr;
    IVMRWindowlessControl9* m_windowless = nullptr;
    IBasicVideo* m_basicVideo = nullptr;
    IBasicAudio* m_basicAudio = nullptr;
    RECT m_destination{};
    DWORD m_shownSequence = 0;
};

extern DSMovie9* g_DSMovie9;
extern std::map<HWND, DSMovie9*> g_MovieWindows;

// Replaces the current movie by a new one opened on the file; after a failed
// open the stopped movie stays current.
HRESULT OpenMovie(const char* path, HWND window, const RECT* target);
// 0 without a current movie.
int PlayMovie(int loop);
void CloseMovie();
bool IsMoviePlaying();
void SetMovieCallback(MovieEventHandler callback);
void DispatchMovieEvent(HWND window);

// A video of width × height fitted into the target, keeping its shape and
// centred on the side with room to spare.
RECT FitMovieRect(LONG width, LONG height, const RECT& target);
