#pragma once

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QPushButton;
class QScrollArea;
class QToolBar;

namespace rsc {

class EmptyStateWidget;
class RepositoryCard;
class RepositoryList;
class Spinner;

// The detail column while no repository is selected: every repository as a card in a grid, in
// the list's order, or an empty state offering to add or scan when there is none. Its toolbar
// refreshes ("Refresh All", Ctrl+R) or fetches ("Fetch All", Ctrl+Shift+F) every repository;
// both keys are the repository toolbar's too, so they live on this toolbar only and are
// active only while it shows.
class DashboardView final : public QWidget
{
    Q_OBJECT

public:
    // `now` gives the present for the cards' relative dates.
    explicit DashboardView(RepositoryList *list,
                           std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                           QWidget *parent = nullptr);

    // The grid's columns for `width`, the width inside the 20-pixel padding: as many as fit at
    // 300 pixels with 16-pixel gaps (at least one), sharing the width, each at most 520.
    struct Columns
    {
        int count = 1;
        qreal width = 0;

        friend bool operator==(const Columns &, const Columns &) = default;
    };
    static Columns columns(qreal width);

    static constexpr int padding = 20;
    static constexpr int gap = 16;

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *refreshAllAction() const { return m_refreshAll; }
    QAction *fetchAllAction() const { return m_fetchAll; }
    // The window's action that shows the git output column, placed last on the toolbar.
    void addWindowAction(QAction *action);

    // The cards built so far, in the list's order. The grid builds a card once its cell comes
    // into the scroll view's viewport, and keeps it while its repository stays listed.
    QList<RepositoryCard *> cards() const;
    EmptyStateWidget *emptyState() const { return m_empty; }
    bool showsEmptyState() const;
    bool fetchAllShowsSpinner() const;

    QSize sizeHint() const override { return QSize(680, 480); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followModels();
    void layoutCards();
    void updateFetchAll();
    void updateTexts();

    QPointer<RepositoryList> m_list;
    std::function<QDateTime()> m_now;
    QToolBar *m_toolBar;
    QAction *m_refreshAll;
    QAction *m_fetchAll;
    Spinner *m_fetchSpinner;
    QAction *m_fetchSpinnerAction;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QWidget *m_emptyPanel;
    EmptyStateWidget *m_empty;
    QPushButton *m_addButton;
    QPushButton *m_scanButton;
    // The cards built so far by repository id, reused when the list changes order.
    QHash<QString, RepositoryCard *> m_cards;
};

} // namespace rsc
