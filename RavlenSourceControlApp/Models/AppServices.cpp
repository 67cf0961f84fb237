#include "RavlenSourceControlApp/Models/AppServices.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Services/AppSettings.h"
#include "RavlenSourceControlCore/Data/AppDatabaseLocation.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"

#include <QPointer>
#include <chrono>
#include <optional>

namespace rsc {

namespace {

AppServices::Database opened(const QString &path)
{
    try {
        return AppDatabase(path);
    } catch (...) {
        // Kept for the start-up view, which tells the user; nothing retries.
        return std::current_exception();
    }
}

} // namespace

AppServices &AppServices::shared()
{
    // Never deleted: the state lives until the process ends, and nothing is torn down at exit.
    static AppServices *const instance = new AppServices();
    return *instance;
}

AppServices::AppServices()
    : AppServices(AppDatabaseLocation::productionPath(), PlatformServices::system())
{
}

AppServices::AppServices(const QString &databasePath, const PlatformServices &platform,
                         QObject *parent)
    : QObject(parent), m_database(opened(databasePath)), m_platform(platform)
{
}

void AppServices::presentDialogsOver(QWidget *window)
{
    // The list copies the services when it is made: it would keep the old panels.
    Q_ASSERT(!m_repositories);
    m_platform.dialogs = m_platform.dialogs->over(window);
}

QCoro::Task<> AppServices::start()
{
    const QPointer<AppServices> self(this);
    // Read here only: a changed path counts from the next launch.
    const QString gitPath = AppSettings::gitPath();
    const auto resolve = [gitPath] {
        return GitEnvironment::resolve(gitPath, GitEnvironment::userShell(),
                                       std::chrono::seconds(5));
    };
    QCoro::Task<GitEnvironment> resolving = background(resolve);
    const GitProcess process(co_await resolving);

    const auto askVersion = [process] { return process.version(); };
    std::optional<GitVersion> version;
    try {
        QCoro::Task<std::optional<GitVersion>> asking = background(askVersion);
        version = co_await asking;
    } catch (...) {
        // Not started, out of time or cancelled: all read as no usable git at that path.
    }
    if (!self)
        co_return;

    if (!version) {
        m_git.value = GitState::Unavailable { process.environment().gitURL };
        Q_EMIT gitChanged();
        co_return;
    }
    if (!version->isSupported()) {
        m_git.value = GitState::Unsupported { *version };
        Q_EMIT gitChanged();
        co_return;
    }
    // Both are assigned before either is announced: no observer sees git ready without the list.
    m_git.value = GitState::Ready { process, *version };
    const auto *database = std::get_if<AppDatabase>(&m_database);
    if (database)
        m_repositories = new RepositoryList(*database, process, m_platform, this);
    Q_EMIT gitChanged();
    if (database)
        Q_EMIT repositoriesChanged();
}

} // namespace rsc
