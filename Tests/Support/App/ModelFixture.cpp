/*
 * Builds a repository model over a freshly initialised repository and points git's trace output at
 * a scratch file. Tests count git commands by counting "built-in: git" lines in that file.
 * makeModel() and restart() both go through makeModelOf(), which uses the gitPath last stored by
 * makeModel().
 */
#include "Support/App/ModelFixture.h"

#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "Support/WaitForTask.h"

#include <QFile>

namespace rsc::test {

// The database file lives in the temporary folder, and restart() reopens the same path.
ModelFixture::ModelFixture()
    : database(databaseFolder.filePath(QStringLiteral("repositories.sqlite")))
{
    repo.init();
}

void ModelFixture::makeModel(const QString &gitPath)
{
    this->gitPath = gitPath;
    // The repository's row is added to the store first, so the model gets a stored record.
    makeModelOf(RepositoryStore(database.dbQueue).add(repo.path()));
}

void ModelFixture::restart(const std::function<void()> &whileClosed)
{
    // The record is read before the model is dropped, and the model is dropped before the database
    // is opened anew.
    const RepositoryRecord record = model->record();
    model.reset();
    if (whileClosed)
        whileClosed();
    database = AppDatabase(databaseFolder.filePath(QStringLiteral("repositories.sqlite")));
    makeModelOf(record);
}

void ModelFixture::makeModelOf(const RepositoryRecord &record)
{
    GitEnvironment environment = repo.environment(gitPath);
    // With GIT_TRACE set to a path, git writes its trace lines into that file.
    environment.extraVariables.insert(QStringLiteral("GIT_TRACE"), tracePath());
    model = std::make_unique<RepositoryModel>(record, GitProcess(environment), log,
                                              CommitDraftStore(database.dbQueue), nullptr,
                                              platform.services());
}

QString ModelFixture::tracePath() const
{
    return repo.scratch(QStringLiteral("trace")) + QStringLiteral("/git.txt");
}

int ModelFixture::runsOf(const QString &name) const
{
    QFile trace(tracePath());
    // A missing trace file means git has not run yet, which counts as zero runs.
    if (!trace.open(QIODevice::ReadOnly))
        return 0;
    // The trailing space keeps a name from also matching a longer command that begins with it.
    return QString::fromUtf8(trace.readAll()).count(QStringLiteral("built-in: git ") + name + u' ');
}

int ModelFixture::runs() const
{
    QFile trace(tracePath());
    if (!trace.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(trace.readAll()).count(QStringLiteral("built-in: git "));
}

void ModelFixture::refresh() const
{
    waitForTask(model->refresh());
}

} // namespace rsc::test
