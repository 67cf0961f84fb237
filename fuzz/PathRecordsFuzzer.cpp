// Listings of "fields\tpath" records of any shape: the records read are the listing's
// NUL-separated pieces that have fields before a tab, cut at their first tab, in order.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/PathRecords.h"

#include <QList>
#include <cstdint>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView listing(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<std::pair<QByteArrayView, QByteArrayView>> read;
    rsc::PathRecords::forEach(listing, [&read](QByteArrayView fields, QByteArrayView path) {
        read.append({ fields, path });
    });

    QList<std::pair<QByteArrayView, QByteArrayView>> expected;
    for (const QByteArrayView piece : rsc::splitBytes(listing, '\0')) {
        if (const qsizetype tab = rsc::indexOfByte(piece, '\t'); tab > 0)
            expected.append({ piece.first(tab), piece.sliced(tab + 1) });
    }
    rsc::fuzz::check(read.size() == expected.size(), "one record per piece with fields");
    for (qsizetype i = 0; i < read.size() && i < expected.size(); ++i) {
        // The same bytes at the same place: a record is a view into the listing.
        rsc::fuzz::check(read[i].first.data() == expected[i].first.data()
                             && read[i].first.size() == expected[i].first.size(),
                         "the fields are the piece up to its first tab");
        rsc::fuzz::check(read[i].second.data() == expected[i].second.data()
                             && read[i].second.size() == expected[i].second.size(),
                         "the path is the rest of the piece");
    }
    return 0;
}
