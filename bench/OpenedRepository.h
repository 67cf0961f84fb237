#pragma once

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace rsc::bench {

// A repository as the application opens it: its stored row, its repository model and so its
// History tab's model, with git run from `git` and a home folder of its own. Nothing is read.
// The row is kept in `database`, made on the first opening and only opened after it, as the
// application finds its database made at its first launch; by default in the home folder.
class OpenedRepository
{
public:
    OpenedRepository(const QString &folder, const QString &git = QStringLiteral("/usr/bin/git"),
                     const QString &database = QString())
        : m_database(database.isEmpty() ? m_home.filePath(QStringLiteral("bench.sqlite"))
                                        : database),
          m_model(RepositoryStore(m_database.dbQueue).add(folder),
                  GitProcess(environment(git, m_home.path())), m_log,
                  CommitDraftStore(m_database.dbQueue), nullptr, PlatformServices::system())
    {
    }

    // The repository a benchmark child is given on its command line, as
    // "<program> <repository> <git> [<database>]"; none, with the usage said, for any other.
    static std::unique_ptr<OpenedRepository> fromArguments(const QStringList &arguments)
    {
        if (arguments.size() != 3 && arguments.size() != 4) {
            std::fprintf(stderr, "usage: %s <repository> <git> [<database>]\n",
                         qPrintable(QFileInfo(arguments.value(0)).fileName()));
            return nullptr;
        }
        return std::make_unique<OpenedRepository>(arguments.at(1), arguments.at(2),
                                                  arguments.value(3));
    }

    // The environment the model runs git with, for a baseline of git run the same way.
    static GitEnvironment environment(const QString &git, const QString &home)
    {
        return GitEnvironment(git, QStringLiteral("/usr/bin:/bin"),
                              GitEnvironment::PathSource::fallback, home, std::nullopt,
                              { { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } });
    }

    RepositoryModel &model() { return m_model; }
    HistoryModel &history() { return m_model.history(); }

private:
    QTemporaryDir m_home;
    AppDatabase m_database;
    OperationLog m_log;
    RepositoryModel m_model;
};

} // namespace rsc::bench
