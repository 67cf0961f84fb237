#include "RavlenSourceControlCore/Domain/PatchBuilder.h"

#include "RavlenSourceControlCore/Parsers/GitPathQuoting.h"

namespace rsc {

namespace {

using Kind = DiffLine::Kind;

QByteArray hunkHeader(qint64 oldStart, qint64 oldCount, qint64 newStart, qint64 newCount)
{
    return "@@ -" + QByteArray::number(oldStart) + ',' + QByteArray::number(oldCount) + " +"
        + QByteArray::number(newStart) + ',' + QByteArray::number(newCount) + " @@";
}

char prefix(Kind kind)
{
    switch (kind) {
    case Kind::context:
        return ' ';
    case Kind::added:
        return '+';
    case Kind::removed:
        return '-';
    case Kind::noNewlineMarker:
        return '\\';
    }
    return ' ';
}

// The line as git wrote it after the given marker.
QByteArray marked(char marker, const DiffLine &line)
{
    const QByteArrayView bytes = line.bytes();
    QByteArray result;
    result.reserve(bytes.size() + 1);
    return result.append(marker).append(bytes);
}

QByteArray joined(const QList<QByteArray> &lines)
{
    return lines.join('\n') + '\n';
}

// Emits the body of a line patch, counting both sides as it goes.
class LinePatchBody
{
public:
    LinePatchBody(const DiffHunk &hunk, const QSet<qsizetype> &chosen, bool reverse)
        : m_hunk(hunk), m_chosen(chosen), m_reverse(reverse)
    {
    }

    void build()
    {
        for (qsizetype i = 0; i < m_hunk.lines.size(); ++i) {
            switch (m_hunk.lines.at(i).kind) {
            case Kind::added:
                m_added.append(i);
                break;
            case Kind::removed:
                if (!m_added.isEmpty())
                    flush();
                m_removed.append(i);
                break;
            case Kind::context:
            case Kind::noNewlineMarker:
                flush();
                emitLine(i);
                break;
            }
        }
        flush();
    }

    QList<QByteArray> lines;
    qint64 oldCount = 0;
    qint64 newCount = 0;

private:
    // A change block's removed and added lines, paired by position.
    void flush()
    {
        const qsizetype longest = std::max(m_removed.size(), m_added.size());
        for (qsizetype k = 0; k < longest; ++k) {
            if (k < m_removed.size())
                emitLine(m_removed.at(k));
            if (k < m_added.size())
                emitLine(m_added.at(k));
        }
        m_removed.clear();
        m_added.clear();
    }

    void emitLine(qsizetype index)
    {
        const DiffLine &line = m_hunk.lines.at(index);
        const bool chosen = m_chosen.contains(index);
        switch (line.kind) {
        case Kind::context:
            asContext(line);
            break;
        case Kind::added:
            if (chosen) {
                lines.append(marked('+', line));
                ++newCount;
            } else if (m_reverse) {
                asContext(line);
            }
            break;
        case Kind::removed:
            if (chosen) {
                lines.append(marked('-', line));
                ++oldCount;
            } else if (!m_reverse) {
                asContext(line);
            }
            break;
        case Kind::noNewlineMarker:
            break;
        }
    }

    void asContext(const DiffLine &line)
    {
        lines.append(marked(' ', line));
        ++oldCount;
        ++newCount;
    }

    const DiffHunk &m_hunk;
    const QSet<qsizetype> &m_chosen;
    const bool m_reverse;
    QList<qsizetype> m_removed;
    QList<qsizetype> m_added;
};

} // namespace

QList<QByteArray> PatchBuilder::header(const DiffFile &file)
{
    const bool renamedOrCopied
        = file.change == DiffFile::Change::renamed || file.change == DiffFile::Change::copied;
    if (!renamedOrCopied || !file.newPath)
        return file.headerBytes;

    // Both sides name the new path: the patch changes the content there and renames nothing.
    const QByteArray path = file.newPath->toUtf8();
    // Named as git names it: in C-style quotes when it holds a quote, a backslash or a control
    // character, and a "---"/"+++" name that holds a space ends with a TAB, or apply misreads
    // its end.
    const QByteArray oldName = GitPathQuoting::quoted("a/" + path);
    const QByteArray newName = GitPathQuoting::quoted("b/" + path);
    const QByteArray tab = path.contains(' ') ? QByteArray("\t") : QByteArray();
    return { "diff --git " + oldName + ' ' + newName, "--- " + oldName + tab,
             "+++ " + newName + tab };
}

QByteArray PatchBuilder::patch(const DiffFile &file, const QSet<qsizetype> &hunks, bool reverse)
{
    QList<QByteArray> lines = header(file);
    // Net growth of the hunks left out so far: the side git does not read the patch against
    // lacks (forwards) or still has (in reverse) their changes.
    qint64 delta = 0;
    for (qsizetype index = 0; index < file.hunks.size(); ++index) {
        const DiffHunk &hunk = file.hunks.at(index);
        if (!hunks.contains(index)) {
            delta += hunk.newCount - hunk.oldCount;
            continue;
        }
        const qint64 oldStart = reverse ? hunk.oldStart + delta : hunk.oldStart;
        const qint64 newStart = reverse ? hunk.newStart : hunk.newStart - delta;
        lines.append(hunkHeader(oldStart, hunk.oldCount, newStart, hunk.newCount));
        for (const DiffLine &line : hunk.lines)
            lines.append(marked(prefix(line.kind), line));
    }
    return joined(lines);
}

QByteArray PatchBuilder::patch(const DiffFile &file, qsizetype hunk, const QSet<qsizetype> &lines,
                               bool reverse)
{
    const DiffHunk &chosenHunk = file.hunks.at(hunk);
    LinePatchBody body(chosenHunk, lines, reverse);
    body.build();

    // A side with no lines is numbered by the line before it; the base is the range's first line.
    const qint64 base = reverse ? chosenHunk.newStart + (chosenHunk.newCount == 0 ? 1 : 0)
                                : chosenHunk.oldStart + (chosenHunk.oldCount == 0 ? 1 : 0);
    const qint64 oldStart = body.oldCount == 0 ? base - 1 : base;
    const qint64 newStart = body.newCount == 0 ? base - 1 : base;

    QList<QByteArray> text = header(file);
    text.append(hunkHeader(oldStart, body.oldCount, newStart, body.newCount));
    text.append(body.lines);
    return joined(text);
}

bool PatchBuilder::supportsLineSelection(const DiffFile &file, qsizetype hunk)
{
    if (file.change == DiffFile::Change::added || file.change == DiffFile::Change::deleted)
        return false;
    for (const DiffLine &line : file.hunks.at(hunk).lines) {
        if (line.kind == Kind::noNewlineMarker)
            return false;
    }
    return true;
}

} // namespace rsc
