#include "platform/qt/GameWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtGui/private/qguiapplication_p.h>

#include "platform/os/TextEncoding.h"
#include "platform/qt/ClickActivation.h"
#include "platform/qt/GameView.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ScreenBackend.h"

namespace platform::qt {

GameWindow::GameWindow(HWND window, ClickActivation& clicks)
    : m_window(window), m_clicks(clicks), m_view(new GameView(window, clicks)), m_client(new QWidget(this)),
      m_container(QWidget::createWindowContainer(m_view, m_client)),
      m_menuBar(*menuBar(), window, [this] { ReturnKeyboardSoon(); })
{
    m_container->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);
    m_view->installEventFilter(this);
    m_menuBar.Update();
    // The keyboard coming back to the window from the view it held while a
    // child window covered it (the view's container dropped the focus
    // widget then): it goes to that child window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus == windowHandle() && !m_covers.isEmpty() && QApplication::focusWidget() == nullptr)
            m_covers.last()->setFocus();
        ReturnKeyboardSoon();
    });
}

void GameWindow::Cover(QWidget* cover, const QRect& clientRect)
{
    cover->setParent(m_client, Qt::Widget);
    cover->setGeometry(clientRect);
    m_covers.append(cover);
    m_container->hide();
    cover->show();
    cover->raise();
    cover->setFocus();
}

void GameWindow::Uncover(QWidget* cover)
{
    if (m_covers.removeAll(cover) == 0)
        return;
    cover->hide();
    cover->setParent(nullptr);
    if (m_covers.isEmpty()) {
        m_container->show();
        m_container->setFocus();
        TellPointerAtRest();
    }
}

void GameWindow::Sync()
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(m_window, GWL_STYLE));
    RECT rect{};
    GetWindowRect(m_window, &rect);
    char title[256];
    GetWindowTextA(m_window, title, sizeof title);

    m_syncing = true;
    m_view->SetClientSize(QSize(rect.right - rect.left, rect.bottom - rect.top));
    // Qt shows the program's name for an empty title (the black disguise's):
    // one blank shows nothing.
    const QString shownTitle = QString::fromStdString(Cp932ToUtf8(title));
    setWindowTitle(shownTitle.isEmpty() ? QStringLiteral(" ") : shownTitle);
    setWindowIcon(IconOf(reinterpret_cast<HICON>(GetClassLongPtrA(m_window, GCLP_HICON))));
    const bool fullScreen = (style & WS_POPUP) != 0 && (style & WS_CAPTION) == 0;
    if ((style & WS_VISIBLE) == 0) {
        hide();
        m_reported = RECT{};
    } else if ((style & WS_MINIMIZE) != 0) {
        showMinimized();
    } else if (fullScreen) {
        m_sizeToFix = QSize();
        m_client->setMinimumSize(0, 0);
        m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Placed by hand as well: without a window manager the full-screen
        // state alone does not move the window.
        if (QScreen* shown = screen())
            setGeometry(shown->geometry());
        // A hidden window keeps its full-screen state (the tray disguise):
        // it is shown in it again.
        if (!isFullScreen() || isHidden())
            showFullScreen();
    } else {
        if (isFullScreen() || isMinimized())
            showNormal();
        PlaceAround(rect);
        show();
    }
    m_syncing = false;
    WatchShownSize();
    // The screen may have placed it otherwise (full screen, a window manager).
    ReportClientRect();
    // Minimised, it leaves the keyboard where it is: a full-screen game
    // minimises itself for the program the player went to.
    if ((style & WS_VISIBLE) != 0 && (style & WS_MINIMIZE) == 0)
        TakeKeyboard();
}

void GameWindow::WatchShownSize()
{
    QWindow* shown = windowHandle();
    if (shown == nullptr || shown == m_shown)
        return;
    m_shown = shown;
    m_shownSize = shown->size();
    shown->installEventFilter(this);
    FixSizeOnceShown();
}

