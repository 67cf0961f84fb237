/*
 * Builds "update-index --index-info" input from HEAD's tree. Each tree record whose path is chosen
 * is copied from its mode through its path and ended with a NUL. Each chosen path the tree lacks
 * then gets a removal entry, whose zero oid is as long as the tree's own ids.
 */
#include "RavlenSourceControlCore/Parsers/HeadEntries.h"

#include "RavlenSourceControlCore/Parsers/PathRecords.h"

namespace rsc {

QByteArray HeadEntries::read(QByteArrayView tree, const QSet<QByteArrayView> &chosen,
                             const std::function<QByteArray()> &headOid)
{
    QByteArray entries;
    QSet<QByteArrayView> found;
    qsizetype oidLength = 0;
    PathRecords::forEach(tree, [&](QByteArrayView fields, QByteArrayView path) {
        // Every record overwrites this, so the last record's oid length is used; "100644 blob <40
        // hex>" gives 40.
        oidLength = fields.size() - fields.lastIndexOf(' ') - 1;
        if (chosen.contains(path)) {
            found.insert(path);
            entries.append(fields.data(), path.data() + path.size() - fields.data());
            entries.append('\0');
        }
    });
    // Only a tree with no records leaves it at zero, so `headOid` is called only then.
    if (oidLength == 0)
        oidLength = headOid().trimmed().size();
    const QByteArray removal = "0 " + QByteArray(oidLength, '0') + '\t';
    for (const QByteArrayView path : chosen) {
        if (!found.contains(path)) {
            entries.append(removal);
            entries.append(path.data(), path.size());
            entries.append('\0');
        }
    }
    return entries;
}

} // namespace rsc
