#pragma once

#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/UI/StartupStatus.h"

#include <QWidget>
#include <optional>

class QLabel;
class QStackedWidget;

namespace rsc {

class EmptyStateWidget;
class Spinner;

// The window's content until the repository list exists: the spinner with "Looking for git…",
// or why the application cannot start. It offers no retry: the start runs once per launch.
class StartupStatusView : public QWidget
{
    Q_OBJECT

public:
    explicit StartupStatusView(QWidget *parent = nullptr);

    void setState(const AppServices::GitState &git, const std::optional<QString> &databaseError);
    const StartupStatus &status() const { return m_status; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showStatus();

    AppServices::GitState m_git;
    std::optional<QString> m_databaseError;
    StartupStatus m_status;
    QStackedWidget *m_pages;
    Spinner *m_spinner;
    QLabel *m_progressLabel;
    EmptyStateWidget *m_failure;
};

} // namespace rsc
