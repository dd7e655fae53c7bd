/*
 * Turns tray icons and pop-up menus into Qt ones and the user's choices into posted window
 * messages. Each icon is kept under its window and id, and a click posts the callback message the
 * program registered. A menu is copied item by item into a QMenu, run at the pointer, and a chosen
 * item posts WM_COMMAND to the owner. The installed pointer refers to the one host held here, so
 * removal clears it before deleting the host.
 */
#include "platform/qt/QtTrayHost.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <utility>

#include "platform/os/TextEncoding.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/QuitWatch.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/TrayIcon.h"

namespace platform::qt {
namespace {

QString Utf8(const char* cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

class QtTrayHost final : public TrayHost {
public:
    bool Add(const NOTIFYICONDATAA& data) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        auto icon = std::make_unique<QSystemTrayIcon>(IconOf(data.hIcon));
        icon->setToolTip(Utf8(data.szTip));
        // Copied out because the click handler runs long after this call, when the caller's
        // structure may be gone.
        const HWND window = data.hWnd;
        const UINT id = data.uID;
        const UINT callback = data.uCallbackMessage;
        QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                         [window, id, callback](QSystemTrayIcon::ActivationReason reason) {
                             // Activation reasons other than the context menu, double and middle
                             // clicks included, count as a left button release.
                             const UINT mouse = reason == QSystemTrayIcon::Context ? WM_RBUTTONUP : WM_LBUTTONUP;
                             PostMessageA(window, callback, id, mouse);
                         });
        icon->show();
        // Adding the same window and id again replaces the earlier icon and destroys it.
        m_icons[{window, id}] = std::move(icon);
        return true;
    }

    void Remove(HWND window, UINT id) override { m_icons.erase({window, id}); }

private:
    std::map<std::pair<HWND, UINT>, std::unique_ptr<QSystemTrayIcon>> m_icons;
};

// Calls itself for submenus, so the whole tree is copied before the menu opens.
void FillMenu(QMenu& shown, HMENU menu, HWND owner)
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0) {
            shown.addSeparator();
            continue;
        }
        // Starts as an empty string, so a text that cannot be read gives an empty label.
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        // The mnemonic marks are dropped: "E&xit" shows as "Exit".
        const QString label = Utf8(text).replace(QLatin1Char('&'), QString());
        if (HMENU popup = GetSubMenu(menu, position)) {
            FillMenu(*shown.addMenu(label), popup, owner);
            continue;
        }
        QAction* action = shown.addAction(label);
        action->setEnabled((state & MF_GRAYED) == 0);
        // Read now and captured by value; the action needs nothing from the menu when it is
        // triggered.
        const UINT command = GetMenuItemID(menu, position);
        QObject::connect(action, &QAction::triggered,
                         [owner, command] { PostMessageA(owner, WM_COMMAND, command, 0); });
    }
}

// The coordinates passed in are ignored in favour of the pointer's position. The call blocks until
// the menu closes; a chosen command is posted, so the owner handles it from its queue.
void ShowPopupMenu(HMENU menu, int, int, HWND owner)
{
    QMenu shown;
    FillMenu(shown, menu, owner);
    const QuitWatch quitWatch([&shown] { shown.close(); });
    shown.exec(QCursor::pos());
}

std::unique_ptr<QtTrayHost> g_host;

} // namespace

void InstallTrayHost()
{
    g_host = std::make_unique<QtTrayHost>();
    SetTrayHost(g_host.get());
    SetPopupMenuHandler(ShowPopupMenu);
}

void RemoveTrayHost()
{
    SetPopupMenuHandler(nullptr);
    SetTrayHost(nullptr);
    g_host.reset();
}

} // namespace platform::qt
