#include "platform/qt/QtDialogHost.h"

#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/KeyMapping.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "platform/win32/Strings.h"

namespace platform::qt {
namespace {

// The id of controls that are never addressed (labels).
constexpr WORD kUnaddressed = 0xFFFF;

QString Utf8(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

std::string ControlText(HWND control)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Small pictures are enlarged pixel for pixel to the size they are shown at.
QIcon IconOf(HICON icon, const QSize& size)
{
    IconResource picture{};
    if (!GetIconPicture(icon, &picture))
        return {};
    QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height, picture.width * 4,
                 QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

// Escape and the title bar's close button ask the procedure (as WM_CLOSE)
// instead of closing; only EndDialog (or destroying a modeless dialog)
// closes. A modeless dialog also hears the keys its controls leave alone; a
// child dialog's keys go no further (not to the window it lies in).
class DialogWidget final : public QDialog {
public:
    explicit DialogWidget(HWND dialog) : m_dialog(dialog) {}
    void reject() override { PostMessageA(m_dialog, WM_CLOSE, 0, 0); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const WindowsKey key = MapKey(event->key(), event->nativeScanCode(), false);
        if (IsModelessDialog(m_dialog) && key.virtualKey != 0)
            PostMessageA(m_dialog, WM_KEYDOWN, static_cast<WPARAM>(MessageVirtualKey(key.virtualKey)),
                         static_cast<LPARAM>(KeyMessageLParam(key, true, event->isAutoRepeat(), false)));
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
    HWND m_dialog;
};

// The control's text in the model as the user edits it, with Windows line
// breaks.
void StoreEditedText(HWND control, const QString& text)
{
    QString windowsText = text;
    windowsText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    SetWindowTextA(control, Utf8ToCp932(windowsText.toStdString()).c_str());
}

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

class ShownDialog {
public:
    ShownDialog(HWND dialog, GameWindow* (*findWindow)(HWND)) : m_dialog(dialog), m_widget(dialog)
    {
        const DialogTemplate& layout = *GetDialogTemplate(dialog);
        QFont font(Utf8(layout.fontFace));
        font.setPointSize(layout.pointSize);
        m_widget.setFont(font);
        const QFontMetrics metrics(font);
        m_unitX = metrics.averageCharWidth() / 4.0;
        m_unitY = metrics.height() / 8.0;
        m_widget.setWindowTitle(Utf8(layout.caption));
        // A modeless dialog is laid out in pixels by its procedure.
        m_modeless = IsModelessDialog(dialog);
        if (!m_modeless)
            m_widget.setFixedSize(Scale(layout.cx, layout.cy));
        for (size_t i = 0; i < layout.controlCount; ++i)
            AddControl(layout.controls[i]);
        for (const ShownControl& control : m_controls)
            if (control.widget->focusPolicy() != Qt::NoFocus) {
                m_widget.setFocusProxy(control.widget);
                break;
            }
        // A child dialog lies inside its parent's window, shown only while
        // that window is on the screen.
        if ((layout.style & WS_CHILD) != 0) {
            HWND parent = GetParent(dialog);
            m_coveredWindow = parent != nullptr ? findWindow(parent) : nullptr;
            if (m_coveredWindow != nullptr)
                m_coveredWindow->Cover(&m_widget, PixelRect(dialog, parent));
            return;
        }
        if (m_modeless)
            m_widget.setGeometry(PixelRect(dialog, nullptr));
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

    void Refresh(HWND window)
    {
        for (const ShownControl& control : m_controls)
            if (control.window == window)
                Refresh(control);
    }

    const ShownControl* Find(int id) const
    {
        for (const ShownControl& control : m_controls)
            if (control.item->id == id)
                return &control;
        return nullptr;
    }

    QDialog& Widget() { return m_widget; }
    GameWindow* CoveredWindow() const { return m_coveredWindow; }

    void FollowEdits(HWND control, QPlainTextEdit* edit)
    {
        QObject::connect(edit, &QPlainTextEdit::textChanged, [this, control, edit] {
            if (!m_refreshing)
                StoreEditedText(control, edit->toPlainText());
        });
    }

private:
    QSize Scale(int x, int y) const { return {static_cast<int>(x * m_unitX), static_cast<int>(y * m_unitY)}; }

    void AddControl(const DialogControlTemplate& item)
    {
        HWND window = item.id != kUnaddressed ? GetDlgItem(m_dialog, item.id) : nullptr;
        QWidget* widget = nullptr;
        if (lstrcmpiA(item.className, "STATIC") == 0) {
            auto* label = new QLabel(&m_widget);
            label->setWordWrap(true);
            widget = label;
        } else if (lstrcmpiA(item.className, "EDIT") == 0 && (item.style & ES_MULTILINE) != 0) {
            auto* edit = new QPlainTextEdit(&m_widget);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            if (window != nullptr && !edit->isReadOnly())
                FollowEdits(window, edit);
            widget = edit;
        } else if (lstrcmpiA(item.className, "EDIT") == 0) {
            auto* edit = new QLineEdit(&m_widget);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            widget = edit;
        } else if (lstrcmpiA(item.className, "BUTTON") == 0) {
            auto* button = new QPushButton(&m_widget);
            button->setDefault((item.style & BS_DEFPUSHBUTTON) != 0);
            const WORD id = item.id;
            HWND dialog = m_dialog;
            QObject::connect(button, &QPushButton::clicked, [dialog, id, window] {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window));
            });
            widget = button;
        } else if (lstrcmpiA(item.className, PROGRESS_CLASSA) == 0) {
            widget = new QProgressBar(&m_widget);
        } else {
            std::fprintf(stderr, "dialog control class %s is not shown\n", item.className);
            return;
        }
        const QSize origin = Scale(item.x, item.y);
        if (m_modeless && window != nullptr)
            widget->setGeometry(PixelRect(window, m_dialog));
        else
            widget->setGeometry(QRect(QPoint(origin.width(), origin.height()), Scale(item.cx, item.cy)));
        m_controls.push_back({window, &item, widget});
        Refresh(m_controls.back());
    }

    void Refresh(const ShownControl& control)
    {
        const std::string cp932 = control.window != nullptr ? ControlText(control.window) : control.item->text;
        const QString text = Utf8(cp932);
        if (auto* label = qobject_cast<QLabel*>(control.widget)) {
            label->setText(text);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control.widget)) {
            m_refreshing = true;
            edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            edit->moveCursor(QTextCursor::End);
            m_refreshing = false;
        } else if (auto* line = qobject_cast<QLineEdit*>(control.widget)) {
            line->setText(text);
        } else if (auto* bar = qobject_cast<QProgressBar*>(control.widget)) {
            if (control.window != nullptr) {
                bar->setRange(static_cast<int>(SendMessageA(control.window, PBM_GETRANGE, TRUE, 0)),
                              static_cast<int>(SendMessageA(control.window, PBM_GETRANGE, FALSE, 0)));
                bar->setValue(static_cast<int>(SendMessageA(control.window, PBM_GETPOS, 0, 0)));
            }
        } else if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
            if ((control.item->style & BS_ICON) != 0 && control.window != nullptr) {
                const auto icon = reinterpret_cast<HICON>(SendMessageA(control.window, BM_GETIMAGE, IMAGE_ICON, 0));
                const QSize size = control.widget->size() * 3 / 4;
                button->setIcon(IconOf(icon, size));
                button->setIconSize(size);
            } else {
                button->setText(text);
            }
        }
    }

    HWND m_dialog;
    DialogWidget m_widget;
    QPointer<GameWindow> m_coveredWindow;
    bool m_modeless = false;
    bool m_refreshing = false;
    double m_unitX = 1.0;
    double m_unitY = 1.0;
    std::vector<ShownControl> m_controls;
};

class QtDialogHost final : public DialogHost {
public:
    explicit QtDialogHost(GameWindow* (*findWindow)(HWND)) : m_findWindow(findWindow) {}
    void ShowDialog(HWND dialog) override { m_shown[dialog] = std::make_unique<ShownDialog>(dialog, m_findWindow); }
    void HideDialog(HWND dialog) override { m_shown.erase(dialog); }
    void ControlChanged(HWND dialog, HWND control) override
    {
        if (ShownDialog* shown = Find(dialog))
            shown->Refresh(control);
    }

