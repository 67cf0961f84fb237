#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"

#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

QList<CommitFileChange> NameStatusParser::parse(QByteArrayView output)
{
    const QList<QByteArrayView> fields = nullSeparatedFieldViews(output);
    QList<CommitFileChange> changes;
    qsizetype i = 0;
    // A status in the last field has no path after it and is never read.
    while (i + 1 < fields.size()) {
        const QByteArrayView field = fields[i];
        if (field.isEmpty()) {
            ++i;
            continue;
        }
        // The letter may carry a score ("R100", "C075"), which is not kept.
        const std::optional<FileChange> change = fileChangeFromStatusLetter(QLatin1Char(field[0]));
        if (!change) {
            ++i;
            continue;
        }
        auto [entryChange, span] = entry(fields, i, *change);
        changes.append(std::move(entryChange));
        i += span;
    }
    return changes;
}

std::pair<CommitFileChange, qsizetype> NameStatusParser::entry(const QList<QByteArrayView> &fields,
                                                               qsizetype status, FileChange change)
{
    const bool hasTwoPaths = change == FileChange::renamed || change == FileChange::copied;
    if (hasTwoPaths && status + 2 < fields.size()) {
        const QByteArrayView path = fields[status + 2];
        const QByteArrayView source = fields[status + 1];
        return { { decodeUtf8(path), decodeUtf8(source), change,
                   path.isValidUtf8() && source.isValidUtf8() },
                 3 };
    }
    const QByteArrayView path = fields[status + 1];
    return { { decodeUtf8(path), std::nullopt, change, path.isValidUtf8() }, 2 };
}

} // namespace rsc
