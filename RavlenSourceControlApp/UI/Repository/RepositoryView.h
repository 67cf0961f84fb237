#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>
#include <stop_token>

class QDialog;
class QStackedWidget;
class QVBoxLayout;

namespace rsc {

class EmptyStateWidget;
class GitErrorBanner;
class RepositorySkeleton;
class RepositoryToolbar;
class SheetDialog;
class SignInSheet;

// The frame of the repository being worked on, one instance for every model: its toolbar, the
// failure of its last operation, then the missing-folder state, the selected tab's screen (under
// the banner of a merge or rebase in progress), the failure of its status read, or the tab's
// loading placeholder. It presents the publish confirmation, the inspection sheets, the sign-in
// sheet and the question before a rebase's emptied commit is skipped, as its model asks, and
// watches the shown repository's files: only the repository on screen is watched.
class RepositoryView final : public QWidget
{
    Q_OBJECT

public:
    // A tab's screen and the list in it that takes the keyboard focus when the tab is chosen.
    // Built from the screen alone (implicitly), it has no list and the focus stays where it is.
    struct TabScreen
    {
        TabScreen(QWidget *screen, QWidget *list = nullptr) : screen(screen), list(list) { }

        QWidget *screen;
        QWidget *list;
    };
    // The screens the tab, banner and sheet owners supply; each is built for one model and
    // dropped with it.
    using TabScreenFactory = std::function<TabScreen(RepositoryModel &model, QWidget *parent)>;
    using InProgressBannerFactory = std::function<QWidget *(
        RepositoryModel &model, const RepositoryStatus &status, QWidget *parent)>;
    using InspectionSheetFactory = std::function<QDialog *(
        RepositoryModel &model, const RepositoryModel::Inspection &inspection, QWidget *parent)>;

    explicit RepositoryView(QWidget *parent = nullptr);
    ~RepositoryView() override;

    // Drops the previous model's connections, sheets and screens and stops its watch first,
    // then shows `model` and watches its files. Null shows nothing and watches nothing.
    void setModel(RepositoryModel *model);
    RepositoryModel *model() const { return m_model; }

    void setTabScreenFactory(RepositoryModel::Tab tab, TabScreenFactory factory);
    void setInProgressBannerFactory(InProgressBannerFactory factory);
    void setInspectionSheetFactory(InspectionSheetFactory factory);

    RepositoryToolbar *toolbar() const { return m_toolbar; }

    // "name — path": the window's title while this view is shown.
    static QString titleFor(const RepositoryRecord &record);

    // What the view shows below the operation banner.
    enum class Content { none, missingFolder, screen, refreshFailure, placeholder };
    Content content() const { return m_content; }
    // Chosen in this order: a missing folder, a status, a status read failure, else the
    // placeholder. Something at the path that is not a folder counts as present.
    static Content contentFor(bool folderExists, bool hasStatus, bool hasRefreshError);

    GitErrorBanner *operationBanner() const { return m_operationBanner; }
    GitErrorBanner *refreshBanner() const { return m_refreshBanner; }
    QWidget *inProgressBanner() const { return m_inProgressBanner; }
    QWidget *shownScreen() const;
    // The loading placeholder on screen, null while another content shows.
    RepositorySkeleton *shownPlaceholder() const;
    SheetDialog *publishConfirmation() const;
    // The question before a rebase's commit left empty is skipped.
    static QString skipTitle(const RepositoryModel::SkipRequest &request);
    static QString skipMessage();
    SignInSheet *signInSheet() const;
    QDialog *inspectionSheet() const;

Q_SIGNALS:
    // The banner's "Show Log": the window shows its git output column.
    void showLogRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void stopWatching();
    void clearScreens();
    void updateTitle();
    void updateOperationBanner();
    void updateContent();
    TabScreen screenFor(RepositoryModel::Tab tab);
    // A tab was chosen, by the user or by an operation: its list takes the keys once it shows.
    void tabChosen();
    // Whether the focus went from where it was when the tab was chosen to `focus`.
    bool focusMovedSinceChoice(QWidget *focus) const;
    void focusChosenList(const TabScreen &screen, QWidget *focusBefore);
    // Shows `screen` in place of the screen shown, `focus` being the focus widget before.
    void showScreen(QWidget *screen, QWidget *focus);
    void updateInProgressBanner();
    void updatePublish();
    void updateSignIn();
    void updateInspection();
    void presentSkip();
    void publish();

    QPointer<RepositoryModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    std::optional<std::stop_source> m_watch;
    QHash<RepositoryModel::Tab, TabScreenFactory> m_screenFactories;
    InProgressBannerFactory m_inProgressFactory;
    InspectionSheetFactory m_inspectionFactory;
    Content m_content = Content::none;

    RepositoryToolbar *m_toolbar;
    QVBoxLayout *m_operationSlot;
    GitErrorBanner *m_operationBanner = nullptr;
    QStackedWidget *m_pages;
    EmptyStateWidget *m_missing;
    QWidget *m_screenPage;
    QVBoxLayout *m_inProgressSlot;
    QWidget *m_inProgressBanner = nullptr;
    QStackedWidget *m_screens;
    QHash<RepositoryModel::Tab, TabScreen> m_screensByTab;
    // A tab was chosen and its list has not taken the focus yet: the screen may not show yet.
    bool m_listFocusPending = false;
    // Where the focus was when the tab was chosen.
    QPointer<QWidget> m_focusAtChoice;
    bool m_hadFocusAtChoice = false;
    QWidget *m_refreshPage;
    QVBoxLayout *m_refreshSlot;
    GitErrorBanner *m_refreshBanner = nullptr;
    QStackedWidget *m_placeholders;
    QPointer<SheetDialog> m_publish;
    QPointer<SignInSheet> m_signIn;
    QPointer<QDialog> m_inspection;
    std::optional<QUuid> m_presentedSkip;
};

} // namespace rsc