    ShownDialog* Find(HWND dialog)
    {
        auto found = m_shown.find(dialog);
        return found != m_shown.end() ? found->second.get() : nullptr;
    }
    GameWindow* FindWindow(HWND window) const { return m_findWindow(window); }

private:
    GameWindow* (*m_findWindow)(HWND);
    std::map<HWND, std::unique_ptr<ShownDialog>> m_shown;
};

std::unique_ptr<QtDialogHost> g_host;

const ShownControl* FindShown(HWND dialog, int id)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    return shown != nullptr ? shown->Find(id) : nullptr;
}

} // namespace

void InstallDialogHost(GameWindow* (*findWindow)(HWND window))
{
    g_host = std::make_unique<QtDialogHost>(findWindow);
    SetDialogHost(g_host.get());
}

void RemoveDialogHost()
{
    SetDialogHost(nullptr);
    g_host.reset();
}

bool PressShownButton(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    auto* button = control != nullptr ? qobject_cast<QPushButton*>(control->widget) : nullptr;
    if (button == nullptr)
        return false;
    button->click();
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

std::string ShownControlText(HWND dialog, int id)
{
    const ShownControl* control = FindShown(dialog, id);
    if (control == nullptr)
        return {};
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control->widget))
        text = label->text();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control->widget))
        text = edit->toPlainText();
    else if (auto* line = qobject_cast<QLineEdit*>(control->widget))
        text = line->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control->widget))
        text = button->text();
    return text.toStdString();
}

bool ShownInParent(HWND dialog, RECT* clientRect)
{
    ShownDialog* shown = g_host ? g_host->Find(dialog) : nullptr;
    if (shown == nullptr || shown->CoveredWindow() == nullptr)
        return false;
    const QWidget& widget = shown->Widget();
    if (widget.window() != shown->CoveredWindow() || !widget.isVisible())
        return false;
    const QRect rect = widget.geometry();
    *clientRect = RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    return true;
}

bool IsGameViewShown(HWND window)
{
    GameWindow* shown = g_host ? g_host->FindWindow(window) : nullptr;
    return shown != nullptr && shown->ViewShown();
}

} // namespace platform::qt
