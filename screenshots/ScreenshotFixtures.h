#pragma once

#include <QString>
#include <QStringList>

namespace rsc::screenshots {

// Real repositories made with the real git for the pictures: fixed names, authors and dates, so
// that every run draws the same thing. HOME must already point at the temporary home.
class ScreenshotFixtures
{
public:
    explicit ScreenshotFixtures(QString root);

    // A few repositories with some history and a change or two in the working tree; their
    // folders in order.
    QStringList makeRepositories() const;
    // One repository of each state the sidebar tells apart, their folders in order: clean,
    // dirty (staged, changed and new files), a detached HEAD, a merge stopped by a conflict, and
    // one whose folder the caller deletes once it is listed (the last).
    QStringList makeRepositoryStates() const;
    // A square logo image file, for a repository's picture.
    QString makeLogo() const;
    // A repository with one commit and a staged change; with `secrets`, also a staged .env file
    // and a file holding a cloud access key on its third line. Its folder.
    QString makeComposerRepository(bool secrets) const;
    // A repository whose working tree changes a source file word by word in two places and
    // rewrites a data file past the size the diff pane reads; its folder.
    QString makeDiffRepository() const;
    // The two files of that repository.
    static QString sourcePath();
    static QString dataPath();
    // A repository in the middle of a merge: one conflicted file, a staged rename, a staged new
    // file, changed files in folders and an untracked ".env"; its folder.
    QString makeWorkingCopyRepository() const;
    // The changed source file of that repository.
    static QString workingCopySourcePath();
    // A repository whose pull with rebase stopped at its one commit, which changed the line a
    // colleague's pushed commit changed too; the conflict is resolved and staged. Its folder.
    QString makeRebaseRepository() const;
    // A repository whose "git am -3" of a colleague's patch stopped at a conflict on the line its
    // own last commit changed; its folder.
    QString makeMailboxRepository() const;
    // A repository whose history branches into four lines at once and merges them back: HEAD
    // on "main", a local branch, a remote-tracking branch, an annotated and a lightweight tag,
    // commits by several authors; its folder.
    QString makeLaneHistoryRepository() const;
    // The title of the merge of "prices" in that repository, the commit the picture selects.
    static QString historyMergeTitle();
    // A repository with no commit yet; its folder.
    QString makeEmptyRepository() const;
    // A repository one of whose commits names as its author a text that spells the fields after
    // it in a record of the log (an e-mail, two dates, a tag and a subject), and whose last
    // commit's title holds a tab and an escape sequence; its folder.
    QString makeForgedAuthorRepository() const;
    // The real e-mail of that commit's author, the commit the picture selects.
    static QString forgedAuthorEmail();
    // A repository whose history merges a feature branch (tagged, and pushed with the commits
    // before it to a bare "origin") and then has two commits of its own; its folder.
    QString makeHistoryRepository() const;
    // The commits of that repository the pictures show: the merge, its changed source file, and
    // the first commit, to which a reset takes five commits, three of them already pushed.
    static QString historyMergeMessage();
    static QString historySourcePath();
    static QString historyFirstMessage();
    // A repository with an origin: main 2 ahead of and 1 behind its upstream, a branch whose
    // upstream was deleted, a pushed feature branch one commit ahead, two tags, a stash of two
    // changed files and an untracked one, and uncommitted lines in its blamed file; its folder.
    QString makeBranchesRepository() const;
    // The file of that repository whose working copy changes some lines.
    static QString blamedPath();
    // An executable that answers `git --version` with an old version.
    QString makeOldGit(const QString &version) const;

private:
    // Throws when git fails, unless `mayFail` (a merge that stops for a conflict).
    void git(const QString &folder, const QStringList &arguments, int commit = 0,
             bool mayFail = false, const QString &author = {}) const;
    QString makeRepository(const QString &name, const QStringList &messages, int &commit) const;
    // Makes the folder a repository whose first commit on "main" shows today's menu and a
    // README; the menu's path.
    QString startMenu(const QString &folder) const;
    // Makes a bare repository at `remote` and pushes the folder's main there as its upstream.
    void publish(const QString &folder, const QString &remote) const;
    void write(const QString &path, const QByteArray &contents) const;

    QString m_root;
};

} // namespace rsc::screenshots
