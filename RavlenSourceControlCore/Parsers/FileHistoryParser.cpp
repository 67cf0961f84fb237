#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"

#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"

namespace rsc {

namespace {

constexpr char recordStart = '\x1e';

} // namespace

const QString &FileHistoryParser::format()
{
    static const QString text
        = QStringLiteral("--format=%x1e") + LogParser::format().sliced(qsizetype(9));
    return text;
}

QList<FileRevision> FileHistoryParser::parse(QByteArrayView output)
{
    QList<FileRevision> revisions;
    read(nullSeparatedFieldViews(output), revisions, false);
    return revisions;
}

qsizetype FileHistoryParser::read(const QList<QByteArrayView> &fields,
                                  QList<FileRevision> &revisions, bool moreToCome)
{
    qsizetype i = 0;
    while (i < fields.size()) {
        const QByteArrayView field = fields[i];
        if (field.startsWith(recordStart)) {
            if (std::optional<Commit> commit = LogParser::commit(field.sliced(1)))
                revisions.append({ std::move(*commit), std::nullopt });
            ++i;
            continue;
        }
        // git puts a line feed between a record and the first status of its commit; later
        // statuses of the same commit (and the path fields) lack it and are passed over.
        if (!field.startsWith('\n') || field.size() < 2) {
            ++i;
            continue;
        }
        const std::optional<FileChange> change = fileChangeFromStatusLetter(QLatin1Char(field[1]));
        // A status goes to the last revision read, and only when that one has no file yet.
        if (!change || revisions.isEmpty() || revisions.last().file) {
            ++i;
            continue;
        }
        // Its paths are fields of their own, and a path may begin with 0x1E as a record does:
        // only the status tells them apart, so it is read with all of them or not yet.
        const qsizetype paths = NameStatusParser::hasTwoPaths(*change) ? 2 : 1;
        if (moreToCome && i + paths >= fields.size())
            break;
        if (i + 1 >= fields.size()) {
            ++i;
            continue;
        }
        auto [file, span] = NameStatusParser::entry(fields, i, *change);
        revisions.last().file = std::move(file);
        i += span;
    }
    return i;
}

} // namespace rsc
