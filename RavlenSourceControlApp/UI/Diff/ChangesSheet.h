#pragma once

#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"
#include "RavlenSourceControlCore/Domain/DiffArea.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"
#include "RavlenSourceControlCore/Models/Stash.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>

class QLabel;
class QListWidget;
class QVBoxLayout;

namespace rsc {

class DiffFileView;
class DiffSectionsView;
class DiffOptionsControls;
class GitRepository;
class RepositoryModel;

// A read-only look at a set of changed files: the files of a stash, or one file of a commit
// against the working copy. The caller hands in the title and the function that lists the files,
// each with the diff area it is read from; the sheet lists them once, selects the first, and
// reads the selected file's diff with the Working Copy tab's diff options, which its header also
// changes. Opened with open(); "Done", Return and Escape close it, which stops both reads.
class ChangesSheet final : public QDialog
{
    Q_OBJECT

public:
    struct Entry
    {
        CommitFileChange file;
        DiffArea area;

        const QString &id() const { return file.path; }
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // What the diff read is for: a new key stops the running read and drops its result.
    struct DiffKey
    {
        std::optional<QString> file;
        DiffOptions options;
        friend bool operator==(const DiffKey &, const DiffKey &) = default;
    };

    // Lists the entries in display order; runs on the git thread pool, may throw, and ends with
    // Cancelled when the token is stopped.
    using Load = std::function<QList<Entry>(std::stop_token)>;

    ChangesSheet(RepositoryModel &model, QString title, Load load, QWidget *parent = nullptr);
    ~ChangesSheet() override;

    // A stash's tracked files, each read from the stash commit, then its untracked files, read
    // from the stash's third parent.
    static Load stashLoad(std::shared_ptr<GitRepository> repository, Stash stash);
    // One entry, the file from the commit to the working tree; runs no git.
    static Load compareLoad(CommitFileChange change, Commit commit);
    static QString compareTitle(const CommitFileChange &change, const Commit &commit);

    // What fills the space under the header.
    enum class Content { loading, failed, entries };
    // What the diff pane shows, the first that holds: the placeholder while the selected file's
    // diff is on its way, its diff, the failure of its read, "No changes" for an empty list,
    // "No differences" for a selected file, else nothing.
    enum class Pane { placeholder, diff, failed, noChanges, noDifferences, nothing };

    Content content() const;
    Pane pane() const;
    QString title() const { return m_title; }
    const std::optional<QList<Entry>> &entries() const { return m_entries; }
    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(std::optional<QString> path);
    // Every section git printed for the selected file; empty when there is none.
    const QList<DiffFile> &diff() const { return m_diff; }
    const std::optional<QString> &diffFor() const { return m_diffFor; }
    const std::exception_ptr &error() const { return m_error; }

    // Shown only for two entries or more.
    QListWidget *fileList() const { return m_list; }
    // The diff's first section, and every section.
    DiffFileView *diffFileView() const;
    QList<DiffFileView *> diffFileViews() const;
    DiffOptionsControls *optionsControls() const { return m_options; }

    // The ideal size; the sheet may grow without limit.
    QSize sizeHint() const override { return { 1000, 620 }; }

protected:
    void done(int result) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadEntries();
    QCoro::Task<> loadDiff();
    void followKey();
    void updateTitle();
    void showEntries();
    void showPane();
    void replacePane(Pane pane, QWidget *widget);
    std::optional<Entry> selectedEntry() const;

    QPointer<RepositoryModel> m_model;
    QString m_title;
    Load m_load;
    std::optional<QList<Entry>> m_entries;
    std::optional<QString> m_selection;
    QList<DiffFile> m_diff;
    std::optional<QString> m_diffFor;
    // A diff read that failed: the banner takes the pane rather than "No differences", which
    // would tell the user the versions match.
    std::exception_ptr m_diffError;
    std::exception_ptr m_error;
    std::optional<DiffKey> m_diffKey;
    SupersedingLoad m_listLoad;
    SupersedingLoad m_diffLoads;

    QLabel *m_titleLabel;
    DiffOptionsControls *m_options;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    std::optional<Content> m_shownContent;
    QListWidget *m_list = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QWidget *m_pane = nullptr;
    std::optional<Pane> m_shownPane;
    DiffSectionsView *m_fileView = nullptr;
    std::optional<QString> m_fileViewFor;
};

} // namespace rsc
