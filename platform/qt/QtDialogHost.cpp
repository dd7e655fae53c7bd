#include "platform/qt/QtDialogHost.h"

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QToolTip>
#include <QResizeEvent>
#include <QScreen>
#include <map>
#include <memory>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/KeyMapping.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Focus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/Strings.h"

namespace platform::qt {
namespace {

// The id of controls that are never addressed (labels).
constexpr WORD kUnaddressed = 0xFFFF;

// Escape asks the procedure as Windows does, with the command IDCANCEL;
// the title bar's close button asks with WM_CLOSE. Only EndDialog (or
// destroying a modeless dialog) closes. A modeless dialog also hears the
// keys its controls leave alone; a child dialog's keys go no further (not to
// the window it lies in).
class DialogWidget final : public QDialog {
public:
    explicit DialogWidget(HWND dialog) : m_dialog(dialog) {}
    void reject() override { PostMessageA(m_dialog, WM_CLOSE, 0, 0); }
    // What follows a change of place or size made on the screen.
    void OnPlaced(std::function<void()> handler) { m_onPlaced = std::move(handler); }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QDialog::moveEvent(event);
        if (m_onPlaced)
            m_onPlaced();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        if (m_onPlaced)
            m_onPlaced();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const WindowsKey key = MapKey(event->key(), event->nativeScanCode(), false);
        if (IsModelessDialog(m_dialog) && key.virtualKey != 0)
            PostMessageA(m_dialog, WM_KEYDOWN, static_cast<WPARAM>(MessageVirtualKey(key.virtualKey)),
                         static_cast<LPARAM>(KeyMessageLParam(key, true, event->isAutoRepeat(), false)));
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            HWND cancel = GetDlgItem(m_dialog, IDCANCEL);
            PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            event->accept();
            return;
        }
        if (ClickMnemonicButton(*event)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
        if (!isWindow())
            event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        QDialog::keyReleaseEvent(event);
        if (!isWindow())
            event->accept();
    }

private:
    // A letter that no control took (an edit box takes them) presses the
    // button it underlines, as in a Windows dialog: "はい(&Y)" answers y.
    bool ClickMnemonicButton(const QKeyEvent& event)
    {
        if ((event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0 ||
            event.text().isEmpty())
            return false;
        for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == event.key() && button->isVisible() &&
                button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

    HWND m_dialog;
    std::function<void()> m_onPlaced;
};

// A window's rectangle on the screen (or, for a control, in its dialog).
QRect PixelRect(HWND window, HWND relativeTo)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    MapWindowPoints(window, relativeTo, &origin, 1);
    return {origin.x, origin.y, client.right - client.left, client.bottom - client.top};
}

struct ShownControl {
    HWND window;
    const DialogControlTemplate* item;
    QWidget* widget;
};

// A child dialog inside another dialog (a tab page) lies in dialog units
// of its parent's font, like the parent's own controls.
bool IsChildOfDialog(HWND dialog)
{
    const DialogTemplate* layout = GetDialogTemplate(dialog);
    return layout != nullptr && (layout->style & WS_CHILD) != 0 && GetDialogTemplate(GetParent(dialog)) != nullptr;
}

class ShownDialog {
public:
    // owner: the shown window of the dialog's owner, or null.
    ShownDialog(HWND dialog, GameWindow* (*findWindow)(HWND), QWidget* owner) : m_dialog(dialog), m_widget(dialog)
    {
        const DialogTemplate& layout = *GetDialogTemplate(dialog);
        QFont font(Utf8(layout.fontFace));
        font.setPointSize(layout.pointSize);
        m_widget.setFont(font);
        const QFontMetrics metrics(font);
        m_unitX = metrics.averageCharWidth() / 4.0;
        m_unitY = metrics.height() / 8.0;
        char title[256] = "";
        GetWindowTextA(dialog, title, sizeof title);
        m_widget.setWindowTitle(Utf8(title));
        // A modeless dialog is laid out in pixels by its procedure, unless it
        // is a page inside another dialog.
        m_inDialog = IsChildOfDialog(dialog);
        m_modeless = IsModelessDialog(dialog) && !m_inDialog;
        if (!m_modeless)
            m_widget.setFixedSize(Scale(layout.cx, layout.cy));
        for (size_t i = 0; i < layout.controlCount; ++i)
            AddControl(layout.controls[i]);
        // Group boxes frame the controls drawn over them.
        for (const ShownControl& control : m_controls)
            if (qobject_cast<QGroupBox*>(control.widget) != nullptr)
                control.widget->lower();
        // The dialog passes the keyboard on to the control the program gave
        // it, else to the first control that takes it.
        if (const ShownControl* focused = FindFocused()) {
            m_widget.setFocusProxy(focused->widget);
        } else {
            for (const ShownControl& control : m_controls)
                if (control.widget->focusPolicy() != Qt::NoFocus) {
                    m_widget.setFocusProxy(control.widget);
                    break;
                }
        }
        if (m_inDialog)
            return; // placed by its parent's host entry
        // A child dialog lies inside its parent's window, shown only while
        // that window is on the screen.
        if ((layout.style & WS_CHILD) != 0) {
            HWND parent = GetParent(dialog);
            m_coveredWindow = parent != nullptr ? findWindow(parent) : nullptr;
            if (m_coveredWindow != nullptr)
                m_coveredWindow->Cover(&m_widget, PixelRect(dialog, parent));
            return;
        }
        if (m_modeless) {
            m_widget.setGeometry(PixelRect(dialog, nullptr));
            const QScreen* screen = m_widget.screen();
            m_overScreen = screen != nullptr && m_widget.geometry().contains(screen->geometry());
            m_widget.OnPlaced([this] {
                KeepFrameOnScreen();
                FollowResize();
            });
        }
        // As an owned window on Windows, the dialog stays above its owner,
        // a full-screen game's window too, even while the owner is active.
        // Not a Qt child: the owner's widget must not take it down. An owner
        // that is hidden (the tray disguise) or minimised could take the
        // dialog out of sight with it.
        if (owner != nullptr && owner->isVisible() && !owner->isMinimized() && owner->windowHandle() != nullptr) {
            m_widget.winId(); // makes its window
            m_widget.windowHandle()->setTransientParent(owner->windowHandle());
        }
        m_widget.setModal(!m_modeless);
        m_widget.show();
        m_widget.raise();
        m_widget.activateWindow();
    }

