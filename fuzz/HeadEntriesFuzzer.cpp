// HEAD's trees of any shape, with any paths chosen among theirs and one the tree may lack: read
// back as git's index plumbing reads them, the entries name every chosen path and no other, a
// path of the tree keeps its record as ls-tree printed it, and any other path is a removal.
//
// The input is the tree as "ls-tree -r -z" prints it and the eight choice bytes of FuzzInput.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RavlenSourceControlCore/Parsers/HeadEntries.h"
#include "RavlenSourceControlCore/Parsers/PathRecords.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rsc::fuzz::FuzzInput input(data, size);
    const QByteArrayView tree = input.text();

    // Each path's records as ls-tree printed them, fields and path.
    QHash<QByteArrayView, QSet<QByteArrayView>> treeRecords;
    QSet<QByteArrayView> chosen;
    rsc::PathRecords::forEach(tree, [&](QByteArrayView fields, QByteArrayView path) {
        treeRecords[path].insert(
            QByteArrayView(fields.data(), path.data() + path.size() - fields.data()));
        if (input.coin())
            chosen.insert(path);
    });
    if (input.coin())
        chosen.insert("a path HEAD lacks");

    const QByteArray entries = rsc::HeadEntries::read(
        tree, chosen, [] { return QByteArray("0123456789abcdef0123456789abcdef01234567\n"); });

    qsizetype records = 0;
    QSet<QByteArrayView> named;
    rsc::PathRecords::forEach(entries, [&](QByteArrayView fields, QByteArrayView path) {
        ++records;
        named.insert(path);
        rsc::fuzz::check(chosen.contains(path), "an entry names a chosen path");
        const QByteArrayView record(fields.data(), path.data() + path.size() - fields.data());
        if (const auto found = treeRecords.constFind(path); found != treeRecords.cend()) {
            rsc::fuzz::check(found->contains(record), "a path of the tree keeps its record");
        } else {
            const QByteArrayView zeros = fields.sliced(std::min<qsizetype>(2, fields.size()));
            rsc::fuzz::check(
                fields.startsWith("0 ") && !zeros.isEmpty()
                    && std::all_of(zeros.begin(), zeros.end(), [](char c) { return c == '0'; }),
                "a path the tree lacks is a removal");
        }
    });
    rsc::fuzz::check(records == entries.count('\0')
                         && (entries.isEmpty() || entries.endsWith('\0')),
                     "every entry reads back, NUL-terminated");
    rsc::fuzz::check(named == chosen, "the entries name every chosen path");
    return 0;
}
