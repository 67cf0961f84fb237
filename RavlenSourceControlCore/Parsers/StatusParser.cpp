#include "RavlenSourceControlCore/Parsers/StatusParser.h"

#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <array>

namespace rsc {

namespace {

// A header: "# <name> <value>". Parts are ended by spaces, and empty ones do not count until
// the name is taken; the value is everything after the space that ended the name, spaces
// included. Gives the name and value, or nothing when the header has no non-empty value.
std::optional<std::array<QStringView, 2>> headerNameAndValue(QStringView field)
{
    std::array<QStringView, 2> parts;
    int taken = 0;
    qsizetype position = 0;
    while (taken < 2) {
        while (position < field.size() && field[position] == u' ')
            ++position;
        if (position == field.size())
            return std::nullopt;
        const qsizetype end = field.indexOf(u' ', position);
        if (end < 0)
            return std::nullopt;
        parts[taken++] = field.sliced(position, end - position);
        position = end + 1;
    }
    const QStringView value = field.sliced(position);
    if (value.isEmpty())
        return std::nullopt;
    return std::array<QStringView, 2> { parts[1], value };
}

// "+3" and "-1": the first character is git's sign and is dropped whatever it is; a count
// that is missing or does not read as a number is 0.
std::int64_t countAfterSign(const QList<QStringView> &pieces, qsizetype index)
{
    if (index >= pieces.size())
        return 0;
    return parseDecimalInteger(pieces[index].sliced(1)).value_or(0);
}

void applyHeader(QStringView field, BranchHead &head)
{
    const auto header = headerNameAndValue(field);
    if (!header)
        return;
    const auto [name, value] = *header;
    if (name == u"branch.oid") {
        head.oid = value == u"(initial)" ? std::nullopt : std::optional(value.toString());
    } else if (name == u"branch.head") {
        head.branch = value == u"(detached)" ? std::nullopt : std::optional(value.toString());
    } else if (name == u"branch.upstream") {
        head.upstream = value.toString();
    } else if (name == u"branch.ab") {
        const QList<QStringView> pieces = value.split(u' ', Qt::SkipEmptyParts);
        head.ahead = countAfterSign(pieces, 0);
        head.behind = countAfterSign(pieces, 1);
    }
}

// The third part of a change record: "N..." for a path that is no submodule, "S<c><m><u>" for
// a submodule, each flag a letter when set and "." when not. Any other text says nothing of a
// submodule.
std::optional<StatusEntry::Submodule> submoduleState(QByteArrayView part)
{
    if (part.size() != 4 || part[0] != 'S')
        return std::nullopt;
    return StatusEntry::Submodule { part[1] == 'C', part[2] == 'M', part[3] == 'U' };
}

// A change record: `partCount` space-separated parts, the last one the path (which may hold
// spaces, so every space after the one that starts it belongs to it), the second one the two
// status letters, the third one the submodule state. The letters, the submodule state and the
// path are read; the path is marked when its bytes are not UTF-8.
std::optional<StatusEntry> changeRecord(QByteArrayView field, int partCount, bool isConflict)
{
    std::array<qsizetype, 3> partEnds {};
    qsizetype position = 0;
    for (int space = 0; space < partCount - 1; ++space) {
        const qsizetype end = field.indexOf(' ', position);
        if (end < 0)
            return std::nullopt;
        if (space < 3)
            partEnds[space] = end;
        position = end + 1;
    }
    const QByteArrayView letters = field.sliced(partEnds[0] + 1, partEnds[1] - partEnds[0] - 1);
    if (letters.size() != 2)
        return std::nullopt;
    const std::optional<FileChange> index = fileChangeFromStatusLetter(QLatin1Char(letters[0]));
    const std::optional<FileChange> workTree = fileChangeFromStatusLetter(QLatin1Char(letters[1]));
    if (!index || !workTree)
        return std::nullopt;
    const QByteArrayView path = field.sliced(position);
    return StatusEntry { decodeUtf8(path),
                         std::nullopt,
                         *index,
                         *workTree,
                         isConflict,
                         path.isValidUtf8(),
                         submoduleState(
                             field.sliced(partEnds[1] + 1, partEnds[2] - partEnds[1] - 1)) };
}

constexpr int ordinaryParts = 9;
constexpr int renameParts = 10;
constexpr int unmergedParts = 11;

} // namespace

StatusParser::Result StatusParser::parse(QByteArrayView output)
{
    const QList<QByteArrayView> fields = nullSeparatedFieldViews(output);
    Result result;
    for (qsizetype i = 0; i < fields.size();) {
        const QByteArrayView field = fields[i++];
        if (field.isEmpty())
            continue;
        switch (field.front()) {
        case '#':
            applyHeader(decodeUtf8(field), result.head);
            break;
        case '1':
            if (auto entry = changeRecord(field, ordinaryParts, false))
                result.entries.append(std::move(*entry));
            break;
        case '2': {
            // git writes the rename's source path as a field of its own after the record; it is
            // consumed even when the record proves unreadable, so it is never read as a record.
            std::optional<QByteArrayView> source;
            if (i < fields.size())
                source = fields[i++];
            if (auto entry = changeRecord(field, renameParts, false)) {
                entry->originalPath = source ? std::optional(decodeUtf8(*source)) : std::nullopt;
                entry->pathsAreValidUTF8
                    = entry->pathsAreValidUTF8 && (!source || source->isValidUtf8());
                result.entries.append(std::move(*entry));
            }
            break;
        }
        case 'u':
            if (auto entry = changeRecord(field, unmergedParts, true))
                result.entries.append(std::move(*entry));
            break;
        case '?': {
            // "? <path>"; a record too short for a path gives an empty one.
            const QByteArrayView path = field.size() > 2 ? field.sliced(2) : QByteArrayView();
            result.entries.append(StatusEntry { decodeUtf8(path), std::nullopt,
                                                FileChange::untracked, FileChange::untracked, false,
                                                path.isValidUtf8() });
            break;
        }
        default:
            // "!" (ignored paths) and anything git may add later.
            break;
        }
    }
    return result;
}

} // namespace rsc
