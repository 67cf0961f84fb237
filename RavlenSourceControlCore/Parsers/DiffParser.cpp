#include "RavlenSourceControlCore/Parsers/DiffParser.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"
#include "RavlenSourceControlCore/Parsers/GitPathQuoting.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace rsc {

namespace {

constexpr QByteArrayView fileStart = "diff --git ";

// The buffers of bytes and text that the lines of a parse view into, filled one after the
// other. Each is small enough to come from the allocator's reused memory: one buffer the size of
// a large diff would be fresh memory, faulted in page by page, on every read.
class LineBuffer
{
public:
    // `expected`: the size of the whole diff, more than its lines can need together.
    explicit LineBuffer(qsizetype expected) : m_expected(expected) { }

    DiffLine add(DiffLine::Kind kind, QByteArrayView bytes, std::optional<qint64> oldLine,
                 std::optional<qint64> newLine);

private:
    static constexpr qsizetype bufferSize = 32 * 1024;

    std::shared_ptr<DiffLine::Buffer> m_buffer;
    QStringDecoder m_decoder = utf8Decoder();
    qsizetype m_expected = 0;
    qsizetype m_bytesSize = 0;
    qsizetype m_textSize = 0;
};

DiffLine LineBuffer::add(DiffLine::Kind kind, QByteArrayView bytes, std::optional<qint64> oldLine,
                         std::optional<qint64> newLine)
{
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so a buffer with room for the
    // bytes has room for the text.
    if (!m_buffer || m_buffer->bytes.size() - m_bytesSize < bytes.size()) {
        const qsizetype size = std::max(bytes.size(), std::min(bufferSize, m_expected));
        m_buffer = std::make_shared<DiffLine::Buffer>(DiffLine::Buffer {
            QByteArray(size, Qt::Uninitialized), QString(size, Qt::Uninitialized) });
        m_bytesSize = 0;
        m_textSize = 0;
    }
    std::copy(bytes.begin(), bytes.end(), m_buffer->bytes.data() + m_bytesSize);
    QChar *const textStart = m_buffer->text.data() + m_textSize;
    const qsizetype textSize = m_decoder.appendToBuffer(textStart, bytes) - textStart;
    DiffLine line(kind, m_buffer, m_bytesSize, bytes.size(), m_textSize, textSize, oldLine,
                  newLine);
    m_bytesSize += bytes.size();
    m_textSize += textSize;
    m_expected = std::max<qsizetype>(0, m_expected - bytes.size());
    return line;
}

class HunkBuilder
{
public:
    // Reads "@@ -a,b +c,d @@ section"; nothing for any other line, a combined diff's included.
    static std::optional<HunkBuilder> fromHeader(QByteArrayView line);

    void add(QByteArrayView line, LineBuffer &buffer);
    DiffHunk build() && { return std::move(m_hunk); }

private:
    // "-a,b" or "+c,d": the start and the count, which is 1 when left out.
    static std::optional<std::pair<qint64, qint64>> range(QByteArrayView piece, char sign);
    // A start or count git can write: xdiff refuses files of 1 GiB or more, so line numbers fit
    // in 32 bits. Larger ones could not be counted on from, nor offset by a patch, in 64 bits.
    static std::optional<qint64> lineNumber(QByteArrayView text);

