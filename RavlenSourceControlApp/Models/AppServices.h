#pragma once

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "RavlenSourceControlCore/Process/GitVersion.h"

#include <QObject>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>
#include <variant>

namespace rsc {

// The root of the application's state: the opened database, the search for a usable git and,
// once both are there, the one repository list. Main thread only; made once, lives for the run.
class AppServices final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(rsc::AppServices::GitState git READ git NOTIFY gitChanged)
    Q_PROPERTY(rsc::RepositoryList *repositories READ repositories NOTIFY repositoriesChanged)

public:
    struct GitState
    {
        // git answered with a supported version; every repository's git runs copy `process`.
        struct Ready
        {
            GitProcess process;
            GitVersion version;
            friend bool operator==(const Ready &, const Ready &) = default;
        };
        // git answered, older than GitVersion::minimumSupported.
        struct Unsupported
        {
            GitVersion version;
            friend bool operator==(const Unsupported &, const Unsupported &) = default;
        };
        // git could not run or printed no version; `path` is the executable that was tried.
        struct Unavailable
        {
            QString path;
            friend bool operator==(const Unavailable &, const Unavailable &) = default;
        };
        // Until start() has decided.
        struct Resolving
        {
            friend bool operator==(const Resolving &, const Resolving &) = default;
        };

        std::variant<Ready, Unsupported, Unavailable, Resolving> value = Resolving();

        friend bool operator==(const GitState &, const GitState &) = default;
    };

    // The opened database, or why it could not be opened.
    using Database = std::variant<AppDatabase, std::exception_ptr>;

    // The one instance, made on first use with the database in the user's data folder and the
    // system's platform services.
    static AppServices &shared();

    // Opens the database at `databasePath` (tests give their own, and their own services).
    AppServices(const QString &databasePath, const PlatformServices &platform,
                QObject *parent = nullptr);

    const Database &database() const { return m_database; }
    const GitState &git() const { return m_git; }
    // None until start() finds git ready and the database open; then never replaced.
    RepositoryList *repositories() const { return m_repositories; }

    // Opens the models' panels, questions and alerts over `window`, the main window, as its
    // children: called once that window exists, before start() hands the services to the list.
    void presentDialogsOver(QWidget *window);

    // Finds git ("gitPath", else /usr/bin/git, with the login shell's PATH) and asks its version;
    // makes the repository list when it is supported and the database is open. Called once, when
    // launch has finished; throws nothing.
    QCoro::Task<> start();

Q_SIGNALS:
    void gitChanged();
    void repositoriesChanged();

private:
    AppServices();

    Database m_database;
    PlatformServices m_platform;
    GitState m_git;
    RepositoryList *m_repositories = nullptr;
};

} // namespace rsc
