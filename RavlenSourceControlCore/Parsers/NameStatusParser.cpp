#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"

#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

namespace {

// The NUL-ended field that starts at `from`, and where the next one starts (past the end of
// `bytes` when none does).
std::pair<QByteArrayView, qsizetype> fieldAt(QByteArrayView bytes, qsizetype from)
{
    const qsizetype end = bytes.indexOf('\0', from);
    if (end < 0)
        return { bytes.sliced(from), bytes.size() + 1 };
    return { bytes.sliced(from, end - from), end + 1 };
}

} // namespace

QList<CommitFileChange> NameStatusParser::parse(QByteArrayView output)
{
    // A commit can change tens of thousands of files. The fields are read in place and the list
    // is sized once, so that the read touches little more memory than the files it keeps.
    QList<CommitFileChange> changes;
    changes.reserve(output.count('\0') / 2);
    qsizetype at = 0;
    while (at < output.size()) {
        const auto [field, next] = fieldAt(output, at);
        // A status in the last field has no path after it and is never read.
        if (next >= output.size())
            break;
        // The letter may carry a score ("R100", "C075"), which is not kept.
        const std::optional<FileChange> change
            = field.isEmpty() ? std::nullopt : fileChangeFromStatusLetter(QLatin1Char(field[0]));
        if (!change) {
            at = next;
            continue;
        }
        const auto [first, afterFirst] = fieldAt(output, next);
        if (hasTwoPaths(*change) && afterFirst < output.size()) {
            const auto [second, afterSecond] = fieldAt(output, afterFirst);
            changes.append(file(*change, second, first));
            at = afterSecond;
        } else {
            changes.append(file(*change, first));
            at = afterFirst;
        }
    }
    return changes;
}

std::pair<CommitFileChange, qsizetype> NameStatusParser::entry(const QList<QByteArrayView> &fields,
                                                               qsizetype status, FileChange change)
{
    if (hasTwoPaths(change) && status + 2 < fields.size())
        return { file(change, fields[status + 2], fields[status + 1]), 3 };
    return { file(change, fields[status + 1]), 2 };
}

bool NameStatusParser::hasTwoPaths(FileChange change)
{
    return change == FileChange::renamed || change == FileChange::copied;
}

CommitFileChange NameStatusParser::file(FileChange change, QByteArrayView path,
                                        std::optional<QByteArrayView> source)
{
    if (source)
        return { decodeUtf8(path), decodeUtf8(*source), change,
                 path.isValidUtf8() && source->isValidUtf8() };
    return { decodeUtf8(path), std::nullopt, change, path.isValidUtf8() };
}

} // namespace rsc
