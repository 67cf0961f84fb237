#pragma once

#include "RavlenSourceControlApp/UI/Settings/AccountsSection.h"
#include "RavlenSourceControlCore/Process/GitVersion.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace rsc {

class AppServices;
class AppUpdater;
class DialogPresenter;
class SegmentedControl;
class Spinner;

// The Settings window's content: appearance, pulling and fetching, the HTTPS accounts, which git
// to use, update checks and the secret rules, in one scrolling form. Every control writes its
// setting at once; theme, language and the fetch interval also take effect at once.
class SettingsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize windowSize { 480, 640 };

    // The outcome of the user's git check.
    struct GitCheck
    {
        enum class Kind { found, checking, notFound };
        Kind kind = Kind::checking;
        std::optional<GitVersion> version;
        friend bool operator==(const GitCheck &, const GitCheck &) = default;
    };

    // Its questions open over this view's window through `dialogs`.
    SettingsView(AppServices &services, AppUpdater &updater,
                 std::shared_ptr<DialogPresenter> dialogs, QWidget *parent = nullptr);

    const std::optional<GitCheck> &gitCheck() const { return m_gitCheck; }
    // Asks the program of "git to use" its version, without changing anything else.
    QCoro::Task<> checkGit();

    // The controls, for tests and the screenshots.
    SegmentedControl *themeButtons() const { return m_theme; }
    SegmentedControl *languageButtons() const { return m_language; }
    QComboBox *pullPicker() const { return m_pull; }
    QComboBox *fetchPicker() const { return m_fetch; }
    QLineEdit *gitPathField() const { return m_gitPath; }
    QPushButton *checkButton() const { return m_check; }
    QLabel *checkResult() const { return m_checkText; }
    QLabel *gitInUse() const { return m_gitValue; }
    QCheckBox *automaticUpdatesToggle() const { return m_automaticUpdates; }
    QPushButton *checkNowButton() const { return m_checkNow; }
    QLabel *updateStatus() const { return m_updateText; }
    QPushButton *downloadButton() const { return m_download; }
    QLabel *updatesCaption() const { return m_updatesCaption; }
    AccountsSection *accounts() const { return m_accounts; }
    QFormLayout *rulesForm() const { return m_rulesForm; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QGroupBox *buildAppearance();
    QGroupBox *buildRemote();
    QGroupBox *buildGit();
    QGroupBox *buildUpdates();
    QGroupBox *buildRules();
    void retranslate();
    void readSettings();
    void updateGitInUse();
    void updateAccounts();
    void updateCheck();
    void updateUpdates();
    void setGitPath(const QString &path);
    void setAutoFetch(int minutes);

    AppServices &m_services;
    AppUpdater &m_updater;
    std::shared_ptr<DialogPresenter> m_dialogs;
    std::optional<GitCheck> m_gitCheck;
    // Numbers the checks, so that the answer to a path no longer in the field is dropped.
    quint64 m_checks = 0;

    QVBoxLayout *m_sections = nullptr;
    QGroupBox *m_appearanceBox = nullptr;
    QGroupBox *m_remoteBox = nullptr;
    QGroupBox *m_gitBox = nullptr;
    QGroupBox *m_updatesBox = nullptr;
    QGroupBox *m_rulesBox = nullptr;
    QLabel *m_themeLabel = nullptr;
    SegmentedControl *m_theme = nullptr;
    QLabel *m_languageLabel = nullptr;
    SegmentedControl *m_language = nullptr;
    QLabel *m_pullLabel = nullptr;
    QComboBox *m_pull = nullptr;
    QLabel *m_fetchLabel = nullptr;
    QComboBox *m_fetch = nullptr;
    QLabel *m_remoteCaption = nullptr;
    QPointer<AccountsSection> m_accounts;
    QLabel *m_gitLabel = nullptr;
    QLabel *m_gitValue = nullptr;
    QLabel *m_hooksLabel = nullptr;
    QLabel *m_hooksValue = nullptr;
    QLabel *m_gitPathLabel = nullptr;
    QLineEdit *m_gitPath = nullptr;
    QPushButton *m_check = nullptr;
    Spinner *m_checkSpinner = nullptr;
    QLabel *m_checkSymbol = nullptr;
    QLabel *m_checkText = nullptr;
    QLabel *m_gitCaption = nullptr;
    QCheckBox *m_automaticUpdates = nullptr;
    QLabel *m_updatesCaption = nullptr;
    Spinner *m_updateSpinner = nullptr;
    QLabel *m_updateText = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_checkNow = nullptr;
    QFormLayout *m_rulesForm = nullptr;
    QLabel *m_rulesCaption = nullptr;
};

} // namespace rsc
