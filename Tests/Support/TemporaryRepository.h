#pragma once

#include "RavlenSourceControlCore/Process/GitEnvironment.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace rsc::test {

// A real repository made with the real git in a fresh temporary folder. HOME points into the
// folder, the system configuration is off, and author, committer and dates are fixed, so no
// configuration of the machine leaks in and every commit id is the same on every run.
class TemporaryRepository
{
public:
    // Creates an empty folder; call init() (or clone into it) to make it a repository.
    TemporaryRepository();
    // Removes the folder also when it holds names that are not UTF-8, which QTemporaryDir
    // cannot address.
    ~TemporaryRepository();

    bool isValid() const { return m_root.isValid(); }
    // The working tree: <root>/repo.
    QString path() const { return m_path; }
    // The isolated home folder: <root>/home.
    QString home() const { return m_home; }
    // A folder beside the repository for anything else the test needs (<root>/<name>).
    QString scratch(const QString &name) const;
    QString filePath(const QString &relative) const;

    // git init with "main" as the first branch.
    void init();
    // Runs git in the working tree (or `folder`) and fails the test when it exits with non-zero.
    QByteArray git(const QStringList &arguments, const QByteArray &stdin = {}) const;
    QByteArray gitIn(const QString &folder, const QStringList &arguments,
                     const QByteArray &stdin = {}) const;
    // Like git() but returns the exit code and does not fail the test.
    int gitStatus(const QStringList &arguments, QByteArray *output = nullptr) const;

    void writeFile(const QString &relative, const QByteArray &contents) const;
    QByteArray readFile(const QString &relative) const;
    // A file of the working tree's top folder whose name is given as bytes, which need not be
    // UTF-8 (a QString path could not name it).
    void writeFileNamedByBytes(const QByteArray &name, const QByteArray &contents) const;
    QByteArray readFileNamedByBytes(const QByteArray &name) const;
    void removeFile(const QString &relative) const;
    // Writes, stages and commits the files; returns the new commit's id.
    QString commitFiles(const QMap<QString, QByteArray> &files, const QString &message);
    // An empty commit; returns its id. Each commit gets a later fixed date.
    QString commit(const QString &message);
    // A commit of the staged tree on top of HEAD, written as an object the way importers and
    // other implementations may write one and git's own commands would not: `identities` are its
    // author and committer lines as they stand ("author A <a@x>" without a date, an offset of 25
    // hours). HEAD's branch moves to it; returns its id.
    QString commitObject(const QByteArray &identities, const QByteArray &message) const;
    QString head() const;
    // The mail "git format-patch" makes of the one commit `revision`, as "git am" applies it,
    // written to a file beside the repository; returns the file's path.
    QString writePatch(const QString &revision) const;
    // Makes a repository of two commits beside this one, adds it as the submodule `path` through
    // a file:// address (which git follows for submodules only when told to) and commits that.
    // Returns the submodule's two commit ids, oldest first; the second one is checked out.
    QStringList addSubmodule(const QString &path);
    // Installs `script` as the hook `name` (".git/hooks/<name>"), executable.
    void writeHook(const QString &name, const QByteArray &script) const;
    // A pre-commit hook that holds every commit until the test lets it go: it writes "started"
    // into the returned folder, then waits until "release" is there.
    QString holdCommits() const;

    // The variables that make git runs of the test reproducible.
    QMap<QString, QString> isolatedVariables() const;
    // A GitEnvironment for the system's own runs in this repository, isolated in the same way.
    GitEnvironment environment(const QString &gitPath = QStringLiteral("/usr/bin/git")) const;
    GitProcess process() const { return GitProcess(environment()); }

private:
    QProcessEnvironment processEnvironment() const;

    QTemporaryDir m_root;
    QString m_path;
    QString m_home;
    int m_commitCount = 0;
};

} // namespace rsc::test
