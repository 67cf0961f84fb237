#pragma once

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlCore/Domain/CommitMessageIssue.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace rsc {

// What keeps the commit from being made (in red) and what only warns about the message (in
// orange), in the composer's order; nothing at all, taking no room, when both lists are empty.
class CommitIssues : public QWidget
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

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void addRow(const QString &symbol, const QColor &color, const QString &text);

    QList<CommitComposer::Blocker> m_blockers;
    QList<CommitMessageIssue> m_warnings;
    QVBoxLayout *m_rows;
};

} // namespace rsc
