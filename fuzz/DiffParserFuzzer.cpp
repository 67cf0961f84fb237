// Diffs of any shape, read with a small line limit and without one: the reader never fails,
// numbers the lines of each hunk from its header's starts, keeps every line's bytes beside its
// decoded text, marks a file whose paths are not UTF-8, and drops only the hunks of a file that
// is over the limit.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <cstdint>
#include <limits>

using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The last eight bytes become the seed for the limit below and the rest is the diff text, so
    // one text meets many limits.
    rsc::fuzz::FuzzInput input(data, size);
    // A limit of at most 64 lines lets real diffs go over it often; the unlimited read below is
    // the reference each limited file is compared with.
    const qint64 maxLines = input.number(0, 64);
    const QList<rsc::DiffFile> limited = rsc::DiffParser::parse(input.text(), maxLines);
    const QList<rsc::DiffFile> files
        = rsc::DiffParser::parse(input.text(), std::numeric_limits<qint64>::max());
    // The loop below pairs limited[f] with files[f], so equal counts are what make that indexing
    // valid.
    check(limited.size() == files.size(), "the limit does not change the files");

    for (qsizetype f = 0; f < files.size(); ++f) {
        const rsc::DiffFile &file = files[f];
        check(!file.isTooLarge, "nothing is too large without a limit");
        // value(0) gives an empty string when a file has no header lines, so such a file breaks
        // the property instead of reading out of range.
        check(file.headerLines.value(0).startsWith(QStringLiteral("diff --git ")),
              "a file's first header line is its diff --git line");
        check(file.headerBytes.size() == file.headerLines.size(),
              "every header line keeps its bytes");
        for (qsizetype h = 0; h < file.headerBytes.size(); ++h) {
            check(rsc::decodeUtf8(file.headerBytes[h]) == file.headerLines[h],
                  "a header line's text is its bytes decoded");
        }
        // An absent path counts as an empty string and so never holds U+FFFD.
        const bool hasReplacement
            = file.oldPath.value_or(QString()).contains(QChar::ReplacementCharacter)
            || file.newPath.value_or(QString()).contains(QChar::ReplacementCharacter);
        check(file.pathsAreValidUTF8 || hasReplacement, "a path marked as not UTF-8 holds U+FFFD");
        const rsc::DiffFile &cut = limited[f];
        check(cut.headerLines == file.headerLines && cut.headerBytes == file.headerBytes
                  && cut.change == file.change && cut.oldPath == file.oldPath
                  && cut.newPath == file.newPath && cut.pathsAreValidUTF8 == file.pathsAreValidUTF8,
              "the limit keeps a file's header");
        // A file over the limit keeps its header but loses every hunk; one under it must match the
        // unlimited read exactly.
        check(cut.isTooLarge ? cut.hunks.isEmpty() : cut.hunks == file.hunks,
              "the limit drops all hunks or none");

        for (const rsc::DiffHunk &hunk : file.hunks) {
            // Each side counts on from the header's start and only on its own lines: with oldStart
            // 10 and newStart 12, context, removed, added give old 10, 11, none and new 12, none,
            // 13.
            qint64 oldLine = hunk.oldStart;
            qint64 newLine = hunk.newStart;
            for (const rsc::DiffLine &line : hunk.lines) {
                using Kind = rsc::DiffLine::Kind;
                // Other kinds, such as the end-of-file marker, carry no number and advance neither
                // side.
                const bool hasOld = line.kind == Kind::context || line.kind == Kind::removed;
                const bool hasNew = line.kind == Kind::context || line.kind == Kind::added;
                check(line.oldLine == (hasOld ? std::optional(oldLine) : std::nullopt),
                      "old line numbers run on from the old start");
                check(line.newLine == (hasNew ? std::optional(newLine) : std::nullopt),
                      "new line numbers run on from the new start");
                check(rsc::decodeUtf8(line.bytes()) == line.text(),
                      "a line's text is its bytes decoded");
                oldLine += hasOld ? 1 : 0;
                newLine += hasNew ? 1 : 0;
            }
        }
    }
    return 0;
}