    ~ShownDialog()
    {
        if (m_coveredWindow != nullptr)
            m_coveredWindow->Uncover(&m_widget);
    }

    // A page goes inside the shown dialog it belongs to, over its controls.
    void PlaceIn(ShownDialog& parent)
    {
        RECT rect{};
        GetClientRect(m_dialog, &rect);
        POINT corner{0, 0};
        MapWindowPoints(m_dialog, parent.m_dialog, &corner, 1);
        m_widget.setParent(&parent.m_widget, Qt::Widget);
        m_widget.move(parent.Scale(corner.x, corner.y).width(), parent.Scale(corner.x, corner.y).height());
        m_widget.show();
        m_widget.raise();
    }
    // Before the dialog it lies in goes: that one must not take this
    // widget with it.
    void LeaveParent()
    {
        m_widget.hide();
        m_widget.setParent(nullptr);
    }
    bool InDialog() const { return m_inDialog; }

    void Refresh(HWND window)
    {
        for (const ShownControl& control : m_controls)
            if (control.window == window)
                RefreshControlWidget(control.window, *control.item, control.widget);
    }

    const ShownControl* Find(int id) const
    {
        for (const ShownControl& control : m_controls)
            if (control.item->id == id)
                return &control;
        return nullptr;
    }
    // The control that has the program's keyboard focus, or null.
    const ShownControl* FindFocused() const
    {
        HWND focus = GetFocus();
        return focus != nullptr ? FindWindow(focus) : nullptr;
    }
    const ShownControl* FindWindow(HWND window) const
    {
        for (const ShownControl& control : m_controls)
            if (control.window == window)
                return &control;
        return nullptr;
    }

