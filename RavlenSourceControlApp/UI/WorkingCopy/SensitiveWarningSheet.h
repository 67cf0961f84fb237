#pragma once

#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlCore/Domain/SensitiveFinding.h"
#include "RavlenSourceControlCore/Domain/SensitiveRule.h"

#include <QPointer>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace rsc {

class CommitComposer;

// The last stop before a secret is committed: what the sensitive-change scan found in the
// staged changes, and three ways on. "Cancel" (Escape) goes back; "Unstage These Files"
// (Return) takes the files concerned out of the commit; "Commit Anyway" commits without a
// second scan. It shows whatever the composer's findings hold and closes when they are emptied;
// closing it by any means empties them.
class SensitiveWarningSheet : public SheetDialog
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize { 560, 380 };

    explicit SensitiveWarningSheet(CommitComposer &composer, QWidget *parent = nullptr);

    // The name of a rule, as this sheet and the settings show it.
    static QString name(SensitiveRule rule);
    // The second line of a finding's row, left to right: the rule's name, then "line n" when
    // the finding has a line, then the masked match when it has one.
    static QStringList detailParts(const SensitiveFinding &finding);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *commitAnywayButton() const { return m_commitAnyway; }
    QPushButton *unstageButton() const { return m_unstage; }
    QListWidget *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFindings();
    void retranslate();
    QWidget *makeRow(const SensitiveFinding &finding) const;

    QPointer<CommitComposer> m_composer;
    QLabel *m_explanation;
    QListWidget *m_list;
    QPushButton *m_cancel;
    QPushButton *m_commitAnyway;
    QPushButton *m_unstage;
};

} // namespace rsc
