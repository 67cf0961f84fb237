#include "RavlenSourceControlApp/UI/History/CommitMenuItems.h"

#include <QCoreApplication>

namespace rsc {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("rsc::CommitMenuItems", text);
}

CommitMenuItems::Entry entry(CommitMenuItems::Item item, const QString &title = {},
                             bool enabled = true, const QString &toolTip = {})
{
    return { item, title, enabled, toolTip };
}

} // namespace

std::optional<QString> CommitMenuItems::blocker(const RepositoryStatus &status)
{
    if (status.state != RepositoryState::normal)
        return tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                    "Finish or abort what is in progress first."));
    if (status.stagedCount() > 0)
        return tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                    "Commit or unstage the staged changes first."));
    return std::nullopt;
}

QList<CommitMenuItems::Entry>
CommitMenuItems::entries(const Commit &commit, const std::optional<RepositoryStatus> &status,
                         bool listingHead, bool hasWebURL)
{
    QList<Entry> entries;
    entries.append(entry(Item::copySHA, tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Copy SHA"))));
    entries.append(
        entry(Item::copyMessage, tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Copy Message"))));
    if (hasWebURL)
        entries.append(entry(Item::openOnGitHub,
                             tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Open on GitHub"))));
    entries.append(entry(Item::separator));
    entries.append(entry(Item::useThisMessage,
                         tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Use This Message"))));
    if (!status)
        return entries;

    const bool inProgress = status->state != RepositoryState::normal;
    const std::optional<QString> blocked = blocker(*status);
    const bool isHead = status->head.oid && *status->head.oid == commit.oid;
    const std::optional<QString> &branch = status->head.branch;

    entries.append(entry(Item::separator));
    if (!isHead)
        entries.append(entry(Item::checkOut,
                             tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Check Out This Commit")),
                             !inProgress,
                             tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems",
                                                  "Move HEAD to this commit, on no branch"))));
    entries.append(entry(Item::createBranch,
                         tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Create Branch Here…")),
                         !inProgress));
    entries.append(
        entry(Item::createTag, tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Create Tag Here…"))));
    entries.append(entry(Item::separator));
    if (!listingHead && branch)
        entries.append(entry(
            Item::cherryPick,
            tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Cherry-pick into “%1”")).arg(*branch),
            !blocked,
            blocked.value_or(tr(QT_TRANSLATE_NOOP(
                "rsc::CommitMenuItems",
                "Commit this commit's changes again on the current branch, with its message")))));
    if (listingHead)
        entries.append(entry(
            Item::revert, tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Revert Commit")), !blocked,
            blocked.value_or(tr(QT_TRANSLATE_NOOP(
                "rsc::CommitMenuItems",
                "Stage the opposite of this commit's changes, to commit from Working Copy")))));
    if (!isHead)
        entries.append(entry(
            Item::reset,
            branch
                ? tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Reset “%1” to Here…")).arg(*branch)
                : tr(QT_TRANSLATE_NOOP("rsc::CommitMenuItems", "Reset HEAD to Here…")),
            !inProgress));
    return entries;
}

QString CommitMenuItems::menuText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

} // namespace rsc
