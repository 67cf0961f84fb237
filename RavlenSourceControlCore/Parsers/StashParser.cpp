/*
 * Turns the NUL-terminated stash list into Stash values, one per record. Each record is split at
 * the unit separator into exactly four fields, which are decoded. Records that do not give four
 * fields are dropped.
 */
#include "RavlenSourceControlCore/Parsers/StashParser.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <array>

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 4;
constexpr char unitSeparator = '\x1f';

} // namespace

QList<Stash> StashParser::parse(QByteArrayView output)
{
    QList<Stash> stashes;
    for (const QByteArrayView record : nullSeparatedFieldViews(output)) {
        // Only the separators before the subject count: the subject keeps any it holds.
        std::array<QByteArrayView, fieldCount> fields;
        // A record with fewer than three separators, for example a truncated one, fails this check
        // and is skipped.
        if (splitBytesInto(record, unitSeparator, fields) != fieldCount)
            continue;
        stashes.append(Stash { decodeUtf8(fields[0]), decodeUtf8(fields[1]), decodeUtf8(fields[3]),
                               parseIsoDateTime(fields[2]) });
    }
    return stashes;
}

} // namespace rsc
