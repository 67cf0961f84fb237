#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace rsc {

class DiffFileView;
class DiffSectionsView;
class DiffOptionsControls;
class Workspace;

// The right-hand pane of the Working Copy tab: the path on view and the diff options above the
// selected file's diff, or the state that stands for it (nothing or several files selected, a
// conflict, a file too large, no change left, a failed read, a placeholder while it loads). It
// offers the hunk and line actions that fit the area the file was selected in, carries them out
// through the working-copy model, and asks before anything is discarded. The only state of its
// own is the discard waiting for that answer.
class DiffView final : public QWidget
{
    Q_OBJECT

public:
    explicit DiffView(WorkingCopyModel &workingCopy, QWidget *parent = nullptr);

    // A discard waiting for confirmation.
    struct Discarding
    {
        DiffFile file;
        qsizetype hunk = 0;
        // Absent for the whole hunk.
        std::optional<QSet<qsizetype>> lines;
    };
    const std::optional<Discarding> &discarding() const { return m_discarding; }

    // The hunk buttons for a file of `area`: none while whitespace is ignored, for an untracked
    // file, for a submodule and in the conflicted area; [unstage] for the staged side; [discard,
    // stage] for the unstaged side. A submodule's diff is the line of the commit it records, not
    // lines of a file: its row's box stages and unstages that commit.
    static QList<PatchMode> modes(WorkingCopyModel::Area area, bool isUntracked, bool isSubmodule,
                                  bool ignoresWhitespace);
    std::optional<HunkActions> actions(WorkingCopyModel::Area area, bool isUntracked,
                                       bool isSubmodule);
    // One hunk button pressed: stages or unstages at once, in a task that outlives the pane; a
    // discard waits for the confirmation first.
    void perform(PatchMode mode, const DiffFile &file, qsizetype hunk,
                 std::optional<QSet<qsizetype>> lines);

    // The content that stands for a state without a diff.
    struct EmptyState
    {
        QString symbol;
        QString title;
        QString description;

        friend bool operator==(const EmptyState &, const EmptyState &) = default;
    };
    static std::optional<EmptyState> emptyState(const WorkingCopyModel::DiffContent &content);
    // The path in the header, or none.
    static std::optional<QString> titlePath(const WorkingCopyModel &workingCopy);

    // The header's path as shown, cut at its start to fit.
    QString shownTitle() const;
    // The file views on view: one per section of the diff, none for other states.
    QList<DiffFileView *> fileViews() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Shows { nothing, placeholder, emptyState, tooLarge, file, failed };

    void showModel();
    void updateTitle();
    void showContent(Shows shows, QWidget *content);
    void showFiles(const WorkingCopyModel::DiffContent::File &file);
    QCoro::Task<> confirmDiscard();
    QString root() const;
    std::shared_ptr<Workspace> workspace() const;

    QPointer<WorkingCopyModel> m_workingCopy;
    std::optional<Discarding> m_discarding;
    QLabel *m_title;
    QString m_titlePath;
    DiffOptionsControls *m_options;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    Shows m_shows = Shows::nothing;
    std::optional<WorkingCopyModel::Row> m_fileRow;
    DiffSectionsView *m_sections = nullptr;
};

} // namespace rsc
