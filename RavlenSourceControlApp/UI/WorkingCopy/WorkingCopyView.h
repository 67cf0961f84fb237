#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace rsc {

class ChangeListView;
class CommitComposerView;
class DiffView;
class PaneSplit;
class RepositoryModel;

// The Working Copy tab: the change list above the commit composer on the left, the diff of the
// selected file on the right. It reads the diff again when the repository refreshes, the
// selection changes or the diff options change, and tests after every refresh whether the last
// commit may still be amended.
class WorkingCopyView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkingCopyView(RepositoryModel &model, QWidget *parent = nullptr);
    ~WorkingCopyView() override;

    ChangeListView *changeList() const { return m_changeList; }
    CommitComposerView *composerView() const { return m_composer; }
    DiffView *diffView() const { return m_diff; }
    PaneSplit *outerSplit() const { return m_outer; }
    PaneSplit *innerSplit() const { return m_inner; }

    // What the diff was last read for; a new value reads it again and stops the older read.
    struct DiffTrigger
    {
        qint64 refreshCount = 0;
        QSet<WorkingCopyModel::Row> selection;
        DiffOptions options;

        friend bool operator==(const DiffTrigger &, const DiffTrigger &) = default;
    };

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    DiffTrigger trigger() const;
    void reloadDiff();
    void checkAmend();

    QPointer<RepositoryModel> m_model;
    QPointer<WorkingCopyModel> m_workingCopy;
    ChangeListView *m_changeList;
    CommitComposerView *m_composer;
    DiffView *m_diff;
    PaneSplit *m_inner;
    PaneSplit *m_outer;
    std::optional<DiffTrigger> m_lastTrigger;
    std::optional<qint64> m_lastAmendCheck;
};

} // namespace rsc
