// The reads of history and content: the log, a file's history, blame, a file's bytes, the
// files of a commit and the diffs.

#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Parsers/BlameParser.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryReader.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Parsers/LogReader.h"
#include "RavlenSourceControlCore/Parsers/LogRecord.h"
#include "RavlenSourceControlCore/Parsers/NameStatusReader.h"
#include "RavlenSourceControlCore/Parsers/NulRecordReader.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include <limits>

namespace rsc {

namespace {

const QString literalPathspecs = QStringLiteral("--literal-pathspecs");
const QString headRevision = QStringLiteral("HEAD");

// Diff lines kept per file before it is shown as too large.
constexpr qint64 diffLineLimit = 20000;

QStringList commonDiffArguments(const DiffOptions &options)
{
    return QStringList { QStringLiteral("--no-color"),      QStringLiteral("--no-ext-diff"),
                         QStringLiteral("--no-textconv"),   QStringLiteral("-M"),
                         QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/") }
    + options.arguments();
}

} // namespace

namespace {

// The arguments of a log read; without a limit, every commit the query lists.
QStringList logArguments(const GitRepository::LogQuery &query, std::optional<std::int64_t> limit)
{
    QStringList arguments { QStringLiteral("log"), QStringLiteral("-z"),
                            QStringLiteral("--decorate=full"), LogParser::format() };
    if (limit)
        arguments << QStringLiteral("--max-count=%1").arg(*limit);
    const bool filtered = query.path || query.grep || query.author;
    // Without a commit-graph file, --date-order makes git read and sort every commit before it
    // prints the first. HEAD's own commit comes first in any order, so reading it alone needs
    // no order at all.
    const bool headCommitOnly = limit == 1 && !query.allBranches && !filtered;
    if (!filtered && !headCommitOnly)
        arguments << QStringLiteral("--date-order");
    if (query.grep || query.author) {
        // The user's words are searched as typed, not as a pattern.
        arguments << QStringLiteral("--fixed-strings") << QStringLiteral("--regexp-ignore-case");
        if (query.grep)
            arguments << QStringLiteral("--grep=") + *query.grep;
        if (query.author)
            arguments << QStringLiteral("--author=") + *query.author;
    }
    if (query.allBranches)
        arguments << QStringLiteral("--branches") << QStringLiteral("--remotes")
                  << QStringLiteral("--tags") << headRevision;
    else
        arguments << query.revision;
    if (query.path) {
        arguments.prepend(literalPathspecs);
        arguments << QStringLiteral("--") << *query.path;
    }
    return arguments;
}

} // namespace

QList<Commit> GitRepository::log(const LogQuery &query, std::stop_token stopToken) const
{
    guard(query.revision);
    if (query.path)
        guardPath(*query.path);
    const QStringList arguments = logArguments(query, query.limit);
    // Parsed while git writes: a whole history is read in about the time git takes to print it.
    LogReader reader;
    try {
        read(arguments, { 0 }, stopToken,
             [&reader](QByteArrayView bytes) { reader.append(bytes); });
    } catch (const GitCommandError &) {
        if (!failedForLackOfHead(query.revision, stopToken))
            throw;
        return {};
    }
    return reader.finish();
}

void GitRepository::readLog(const LogQuery &query, const std::function<void(QList<Commit>)> &take,
                            std::stop_token stopToken) const
{
    LogReader reader;
    const auto readCommits = [&reader, &take](std::span<const LogRecord> records) {
        QList<Commit> commits;
        commits.reserve(qsizetype(records.size()));
        for (const LogRecord &record : records)
            commits.append(reader.commit(record));
        take(std::move(commits));
    };
    readLogRecords(query, readCommits, std::move(stopToken));
}

void GitRepository::readLogRecords(const LogQuery &query,
                                   const std::function<void(std::span<const LogRecord>)> &take,
                                   std::stop_token stopToken) const
{
    guard(query.revision);
    if (query.path)
        guardPath(*query.path);
    NulRecordReader reader;
    // One batch for each piece git wrote: its records point into the piece and into the reader,
    // both valid until the next piece.
    std::vector<LogRecord> records;
    const auto collect = [&records](QByteArrayView bytes) {
        if (std::optional<LogRecord> record = LogRecord::read(bytes))
            records.push_back(*record);
    };
    const auto hand = [&records, &take] {
        if (!records.empty())
            take(records);
        records.clear();
    };
    readWholeHistory(logArguments(query, std::nullopt), query.revision, stopToken,
                     [&reader, &collect, &hand](QByteArrayView bytes) {
                         reader.append(bytes, collect);
                         hand();
                     });
    reader.finish(collect);
    hand();
}

void GitRepository::readFileHistory(const QString &path, const QString &revision,
                                    const std::function<void(QList<FileRevision>)> &take,
                                    std::stop_token stopToken) const
{
    guard(revision);
    guardPath(path);
    const QStringList arguments {
        literalPathspecs,
        QStringLiteral("log"),
        QStringLiteral("-z"),
        QStringLiteral("--follow"),
        QStringLiteral("--name-status"),
        QStringLiteral("-M"),
        QStringLiteral("--diff-merges=first-parent"),
        QStringLiteral("--decorate=full"),
        FileHistoryParser::format(),
        revision,
        QStringLiteral("--"),
        path,
    };
    FileHistoryReader reader;
    readWholeHistory(arguments, revision, stopToken, [&reader, &take](QByteArrayView bytes) {
        reader.append(bytes);
        if (QList<FileRevision> revisions = reader.take(); !revisions.isEmpty())
            take(std::move(revisions));
    });
    if (QList<FileRevision> rest = reader.finish(); !rest.isEmpty())
        take(std::move(rest));
}

bool GitRepository::failedForLackOfHead(const QString &revision, std::stop_token stopToken) const
{
    // A repository without commits has no HEAD to read history from: that history is empty.
    return revision == headRevision && !hasHead(std::move(stopToken));
}

QList<BlameLine> GitRepository::blame(const QString &path, const std::optional<QString> &revision,
                                      std::stop_token stopToken) const
{
    guardPath(path);
    QStringList arguments { literalPathspecs, QStringLiteral("blame"),
                            QStringLiteral("--porcelain") };
    if (revision) {
        guard(*revision);
        arguments << *revision;
    }
    arguments << QStringLiteral("--") << path;
    return BlameParser::parse(read(arguments, { 0 }, std::move(stopToken)).stdout);
}

QByteArray GitRepository::fileContents(const QString &path, const QString &revision,
                                       std::stop_token stopToken) const
{
    guard(revision);
    guardPath(path);
    return read({ QStringLiteral("cat-file"), QStringLiteral("blob"), revision + u':' + path },
                { 0 }, std::move(stopToken))
        .stdout;
}

QList<CommitFileChange> GitRepository::commitFiles(const QString &oid,
                                                   std::stop_token stopToken) const
{
    guard(oid);
    // Read as git writes: the files of a large commit are read while git still lists them.
    NameStatusReader reader;
    read({ QStringLiteral("diff-tree"), QStringLiteral("--no-commit-id"), QStringLiteral("--root"),
           QStringLiteral("-r"), QStringLiteral("-M"), QStringLiteral("-z"),
           QStringLiteral("--name-status"), QStringLiteral("--diff-merges=first-parent"), oid },
         { 0 }, std::move(stopToken), [&reader](QByteArrayView bytes) { reader.append(bytes); });
    return reader.finish();
}

QList<DiffFile> GitRepository::diff(const QString &path, const std::optional<QString> &originalPath,
                                    const DiffArea &area, const DiffOptions &options,
                                    std::stop_token stopToken) const
{
    // git apply takes a hunk without trailing context to belong at the end of the file, so a
    // patch cut from a diff without context would change the wrong lines.
    if (options.context < 1)
        throw GitRepositoryError::invalidArgument(QStringLiteral("-U%1").arg(options.context));
    QStringList paths;
    if (originalPath)
        paths << *originalPath;
    paths << path;
    guardPaths(paths);
    const QStringList common = commonDiffArguments(options);
    const QString separator = QStringLiteral("--");

    QStringList arguments;
    switch (area.kind) {
    case DiffArea::Kind::commit:
        guard(area.text);
        arguments
            = QStringList { literalPathspecs, QStringLiteral("show"), QStringLiteral("--format="),
                            QStringLiteral("--diff-merges=first-parent") }
            + common + QStringList { area.text, separator } + paths;
        break;
    case DiffArea::Kind::workingCopy:
        guard(area.text);
        arguments = QStringList { literalPathspecs, QStringLiteral("diff") } + common
            + QStringList { area.text, separator } + paths;
        break;
    case DiffArea::Kind::unstaged:
        arguments = QStringList { literalPathspecs, QStringLiteral("diff") } + common
            + QStringList { separator } + paths;
        break;
    case DiffArea::Kind::staged:
        arguments
            = QStringList { literalPathspecs, QStringLiteral("diff"), QStringLiteral("--cached") }
            + common + QStringList { separator } + paths;
        break;
    case DiffArea::Kind::untracked:
        arguments = QStringList { QStringLiteral("diff"), QStringLiteral("--no-index") } + common
            + QStringList { separator, QStringLiteral("/dev/null"), path };
        break;
    }
    if (area.kind != DiffArea::Kind::untracked)
        return DiffParser::parse(read(arguments, { 0 }, std::move(stopToken)).stdout,
                                 diffLineLimit);
    // For a new file, exit code 1 says that the two sides differ, as they always do, and git
    // then prints their diff. A file git could not read ("Could not access") gives the same code
    // without a diff: that is a failure, not a file without change.
    const GitResult result = read(arguments, { 0, 1 }, std::move(stopToken));
    if (result.exitCode == 1 && result.stdout.isEmpty())
        throw GitCommandError(arguments, result);
    return DiffParser::parse(result.stdout, diffLineLimit);
}

QList<DiffFile> GitRepository::stagedDiff(std::stop_token stopToken) const
{
    // No line limit: the sensitive-change scan must see every staged line.
    const QStringList arguments = QStringList { QStringLiteral("diff"), QStringLiteral("--cached") }
        + commonDiffArguments(DiffOptions { 3, false });
    return DiffParser::parse(read(arguments, { 0 }, std::move(stopToken)).stdout,
                             std::numeric_limits<qint64>::max());
}

} // namespace rsc
