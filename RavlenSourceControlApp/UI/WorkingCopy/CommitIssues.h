#pragma once

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlCore/Domain/CommitMessageIssue.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace rsc {

// What keeps the commit from being made (in red) and what only warns about the message (in
// orange), in the composer's order; nothing at all, taking no room, when both lists are empty.
// It asks for the room of every row and makes do with that of the first two: in a short pane the
// rest scroll into view, with the scroll bar showing that there are more.
class CommitIssues : public QScrollArea
{
    Q_OBJECT

public:
    explicit CommitIssues(QWidget *parent = nullptr);

    void setIssues(const QList<CommitComposer::Blocker> &blockers,
                   const QList<CommitMessageIssue> &warnings);

    // The rows' texts, blockers first, as shown.
    QStringList shownTexts() const;

    static QString text(const CommitMessageIssue &issue);
    static QString text(const CommitComposer::Blocker &blocker);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void addRow(const QString &symbol, const QColor &color, const QString &text);
    // The height of the first `count` rows, wrapped at the list's width.
    int rowsHeight(int count) const;

    QList<CommitComposer::Blocker> m_blockers;
    QList<CommitMessageIssue> m_warnings;
    QWidget *m_content;
    QVBoxLayout *m_rows;
};

} // namespace rsc
