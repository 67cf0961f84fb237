/*
 * Switches the window's content between the start-up status page and the main window, which a
 * stacked widget holds side by side. follow runs once at construction and again on each gitChanged
 * or repositoriesChanged signal. Once the services hand out a repository list, it builds the main
 * window a single time and brings it forward. Until then it refreshes the status page with the git
 * state and any database error.
 */
#include "RavlenSourceControlApp/UI/ContentView.h"

#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/StartupStatusView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Gives error text only when the database variant holds an exception; any other alternative gives
// none.
std::optional<QString> databaseError(const AppServices::Database &database)
{
    if (const auto *error = std::get_if<std::exception_ptr>(&database))
        return GitErrorText::output(*error);
    return std::nullopt;
}

} // namespace

ContentView::ContentView(AppServices &services, QAction *logAction, QWidget *parent)
    : QWidget(parent), m_services(services), m_logAction(logAction),
      m_pages(new QStackedWidget(this)), m_status(new StartupStatusView)
{
    setMinimumHeight(leastHeight);
    m_pages->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    connect(&services, &AppServices::gitChanged, this, &ContentView::follow);
    connect(&services, &AppServices::repositoriesChanged, this, &ContentView::follow);
    follow();
}

void ContentView::follow()
{
    if (RepositoryList *list = m_services.repositories()) {
        // Built on the first call that finds a list and kept; later calls only bring it forward
        // again.
        if (!m_main) {
            m_main = new MainWindowView(*list, m_logAction);
            m_pages->addWidget(m_main);
        }
        m_pages->setCurrentWidget(m_main);
        return;
    }
    m_status->setState(m_services.git(), databaseError(m_services.database()));
    m_pages->setCurrentWidget(m_status);
}

} // namespace rsc
