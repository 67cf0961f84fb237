#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QList>
#include <QString>
#include <optional>

class QMenu;

namespace rsc {

class HistoryModel;

// The actions on one commit: the history list's context menu and the "…" button of the commit
// detail show the same items. What the menu holds is a pure function of the repository's status,
// whose history is listed and whether the repository has a web address; it is worked out anew
// each time the menu opens.
struct CommitMenuItems
{
    enum class Item {
        copySHA,
        copyMessage,
        openOnGitHub,
        separator,
        useThisMessage,
        checkOut,
        createBranch,
        createTag,
        cherryPick,
        revert,
        reset
    };

    struct Entry
    {
        Item item = Item::separator;
        // As shown, branch names verbatim; a menu doubles their "&".
        QString title;
        bool enabled = true;
        QString toolTip;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Why cherry-pick and revert cannot run now: an operation in progress, then staged changes;
    // none when nothing blocks them.
    static std::optional<QString> blocker(const RepositoryStatus &status);

    // `status`: none before the first read, which leaves out every item that changes HEAD's
    // history. `listingHead`: the list shows the current branch's history.
    static QList<Entry> entries(const Commit &commit, const std::optional<RepositoryStatus> &status,
                                bool listingHead, bool hasWebURL);

    // `text` for a menu: "&" doubled, so that Qt shows it instead of reading a mnemonic.
    static QString menuText(const QString &text);

    // Adds the items for `commit` to `menu`, with their tooltips shown, as the repository is now.
    // An action acts on the commit it was built for; the operations it starts are not tied to
    // the menu.
    static void addTo(QMenu *menu, HistoryModel &history, const Commit &commit);
    static void perform(Item item, HistoryModel &history, const Commit &commit);
    // Puts the commit's whole message into the repository's composer (made when absent), as an
    // outline when it follows the format, else as raw text, replacing the draft without asking,
    // and brings the Working Copy tab forward.
    static void useMessage(HistoryModel &history, const Commit &commit);
};

} // namespace rsc
