// The top-level window on the screen for one of our windows: a QMainWindow
// with the window's menu bar and the game view as its central widget. The
// in-memory window is the truth; this follows it and reports what the user
// did (moved it, minimised it, asked to close it).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include "platform/qt/MenuBarMirror.h"
#include "platform/win32/Types.h"

namespace platform::qt {

class ClickActivation;
class GameView;

class GameWindow final : public QMainWindow {
public:
    GameWindow(HWND window, ClickActivation& clicks);

    // Shows the window's style, visibility, title and rectangle.
    void Sync();
    // Shows the window's menu bar. In a window the client area keeps its
    // place as the bar comes or goes, the frame placed around it anew.
    void UpdateMenuBar();
    // Activates the window with the keyboard in the game view, or in the
    // child window covering it.
    void TakeKeyboard();
    // The keyboard goes back to the game view (or the child window covering
    // it) once the window has it and no menu is open: clicks, menus and
    // dialogs leave it on the window itself, where the menu bar would take
    // the keys.
    void ReturnKeyboardSoon();
    GameView& View() { return *m_view; }
    // A child window's widget laid over the client area at its client
    // rectangle. The game view is hidden while any lies there: a native GL
    // window would stack above every widget.
    void Cover(QWidget* cover, const QRect& clientRect);
    void Uncover(QWidget* cover);
    bool ViewShown() const { return !m_container->isHidden(); }
    // The desktop as the game sees it while the view is stretched over more
    // pixels than the client area has (full screen): positions scale about
    // the client area's origin, so that a pointer over a client pixel is at
    // that pixel, as the mouse messages say. Unchanged when not stretched.
    bool Stretched() const;
    POINT ToGameScreen(QPoint desktop) const;
    QPoint FromGameScreen(POINT game) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // In full screen the client area moves inside the window when the menu
    // bar shows or hides, which moves no window: the game is told its new
    // rectangle. The view's resize, which scales the pointer, is watched too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys that reach the window itself (the view lost the focus) still go
    // to the game.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The client area's origin on the desktop and the sizes the view scales.
    struct Stretch {
        QPoint origin;
        SIZE view;
        SIZE client;
    };

    void ReportClientRect();
    // Where the client area starts on the desktop, as of the window's own
    // geometry: the native window's position may run ahead of it, taking a
    // place the window manager gives only for a moment (the place a window
    // had before full screen, as it leaves it for another).
    QPoint ClientOrigin() const;
    // Sizes the window to the client rectangle (with the menu bar, if shown)
    // and moves it so that the client area lies at the rectangle's place;
    // that size is fixed once the window has it.
    void PlaceAround(const RECT& client);
    void FixSizeOnceShown();
    // The size the window system has given the window, which Qt's geometry
    // takes as given before it has.
    void WatchShownSize();
    // A desktop tells a window of the pointer only when the pointer moves or
    // crosses into another window; when the client area moves or shows under
    // a resting pointer, the game hears of a move to where it rests, so that
    // what lights under it agrees with the drawn cursor and a click. Not
    // while a menu is open or a modal box disables the window, where a
    // desktop sends none.
    void TellPointerAtRest();
    void ReturnKeyboard();
    Stretch CurrentStretch() const;

    HWND m_window;
    ClickActivation& m_clicks;
    GameView* m_view;     // owned by its container
    QWidget* m_client;    // the central widget: the client area
    QWidget* m_container; // the view's, filling the client area
    QList<QWidget*> m_covers;
    MenuBarMirror m_menuBar;
    bool m_syncing = false;
    RECT m_reported{}; // the client rectangle last told; empty while hidden
    QSize m_reportedView; // the view's size then
    QPointer<QWindow> m_shown; // the native window, watched for its size
    QSize m_shownSize;
    QSize m_sizeToFix; // asked for, its size hints fixed once it has it
};

} // namespace platform::qt
