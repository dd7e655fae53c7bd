/*
 * Starts and stops the Qt side of the program and connects it to the Win32 layer through hooks.
 * StartScreen creates the QApplication, then the backend, then installs the handlers and event
 * filters that lead to them; StopScreen takes the hooks out before destroying what they point to.
 * In between, window changes arrive at the backend, which keeps one GameWindow per shown top-level
 * window, found by its handle. Input and activation travel the other way, from Qt's events and
 * filters into posted messages.
 */
#include "platform/qt/QtScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9Platform.h"
#include "platform/gl/GlSurface.h"
#include "platform/os/PathResolver.h"
#include "platform/os/TextEncoding.h"
#include "platform/qt/ClickActivation.h"
#include "platform/qt/FocusTimeFilter.h"
#include "platform/qt/GameView.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/KeyboardReturnFilter.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtTrayHost.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/WindowGlSurface.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ScreenBackend.h"
#include "platform/win32/SystemParameters.h"

namespace platform {
namespace {

// Anything without WS_CHILD counts, pop-ups included.
bool IsTopLevel(HWND window)
{
    return (static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & WS_CHILD) == 0;
}

class QtScreenBackend final : public ScreenBackend {
public:
    // Surfaces are unregistered while they still exist, so no handle stays tied to one about to be
    // deleted.
    ~QtScreenBackend() override
    {
        for (auto& [window, shown] : m_windows)
            RegisterGlSurface(window, nullptr);
        // Cleared by hand because members die in reverse order: the surfaces would otherwise go
        // before the windows, and a view's destroyed signal would then call into a deleted
        // surface.
        m_windows.clear();
    }

    // Creates the screen window on the first change that finds the window visible. Once it is in
    // the map, later changes, hiding included, go straight to Sync.
    void WindowChanged(HWND window) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            // A window gets a screen of its own once it is first shown.
            const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
            // A control of a shown dialog follows its visibility and state;
            // dialogs themselves are the dialog host's.
            if (!IsTopLevel(window))
                NoteDlgControlChanged(window);
            // Hidden windows, child windows and windows made from a dialog template get no
            // GameWindow.
            if ((style & WS_VISIBLE) == 0 || !IsTopLevel(window) || GetDialogTemplate(window) != nullptr)
                return;
            found = m_windows.emplace(window, std::make_unique<qt::GameWindow>(window, m_clicks)).first;
            // winId() makes Qt create the native window if there is none yet, so the filter has an
            // id to watch.
            m_focusTimes.Watch(found->second->winId());
            qt::GameView& view = found->second->View();
            // SetPointerVisible reaches only windows that exist at the time, so a new one picks up
            // the remembered state here.
            view.setCursor(m_pointerVisible ? Qt::ArrowCursor : Qt::BlankCursor);
            m_surfaces.push_back(std::make_unique<qt::WindowGlSurface>(&view));
            RegisterGlSurface(window, m_surfaces.back().get());
        }
        found->second->Sync();
    }

    // The window's GL surface stays: a device may still release through it.
    void WindowDestroyed(HWND window) override
    {
        // Nothing is erased for a window that was never shown, and then there is no surface to
        // unregister.
        if (m_windows.erase(window) != 0)
            RegisterGlSurface(window, nullptr);
    }

    void MenuBarChanged(HWND window) override
    {
        if (qt::GameWindow* shown = Find(window))
            shown->UpdateMenuBar();
    }

    void FocusChanged(HWND window) override
    {
        // A window in the map takes the keyboard only while visible; a handle not in the map may
        // be a dialog's control and goes to the dialog host.
        if (qt::GameWindow* shown = Find(window)) {
            if (shown->isVisible())
                shown->TakeKeyboard();
        }
        else
            qt::FocusShownControl(window);
    }

    void SetPointerVisible(bool visible) override
    {
        m_pointerVisible = visible;
        for (auto& [window, shown] : m_windows)
            shown->View().setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
    }

    // The pointer on the desktop as the game sees it: a full-screen window's
    // stretched view scales it (GameWindow::ToGameScreen).
    POINT PointerPosition() override
    {
        const QPoint position = QCursor::pos();
        if (const qt::GameWindow* stretched = FindStretched())
            return stretched->ToGameScreen(position);
        return POINT{position.x(), position.y()};
    }

    // Takes the same coordinates PointerPosition reports, so while a view is stretched they are
    // converted back before Qt moves the pointer.
    void MovePointer(POINT position) override
    {
        if (const qt::GameWindow* stretched = FindStretched())
            QCursor::setPos(stretched->FromGameScreen(position));
        else
            QCursor::setPos(position.x, position.y);
    }

    void SetClipboardText(const std::string& cp932Text) override
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(Cp932ToUtf8(cp932Text)));
    }

    bool OpenOnDesktop(const std::string& cp932Target) override
    {
        const QString target = QString::fromStdString(Cp932ToUtf8(cp932Target));
        // "readme.txt" has no scheme and "C:\readme.txt" parses as having the one-letter scheme
        // "c", so both are opened as files; "https:" is longer and stays a URL.
        QUrl url(target, QUrl::TolerantMode);
        if (url.scheme().isEmpty() || url.scheme().size() == 1) // a path, maybe with a drive letter
            url = QUrl::fromLocalFile(QString::fromStdString(ResolveGamePath(cp932Target)));
        return QDesktopServices::openUrl(url);
    }

    // Every top-level window hears that the application (de)activated.
    void ApplicationActivated(bool active)
    {
        for (auto& [window, shown] : m_windows)
            qt::PostApplicationActivation(window, active);
    }

    // The keyboard came back after an absence Qt kept to itself: the keys
    // start afresh as on an activation.
    void KeyboardReturned(WId returnedTo)
    {
        // internalWinId() only reads the id, where winId() could create a native window as a side
        // effect.
        for (auto& [window, shown] : m_windows)
            if (shown->internalWinId() == returnedTo)
                qt::StartKeysAfresh(window, qt::HeldModifierKeys());
    }

    qt::FocusTimeFilter& FocusTimes() { return m_focusTimes; }

    // Null for a window that has not been shown, for a child window and for a dialog. The map
    // keeps ownership.
    qt::GameWindow* Find(HWND window)
    {
        auto found = m_windows.find(window);
        return found != m_windows.end() ? found->second.get() : nullptr;
    }