    QDialog& Widget() { return m_widget; }
    GameWindow* CoveredWindow() const { return m_coveredWindow; }

private:
    // A modeless dialog resized on the screen (by the user, or to keep its
    // frame on it): the window takes the size and hears WM_SIZE, and its
    // controls go where the procedure put them.
    void FollowResize()
    {
        const QSize size = m_widget.size();
        RECT client{};
        GetClientRect(m_dialog, &client);
        if (client.right - client.left == size.width() && client.bottom - client.top == size.height())
            return;
        SetWindowPos(m_dialog, nullptr, 0, 0, size.width(), size.height(), SWP_NOMOVE | SWP_NOZORDER);
        SendMessageA(m_dialog, WM_SIZE, 0,
                     static_cast<LPARAM>((size.width() & 0xFFFF) | ((size.height() & 0xFFFF) << 16)));
        for (const ShownControl& control : m_controls)
            if (control.window != nullptr)
                control.widget->setGeometry(PixelRect(control.window, m_dialog));
    }

    // Windows draws a window's frame inside its rectangle; the desktop here
    // adds it outside. A dialog laid over the whole screen keeps its frame
    // on the screen: once the desktop has framed it, its contents shrink by
    // the frame.
    void KeepFrameOnScreen()
    {
        const QScreen* screen = m_widget.screen();
        if (!m_overScreen || screen == nullptr)
            return;
        const QRect inner = m_widget.geometry();
        const QRect outer = m_widget.frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        if (frame == m_fittedFrame)
            return;
        m_fittedFrame = frame;
        m_widget.setGeometry(screen->geometry().marginsRemoved(frame));
    }

    QSize Scale(int x, int y) const { return {static_cast<int>(x * m_unitX), static_cast<int>(y * m_unitY)}; }

    void AddControl(const DialogControlTemplate& item)
    {
        HWND window = item.id != kUnaddressed ? GetDlgItem(m_dialog, item.id) : nullptr;
        QWidget* widget = CreateControlWidget(m_dialog, window, item, &m_widget, m_unitX, m_unitY);
        if (widget == nullptr)
            return;
        const QSize origin = Scale(item.x, item.y);
        QSize size = Scale(item.cx, item.cy);
        // A combo box's height in the template is that of its open list.
        if (qobject_cast<QComboBox*>(widget) != nullptr)
            size.setHeight(std::min(size.height(), widget->sizeHint().height()));
        if (m_modeless && window != nullptr)
            widget->setGeometry(PixelRect(window, m_dialog));
        else
            widget->setGeometry(QRect(QPoint(origin.width(), origin.height()), size));
        m_controls.push_back({window, &item, widget});
        RefreshControlWidget(window, item, widget);
    }

    HWND m_dialog;
    DialogWidget m_widget;
    QPointer<GameWindow> m_coveredWindow;
    bool m_modeless = false;
    bool m_overScreen = false;
    QMargins m_fittedFrame;
    bool m_inDialog = false;
    double m_unitX = 1.0;
    double m_unitY = 1.0;
    std::vector<ShownControl> m_controls;
};

// Tool tips show as Qt's tool tip over their tool's widget once their delay
// has passed, for as long as they exist.
class QtDialogHost final : public DialogHost, public ToolTipHost {
public:
    explicit QtDialogHost(GameWindow* (*findWindow)(HWND)) : m_findWindow(findWindow) {}

    void ShowDialog(HWND dialog) override
    {
        auto shown = std::make_unique<ShownDialog>(dialog, m_findWindow, ShownOwner(dialog));
        ShownDialog& entry = *shown;
        m_shown[dialog] = std::move(shown);
        // A page leaves the keyboard where its dialog has it.
        if (entry.InDialog()) {
            if (ShownDialog* parent = Find(GetParent(dialog)))
                entry.PlaceIn(*parent);
            return;
        }
        if (const ShownControl* focused = entry.FindFocused())
            TakeKeyboard(*focused);
        // Pages made while their dialog was being set up wait for it.
        for (auto& [child, page] : m_shown)
            if (page->InDialog() && GetParent(child) == dialog)
                page->PlaceIn(entry);
    }

