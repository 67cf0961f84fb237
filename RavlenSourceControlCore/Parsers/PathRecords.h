#pragma once

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"

#include <QByteArrayView>

namespace rsc {

// Reads a NUL-separated listing of "fields\tpath" records, as "ls-tree -z" ("mode type oid") and
// "ls-files -s -z" ("mode oid stage") print them. The path is everything after the first tab,
// tabs included; a record without fields before a tab is passed over.
struct PathRecords
{
    // Calls `take(fields, path)` for each record in the listing's order, with views into
    // `listing`.
    template<typename Take> static void forEach(QByteArrayView listing, Take take)
    {
        qsizetype start = 0;
        while (start < listing.size()) {
            qsizetype end = indexOfByte(listing, '\0', start);
            if (end < 0)
                end = listing.size();
            const QByteArrayView record = listing.sliced(start, end - start);
            if (const qsizetype tab = record.indexOf('\t'); tab > 0)
                take(record.first(tab), record.sliced(tab + 1));
            start = end + 1;
        }
    }
};

} // namespace rsc