void GameWindow::PlaceAround(const RECT& client)
{
    m_client->setFixedSize(client.right - client.left, client.bottom - client.top);
    // Free to shrink as the menu bar goes. The size the layout then asks for
    // and the place go to the window manager in one request: a resize first
    // would show the window for a moment at its new size where it stood (a
    // full screen's corner). The window's geometry, unlike its position,
    // leaves the frame out: the client area lands on the rectangle exactly,
    // however the window manager frames the window and whether or not it
    // has yet (a window shown again would lose its place by the frame's
    // size).
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize size = sizeHint();
    setGeometry(QRect(QPoint(client.left, client.top) - m_client->mapTo(this, QPoint(0, 0)), size));
    m_sizeToFix = size;
    FixSizeOnceShown();
}

void GameWindow::FixSizeOnceShown()
{
    // With its size hints fixed no window manager maximises or resizes the
    // window, whose size is the game's alone. They are fixed once the X
    // server has the window at that size: a window manager reads hints as it
    // comes to them, maybe before the request that resizes the window, and
    // hints fixed sooner would have it shrink the window where it still was
    // (the full screen's corner) and only then move it: a click made
    // meanwhile would miss the window.
    if (!m_sizeToFix.isValid() || m_shownSize != m_sizeToFix)
        return;
    setFixedSize(m_sizeToFix);
    m_sizeToFix = QSize();
}

void GameWindow::UpdateMenuBar()
{
    m_menuBar.Update();
    // A full-screen window stays on the screen and its client area moves
    // (told to the game by the event filter); a window keeps the client
    // area where the game put it: the bar taken away and given back (the
    // black disguise) leaves it as it was.
    if (!isVisible() || isFullScreen() || isMinimized())
        return;
    RECT rect{};
    GetWindowRect(m_window, &rect);
    m_syncing = true;
    PlaceAround(rect);
    m_syncing = false;
    ReportClientRect();
}

void GameWindow::TakeKeyboard()
{
    activateWindow();
    (m_covers.isEmpty() ? m_container : m_covers.last())->setFocus();
    // The container passes the focus on only when it gains it; after a
    // change of mode it may hold it still while the view has lost the
    // keyboard, so the view is activated itself.
    if (m_covers.isEmpty())
        m_view->requestActivate();
}

void GameWindow::ReturnKeyboardSoon()
{
    // Once Qt is done with the event at hand: a menu closed by Escape puts
    // the bar in its keyboard mode only after it has gone.
    QTimer::singleShot(0, this, [this] { ReturnKeyboard(); });
}

void GameWindow::ReturnKeyboard()
{
    m_menuBar.SettleClosedMenus();
    if (QGuiApplication::focusWindow() != windowHandle() || QApplication::activePopupWidget() != nullptr)
        return;
    // Out of the bar's keyboard mode, where typed letters open menus.
    if (menuBar()->hasFocus())
        menuBar()->clearFocus();
    if (!m_covers.isEmpty()) {
        // Back to the control of the covering window that had it (the
        // notepad's text).
        QWidget* cover = m_covers.last();
        if (!cover->isAncestorOf(QApplication::focusWidget()))
            (cover->focusWidget() != nullptr ? cover->focusWidget() : cover)->setFocus();
        return;
    }
    if (!m_container->isHidden())
        m_view->requestActivate();
}

bool GameWindow::Stretched() const { return isVisible() && m_view->size() != m_view->ClientSize(); }

GameWindow::Stretch GameWindow::CurrentStretch() const
{
    const QSize view = m_view->size();
    const QSize client = m_view->ClientSize();
    return Stretch{ClientOrigin(), SIZE{view.width(), view.height()},
                   SIZE{client.width(), client.height()}};
}

POINT GameWindow::ToGameScreen(QPoint desktop) const
{
    const Stretch stretch = CurrentStretch();
    const POINT inside = ViewToClient(desktop.x() - stretch.origin.x(), desktop.y() - stretch.origin.y(), stretch.view,
                                      stretch.client);
    return POINT{stretch.origin.x() + inside.x, stretch.origin.y() + inside.y};
}

