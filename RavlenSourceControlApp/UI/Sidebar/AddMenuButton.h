#pragma once

#include <QPointer>
#include <QRect>
#include <QToolButton>

class QMenu;

namespace rsc {

class RepositoryList;

// The "Add" button at the bottom of the sidebar: a flat button whose menu offers the three ways
// to add repositories (clone, add from disk, scan a folder). Each click builds the menu anew, in
// the interface language of that moment, and pops it up 4 pixels below the button.
class AddMenuButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit AddMenuButton(RepositoryList *list, QWidget *parent = nullptr);

    // The menu's left edge relative to the button's, from the button's and its screen's global
    // rectangles: under the button, unless that is within 20 pixels of the screen's left edge;
    // then 20 pixels inside the screen.
    static int menuX(const QRect &buttonRect, const QRect &screenRect);

    // The menu a click shows, built for the current language; the caller owns it.
    QMenu *makeMenu();

Q_SIGNALS:
    // The menu of the last click is about to show; tests answer it instead of a user.
    void menuAboutToShow(QMenu *menu);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateTexts();
    void open();

    QPointer<RepositoryList> m_list;
};

} // namespace rsc
