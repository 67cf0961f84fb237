/*
 * Builds the commit menu as a list of plain entries, then turns them into menu actions. entries()
 * decides from the status, the listed revision and the web address which items appear and which
 * are enabled. blocker() supplies the reason cherry-pick and revert are off. addTo() calls
 * entries() each time the menu is built and wires each action to perform(), which either acts at
 * once (clipboard, browser, composer) or hands the commit to the history model.
 */
#include "RavlenSourceControlApp/UI/History/CommitMenuItems.h"

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/Workspace.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

namespace rsc {

namespace {

// Not named tr(): lupdate reads a call to tr() as its own and skips the texts marked inside it.
QString translated(const char *text)
{
    // The context must equal the one given to every QT_TRANSLATE_NOOP below, or the marked texts
    // are never found in the translation.
    return QCoreApplication::translate("rsc::CommitMenuItems", text);
}

// Separators need only the item; the title and tooltip default to empty, and enabled to true.
CommitMenuItems::Entry entry(CommitMenuItems::Item item, const QString &title = {},
                             bool enabled = true, const QString &toolTip = {})
{
    return { item, title, enabled, toolTip };
}

} // namespace

std::optional<QString> CommitMenuItems::blocker(const RepositoryStatus &status)
{
    // The in-progress check comes first, so a repository with both an operation in progress and
    // staged files reports the operation.
    if (status.state != RepositoryState::normal)
        return translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                            "Finish or abort what is in progress first."));
    if (status.stagedCount() > 0)
        return translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                            "Commit or unstage the staged changes first."));
    return std::nullopt;
}

QList<CommitMenuItems::Entry>
CommitMenuItems::entries(const Commit &commit, const std::optional<RepositoryStatus> &status,
                         bool listingHead, bool hasWebURL)
{
    // Before the first status read, the list ends after Use This Message: with a web address that
    // is Copy SHA, Copy Message, Open, a separator, Use This Message.
    QList<Entry> entries;
    entries.append(
        entry(Item::copySHA, translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Copy SHA"))));
    entries.append(entry(Item::copyMessage,
                         translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Copy Message"))));
    if (hasWebURL)
        entries.append(
            entry(Item::openOnGitHub,
                  translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Open on GitHub"))));
    entries.append(entry(Item::separator));
    entries.append(
        entry(Item::useThisMessage,
              translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Use This Message"))));
    if (!status)
        return entries;

    const bool inProgress = status->state != RepositoryState::normal;
    const std::optional<QString> blocked = blocker(*status);
    // A head with no id matches no commit, so every commit then counts as not HEAD.
    const bool isHead = status->head.oid && *status->head.oid == commit.oid;
    // With no branch, cherry-pick is left out and the reset title names HEAD instead.
    const std::optional<QString> &branch = status->head.branch;

    entries.append(entry(Item::separator));
    // Checking out and resetting are both left out for the commit HEAD already is.
    if (!isHead)
        entries.append(
            entry(Item::checkOut,
                  translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Check Out This Commit")),
                  !inProgress,
                  translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                               "Move HEAD to this commit, on no branch"))));
    // Branch creation is disabled while an operation is in progress; the tag item is always
    // enabled.
    entries.append(entry(
        Item::createBranch,
        translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Create Branch Here…")), !inProgress));
    entries.append(
        entry(Item::createTag,
              translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Create Tag Here…"))));
    entries.append(entry(Item::separator));
    // Cherry-pick appears only when another history is listed and a branch is checked out; revert
    // appears only when the current branch's history is listed. Example: listing HEAD's history
    // with a normal state and nothing staged, the HEAD commit gets Create Branch, Create Tag and
    // an enabled Revert. A blocked item is disabled, and its tooltip shows the blocker's reason in
    // place of the description.
    if (!listingHead && branch)
        entries.append(entry(
            Item::cherryPick,
            translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Cherry-pick into “%1”"))
                .arg(*branch),
            !blocked,
            blocked.value_or(translated(QT_TRANSLATE_NOOP(
                "rsc::CommitMenuItems",
                "Commit this commit's changes again on the current branch, with its message")))));
    if (listingHead)
        entries.append(entry(
            Item::revert, translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Revert Commit")),
            !blocked,
            blocked.value_or(translated(QT_TRANSLATE_NOOP(
                "rsc::CommitMenuItems",
                "Stage the opposite of this commit's changes, to commit from Working Copy")))));
    if (!isHead)
        entries.append(entry(
            Item::reset,
            branch ? translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Reset “%1” to Here…"))
                         .arg(*branch)
                   : translated(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Reset HEAD to Here…")),
            !inProgress));
    return entries;
}

QString CommitMenuItems::menuText(const QString &text)
{
    QString escaped = text;
    // “R&D” becomes “R&&D”, which the menu shows as “R&D” with no shortcut.
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

void CommitMenuItems::addTo(QMenu *menu, HistoryModel &history, const Commit &commit)
{
    menu->setToolTipsVisible(true);
    // Only the head revision counts as listing the current branch.
    const bool listingHead = history.revision().kind == HistoryModel::Revision::Kind::head;
    const QList<Entry> shown = entries(commit, history.model().status(), listingHead,
                                       history.webURL(commit).has_value());
    // An action can fire after the model is gone; the guarded pointer then makes it do nothing.
    // The commit copied into the lambda keeps each action on the commit it was built for.
    const QPointer<HistoryModel> model = &history;
    for (const Entry &entry : shown) {
        if (entry.item == Item::separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(menuText(entry.title));
        action->setEnabled(entry.enabled);
        action->setToolTip(entry.toolTip);
        const Item item = entry.item;
        // With the menu as context, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [model, item, commit] {
            if (model)
                perform(item, *model, commit);
        });
    }
}

void CommitMenuItems::perform(Item item, HistoryModel &history, const Commit &commit)
{
    switch (item) {
    case Item::copySHA:
    case Item::copyMessage: {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(item == Item::copySHA ? commit.oid : commit.message);
        return;
    }
    case Item::openOnGitHub:
        // The address is asked for again here; without one, nothing opens.
        if (const std::optional<QUrl> url = history.webURL(commit))
            history.model().platform().workspace->openURL(*url);
        return;
    case Item::separator:
        return;
    case Item::useThisMessage:
        useMessage(history, commit);
        return;
    case Item::checkOut: {
        // The operations belong to the model: they run to their end when the menu is gone.
        QCoro::Task<> checkingOut = history.requestCheckout(commit);
        return;
    }
    case Item::createBranch:
        // This only records the commit on the model; no branch is made here.
        history.setPendingBranch(commit);
        return;
    case Item::createTag:
        history.setPendingTag(commit);
        return;
    case Item::cherryPick: {
        QCoro::Task<> picking = history.cherryPick(commit);
        return;
    }
    case Item::revert: {
        QCoro::Task<> reverting = history.revert(commit);
        return;
    }
    case Item::reset:
        // Like branch and tag, this is only marked pending; the reset itself does not start here.
        history.setPendingReset(commit);
        return;
    }
}

void CommitMenuItems::useMessage(HistoryModel &history, const Commit &commit)
{
    RepositoryModel &model = history.model();
    // The draft is replaced before the tab switch brings Working Copy forward.
    model.composer().use(commit.message);
    model.setTab(RepositoryModel::Tab::workingCopy);
}

} // namespace rsc
