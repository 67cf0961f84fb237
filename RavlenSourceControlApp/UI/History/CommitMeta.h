#pragma once

#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace rsc {

class HistoryModel;
class RefChipRow;

// The commit detail's metadata block: the commit's title beside the "…" button with the commit
// menu, a grid of its id, author, date, the parents of a merge and the refs that point at it,
// then its whole message in a scrolling box. Everything from git is shown verbatim as plain text.
class CommitMeta final : public QWidget
{
    Q_OBJECT

public:
    CommitMeta(HistoryModel &history, const Commit &commit, QWidget *parent = nullptr);

    void setCommit(const Commit &commit);
    const Commit &commit() const { return m_commit; }

    // The author date with year, short month, day, hour and minute, as the interface language
    // writes them ("Mar 4, 2026, 3:07 PM"), in local time.
    static QString dateText(const QDateTime &date, AppLocale language);
    // The parents' short ids joined by " · "; empty for a commit that is no merge.
    static QString parentsText(const Commit &commit);
    // The grid's labels in order: "Commit", "Author", "Date" unless git's date did not read, then
    // "Parents" for a merge and "Refs" when refs point at the commit.
    static QStringList rowLabels(const Commit &commit);

    QLabel *titleLabel() const { return m_title; }
    QToolButton *actionsButton() const { return m_actions; }
    QPlainTextEdit *messageView() const { return m_message; }
    RefChipRow *refsRow() const { return m_refs; }
    // The value shown beside `label` (one of rowLabels()), empty when the row is absent.
    QString shownValue(const QString &label) const;
    // The message box's height for `message` wrapped at `textWidth` in `font`, as the box wraps
    // it: its wrapped lines and its padding, at least 60 and at most 140 pixels.
    static int messageHeight(const QString &message, const QFont &font, int textWidth);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillMenu();
    void retranslate();
    void updateMessageHeight();
    void applyMessageColors();

    QPointer<HistoryModel> m_history;
    Commit m_commit;
    // The message as the box shows it, its control characters drawn; its height follows it.
    QString m_shownMessage;
    QLabel *m_title;
    QToolButton *m_actions;
    QMenu *m_menu;
    QGridLayout *m_grid;
    QLabel *m_commitLabel;
    QLabel *m_authorLabel;
    QLabel *m_dateLabel;
    QLabel *m_parentsLabel;
    QLabel *m_refsLabel;
    QLabel *m_oid;
    QLabel *m_author;
    QLabel *m_date;
    QLabel *m_parents;
    RefChipRow *m_refs;
    QPlainTextEdit *m_message;
};

} // namespace rsc