private:
    // The first stretched window in the map decides; null means that pointer coordinates pass
    // unscaled.
    const qt::GameWindow* FindStretched() const
    {
        for (const auto& [window, shown] : m_windows)
            if (shown->Stretched())
                return shown.get();
        return nullptr;
    }

    // Declared before the filter and the windows, so it is destroyed after both of its users.
    qt::ClickActivation m_clicks; // the windows' views ask it
    // An arriving focus is passed on with its server time, a leaving one without.
    qt::FocusTimeFilter m_focusTimes{[this](bool arrived, uint32_t serverTime) {
        if (arrived)
            m_clicks.FocusArrived(serverTime);
        else
            m_clicks.FocusLeft();
    }};
    std::map<HWND, std::unique_ptr<qt::GameWindow>> m_windows;
    // Only grows: a surface stays until the backend goes, even when its window is destroyed and
    // shown anew under another surface.
    std::vector<std::unique_ptr<qt::WindowGlSurface>> m_surfaces;
    bool m_pointerVisible = true;
};

// Also the sign that the screen is running: StartScreen and StopScreen both test it first.
std::unique_ptr<QApplication> g_application;
std::unique_ptr<QtScreenBackend> g_backend;
std::unique_ptr<qt::KeyboardReturnFilter> g_keyboardReturn;
// QApplication keeps references to the argument count and array, so they must live as long as it
// does and cannot be locals of StartScreen.
int g_argc = 1;
char g_programName[] = "tamaro";
char* g_argv[] = {g_programName, nullptr};

// Handles what is pending and returns without waiting for more; the argument makes no difference.
void PumpQtEvents(bool) { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Null as well while no backend exists, so the message box and dialog code may ask at any time.
qt::GameWindow* FindShownWindow(HWND owner) { return g_backend ? g_backend->Find(owner) : nullptr; }

} // namespace

bool StartScreen()
{
    if (g_application)
        return true;
    // Qt ends the process when it finds no display; without a desktop to
    // talk to, the caller runs headless instead.
    const auto isSet = [](const char* name) {
        // A variable set to an empty string counts as unset.
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM"))
        return false;
    // No QScreen or widget can be used before this. If no screen turns up, it is undone so that a
    // later start can try again.
    g_application = std::make_unique<QApplication>(g_argc, g_argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "tamaro: no screen to show the game on\n");
        g_application.reset();
        return false;
    }
    const QSize size = screen->size();
    SetScreenMetrics(size.width(), size.height());
    // The refresh rate is rounded to the nearest whole number: 59.94 becomes 60, where a plain
    // cast would give 59.
    d3d9::SetDesktopDisplayMode(static_cast<UINT>(size.width()), static_cast<UINT>(size.height()),
                                static_cast<UINT>(screen->refreshRate() + 0.5));
    // Created before any hook is installed, since the window finder and both filters work through
    // it.
    g_backend = std::make_unique<QtScreenBackend>();
    SetScreenBackend(g_backend.get());
    qt::SetMessageBoxParentFinder(FindShownWindow);
    SetMessageBoxHandler(qt::ShowQtMessageBox);
    qt::InstallDialogHost(FindShownWindow);
    qt::InstallTrayHost();
    SetMessagePumpHook(PumpQtEvents);
    // Qt does not take ownership of native event filters, so this one is held here and must be
    // removed before it is deleted.
    g_keyboardReturn = std::make_unique<qt::KeyboardReturnFilter>([](unsigned window) {
        if (g_backend)
            g_backend->KeyboardReturned(window);
    });
    g_application->installNativeEventFilter(g_keyboardReturn.get());
    g_application->installNativeEventFilter(&g_backend->FocusTimes());
    QObject::connect(g_application.get(), &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (g_backend)
            g_backend->ApplicationActivated(state == Qt::ApplicationActive);
    });
    return true;
}

void StopScreen()
{
    if (!g_application)
        return;
    // First to go, so that no message loop runs Qt events while the rest is taken down.
    SetMessagePumpHook(nullptr);
    g_application->removeNativeEventFilter(g_keyboardReturn.get());
    // This filter is a member of the backend, so it has to come out before the backend is reset
    // below.
    g_application->removeNativeEventFilter(&g_backend->FocusTimes());
    g_keyboardReturn.reset();
    qt::RemoveTrayHost();
    qt::RemoveDialogHost();
    SetMessageBoxHandler(nullptr);
    qt::SetMessageBoxParentFinder(nullptr);
    SetScreenBackend(nullptr);
    // The backend owns the Qt windows, and these must be gone before the QApplication is.
    g_backend.reset();
    g_application.reset();
}

// Each character becomes a press and a release, delivered synchronously, so both have been handled
// when this returns.
bool TypeOnScreen(const std::string& utf8Text)
{
    QWindow* keyboard = QGuiApplication::focusWindow();
    if (keyboard == nullptr)
        return false;
    for (const QChar character : QString::fromStdString(utf8Text)) {
        // Qt's codes for letter keys are the capitals: "a" is sent as key 0x41 (Qt::Key_A), while
        // the event's text keeps the small letter.
        const int key = character.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(keyboard, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(keyboard, &release);
    }
    return true;
}

} // namespace platform
