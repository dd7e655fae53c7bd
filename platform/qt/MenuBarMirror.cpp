/*
 * Rebuilds the Qt menu bar from the window's menu and turns what the user does in it into window
 * messages. Update compares the bar's titles and popup handles with those last shown and makes one
 * QMenu per popup; these stay empty until their aboutToShow runs FillPopup. The set of open
 * top-level menus decides when the menu loop begins and ends. The connected handlers hold this
 * object, so it must live as long as the bar's menus can open.
 */
#include "platform/qt/MenuBarMirror.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <string>

#include "platform/os/TextEncoding.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Menus.h"

namespace platform::qt {
namespace {

std::string ItemText(HMENU menu, int position)
{
    char text[256];
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

QString Label(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

// The bar marks its current title, as Windows does: the one Enter opens in
// the bar's keyboard mode, the one under the pointer. The desktop's style
// marks a title only while its menu is open.
class MarkedTitleStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

MenuBarMirror::MenuBarMirror(QMenuBar& bar, HWND window, std::function<void()> allClosed)
    : m_bar(bar), m_window(window), m_allClosed(std::move(allClosed))
{
    // QWidget::setStyle takes no ownership, so the bar is made the style's parent and deletes it.
    auto* style = new MarkedTitleStyle;
    style->setParent(&m_bar);
    m_bar.setStyle(style);
}

void MenuBarMirror::Update()
{
    HMENU menu = GetMenu(m_window);
    std::vector<std::pair<HMENU, std::vector<char>>> entries;
    const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        const std::string text = ItemText(menu, i);
        // Only titles and popup handles are compared; changes inside a popup need no rebuild, as
        // FillPopup reads them at the next opening.
        entries.emplace_back(GetSubMenu(menu, i), std::vector<char>(text.begin(), text.end()));
    }
    m_bar.setVisible(menu != nullptr);
    if (menu == m_shownMenu && entries == m_shownEntries)
        return;
    // Never rebuilt under an open menu: its QMenu would go away under Qt.
    if (!m_openMenus.empty())
        return;
    // Recorded only past the open-menu check, so a postponed change still differs at the next
    // Update and is built then.
    m_shownMenu = menu;
    m_shownEntries = entries;
    m_bar.clear();
    for (int i = 0; i < count; ++i) {
        HMENU popup = entries[i].first;
        // An entry without a popup gets no title, yet i remains the position in the window's menu,
        // which WM_INITMENUPOPUP carries.
        if (popup == nullptr)
            continue;
        QMenu* shown = m_bar.addMenu(Label(ItemText(menu, i)));
        QObject::connect(shown, &QMenu::aboutToShow, [this, shown, popup, i] {
            OpenedTopLevel(shown);
            FillPopup(*shown, popup, i);
        });
        QObject::connect(shown, &QMenu::aboutToHide, [this, shown] { ClosedTopLevel(shown); });
    }
}

void MenuBarMirror::FillPopup(QMenu& shown, HMENU popup, int position)
{
    // Sent rather than posted: the procedure must have finished adjusting the items before they
    // are counted and read.
    SendMessageA(m_window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), position);
    shown.clear();
    // clear() drops the actions but not the submenus, which are children of this menu and would
    // pile up with each opening.
    qDeleteAll(shown.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0) {
            shown.addSeparator();
            continue;
        }
        const QString label = Label(ItemText(popup, i));
        if (HMENU inner = GetSubMenu(popup, i)) {
            QMenu* innerShown = shown.addMenu(label);
            QObject::connect(innerShown, &QMenu::aboutToShow,
                             [this, innerShown, inner, i] { FillPopup(*innerShown, inner, i); });
            continue;
        }
        QAction* action = shown.addAction(label);
        action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
        // Only a checked item is checkable, so Qt cannot put a mark on an unchecked one when it is
        // chosen.
        action->setCheckable((state & MF_CHECKED) != 0);
        action->setChecked((state & MF_CHECKED) != 0);
        const UINT id = GetMenuItemID(popup, i);
        HWND window = m_window;
        QObject::connect(action, &QAction::triggered, [window, id] { PostMessageA(window, WM_COMMAND, id, 0); });
    }
}

void MenuBarMirror::OpenedTopLevel(QMenu* menu)
{
    if (m_openMenus.empty())
        PostMessageA(m_window, WM_ENTERMENULOOP, FALSE, 0);
    m_openMenus.insert(menu);
}

void MenuBarMirror::ClosedTopLevel(QMenu* menu)
{
    // A late aboutToHide, after SettleClosedMenus emptied the set, erases nothing and so does not
    // end the loop twice.
    if (m_openMenus.erase(menu) != 0 && m_openMenus.empty())
        EndMenuLoop();
}

void MenuBarMirror::SettleClosedMenus()
{
    if (m_openMenus.empty() || QApplication::activePopupWidget() != nullptr)
        return;
    m_openMenus.clear();
    EndMenuLoop();
}

void MenuBarMirror::EndMenuLoop()
{
    PostMessageA(m_window, WM_EXITMENULOOP, FALSE, 0);
    StartKeysAfresh(m_window, HeldModifierKeys());
    // Called unconditionally, so the constructor must be given a non-empty function.
    m_allClosed();
}

} // namespace platform::qt
