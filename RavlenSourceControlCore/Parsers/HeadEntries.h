#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <functional>

namespace rsc {

// HEAD's entries of a set of chosen paths as git's index plumbing reads them
// ("update-index -z --index-info"): each as ls-tree prints it ("mode type oid\tpath"), and a
// removal ("0 <zero oid>\tpath") for each path HEAD lacks, every entry NUL-terminated.
struct HeadEntries
{
    // `tree` is HEAD's tree as "ls-tree -r -z" prints it; `chosen` holds the paths as the UTF-8
    // bytes git prints. `headOid` gives HEAD's object id, whose length a removal takes when the
    // tree has no object id to take it from (an empty tree); it is asked only then.
    static QByteArray read(QByteArrayView tree, const QSet<QByteArrayView> &chosen,
                           const std::function<QByteArray()> &headOid);
};

} // namespace rsc
