/*
 * Builds a tool button that opens a freshly built menu for cloning, adding or scanning
 * repositories. Texts and the icon are refreshed on language and palette changes. The menu's
 * horizontal offset keeps it clear of the screen's left edge, and menuAboutToShow lets others
 * adjust the menu before it pops up.
 */
#include "RavlenSourceControlApp/UI/Sidebar/AddMenuButton.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace rsc {

AddMenuButton::AddMenuButton(RepositoryList *list, QWidget *parent)
    : QToolButton(parent), m_list(list)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(Symbols::icon(QStringLiteral("plus"), palette()));
    updateTexts();
    connect(this, &QToolButton::clicked, this, &AddMenuButton::open);
}

int AddMenuButton::menuX(const QRect &buttonRect, const QRect &screenRect)
{
    // The result is an offset in button coordinates that puts the menu at least 20 pixels past the
    // screen's left edge. A button at global x = 5 on a screen starting at 0 gets 15; a button at
    // x = 100 gets max(0, -80) = 0, so the menu aligns with the button.
    return std::max(0, screenRect.left() + 20 - buttonRect.left());
}

void AddMenuButton::updateTexts()
{
    setText(tr("Add"));
    setToolTip(tr("Clone a repository, add one from disk or scan a folder for repositories"));
}

void AddMenuButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateTexts();
    if (event->type() == QEvent::PaletteChange)
        setIcon(Symbols::icon(QStringLiteral("plus"), palette()));
    QToolButton::changeEvent(event);
}

QMenu *AddMenuButton::makeMenu()
{
    auto *menu = new QMenu(this);
    // With QPointer, each action does nothing if the list is destroyed while the menu is open.
    const QPointer<RepositoryList> list = m_list;
    connect(menu->addAction(tr("Clone Repository…")), &QAction::triggered, this, [list] {
        if (list)
            list->setCloneSheetPresented(true);
    });
    connect(menu->addAction(tr("Add Repository…")), &QAction::triggered, this, [list] {
        if (list)
            list->chooseFoldersToAdd();
    });
    connect(menu->addAction(tr("Scan Folder…")), &QAction::triggered, this, [list] {
        if (list)
            list->setScanSheetPresented(true);
    });
    return menu;
}

void AddMenuButton::open()
{
    QMenu *menu = makeMenu();
    // A new menu is built on every click and deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect global(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = this->screen();
    // Without a screen the menu aligns with the button's left edge.
    const int x = screen ? menuX(global, screen->geometry()) : 0;
    emit menuAboutToShow(menu);
    // The menu opens 4 pixels below the button's bottom edge.
    menu->popup(mapToGlobal(QPoint(x, height() + 4)));
}

} // namespace rsc