    void HideDialog(HWND dialog) override
    {
        auto found = m_shown.find(dialog);
        if (found == m_shown.end())
            return;
        for (auto& [child, page] : m_shown)
            if (page->Widget().parentWidget() == &found->second->Widget())
                page->LeaveParent();
        m_shown.erase(found);
    }

    void ControlChanged(HWND dialog, HWND control) override
    {
        if (ShownDialog* shown = Find(dialog))
            shown->Refresh(control);
    }

    void ToolTipChanged(HWND toolTip) override
    {
        ToolTipInfo info;
        if (!GetToolTipInfo(toolTip, &info) || info.tool == nullptr)
            return;
        QTimer::singleShot(std::max(info.initialDelay, 0), [this, toolTip] { ShowToolTipNow(toolTip); });
    }

    void ToolTipDestroyed(HWND toolTip) override
    {
        if (m_toolTipShown == toolTip) {
            QToolTip::hideText();
            m_toolTipShown = nullptr;
        }
    }

    // The program gave a control the keyboard: the keys go to its window
    // (not to a view the dialog covers) and there to the control.
    void FocusChanged(HWND control)
    {
        for (auto& [dialog, shown] : m_shown)
            if (const ShownControl* found = shown->FindWindow(control)) {
                TakeKeyboard(*found);
                return;
            }
    }

    QWidget* FindControlWidget(HWND control) const
    {
        for (const auto& [dialog, shown] : m_shown)
            if (const ShownControl* found = shown->FindWindow(control))
                return found->widget;
        return nullptr;
    }

    ShownDialog* Find(HWND dialog)
    {
        auto found = m_shown.find(dialog);
        return found != m_shown.end() ? found->second.get() : nullptr;
    }
    GameWindow* FindWindow(HWND window) const { return m_findWindow(window); }
    HWND ToolTipShown() const { return m_toolTipShown; }

private:
    // A popup dialog's owner (its parent window) as shown: a dialog or a
    // game window.
    QWidget* ShownOwner(HWND dialog)
    {
        HWND owner = GetParent(dialog);
        if (owner == nullptr)
            return nullptr;
        if (ShownDialog* shown = Find(owner))
            return shown->Widget().window();
        return m_findWindow(owner);
    }

    static void TakeKeyboard(const ShownControl& control)
    {
        control.widget->setFocus();
        control.widget->window()->activateWindow();
    }

    void ShowToolTipNow(HWND toolTip)
    {
        ToolTipInfo info;
        if (!GetToolTipInfo(toolTip, &info))
            return; // gone before its delay passed
        for (auto& [dialog, shown] : m_shown)
            if (const ShownControl* control = shown->FindWindow(info.tool)) {
                QToolTip::showText(QCursor::pos(), Utf8(info.text), control->widget);
                m_toolTipShown = toolTip;
                return;
            }
    }

    GameWindow* (*m_findWindow)(HWND);
    std::map<HWND, std::unique_ptr<ShownDialog>> m_shown;
    HWND m_toolTipShown = nullptr;
};

std::unique_ptr<QtDialogHost> g_host;

const ShownControl* FindShown(HWND dialog, int id)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    return shown != nullptr ? shown->Find(id) : nullptr;
}

RECT ToRect(const QRect& rect) { return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

// A top-level window on the screen: a game window or a dialog.
QWidget* ShownTopLevel(HWND window)
{
    if (!g_host)
        return nullptr;
    if (QWidget* game = g_host->FindWindow(window))
        return game;
    ShownDialog* dialog = g_host->Find(window);
    return dialog != nullptr ? &dialog->Widget() : nullptr;
}

} // namespace

void InstallDialogHost(GameWindow* (*findWindow)(HWND window))
{
    g_host = std::make_unique<QtDialogHost>(findWindow);
    SetDialogHost(g_host.get());
    SetToolTipHost(g_host.get());
}

void RemoveDialogHost()
{
    SetToolTipHost(nullptr);
    SetDialogHost(nullptr);
    g_host.reset();
}

void FocusShownControl(HWND control)
{
    if (g_host)
        g_host->FocusChanged(control);
}

bool PressShownButton(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->widget) : nullptr;
    if (button == nullptr)
        return false;
    button->click();
    return true;
}

