/*
 * Counts the paths whose index entry differs from HEAD's tree. HEAD's listing is hashed by path,
 * each index record is compared with it by mode and object id, and HEAD paths the index never
 * names count as deletions. All keys are views into the two listings, so both must outlive the
 * call. Chosen paths are counted separately, and any nonzero stage sets the conflict flag.
 */
#include "RavlenSourceControlCore/Parsers/StagedPaths.h"

#include "RavlenSourceControlCore/Parsers/PathRecords.h"

#include <QHash>
#include <algorithm>

namespace rsc {

StagedPaths StagedPaths::read(QByteArrayView index, QByteArrayView headTree,
                              const QSet<QByteArrayView> &chosen)
{
    // HEAD's "mode type oid" of each path.
    QHash<QByteArrayView, QByteArrayView> head;
    PathRecords::forEach(headTree, [&head](QByteArrayView fields, QByteArrayView path) {
        head.insert(path, fields);
    });

    StagedPaths staged;
    const auto add = [&staged, &chosen](QByteArrayView path) {
        ++staged.count;
        if (chosen.contains(path))
            ++staged.chosen;
    };
    QSet<QByteArrayView> inIndex;
    inIndex.reserve(head.size());
    PathRecords::forEach(index, [&](QByteArrayView fields, QByteArrayView path) {
        // "mode oid stage"
        const qsizetype modeEnd = fields.indexOf(' ');
        const qsizetype stageStart = fields.lastIndexOf(' ') + 1;
        // Rejects a record without a mode or with only one space. For "100644 abc 0", modeEnd is 6
        // and stageStart is 11, so the object id is sliced(7, 3), which is "abc".
        if (modeEnd <= 0 || stageStart <= modeEnd + 1)
            return;
        const bool conflict = fields.sliced(stageStart) != "0";
        staged.conflicts = staged.conflicts || conflict;
        bool same = false;
        if (const auto entry = head.constFind(path); entry != head.cend()) {
            inIndex.insert(path);
            const QByteArrayView headFields = *entry;
            // The mode is HEAD's first field and the object id is its last one. std::max gives an
            // empty mode when HEAD's fields hold no space.
            same = headFields.first(std::max<qsizetype>(0, headFields.indexOf(' ')))
                    == fields.first(modeEnd)
                && headFields.sliced(headFields.lastIndexOf(' ') + 1)
                    == fields.sliced(modeEnd + 1, stageStart - modeEnd - 2);
        }
        if (conflict || !same)
            add(path);
    });
    // A path HEAD has and the index lacks is staged for deletion.
    for (auto entry = head.cbegin(); entry != head.cend(); ++entry) {
        if (!inIndex.contains(entry.key()))
            add(entry.key());
    }
    return staged;
}

} // namespace rsc