    DiffHunk m_hunk;
    qint64 m_oldLine = 0;
    qint64 m_newLine = 0;
};

std::optional<HunkBuilder> HunkBuilder::fromHeader(QByteArrayView line)
{
    // At most five pieces split at blanks: the section (piece five) keeps its own blanks.
    constexpr qsizetype maxPieces = 5;
    const QList<QByteArrayView> pieces = splitBytes(line, ' ', maxPieces);
    if (pieces.size() < 4 || pieces[0] != "@@" || pieces[3] != "@@")
        return std::nullopt;
    const auto oldRange = range(pieces[1], '-');
    const auto newRange = range(pieces[2], '+');
    if (!oldRange || !newRange)
        return std::nullopt;

    HunkBuilder builder;
    std::tie(builder.m_hunk.oldStart, builder.m_hunk.oldCount) = *oldRange;
    std::tie(builder.m_hunk.newStart, builder.m_hunk.newCount) = *newRange;
    if (pieces.size() == maxPieces)
        builder.m_hunk.section = decodeUtf8(pieces[4]);
    builder.m_oldLine = builder.m_hunk.oldStart;
    builder.m_newLine = builder.m_hunk.newStart;
    return builder;
}

std::optional<std::pair<qint64, qint64>> HunkBuilder::range(QByteArrayView piece, char sign)
{
    if (!piece.startsWith(sign))
        return std::nullopt;
    const QList<QByteArrayView> numbers = nonEmptyPieces(piece.sliced(1), ',', 2);
    if (numbers.isEmpty())
        return std::nullopt;
    const std::optional<qint64> first = lineNumber(numbers[0]);
    if (!first)
        return std::nullopt;
    if (numbers.size() == 1)
        return std::pair { *first, qint64(1) };
    const std::optional<qint64> second = lineNumber(numbers[1]);
    if (!second)
        return std::nullopt;
    return std::pair { *first, *second };
}

std::optional<qint64> HunkBuilder::lineNumber(QByteArrayView text)
{
    const std::optional<qint64> number = parseDecimalInteger(text);
    if (!number || *number < std::numeric_limits<qint32>::min()
        || *number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return number;
}

void HunkBuilder::add(QByteArrayView line, LineBuffer &buffer)
{
    const char marker = line.isEmpty() ? ' ' : line.front();
    const auto append
        = [&](DiffLine::Kind kind, std::optional<qint64> oldLine, std::optional<qint64> newLine) {
              const QByteArrayView bytes = line.isEmpty() ? line : line.sliced(1);
              m_hunk.lines.append(buffer.add(kind, bytes, oldLine, newLine));
          };
    switch (marker) {
    case ' ':
        append(DiffLine::Kind::context, m_oldLine++, m_newLine++);
        break;
    case '-':
        append(DiffLine::Kind::removed, m_oldLine++, std::nullopt);
        break;
    case '+':
        append(DiffLine::Kind::added, std::nullopt, m_newLine++);
        break;
    case '\\':
        // git's "\ No newline at end of file" remark.
        append(DiffLine::Kind::noNewlineMarker, std::nullopt, std::nullopt);
        break;
    default:
        break;
    }
}

// A path read from a header: its text, and whether its bytes were valid UTF-8.
struct HeaderPath
{
    QString text;
    bool isValidUTF8 = true;

    static HeaderPath fromBytes(QByteArrayView bytes)
    {
        return { decodeUtf8(bytes), bytes.isValidUtf8() };
    }
};

class FileBuilder
{
public:
    FileBuilder(QByteArrayView firstLine, qint64 maxLines, LineBuffer &buffer);

    void add(QByteArrayView line);
    // Past the limit nothing more of this file is kept: the rest of its lines can be skipped.
    bool isOverLimit() const { return m_overLimit; }
    DiffFile build() &&;

private:
    void addHeaderLine(QByteArrayView line);
    void setOldPath(std::optional<HeaderPath> path);
    void setNewPath(std::optional<HeaderPath> path);
    // The two names of the "diff --git " line, when it can be split without doubt.
    static std::optional<std::pair<QByteArray, QByteArray>> names(QByteArrayView rest);
    // The path of a "--- " or "+++ " line; absent for /dev/null.
    static std::optional<HeaderPath> path(QByteArrayView line, QByteArrayView prefix);

    DiffFile m_file;
    bool m_oldPathIsValidUTF8 = true;
    bool m_newPathIsValidUTF8 = true;
    bool m_sawMinusPlus = false;
    std::vector<HunkBuilder> m_hunks;
    LineBuffer &m_buffer;
    qint64 m_lineCount = 0;
    qint64 m_maxLines = 0;
    bool m_overLimit = false;
};

FileBuilder::FileBuilder(QByteArrayView firstLine, qint64 maxLines, LineBuffer &buffer)
    : m_buffer(buffer), m_maxLines(maxLines)
{
    m_file.headerLines.append(decodeUtf8(firstLine));
    m_file.headerBytes.append(firstLine.toByteArray());
    // Only "a/<p> b/<p>" with the same path on both sides gives the paths: renames and copies
    // get theirs from later header lines.
    const auto both = names(firstLine.sliced(fileStart.size()));
    if (!both || !both->first.startsWith("a/") || !both->second.startsWith("b/"))
        return;
    const QByteArrayView oldSide = QByteArrayView(both->first).sliced(2);
    if (oldSide != QByteArrayView(both->second).sliced(2))
        return;
    const HeaderPath shared = HeaderPath::fromBytes(oldSide);
    setOldPath(shared);
    setNewPath(shared);
}

std::optional<std::pair<QByteArray, QByteArray>> FileBuilder::names(QByteArrayView rest)
{
    // git quotes a name that holds a double quote, a backslash or a control character, with
    // its "a/" or "b/" inside the quotes; the other name may be quoted or not.
    if (const auto first = GitPathQuoting::unquotePrefix(rest)) {
        if (rest.size() <= first->length || rest[first->length] != ' ')
            return std::nullopt;
        const QByteArrayView second = rest.sliced(first->length + 1);
        if (second.startsWith('"')) {
            const auto quoted = GitPathQuoting::unquotePrefix(second);
            if (!quoted || quoted->length != second.size())
                return std::nullopt;
            return std::pair { first->bytes, quoted->bytes };
        }
        return std::pair { first->bytes, second.toByteArray() };
    }
    // An unquoted first name holds no double quote, so a quote starts the second name.
    const qsizetype quote = rest.indexOf(" \"");
    if (quote >= 0) {
        const QByteArrayView second = rest.sliced(quote + 1);
        const auto quoted = GitPathQuoting::unquotePrefix(second);
        if (!quoted || quoted->length != second.size())
            return std::nullopt;
        return std::pair { rest.first(quote).toByteArray(), quoted->bytes };
    }
    // Both unquoted: a blank may be part of a name, so only equal halves split without doubt.
    const qsizetype n = rest.size();
    if (n < 5 || n % 2 == 0)
        return std::nullopt;
    const qsizetype h = (n - 5) / 2;
    if (rest.sliced(2 + h, 3) != " b/")
        return std::nullopt;
    return std::pair { rest.first(2 + h).toByteArray(), rest.sliced(3 + h).toByteArray() };
}

void FileBuilder::setOldPath(std::optional<HeaderPath> path)
{
    m_oldPathIsValidUTF8 = !path || path->isValidUTF8;
    m_file.oldPath = path ? std::optional(std::move(path->text)) : std::nullopt;
}

void FileBuilder::setNewPath(std::optional<HeaderPath> path)
{
    m_newPathIsValidUTF8 = !path || path->isValidUTF8;
    m_file.newPath = path ? std::optional(std::move(path->text)) : std::nullopt;
}

void FileBuilder::add(QByteArrayView line)
{
    if (m_overLimit)
        return;
    if (line.startsWith("@@")) {
        if (std::optional<HunkBuilder> hunk = HunkBuilder::fromHeader(line))
            m_hunks.push_back(std::move(*hunk));
        return;
    }
    if (m_hunks.empty()) {
        addHeaderLine(line);
        return;
    }
    ++m_lineCount;
    if (m_lineCount > m_maxLines) {
        m_hunks.clear();
        m_hunks.shrink_to_fit();
        m_overLimit = true;
        return;
    }
    m_hunks.back().add(line, m_buffer);
}

void FileBuilder::addHeaderLine(QByteArrayView line)
{
    m_file.headerLines.append(decodeUtf8(line));
    m_file.headerBytes.append(line.toByteArray());
    // The name after a rename or copy line's words, unquoted when git quoted it.
    const auto after = [&](QByteArrayView prefix) {
        return HeaderPath::fromBytes(GitPathQuoting::unquoted(line.sliced(prefix.size())));
    };
    if (line.startsWith("new file mode")) {
        m_file.change = DiffFile::Change::added;
    } else if (line.startsWith("deleted file mode")) {
        m_file.change = DiffFile::Change::deleted;
    } else if (line.startsWith("rename from ")) {
        m_file.change = DiffFile::Change::renamed;
        setOldPath(after("rename from "));
    } else if (line.startsWith("rename to ")) {
        setNewPath(after("rename to "));
    } else if (line.startsWith("copy from ")) {
        m_file.change = DiffFile::Change::copied;
        setOldPath(after("copy from "));
    } else if (line.startsWith("copy to ")) {
        setNewPath(after("copy to "));
    } else if (line.startsWith("Binary files ") || line == "GIT binary patch") {
        m_file.isBinary = true;
    } else if (line.startsWith("--- ")) {
        m_sawMinusPlus = true;
        setOldPath(path(line, "a/"));
    } else if (line.startsWith("+++ ")) {
        setNewPath(path(line, "b/"));
    }
}

std::optional<HeaderPath> FileBuilder::path(QByteArrayView line, QByteArrayView prefix)
{
    QByteArrayView rest = line.sliced(4);
    // git ends a name that holds a blank with a tab, after the closing quote of a quoted one.
    if (rest.endsWith('\t'))
        rest.chop(1);
    if (rest == "/dev/null")
        return std::nullopt;
    const QByteArray name = GitPathQuoting::unquoted(rest);
    QByteArrayView view(name);
    if (view.startsWith(prefix))
        view = view.sliced(prefix.size());
    return HeaderPath::fromBytes(view);
}

DiffFile FileBuilder::build() &&
{
    if (m_sawMinusPlus) {
        if (!m_file.oldPath)
            m_file.change = DiffFile::Change::added;
        else if (!m_file.newPath)
            m_file.change = DiffFile::Change::deleted;
    }
    if (m_file.change == DiffFile::Change::added)
        setOldPath(std::nullopt);
    else if (m_file.change == DiffFile::Change::deleted)
        setNewPath(std::nullopt);
    m_file.pathsAreValidUTF8 = m_oldPathIsValidUTF8 && m_newPathIsValidUTF8;

    m_file.isTooLarge = m_lineCount > m_maxLines;
    if (!m_file.isTooLarge) {
        m_file.hunks.reserve(qsizetype(m_hunks.size()));
        for (HunkBuilder &hunk : m_hunks)
            m_file.hunks.append(std::move(hunk).build());
    }
    return std::move(m_file);
}

} // namespace

QList<DiffFile> DiffParser::parse(QByteArrayView diff, qint64 maxLines)
{
    QList<DiffFile> files;
    LineBuffer buffer(diff.size());
    std::optional<FileBuilder> current;
    qsizetype position = 0;
    while (position < diff.size()) {
        if (current && current->isOverLimit()) {
            // Jump to the next file's first line; nothing before it would be kept.
            const qsizetype next = diff.indexOf("\ndiff --git ", position - 1);
            if (next < 0)
                break;
            position = next + 1;
        }
        qsizetype end = diff.indexOf('\n', position);
        if (end < 0)
            end = diff.size();
        const QByteArrayView line = diff.sliced(position, end - position);
        position = end + 1;

        if (line.startsWith(fileStart)) {
            if (current)
                files.append(std::move(*current).build());
            current.emplace(line, maxLines, buffer);
        } else if (current) {
            current->add(line);
        }
    }
    if (current)
        files.append(std::move(*current).build());
    return files;
}

} // namespace rsc
