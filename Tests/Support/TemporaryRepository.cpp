/*
 * Makes a throwaway repository under a temporary root with sibling repo, home and scratch folders,
 * and drives the real git in it. There are two ways to run git. gitIn() and git() fail the test on
 * a non-zero exit and return standard output; gitStatus() returns the exit code with both output
 * channels merged. Both build their environment with processEnvironment(), which lays the isolated
 * variables over a minimal HOME, PATH and locale. m_commitCount sets the fixed date of each run,
 * so it must be raised before a commit runs for that commit to get a later date.
 */
#include "TemporaryRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace rsc::test {

namespace {

// A limit per git run: waitForFinished stops waiting after this long.
constexpr int gitTimeoutMs = 60'000;

// fixedDate(0) gives "1700000000 +0000" and fixedDate(2) gives "1700000120 +0000", a seconds count
// with an offset, which git accepts as a date.
QString fixedDate(int index)
{
    // One minute apart, so that history order by date is the order of creation.
    return QStringLiteral("%1 +0000").arg(1'700'000'000 + index * 60);
}

} // namespace

TemporaryRepository::TemporaryRepository()
{
    // Both folders lie under the root, so the destructor's removal takes the working tree and the
    // home together.
    m_path = m_root.filePath(QStringLiteral("repo"));
    m_home = m_root.filePath(QStringLiteral("home"));
    QDir().mkpath(m_path);
    QDir().mkpath(m_home);
}

TemporaryRepository::~TemporaryRepository()
{
    std::error_code ignored;
    // The error_code overload reports failure through ignored instead of throwing, so a folder
    // that cannot be removed does not abort the teardown.
    std::filesystem::remove_all(QFile::encodeName(m_root.path()).toStdString(), ignored);
}

QString TemporaryRepository::scratch(const QString &name) const
{
    const QString folder = m_root.filePath(name);
    // mkpath succeeds on a folder that already exists, so calling scratch() twice with one name
    // returns the same folder with its contents kept.
    QDir().mkpath(folder);
    return folder;
}

void TemporaryRepository::writeHook(const QString &name, const QByteArray &script) const
{
    const QString hook = QStringLiteral(".git/hooks/") + name;
    writeFile(hook, script);
    // Permissions are set after the write, because git does not run a hook that is not executable.
    QFile::setPermissions(filePath(hook), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TemporaryRepository::holdCommits() const
{
    const QString hold = scratch(QStringLiteral("hold"));
    // The hook creates "started" and then polls for "release" every 10 ms. A test waits for
    // "started", does its checks, then creates "release" to let the commit finish.
    writeHook(QStringLiteral("pre-commit"),
              QStringLiteral("#!/bin/sh\n: > '%1/started'\n"
                             "while [ ! -e '%1/release' ]; do sleep 0.01; done\n")
                  .arg(hold)
                  .toUtf8());
    return hold;
}

QString TemporaryRepository::filePath(const QString &relative) const
{
    return m_path + u'/' + relative;
}

QMap<QString, QString> TemporaryRepository::isolatedVariables() const
{
    // Reads the count at the time of the call, so a GitEnvironment made by environment() keeps the
    // date current when it was made, while each git() call picks up the latest one.
    const QString date = fixedDate(m_commitCount);
    return {
        { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") },
        // git reads configuration here too, and the system passes the program's own value on.
        { QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config") },
        { QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Ada Tester") },
        { QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("ada@example.com") },
        { QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Ada Tester") },
        { QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("ada@example.com") },
        { QStringLiteral("GIT_AUTHOR_DATE"), date },
        { QStringLiteral("GIT_COMMITTER_DATE"), date },
    };
}

GitEnvironment TemporaryRepository::environment(const QString &gitPath) const
{
    // PATH is limited to the system folders and HOME is the isolated home, as in the test's own
    // runs.
    return GitEnvironment(gitPath, QStringLiteral("/usr/bin:/bin"),
                          GitEnvironment::PathSource::fallback, m_home, std::nullopt,
                          isolatedVariables());
}

void TemporaryRepository::init()
{
    git({ QStringLiteral("init"), QStringLiteral("--quiet"),
          QStringLiteral("--initial-branch=main") });
}

QProcessEnvironment TemporaryRepository::processEnvironment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // LC_ALL=C keeps git's messages and formats free of the machine's locale, so tests can compare
    // them as fixed text.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const QMap<QString, QString> variables = isolatedVariables();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

int TemporaryRepository::gitStatus(const QStringList &arguments, QByteArray *output) const
{
    QProcess process;
    process.setProcessEnvironment(processEnvironment());
    process.setWorkingDirectory(m_path);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("git"), arguments);
    // Standard input is closed at once, so a git that reads input sees its end instead of waiting.
    process.closeWriteChannel();
    process.waitForFinished(gitTimeoutMs);
    if (output)
        *output = process.readAll();
    // A git that crashed reports -1 rather than an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray TemporaryRepository::gitIn(const QString &folder, const QStringList &arguments,
                                      const QByteArray &stdin) const
{
    QProcess process;
    process.setProcessEnvironment(processEnvironment());
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    // The input is buffered, and closeWriteChannel closes git's standard input once that buffer
    // has been written, so git sees the end of its input.
    process.write(stdin);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(gitTimeoutMs);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // qFail marks the test as failed but does not leave this function or its caller: the output
    // gathered so far is still returned.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("git %1 failed: %2")
                                    .arg(arguments.join(u' '), QString::fromUtf8(err))),
                     __FILE__, __LINE__);
    }
    return out;
}

QByteArray TemporaryRepository::git(const QStringList &arguments, const QByteArray &stdin) const
{
    return gitIn(m_path, arguments, stdin);
}

void TemporaryRepository::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString target = filePath(relative);
    // Creates missing parent folders, so "a/b/c.txt" can be written into an empty tree.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(target)), __FILE__, __LINE__);
    file.write(contents);
}

void TemporaryRepository::writeFileNamedByBytes(const QByteArray &name,
                                                const QByteArray &contents) const
{
    // A std::string path reaches the file system byte for byte; a QString would be encoded.
    std::ofstream file(
        std::string(QFile::encodeName(m_path).toStdString() + '/' + name.toStdString()),
        std::ios::binary | std::ios::trunc);
    file.write(contents.constData(), contents.size());
    // The stream's state after the write reports a failure to open as well as a failure to write.
    if (!file)
        QTest::qFail("cannot write a file named by bytes", __FILE__, __LINE__);
}

QByteArray TemporaryRepository::readFileNamedByBytes(const QByteArray &name) const
{
    std::ifstream file(QFile::encodeName(m_path).toStdString() + '/' + name.toStdString(),
                       std::ios::binary);
    // A missing file leaves the stream unusable, and the iterators then yield empty bytes.
    return QByteArray::fromStdString(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

QByteArray TemporaryRepository::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
    // A missing file reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TemporaryRepository::removeFile(const QString &relative) const
{
    QFile::remove(filePath(relative));
}

QString TemporaryRepository::commitFiles(const QMap<QString, QByteArray> &files,
                                         const QString &message)
{
    QStringList paths;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        writeFile(it.key(), it.value());
        paths.append(it.key());
    }
    // The "--" stops a path that begins with '-' from being read as an option.
    git(QStringList { QStringLiteral("add"), QStringLiteral("--") } + paths);
    return commit(message);
}

QString TemporaryRepository::commit(const QString &message)
{
    // Raised before git runs, because git() takes its dates from this count: the first commit is
    // dated fixedDate(1) and the next fixedDate(2). --allow-empty makes a commit even when nothing
    // changed, so commitFiles() with contents equal to HEAD still returns a new id.
    ++m_commitCount;
    git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"),
          QStringLiteral("-m"), message });
    return head();
}

QString TemporaryRepository::writePatch(const QString &revision) const
{
    // Writes to <root>/mail/<revision>.patch, replacing an earlier patch of the same revision.
    const QString path = scratch(QStringLiteral("mail")) + QStringLiteral("/") + revision
        + QStringLiteral(".patch");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
    // -1 limits the output to the revision itself, and --stdout sends the mail to git()'s output
    // so it can be written here.
    file.write(git({ QStringLiteral("format-patch"), QStringLiteral("-1"),
                     QStringLiteral("--stdout"), revision }));
    return path;
}

QString TemporaryRepository::commitObject(const QByteArray &identities,
                                          const QByteArray &message) const
{
    // write-tree stores the index as a tree, so the new commit holds what is staged, not the
    // working tree.
    const QByteArray tree = git({ QStringLiteral("write-tree") }).trimmed();
    // HEAD must already exist: its id becomes the single parent. identities is inserted unchanged
    // between the parent line and the blank line before the message.
    const QByteArray object = "tree " + tree + "\nparent " + head().toLatin1() + '\n' + identities
        + "\n\n" + message + '\n';
    const QString id = QString::fromLatin1(
        git({ QStringLiteral("hash-object"), QStringLiteral("-t"), QStringLiteral("commit"),
              QStringLiteral("-w"), QStringLiteral("--literally"), QStringLiteral("--stdin") },
            object)
            .trimmed());
    git({ QStringLiteral("update-ref"), QStringLiteral("HEAD"), id });
    return id;
}

QString TemporaryRepository::head() const
{
    return QString::fromUtf8(git({ QStringLiteral("rev-parse"), QStringLiteral("HEAD") }))
        .trimmed();
}

QStringList TemporaryRepository::addSubmodule(const QString &path)
{
    // Slashes become dashes, so "libs/core" gets the flat folder "submodule-libs-core" beside the
    // repository.
    const QString origin
        = scratch(QStringLiteral("submodule-") + QString(path).replace(u'/', u'-'));
    gitIn(origin,
          { QStringLiteral("init"), QStringLiteral("--quiet"),
            QStringLiteral("--initial-branch=main") });
    QStringList commits;
    // Each of the two commits raises m_commitCount before it runs, so the submodule's dates
    // continue the same sequence as this repository's commits.
    for (const QString &text : { QStringLiteral("one\n"), QStringLiteral("two\n") }) {
        QFile file(origin + QStringLiteral("/inner.txt"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTest::qFail("cannot write the submodule's file", __FILE__, __LINE__);
        file.write(text.toUtf8());
        file.close();
        gitIn(origin, { QStringLiteral("add"), QStringLiteral("inner.txt") });
        ++m_commitCount;
        gitIn(origin,
              { QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
                text.trimmed() });
        commits.append(QString::fromUtf8(
                           gitIn(origin, { QStringLiteral("rev-parse"), QStringLiteral("HEAD") }))
                           .trimmed());
    }
    git({ QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"),
          QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("--quiet"),
          QUrl::fromLocalFile(origin).toString(), path });
    // submodule add leaves .gitmodules and the submodule entry staged, and commit() records both
    // with the next date.
    commit(QStringLiteral("Add the submodule ") + path);
    return commits;
}

} // namespace rsc::test
