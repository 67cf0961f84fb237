#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "Support/App/TestPlatform.h"
#include "Support/TemporaryRepository.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace rsc::test {

// A repository model of a real repository (made by init(), no commit yet), with the shared log,
// a draft store in a real database file and the test platform. git traces every command it
// runs into a file, so a test can count the commands a model ran.
struct ModelFixture
{
    TemporaryRepository repo;
    OperationLog log;
    QTemporaryDir databaseFolder;
    AppDatabase database;
    TestPlatform platform;
    std::unique_ptr<RepositoryModel> model;
    QString gitPath;

    ModelFixture();
    // Makes the model, running `gitPath` as git; the repository's row is stored so that drafts
    // can be saved for it.
    void makeModel(const QString &gitPath = QStringLiteral("/usr/bin/git"));
    // What a quit and a new start do: drops the model, runs `whileClosed`, opens the database
    // file anew and makes the model of the same repository again, running the same git. Nothing
    // is saved on the way; a test saves first as the quit does.
    void restart(const std::function<void()> &whileClosed = {});

    QString tracePath() const;
    // How many times git ran the built-in command `name` for the model.
    int runsOf(const QString &name) const;
    // Every git command the model ran.
    int runs() const;

    void refresh() const;

private:
    void makeModelOf(const RepositoryRecord &record);
};

} // namespace rsc::test
