// An index listing and HEAD's tree of any shape, with any paths chosen among theirs: the staged
// paths never count fewer chosen than none nor more than all, an empty index stages the removal
// of every path of HEAD, and HEAD's own tree written as the index stages nothing.
//
// The input is the index as "ls-files -s -z" prints it, an empty record, HEAD's tree as
// "ls-tree -r -z" prints it, and the eight choice bytes of FuzzInput.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/PathRecords.h"
#include "RavlenSourceControlCore/Parsers/StagedPaths.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// The index and the tree: the records before the first empty one, and the rest.
std::pair<QByteArrayView, QByteArrayView> split(QByteArrayView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = rsc::indexOfByte(text, '\0', start);
        if (end < 0)
            return { text, {} };
        if (end == start)
            return { text.first(start), text.sliced(start + 1) };
        start = end + 1;
    }
    return { text, {} };
}

// The tree as the index would list it with nothing staged: each "mode type oid" entry as
// "mode oid 0". Nothing when an entry has another shape, or a path comes twice.
std::optional<QByteArray> treeAsIndex(QByteArrayView tree)
{
    QByteArray index;
    QSet<QByteArrayView> paths;
    bool wellShaped = true;
    rsc::PathRecords::forEach(tree, [&](QByteArrayView fields, QByteArrayView path) {
        const QList<QByteArrayView> parts = rsc::splitBytes(fields, ' ');
        const bool emptyPart = std::any_of(parts.cbegin(), parts.cend(),
                                           [](QByteArrayView p) { return p.isEmpty(); });
        if (parts.size() != 3 || emptyPart || paths.contains(path)) {
            wellShaped = false;
            return;
        }
        paths.insert(path);
        index += parts[0].toByteArray() + ' ' + parts[2].toByteArray() + " 0\t" + path.toByteArray()
            + '\0';
    });
    if (!wellShaped)
        return std::nullopt;
    return index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rsc::fuzz::FuzzInput input(data, size);
    const auto [index, tree] = split(input.text());

    QSet<QByteArrayView> chosen;
    QSet<QByteArrayView> treePaths;
    const auto choose = [&input, &chosen](QByteArrayView, QByteArrayView path) {
        if (input.coin())
            chosen.insert(path);
    };
    rsc::PathRecords::forEach(index, choose);
    rsc::PathRecords::forEach(tree, choose);
    rsc::PathRecords::forEach(
        tree, [&treePaths](QByteArrayView, QByteArrayView path) { treePaths.insert(path); });
    if (input.coin())
        chosen.insert("a path neither lists");

    qsizetype records = 0;
    const auto count = [&records](QByteArrayView, QByteArrayView) { ++records; };
    rsc::PathRecords::forEach(index, count);
    rsc::PathRecords::forEach(tree, count);

    const rsc::StagedPaths staged = rsc::StagedPaths::read(index, tree, chosen);
    rsc::fuzz::check(0 <= staged.chosen && staged.chosen <= staged.count,
                     "the chosen staged paths are some of the staged paths");
    rsc::fuzz::check(staged.count <= records, "no more staged paths than records");

    const rsc::StagedPaths fromEmptyIndex = rsc::StagedPaths::read({}, tree, chosen);
    qsizetype chosenInTree = 0;
    for (const QByteArrayView path : treePaths)
        chosenInTree += chosen.contains(path) ? 1 : 0;
    rsc::fuzz::check(fromEmptyIndex.count == treePaths.size()
                         && fromEmptyIndex.chosen == chosenInTree && !fromEmptyIndex.conflicts,
                     "an empty index stages the removal of every path of HEAD");

    if (const std::optional<QByteArray> unchanged = treeAsIndex(tree)) {
        const rsc::StagedPaths nothing = rsc::StagedPaths::read(*unchanged, tree, chosen);
        rsc::fuzz::check(nothing.count == 0 && nothing.chosen == 0 && !nothing.conflicts,
                         "HEAD's own tree as the index stages nothing");
    }
    return 0;
}