bool ClickShownControl(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    QWidget* widget = control != nullptr && control->widget->isVisible() ? control->widget : nullptr;
    QWindow* window = widget != nullptr ? widget->window()->windowHandle() : nullptr;
    if (window == nullptr)
        return false;
    const QPoint middle = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), middle);
    const QPointF global = widget->mapToGlobal(middle);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    return true;
}

bool CloseShownDialog(HWND dialog)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr)
        return false;
    shown->Widget().close();
    return true;
}

bool TypeInShownDialog(HWND dialog, char letter)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr)
        return false;
    QWidget* focused = shown->Widget().focusWidget();
    const QString text(QChar::fromLatin1(letter));
    QKeyEvent press(QEvent::KeyPress, QChar::fromLatin1(letter).toUpper().unicode(), Qt::NoModifier, text);
    QCoreApplication::sendEvent(focused != nullptr ? focused : &shown->Widget(), &press);
    return true;
}

bool PressEscapeInShownDialog(HWND dialog)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr)
        return false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&shown->Widget(), &escape);
    return true;
}

std::string ShownDialogTitle(HWND dialog)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    return shown != nullptr ? shown->Widget().windowTitle().toStdString() : std::string();
}

bool HasKeyboardFocus(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    return control != nullptr && QApplication::focusWidget() == control->widget &&
           QGuiApplication::focusWindow() == control->widget->window()->windowHandle();
}

std::string ShownControlText(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    return control != nullptr ? ShownWidgetText(control->widget).toStdString() : std::string();
}

QWidget* ShownControlWidget(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    return control != nullptr ? control->widget : nullptr;
}

bool ShownControlRect(HWND dialog, int id, RECT* rect)
{
    const ShownControl* control = FindShown(dialog, id);
    if (control == nullptr)
        return false;
    *rect = ToRect(control->widget->geometry());
    return true;
}

bool ResizeShownDialog(HWND dialog, int width, int height)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr)
        return false;
    shown->Widget().resize(width, height);
    return true;
}

HWND ShownToolTip() { return g_host ? g_host->ToolTipShown() : nullptr; }

bool ShownInParent(HWND dialog, RECT* clientRect)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr || shown->CoveredWindow() == nullptr)
        return false;
    const QWidget& widget = shown->Widget();
    if (widget.window() != shown->CoveredWindow() || !widget.isVisible())
        return false;
    *clientRect = ToRect(widget.geometry());
    return true;
}

bool IsGameViewShown(HWND window)
{
    GameWindow* shown = g_host ? g_host->FindWindow(window) : nullptr;
    return shown != nullptr && shown->ViewShown();
}

bool ShownFrameRect(HWND window, RECT* rect)
{
    QWidget* widget = ShownTopLevel(window);
    if (widget == nullptr || !widget->isVisible())
        return false;
    *rect = ToRect(widget->frameGeometry());
    return true;
}

bool ShownClientRect(HWND window, RECT* rect)
{
    QWidget* widget = ShownTopLevel(window);
    if (widget == nullptr && g_host)
        widget = g_host->FindControlWidget(window);
    if (widget == nullptr || !widget->isVisible())
        return false;
    *rect = ToRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    return true;
}

bool IsKeptAbove(HWND window, HWND owner)
{
    QWidget* upper = ShownTopLevel(window);
    QWidget* lower = ShownTopLevel(owner);
    return upper != nullptr && lower != nullptr && upper->windowHandle() != nullptr &&
           upper->windowHandle()->transientParent() == lower->windowHandle();
}

bool ActivateOnScreen(HWND window)
{
    QWidget* widget = ShownTopLevel(window);
    if (widget == nullptr || !widget->isVisible())
        return false;
    widget->activateWindow();
    return true;
}

} // namespace platform::qt
