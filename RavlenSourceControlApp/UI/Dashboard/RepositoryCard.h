#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace rsc {

class LabelRow;
class LineLimitedLabel;
class RepositoryCardSkeleton;
class RepositoryList;
class RepositoryModel;
class Spinner;
class StateBadge;

// One repository on the dashboard: picture, name and a spinner while it refreshes or runs a
// remote operation; its branch, sync counts, operation in progress and change counts once a
// status is known (a placeholder before); the last commit with its relative date; and one red
// line for what needs attention: a missing folder first, then the refresh's, then the last
// operation's error. A click opens the repository; the context menu has the open-in and the
// picture items.
class RepositoryCard final : public QWidget
{
    Q_OBJECT

public:
    RepositoryCard(RepositoryList *list, RepositoryModel *model, std::function<QDateTime()> now,
                   QWidget *parent = nullptr);

    RepositoryModel *model() const { return m_model; }

    // What the card shows, for tests and the accessibility tree.
    QString branchText() const;
    QString attentionText() const;
    QString dateText() const;
    bool showsPlaceholder() const;
    bool showsSpinner() const;
    bool showsStatus() const;

    static constexpr int minimumHeight = 124;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateContents();
    void updateSymbols();

    QPointer<RepositoryList> m_list;
    QPointer<RepositoryModel> m_model;
    std::function<QDateTime()> m_now;
    QLabel *m_name;
    Spinner *m_spinner;
    QWidget *m_statusRow;
    QLabel *m_branchIcon;
    QLabel *m_branch;
    LabelRow *m_syncCounts;
    StateBadge *m_state;
    LabelRow *m_changeCounts;
    RepositoryCardSkeleton *m_placeholder;
    QWidget *m_commitRow;
    QLabel *m_commitTitle;
    QLabel *m_commitDate;
    QWidget *m_attentionRow;
    QLabel *m_attentionIcon;
    LineLimitedLabel *m_attention;
    QString m_attentionSymbol;
};

} // namespace rsc
