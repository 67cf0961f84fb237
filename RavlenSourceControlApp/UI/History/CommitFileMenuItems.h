#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QMenu;

namespace rsc {

class HistoryModel;

// The context menu of one file in the commit detail's file list: follow its history, blame it,
// compare it with the working copy, open, save or restore its version at the commit. Every item
// acts on the file's path in that commit (a rename's new path); only the comparison also hands
// on the path it came from. Worked out anew each time the menu opens.
struct CommitFileMenuItems
{
    enum class Item {
        showFileHistory,
        blame,
        compareWithWorkingCopy,
        separator,
        openThisVersion,
        saveThisVersionAs,
        restoreThisVersion
    };

    struct Entry
    {
        Item item = Item::separator;
        QString title;
        bool enabled = true;
        QString toolTip;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The working copy holds no change at the file's path, in any area; never before the first
    // status read.
    static bool isClean(const CommitFileChange &file,
                        const std::optional<RepositoryStatus> &status);
    // A deleted file has only "Show File History".
    static QList<Entry> entries(const CommitFileChange &file,
                                const std::optional<RepositoryStatus> &status);

    // The question before a restore, naming the file and the commit: an ignored file at that
    // path is not in the status, so the clean test cannot protect it.
    static DialogPresenter::Confirmation restoreConfirmation(const CommitFileChange &file,
                                                             const Commit &commit);

    static void addTo(QMenu *menu, HistoryModel &history, const Commit &commit,
                      const CommitFileChange &file);
    static void perform(Item item, HistoryModel &history, const Commit &commit,
                        const CommitFileChange &file);
    // Asks through the dialog seam, then restores the version when the user agrees.
    static QCoro::Task<> restore(QPointer<HistoryModel> history, Commit commit,
                                 CommitFileChange file);
};

} // namespace rsc