QPoint GameWindow::FromGameScreen(POINT game) const
{
    const Stretch stretch = CurrentStretch();
    const POINT inside = ClientToView(POINT{game.x - stretch.origin.x(), game.y - stretch.origin.y()}, stretch.view,
                                      stretch.client);
    return stretch.origin + QPoint(inside.x, inside.y);
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    // The window procedure decides; DefWindowProc destroys the window.
    event->ignore();
    PostMessageA(m_window, WM_CLOSE, 0, 0);
}

void GameWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    ReportClientRect();
}

void GameWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ReportClientRect();
}

void GameWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The keyboard moving between the window's own widgets is no activation.
    if (event->type() == QEvent::ActivationChange)
        PostActivation(m_window, isActiveWindow());
    if (event->type() != QEvent::WindowStateChange || m_syncing)
        return;
    NoteWindowMinimized(m_window, isMinimized());
    constexpr WPARAM kRestored = 0;
    constexpr WPARAM kMinimized = 1;
    PostMessageA(m_window, WM_SIZE, isMinimized() ? kMinimized : kRestored,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(m_view->ClientSize().width()),
                                              static_cast<WORD>(m_view->ClientSize().height()))));
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Resize) {
        m_shownSize = static_cast<QResizeEvent*>(event)->size();
        FixSizeOnceShown();
    }
    // The view's size scales the pointer over a stretched client area: its
    // own resize, which comes after the client area's, may put another
    // client pixel under the pointer.
    if ((watched == m_client && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) ||
        (watched == m_view && event->type() == QEvent::Resize))
        ReportClientRect();
    // Qt takes a new geometry as given before the window manager has put
    // the window there, and a pointer moved meanwhile went to the window
    // where it still was: the pointer is told again once the view shows
    // where it lies, and when it comes into the view.
    if (watched == m_view &&
        ((event->type() == QEvent::Expose && m_view->isExposed()) || event->type() == QEvent::Enter))
        TellPointerAtRest();
    return QMainWindow::eventFilter(watched, event);
}

void GameWindow::keyPressEvent(QKeyEvent* event)
{
    m_clicks.KeyPressed();
    PostKeyEvent(m_window, *event, true);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, false); }

void GameWindow::ReportClientRect()
{
    if (m_syncing || !isVisible())
        return;
    // The game keeps the client size it asked for even when the view is
    // stretched over a larger screen.
    const QPoint origin = ClientOrigin();
    const QSize client = m_view->ClientSize();
    const RECT rect{origin.x(), origin.y(), origin.x() + client.width(), origin.y() + client.height()};
    NoteWindowRect(m_window, rect);
    const bool moved = rect.left != m_reported.left || rect.top != m_reported.top || rect.right != m_reported.right ||
                       rect.bottom != m_reported.bottom || m_view->size() != m_reportedView;
    m_reported = rect;
    m_reportedView = m_view->size();
    if (moved)
        TellPointerAtRest();
}

QPoint GameWindow::ClientOrigin() const { return geometry().topLeft() + m_client->mapTo(this, QPoint(0, 0)); }

void GameWindow::TellPointerAtRest()
{
    // No desktop sends a window the pointer while a menu holds it or a modal
    // box disables the window: a move told then would light what lies under
    // the pointer, and in full screen take the menu bar from under its menu.
    if (!isVisible() || m_container->isHidden() || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return;
    const POINT at = ToGameScreen(QCursor::pos());
    const POINT client{at.x - m_reported.left, at.y - m_reported.top};
    if (client.x < 0 || client.y < 0 || client.x >= m_reported.right - m_reported.left ||
        client.y >= m_reported.bottom - m_reported.top)
        return;
    PostPointerRest(m_window, client);
    // Qt drops a move to the pixel where it last saw the pointer, and it saw
    // none while the pointer was out of the window: a pointer that left
    // through a switch and comes back to its old pixel must still be told.
    QGuiApplicationPrivate::lastCursorPosition.reset();
}

} // namespace platform::qt
