#include "RavlenSourceControlApp/UI/History/HistoryReloadKey.h"

#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitList.h"

#include <QHash>

namespace rsc {

namespace {

// The refs a listing is judged by. A remote's HEAD names another ref; git decorates with it or
// not by its settings.
bool isCounted(QStringView ref)
{
    return (ref.startsWith(u"refs/heads/") || ref.startsWith(u"refs/tags/")
            || ref.startsWith(u"refs/remotes/"))
        && !ref.endsWith(u"/HEAD");
}

} // namespace

HistoryReloadKey HistoryReloadKey::of(const std::optional<RepositoryStatus> &status,
                                      const HistoryModel &history, const BranchesModel &branches,
                                      bool refsAreCurrent)
{
    HistoryReloadKey key;
    if (status) {
        key.hasStatus = true;
        key.head = status->head.oid;
        key.upstream = status->head.upstream;
        key.ahead = status->head.ahead;
        key.behind = status->head.behind;
        key.branch = status->head.branch;
    }
    key.search = history.search();
    key.scope = history.scope();
    key.file = history.filePath();
    key.revision = history.revision();
    key.hasRefs = refsAreCurrent && branches.hasLoaded();
    if (!key.hasRefs)
        return key;
    key.refs.reserve(branches.branches().size() + branches.tags().size());
    for (const Branch &branch : branches.branches())
        key.refs.append({ branch.id(), branch.oid });
    for (const Tag &tag : branches.tags())
        key.refs.append({ tag.id(), tag.oid });
    return key;
}

HistoryReloadKey HistoryReloadKey::knownTo(const HistoryReloadKey &earlier) const
{
    HistoryReloadKey key = *this;
    if (!earlier.hasStatus) {
        key.hasStatus = false;
        key.head.reset();
        key.upstream.reset();
        key.ahead = 0;
        key.behind = 0;
        key.branch.reset();
    }
    if (!earlier.hasRefs) {
        key.hasRefs = false;
        key.refs.clear();
    }
    return key;
}

bool HistoryReloadKey::isShownBy(const CommitList &commits) const
{
    if (commits.isEmpty())
        return true;
    const bool listsHead = revision == HistoryModel::Revision::head() && search.isEmpty() && !file;
    // A listing of HEAD alone starts at HEAD's commit: every other commit is its ancestor.
    if (listsHead && head && commits.id(0) != *head)
        return false;
    if (!hasRefs)
        return true;
    QHash<QString, QString> targets;
    qsizetype listedTargets = 0;
    for (const auto &[ref, oid] : refs) {
        if (!isCounted(ref))
            continue;
        targets.insert(ref, oid);
        listedTargets += commits.contains(oid);
    }
    // Every branch and tag that a listed commit carries points at it, and every one that points
    // at a listed commit is carried by it: none was made, moved or deleted since git listed them.
    qsizetype carried = 0;
    for (qsizetype row = 0; row < commits.size(); ++row) {
        for (const QString &decoration : commits.refs(row)) {
            QStringView ref(decoration);
            for (const QStringView prefix : { u"HEAD -> ", u"tag: " }) {
                if (ref.startsWith(prefix))
                    ref = ref.sliced(prefix.size());
            }
            if (!isCounted(ref))
                continue;
            const auto target = targets.constFind(ref.toString());
            if (target == targets.cend() || *target != commits.id(row))
                return false;
            ++carried;
        }
    }
    return carried == listedTargets;
}

} // namespace rsc
