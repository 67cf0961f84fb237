// Patches of random choices of hunks and lines of parsed diffs of any shape. The builder must
// never fail, and every patch it makes must be well formed:
// - it ends with a line feed;
// - read back with the diff reader it is one file with the file's header lines, byte for byte
//   (or, for a rename or copy, the three lines that name its new path);
// - a patch of whole hunks holds exactly the chosen hunks, in order, each with its own counts
//   and lines (their bytes, whatever the encoding) and with its starts moved by the net growth
//   of the hunks left out before it;
// - a patch of chosen lines holds one hunk whose lines match its header counts (context and
//   removed lines the old count, context and added lines the new count), with one "+" or "-"
//   line for each chosen added or removed line and no end-of-file marker.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RavlenSourceControlCore/Domain/PatchBuilder.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"

#include <cstdint>
#include <limits>

using rsc::fuzz::check;
using Kind = rsc::DiffLine::Kind;

namespace {

constexpr qint64 noLimit = std::numeric_limits<qint64>::max();

// The one file a patch reads back as.
rsc::DiffFile readBack(const rsc::DiffFile &file, const QByteArray &patch)
{
    check(patch.endsWith('\n'), "a patch ends with a line feed");
    const QList<rsc::DiffFile> files = rsc::DiffParser::parse(patch, noLimit);
    check(files.size() == 1, "a patch reads back as one file");
    check(files[0].headerBytes == rsc::PatchBuilder::header(file),
          "a patch keeps the file's header lines");
    return files[0];
}

qint64 count(const rsc::DiffHunk &hunk, Kind kind)
{
    qint64 n = 0;
    for (const rsc::DiffLine &line : hunk.lines)
        n += line.kind == kind ? 1 : 0;
    return n;
}

void checkHunkPatch(const rsc::DiffFile &file, rsc::fuzz::FuzzInput &input)
{
    QSet<qsizetype> chosen;
    for (qsizetype i = -1; i <= file.hunks.size(); ++i) {
        if (input.coin())
            chosen.insert(i);
    }
    const bool reverse = input.coin();
    const rsc::DiffFile patch = readBack(file, rsc::PatchBuilder::patch(file, chosen, reverse));

    qsizetype written = 0;
    qint64 delta = 0;
    for (qsizetype i = 0; i < file.hunks.size(); ++i) {
        const rsc::DiffHunk &hunk = file.hunks[i];
        if (!chosen.contains(i)) {
            delta += hunk.newCount - hunk.oldCount;
            continue;
        }
        check(written < patch.hunks.size(), "every chosen hunk is written");
        const rsc::DiffHunk &copy = patch.hunks[written++];
        check(copy.oldCount == hunk.oldCount && copy.newCount == hunk.newCount,
              "a whole hunk keeps its counts");
        check(copy.oldStart == (reverse ? hunk.oldStart + delta : hunk.oldStart)
                  && copy.newStart == (reverse ? hunk.newStart : hunk.newStart - delta),
              "a whole hunk's starts move by the growth of the hunks left out");
        check(copy.lines.size() == hunk.lines.size(), "a whole hunk keeps its lines");
        for (qsizetype l = 0; l < hunk.lines.size(); ++l) {
            check(copy.lines[l].kind == hunk.lines[l].kind
                      && copy.lines[l].bytes() == hunk.lines[l].bytes(),
                  "a whole hunk keeps its lines");
        }
    }
    check(written == patch.hunks.size(), "only chosen hunks are written");
}

void checkLinePatch(const rsc::DiffFile &file, qsizetype index, rsc::fuzz::FuzzInput &input)
{
    const rsc::DiffHunk &hunk = file.hunks[index];
    QSet<qsizetype> chosen;
    qint64 chosenAdded = 0;
    qint64 chosenRemoved = 0;
    for (qsizetype i = -1; i <= hunk.lines.size(); ++i) {
        if (!input.coin())
            continue;
        chosen.insert(i);
        if (i >= 0 && i < hunk.lines.size()) {
            chosenAdded += hunk.lines[i].kind == Kind::added ? 1 : 0;
            chosenRemoved += hunk.lines[i].kind == Kind::removed ? 1 : 0;
        }
    }
    const bool reverse = input.coin();
    rsc::PatchBuilder::supportsLineSelection(file, index);
    const rsc::DiffFile patch
        = readBack(file, rsc::PatchBuilder::patch(file, index, chosen, reverse));

    check(patch.hunks.size() == 1, "a line patch holds one hunk");
    const rsc::DiffHunk &written = patch.hunks[0];
    const qint64 context = count(written, Kind::context);
    check(context + count(written, Kind::removed) == written.oldCount,
          "a line patch's old count matches its lines");
    check(context + count(written, Kind::added) == written.newCount,
          "a line patch's new count matches its lines");
    check(count(written, Kind::added) == chosenAdded, "every chosen added line is added");
    check(count(written, Kind::removed) == chosenRemoved, "every chosen removed line is removed");
    check(count(written, Kind::noNewlineMarker) == 0, "a line patch has no end-of-file marker");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rsc::fuzz::FuzzInput input(data, size);
    for (const rsc::DiffFile &file : rsc::DiffParser::parse(input.text(), noLimit)) {
        checkHunkPatch(file, input);
        for (qsizetype index = 0; index < file.hunks.size(); ++index)
            checkLinePatch(file, index, input);
    }
    return 0;
}
