// rsc-screenshots <folder> [state…]: renders every variant of the named states (all states when
// none is named) into <folder>/<state>[-dark][-vi].png, each in a child process of its own.
// rsc-screenshots --render <state> <light|dark> <en|vi> <file>: draws one picture.

#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/ContentView.h"
#include "RavlenSourceControlApp/UI/Diff/ChangesSheet.h"
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"
#include "RavlenSourceControlApp/UI/History/BlameSheet.h"
#include "RavlenSourceControlApp/UI/History/CommitDetailView.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/Settings/SettingsView.h"
#include "RavlenSourceControlApp/UI/Shared/AppStyle.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Sidebar/CloneSheet.h"
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderSheet.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitComposerView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"
#include "ScreenshotFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <qcoro/qcorotask.h>

using namespace rsc;

namespace {

// Used for the main window in render, for the diff pane in showDiffPane, and for the main window
// again before the grab. The offscreen screen set up in useTemporaryHome is 2560 × 1600, so a 1440
// × 900 window and its frame fit without being shrunk.
constexpr QSize windowSize(1440, 900);

// One rendering of a state. render stores both fields as the theme and language preferences before
// the application reads them, and fileName derives the file's suffixes from them.
struct Variant
{
    QString theme;
    QString language;
};

// A screen state and the variants it is drawn in. The name is what render tests, by equality or by
// prefix, to choose how the state is set up. main matches the names given on the command line
// against it.
struct State
{
    QString name;
    QList<Variant> variants;
};

// The table is built on the first call, as a function-local static, and lives until the program
// ends. Its order is the order in which main renders and reports the states. A name that none of
// render's tests single out still runs render's general branch: fixture repositories are listed
// and the main window is drawn. Adding a state with a setup of its own therefore means adding it
// here and a test in render.
const QList<State> &states()
{
    // The light English variant, shared by every entry and listed first in each, so every state
    // gets an unsuffixed picture.
    static const Variant light { QStringLiteral("light"), QStringLiteral("en") };
    static const QList<State> all {
        { QStringLiteral("startup-database-error"), { light } },
        { QStringLiteral("startup-looking-for-git"), { light } },
        { QStringLiteral("startup-git-too-old"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("startup-git-not-found"), { light } },
        { QStringLiteral("main-window"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") },
            { QStringLiteral("dark"), QStringLiteral("vi") } } },
        { QStringLiteral("sidebar"), { light } },
        { QStringLiteral("dashboard-680"), { light } },
        { QStringLiteral("dashboard-1200"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("dashboard-empty"), { light } },
        { QStringLiteral("fetch-failed"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("sign-in"), { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("sign-in-no-helper"), { light } },
        { QStringLiteral("clone-in-progress"), { light } },
        { QStringLiteral("scan-found"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("scan-found-one"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("scan-found-none"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("scan-found-unticked"),
          { light, { QStringLiteral("dark"), QStringLiteral("en") } } },
        { QStringLiteral("composer-issues"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("composer-issues-short"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("secrets-sheet"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("diff-word-highlights"),
          { light, { QStringLiteral("dark"), QStringLiteral("en") } } },
        { QStringLiteral("diff-picked-lines"), { light } },
        { QStringLiteral("diff-too-large"), { light } },
        { QStringLiteral("working-copy-list"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("working-copy-tree"), { light } },
        { QStringLiteral("discard-three-files"), { light } },
        { QStringLiteral("mark-resolved-markers"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("in-progress-banner"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("abort-question"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("abort-question-am"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("rebase-continue"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("stash-sheet"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("blame-uncommitted"),
          { light, { QStringLiteral("dark"), QStringLiteral("en") } } },
        { QStringLiteral("branches"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("switch-with-changes"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("history-lanes"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("history-search"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("history-search-cleared"), { light } },
        { QStringLiteral("history-empty"),
          { light, { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("history-forged-author"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("settings"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("settings-update-failed"), { light } },
        { QStringLiteral("commit-detail-merge"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("reset-sheet-pushed"),
          { light,
            { QStringLiteral("dark"), QStringLiteral("en") },
            { QStringLiteral("light"), QStringLiteral("vi") } } },
        { QStringLiteral("settings-accounts"),
          { light, { QStringLiteral("dark"), QStringLiteral("vi") } } },
    };
    // Returns a reference to the static, so callers must not copy-modify it expecting the table to
    // change.
    return all;
}

// Example: "main-window" with {dark, vi} gives "main-window-dark-vi.png", and with {light, en}
// gives "main-window.png". Only the exact values "dark" and "vi" add a suffix. Two variants that
// differ only in other values would therefore write the same file.
QString fileName(const QString &state, const Variant &variant)
{
    QString name = state;
    if (variant.theme == QStringLiteral("dark"))
        name += QStringLiteral("-dark");
    if (variant.language == QStringLiteral("vi"))
        name += QStringLiteral("-vi");
    return name + QStringLiteral(".png");
}

// Every folder the application reads or writes goes into `home`, before Qt reads any of them.
void useTemporaryHome(const QString &home)
{
    // Each XDG folder is created inside `home` and published through the environment. This happens
    // before QApplication exists, so Qt's standard paths and the settings file all resolve under
    // the temporary home.
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString path = home + u'/' + QString::fromLatin1(name);
        QDir().mkpath(path);
        // Owner-only access on every folder, which is the permission a runtime folder is expected
        // to have.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, path.toUtf8());
    }
    // git, the fixtures and QSettings all follow HOME. Pointing it at the temporary folder keeps
    // the user's own git configuration and settings out of the pictures.
    qputenv("HOME", home.toUtf8());
    // Without XDG_CONFIG_DIRS in the environment, no system-wide configuration folder named there
    // is searched for settings.
    qunsetenv("XDG_CONFIG_DIRS");
    // A screen with room for the whole window, frame included: windows are fitted into their
    // screen, and the offscreen platform's own screen is 800 × 600.
    const QString screens = home + QStringLiteral("/offscreen.json");
    // The screen file lives in `home` too, so it is removed with the rest when render's
    // QTemporaryDir goes away.
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({ "screens": [ { "name": "screenshots", "x": 0, "y": 0,
                           "width": 2560, "height": 1600, "logicalDpi": 96 } ] })");
    config.close();
    // This must be set before QApplication is constructed, and render calls this function first
    // for that reason. The platform reads its single large screen from the file written above.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
    // With this set, git skips the system-wide configuration file, so the fixture repositories
    // behave the same on every machine.
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}

// `folders` is taken by value so the coroutine frame keeps its own copy while `add` runs. Callers
// drive the returned task to the end with QCoro::waitFor, which runs an event loop meanwhile.
QCoro::Task<> addRepositories(RepositoryList *list, QList<QUrl> folders)
{
    QCoro::Task<> adding = list->add(folders, true);
    co_await adding;
}

// Same wrapping for a refresh of every listed repository, so a plain function can wait on it with
// QCoro::waitFor.
QCoro::Task<> refreshAll(RepositoryList *list)
{
    QCoro::Task<> refreshing = list->refreshAll();
    co_await refreshing;
}

// Runs the event loop until `done` holds, for at most a minute.
bool waitUntil(const std::function<bool()> &done)
{
    // Timing starts before the first check, so the minute covers the whole wait, including the
    // first call of `done`.
    QElapsedTimer timer;
    timer.start();
    // WaitForMoreEvents with a 50 ms limit sleeps until an event arrives or the slice ends, rather
    // than spinning. `done` is checked between slices.
    while (!done() && timer.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // One last check, so a condition that became true during the final slice still counts as
    // success.
    return done();
}

// The one repository just added, once the list shows its row and the model its first status; a
// model may be replaced meanwhile, so the newest one is asked each time. Null after a minute.
RepositoryModel *onlyRepositoryOnceRead(RepositoryList &list)
{
    // Ready means exactly one model, with a status already read and no refresh running. If more
    // than one repository is listed, this never holds, and the caller gets null after the minute.
    const auto ready = [&list] {
        const QList<RepositoryModel *> models = list.models();
        return models.size() == 1 && models.first()->status().has_value()
            && !models.first()->isRefreshing();
    };
    // The list is asked again after the wait, rather than a pointer kept from inside `ready`,
    // because the model may have been replaced between the two.
    return waitUntil(ready) ? list.models().first() : nullptr;
}

// The repositories of every state the sidebar and dashboard tell apart, one with a picture and
// one whose folder went away after it was listed, all read once.
bool listRepositoryStates(RepositoryList *list, const screenshots::ScreenshotFixtures &fixtures)
{
    // The folders come in the fixture's order: clean, dirty, detached, stopped merge, and last the
    // one to be deleted. The avatar and the removal below rely on that order.
    const QStringList made = fixtures.makeRepositoryStates();
    QList<QUrl> folders;
    for (const QString &folder : made)
        folders.append(QUrl::fromLocalFile(folder));
    // The add finishes before the rows exist. The wait that follows lasts until the list holds one
    // model per folder, and fails after a minute.
    QCoro::waitFor(addRepositories(list, folders));
    if (!waitUntil([&] { return list->models().size() == made.size(); }))
        return false;
    // The logo is converted to the PNG bytes stored for an avatar. If the conversion yields
    // nothing, the whole listing fails.
    const std::optional<QByteArray> logo = RepositoryAvatar::png(fixtures.makeLogo());
    if (!logo)
        return false;
    // The picture goes to the first model, which is the clean repository in the fixture's order.
    list->store().setAvatar(list->models().first()->id(), logo);
    // The last repository is deleted only after it is listed, so the list still has a row for a
    // folder that no longer exists.
    QDir(made.last()).removeRecursively();
    // The dashboard is selected before the refresh, so the refresh reads the missing folder and
    // the new avatar while the dashboard is shown.
    list->setSelection(RepositoryList::Selection::dashboard());
    QCoro::waitFor(refreshAll(list));
    // Succeeds once the first model has decoded its avatar image, the last thing the picture
    // needs.
    return waitUntil([&] { return list->models().first()->avatarImage().has_value(); });
}

// Runs the model's fetch operation and completes when it ends, successful or not. The fetch-failed
// state relies on the failure staying on the model.
QCoro::Task<> fetch(RepositoryModel *model)
{
    QCoro::Task<> fetching
        = model->run(RepositoryModel::RemoteOperation::fetch, std::nullopt, false);
    co_await fetching;
}

// These states select the first listed repository and are then set up by prepareRepository.
bool isRepositoryState(const QString &state)
{
    return state == QStringLiteral("fetch-failed") || state == QStringLiteral("sign-in")
        || state == QStringLiteral("sign-in-no-helper");
}

// The banner's Abort… asked, over a merge or over patches that git am applies.
bool isAbortQuestionState(const QString &state)
{
    // Both abort states reach the banner through showWorkingCopy; askToAbort presses the button
    // after the window settles.
    return state == QStringLiteral("abort-question")
        || state == QStringLiteral("abort-question-am");
}

bool isWorkingCopyState(const QString &state)
{
    // These states are set up by showWorkingCopy. The prefix covers both "working-copy-list" and
    // "working-copy-tree", and the abort and rebase states count too, because they start from the
    // Working Copy tab.
    return state.startsWith(QStringLiteral("working-copy-"))
        || state == QStringLiteral("discard-three-files")
        || state == QStringLiteral("mark-resolved-markers")
        || state == QStringLiteral("in-progress-banner") || isAbortQuestionState(state)
        || state == QStringLiteral("rebase-continue");
}

// The Branches tab and the sheets over a repository: a stash's files, a working-copy blame.
bool isBranchesState(const QString &state)
{
    // These states are set up by showBranches. All but "branches" also count as sheet states,
    // because their picture shows a window-modal sheet.
    return state == QStringLiteral("branches") || state == QStringLiteral("switch-with-changes")
        || state == QStringLiteral("stash-sheet") || state == QStringLiteral("blame-uncommitted");
}

bool isSheetState(const QString &state)
{
    // These states are pictured by withSheets, which composites every visible dialog over the main
    // window. The "sign-in" prefix also covers "sign-in-no-helper", and "scan-found" covers its
    // three variants.
    return state == QStringLiteral("discard-three-files")
        || state == QStringLiteral("mark-resolved-markers") || isAbortQuestionState(state)
        || (isBranchesState(state) && state != QStringLiteral("branches"))
        || state.startsWith(QStringLiteral("sign-in"))
        || state == QStringLiteral("clone-in-progress")
        || state.startsWith(QStringLiteral("scan-found"));
}

// Sets up the state of one repository (selected, its model loaded): a fetch from an address
// nothing answers, or a sign-in request with or without a credential helper.
void prepareRepository(const QString &state, RepositoryModel &model)
{
    // The remote named in a sign-in request. No connection is made to it, because the request is
    // only placed on the model.
    const QString remote = QStringLiteral("https://github.com/mai-anh/lotus-web.git");
    // The origin is added with a plain git call, outside the model. The fetch that follows fails
    // at once, and the model keeps that failure for the picture.
    if (state == QStringLiteral("fetch-failed")) {
        // The discard port of this machine: nothing listens, so git is refused at once.
        QProcess::execute(QStringLiteral("git"),
                          { QStringLiteral("-C"), model.record().path, QStringLiteral("remote"),
                            QStringLiteral("add"), QStringLiteral("origin"),
                            QStringLiteral("https://127.0.0.1:9/mai-anh/lotus-web.git") });
        QCoro::waitFor(fetch(&model));
        return;
    }
    using Reason = RemoteSignIn::Request::Reason;
    // "sign-in" asks because a credential is missing. Every other caller of this branch, which is
    // "sign-in-no-helper", gets the reason for having no credential helper.
    const Reason reason = state == QStringLiteral("sign-in") ? Reason(Reason::Kind::missing)
                                                             : Reason(Reason::Kind::noHelper);
    // Setting a pending request is enough for the window to show the sign-in sheet, which
    // withSheets then draws.
    model.setPendingSignIn(
        RemoteSignIn::Request(remote, model.record().path, QStringLiteral("mai-anh"), reason));
}

// Window-modal sheets are windows of their own: they are drawn over the main window's picture
// where they open, centred under the toolbar.
QImage withSheets(QMainWindow &window)
{
    // The main window's own grab omits its sheets, because each sheet is a separate top-level
    // window. They are painted over it here.
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *sheet = qobject_cast<QDialog *>(widget);
        if (!sheet || !sheet->isVisible())
            continue;
        // Sized to its preferred size before the grab, so the picture holds the whole sheet rather
        // than whatever size it last had.
        sheet->adjustSize();
        const QImage picture = sheet->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        // Positions are in logical pixels, with both images divided by their device pixel ratios.
        // Example: a 1440-wide window and a 560-wide sheet put the sheet at x 440. The y of 48
        // places it under the toolbar.
        const QPoint origin(
            int((image.width() / image.devicePixelRatio() - picture.width() / ratio) / 2), 48);
        // A translucent shadow 3 px right and 4 px down, the size of the sheet in logical pixels.
        painter.fillRect(QRect(origin + QPoint(3, 4), picture.size() / ratio), QColor(0, 0, 0, 60));
        painter.drawImage(origin, picture);
        painter.setPen(sheet->palette().color(QPalette::Mid));
        // The outline uses the sheet's own Mid palette colour. Shrinking the rectangle by one
        // pixel on the right and bottom keeps the line inside the sheet's area. When several
        // dialogs are visible, all land at the same origin, in top-level order.
        painter.drawRect(QRect(origin, picture.size() / ratio).adjusted(0, 0, -1, -1));
    }
    return image;
}

// The commit composer pane drawn on its own, at the width of the Working Copy tab's left column,
// and as short as that tab first makes it in a 1440 × 900 window.
constexpr QSize composerSize(640, 620);
// Used only by "composer-issues-short", to show how the findings fit in the smaller pane.
constexpr QSize shortComposerSize(420, 320);

bool isComposerState(const QString &state)
{
    // These states skip the main window's setup: render returns straight into renderComposer after
    // the start.
    return state == QStringLiteral("composer-issues")
        || state == QStringLiteral("composer-issues-short")
        || state == QStringLiteral("secrets-sheet");
}

// Builds the draft whose findings the picture shows. "secrets-sheet" gets a one-line message,
// because its picture is about the staged files rather than the message.
CommitDraft composerDraft(const QString &state)
{
    using Line = CommitDraft::Line;
    if (state == QStringLiteral("secrets-sheet"))
        return CommitDraft(CommitKeyword::create,
                           { Line::fresh(false, QStringLiteral("Add the image storage settings")) },
                           std::nullopt, true);
    // Seven findings: a sub-detail first and two AI attributions block; an AI tool's name, two
    // lines that aren't English and a line over 200 characters only warn.
    return CommitDraft(
        CommitKeyword::fixBug,
        { Line::fresh(true, QStringLiteral("Keep the cart when the page reloads")),
          Line::fresh(false, QStringLiteral("Ask Copilot to review the cart code")),
          Line::fresh(false, QStringLiteral("Giữ giỏ hàng khi tải lại trang")),
          Line::fresh(false,
                      QStringLiteral("Store the cart in the session rather than in the page, so "
                                     "that a reload, a second tab or a sign-in on the way to the "
                                     "checkout keeps every item, its count, the chosen size, the "
                                     "gift note and the delivery day")),
          Line::fresh(false, QStringLiteral("Generated with Claude Code")),
          Line::fresh(false, QStringLiteral("Co-Authored-By: Claude <noreply@anthropic.com>")),
          Line::fresh(false, QStringLiteral("Sửa lỗi giỏ hàng")), Line::fresh(false, QString()) },
        std::nullopt, false);
}

// The pane, and for the secrets state the sheet drawn over its top as the window shows it.
int renderComposer(const QString &state, AppServices &services,
                   const screenshots::ScreenshotFixtures &fixtures, const QString &file)
{
    // Null when the start produced no repository list. The message suggests git as the likely
    // reason.
    RepositoryList *list = services.repositories();
    if (!list) {
        std::fprintf(stderr, "%s: no repository list (is git installed?)\n", qPrintable(state));
        return 1;
    }
    // The same flag chooses the fixture with the staged .env and key file, and later both the
    // commit attempt and the sheet overlay.
    const bool secrets = state == QStringLiteral("secrets-sheet");
    const QString folder = fixtures.makeComposerRepository(secrets);
    QCoro::waitFor(addRepositories(list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(*list);
    if (!model) {
        std::fprintf(stderr, "%s: no repository model\n", qPrintable(state));
        return 1;
    }
    // The amend check is awaited before the draft is set. The draft that is set is the one the
    // view and the commit below use.
    CommitComposer &composer = model->composer();
    QCoro::waitFor(composer.checkAmend());
    composer.setDraft(composerDraft(state));

    const QSize size
        = state == QStringLiteral("composer-issues-short") ? shortComposerSize : composerSize;
    // A plain parent widget at the pane's size holds the view. Grabbing the parent gives a picture
    // exactly that size.
    QWidget window;
    window.resize(size);
    CommitComposerView view(composer, &window);
    view.resize(size);
    window.show();
    // Only the secrets state attempts a commit. With the sensitive files staged, the view is
    // expected to open its warning sheet. If it does not, the sheet check below fails and prints
    // the composer's counts to help find why.
    if (secrets)
        QCoro::waitFor(composer.commit(composer.draft().pushAfterCommit, true));
    // One pass of the event loop lays out the view before it is grabbed.
    QCoreApplication::processEvents();
    QImage image = window.grab().toImage();
    if (secrets) {
        SensitiveWarningSheet *sheet = view.sensitiveSheet();
        if (!sheet) {
            std::fprintf(
                stderr, "%s: no sheet (blockers %d, findings %d, committing %d, status %d)\n",
                qPrintable(state), int(composer.blockers().size()), int(composer.findings().size()),
                int(composer.isCommitting()), int(model->status().has_value()));
            return 1;
        }
        // The pane is dimmed with 60/255 black, as under a window-modal sheet.
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
        // Centred horizontally and flush with the top. Example: a 640-wide pane and a 480-wide
        // sheet put the sheet at x 80.
        const QPoint corner((image.width() - sheet->width()) / 2, 0);
        painter.drawImage(corner, sheet->grab().toImage());
        painter.setPen(QColor(0, 0, 0, 90));
        // The top edge is moved to y −1, outside the image, so only the left, right and bottom
        // edges of the outline are drawn.
        painter.drawRect(QRect(corner, sheet->size()).adjusted(0, -1, -1, -1));
    }
    // QImage picks the format from the file's suffix, which is always .png for names made by
    // fileName.
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

// Both the merge's detail and the reset sheet over it are drawn in this square pane.
constexpr QSize commitDetailSize(900, 900);

// These states skip the main window's setup and are drawn by renderCommitDetail.
bool isCommitDetailState(const QString &state)
{
    return state == QStringLiteral("commit-detail-merge")
        || state == QStringLiteral("reset-sheet-pushed");
}

// The History tab's commit detail pane on its own: a merge with its changed source file's diff,
// or the reset sheet to the first commit drawn over its top as the window shows it.
int renderCommitDetail(const QString &state, AppServices &services,
                       const screenshots::ScreenshotFixtures &fixtures, const QString &file)
{
    RepositoryList *list = services.repositories();
    if (!list) {
        std::fprintf(stderr, "%s: no repository list (is git installed?)\n", qPrintable(state));
        return 1;
    }
    // The fixture holds the merge and the first commit that the two pictures need, with three of
    // the later commits already pushed to a bare origin.
    const QString folder = fixtures.makeHistoryRepository();
    QCoro::waitFor(addRepositories(list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(*list);
    if (!model) {
        std::fprintf(stderr, "%s: no repository model\n", qPrintable(state));
        return 1;
    }
    HistoryModel &history = model->history();
    // The history is reloaded and awaited, so the commit list is complete before `find` searches
    // it.
    QCoro::waitFor(history.reload());
    // Matches the whole message exactly and returns the first match in list order, or nothing.
    const auto find = [&history](const QString &message) -> std::optional<Commit> {
        for (const Commit &commit : history.commits()) {
            if (commit.message == message)
                return commit;
        }
        return std::nullopt;
    };
    const std::optional<Commit> merge
        = find(screenshots::ScreenshotFixtures::historyMergeMessage());
    const std::optional<Commit> first
        = find(screenshots::ScreenshotFixtures::historyFirstMessage());
    if (!merge || !first) {
        std::fprintf(stderr, "%s: the fixture's commits are not listed\n", qPrintable(state));
        return 1;
    }

    QWidget window;
    window.resize(commitDetailSize);
    CommitDetailView view(history, &window);
    view.resize(commitDetailSize);
    window.show();
    // The merge is selected before its files are loaded and awaited. Only then is the source file
    // chosen, which starts the diff load waited on below.
    history.setSelection(merge->oid);
    QCoro::waitFor(history.loadFiles());
    history.setSelectedFile(screenshots::ScreenshotFixtures::historySourcePath());
    // The diff must have finished loading and be non-empty. A finished but empty diff still counts
    // as a failure.
    if (!waitUntil(
            [&history] { return !history.isLoadingFileDiff() && !history.fileDiff().isEmpty(); })) {
        std::fprintf(stderr, "%s: the diff did not load\n", qPrintable(state));
        return 1;
    }
    QCoreApplication::processEvents();
    // The detail pane is captured before the reset sheet opens, so the sheet is painted over this
    // picture rather than included in it.
    QImage image = window.grab().toImage();
    if (state == QStringLiteral("reset-sheet-pushed")) {
        // The sheet is built for the first commit. It counts the commits a reset would drop and
        // how many of them were pushed. The picture waits for that count.
        ResetSheet sheet(history, *first, &window);
        sheet.show();
        if (!waitUntil([&sheet] { return sheet.counts().has_value(); })) {
            std::fprintf(stderr, "%s: the commits were not counted\n", qPrintable(state));
            return 1;
        }
        QCoreApplication::processEvents();
        QPainter painter(&image);
        // Drawn like the composer's sheet: dim the whole picture, centre the sheet at the top,
        // outline it without its top edge.
        painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
        const QImage drawn = sheet.grab().toImage();
        const QPoint corner((image.width() - drawn.width()) / 2, 0);
        painter.drawImage(corner, drawn);
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawRect(QRect(corner, sheet.size()).adjusted(0, -1, -1, -1));
    }
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

// Picks the first two added lines of the first hunk that has two, as a user would by their
// gutters.
void pickTwoAddedLines(WorkingCopyModel &workingCopy)
{
    // Only file content is handled. Any other kind of diff, or a file with no sections, leaves
    // every line unpicked.
    const auto *file = std::get_if<WorkingCopyModel::DiffContent::File>(&workingCopy.diff().value);
    if (!file || file->sections.isEmpty())
        return;
    const QList<DiffHunk> &hunks = file->sections.first().hunks;
    // The hunks are scanned in order, and the first hunk with at least two added lines wins.
    // Example: hunk 0 adds one line, and hunk 1 adds lines at indices 2 and 5. Then toggleLine(2,
    // 1) and toggleLine(5, 1) are called and the loop ends.
    for (qsizetype h = 0; h < hunks.size(); ++h) {
        QList<qsizetype> added;
        for (qsizetype i = 0; i < hunks[h].lines.size(); ++i) {
            if (hunks[h].lines[i].kind == DiffLine::Kind::added)
                added.append(i);
        }
        if (added.size() >= 2) {
            workingCopy.toggleLine(added[0], h);
            workingCopy.toggleLine(added[1], h);
            return;
        }
    }
}

// The diff pane of a fresh repository on its own at the window's size, showing the file the
// state names.
std::unique_ptr<DiffView> showDiffPane(const QString &state, RepositoryList &list,
                                       const screenshots::ScreenshotFixtures &fixtures)
{
    // The pane is a top-level widget owned by the returned pointer. render keeps it alive until
    // the grab. Null means the repository never read its first status.
    const QString folder = fixtures.makeDiffRepository();
    QCoro::waitFor(addRepositories(&list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(list);
    if (!model)
        return nullptr;
    auto pane = std::make_unique<DiffView>(model->workingCopy());
    pane->resize(windowSize);
    pane->show();
    // "diff-too-large" selects the data file, which is rewritten beyond the size the pane reads.
    // The other diff states select the source file with its word-level changes.
    const QString path = state == QStringLiteral("diff-too-large")
        ? screenshots::ScreenshotFixtures::dataPath()
        : screenshots::ScreenshotFixtures::sourcePath();
    // The unstaged file is selected before the diff load is awaited, so the load reads that file.
    model->workingCopy().setSelection({ { WorkingCopyModel::Area::unstaged, path } });
    QCoro::waitFor(model->workingCopy().loadDiff());
    if (state == QStringLiteral("diff-picked-lines"))
        pickTwoAddedLines(model->workingCopy());
    return pane;
}

// The Working Copy tab of a repository in the middle of a merge, in the main window: the list
// or tree layout with the changed source file's diff, or three files on their way to a discard;
// or of a rebase stopped by a pull, its conflict resolved and staged; or of patches that git am
// stopped applying at a conflict.
bool showWorkingCopy(const QString &state, RepositoryList &list,
                     const screenshots::ScreenshotFixtures &fixtures)
{
    // "rebase-continue" uses the stopped rebase, and "abort-question-am" the stopped patch
    // application. Every other state uses the merge fixture.
    const bool rebase = state == QStringLiteral("rebase-continue");
    const QString folder = rebase                      ? fixtures.makeRebaseRepository()
        : state == QStringLiteral("abort-question-am") ? fixtures.makeMailboxRepository()
                                                       : fixtures.makeWorkingCopyRepository();
    QCoro::waitFor(addRepositories(&list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(list);
    if (!model)
        return false;
    // The layout is a shared setting, so it is set on every call: tree only for
    // "working-copy-tree", and list for everything else.
    FileListLayoutSetting::shared().setLayout(
        state == QStringLiteral("working-copy-tree") ? FileListLayout::tree : FileListLayout::list);
    list.setSelection(RepositoryList::Selection::repository(model->id()));
    WorkingCopyModel &workingCopy = model->workingCopy();
    using Area = WorkingCopyModel::Area;
    if (state == QStringLiteral("discard-three-files")) {
        // Three files from two areas are selected and put up for discard. The question that opens
        // becomes a sheet, which withSheets draws, because "discard-three-files" is a sheet state.
        const QSet<WorkingCopyModel::Row> rows {
            { Area::staged, QStringLiteral("src/kitchen/Tables.cpp") },
            { Area::unstaged, QStringLiteral("README.md") },
            { Area::unstaged, QStringLiteral("src/kitchen/Printer.cpp") }
        };
        workingCopy.setSelection(rows);
        workingCopy.requestDiscard(rows);
    } else if (state == QStringLiteral("in-progress-banner") || isAbortQuestionState(state)) {
        // The conflicted file is selected, so the banner and its abort question are shown with
        // that file's diff beside them.
        workingCopy.setSelection({ { Area::conflicted, QStringLiteral("menu/today.txt") } });
    } else if (state == QStringLiteral("mark-resolved-markers")) {
        // The conflicted file still holds the markers the merge wrote into it.
        workingCopy.setSelection({ { Area::conflicted, QStringLiteral("menu/today.txt") } });
        // Because the file still holds conflict markers, marking it resolved stops at a request
        // for confirmation. The state succeeds once that request exists.
        QCoro::Task<> marking = workingCopy.markResolved(workingCopy.entries(Area::conflicted));
        if (!waitUntil([&workingCopy] { return workingCopy.resolveRequest().has_value(); }))
            return false;
    } else if (rebase) {
        // After the rebase's resolution is staged, the resolved file sits in the staged area.
        workingCopy.setSelection({ { Area::staged, QStringLiteral("menu/today.txt") } });
    } else {
        workingCopy.setSelection(
            { { Area::unstaged, screenshots::ScreenshotFixtures::workingCopySourcePath() } });
    }
    // Every branch ends by waiting for its selected file's diff to finish loading.
    return waitUntil([&workingCopy] { return !workingCopy.isLoadingDiff(); });
}

// Presses the banner's "Abort…" and waits for its question to open over the window.
bool askToAbort(QMainWindow &window)
{
    // False when the window shows no in-progress banner, for example when the fixture did not stop
    // where expected.
    auto *banner = window.findChild<InProgressBanner *>();
    if (!banner)
        return false;
    banner->abortButton()->click();
    // Any visible dialog among the top-level windows counts as the question being open.
    return waitUntil([] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *widget) {
            return qobject_cast<const QDialog *>(widget) && widget->isVisible();
        });
    });
}

// The repository of branches, tags and stashes, selected: on its Branches tab once listed, asked
// whether to stash before a switch, or under the sheet of its stash or of its blamed file.
bool showBranches(const QString &state, RepositoryList &list,
                  const screenshots::ScreenshotFixtures &fixtures)
{
    const QString folder = fixtures.makeBranchesRepository();
    QCoro::waitFor(addRepositories(&list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(list);
    if (!model)
        return false;
    list.setSelection(RepositoryList::Selection::repository(model->id()));
    using Inspection = RepositoryModel::Inspection;
    // Stashes come from the branches model, so it is loaded here, because this path never opens
    // the Branches tab. A fixture without a stash fails the state.
    if (state == QStringLiteral("stash-sheet")) {
        QCoro::waitFor(model->branches().load());
        if (model->branches().stashes().isEmpty())
            return false;
        model->setInspection(
            Inspection { Inspection::Stash { model->branches().stashes().first() } });
        // The first ChangesSheet found decides the result. It succeeds once that sheet shows the
        // diff pane.
        return waitUntil([] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *sheet = qobject_cast<ChangesSheet *>(widget))
                    return sheet->pane() == ChangesSheet::Pane::diff;
            return false;
        });
    }
    if (state == QStringLiteral("blame-uncommitted")) {
        // The blame inspection opens on the file whose working copy has uncommitted lines. The
        // second field is left empty.
        model->setInspection(
            Inspection { Inspection::Blame { screenshots::ScreenshotFixtures::blamedPath(), {} } });
        // Waits until the blame sheet shows lines rather than some other content.
        return waitUntil([] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *sheet = qobject_cast<BlameSheet *>(widget))
                    return sheet->content() == BlameSheet::Content::lines;
            return false;
        });
    }
    // Only the "branches" and "switch-with-changes" states reach this point. The stash and blame
    // states return above, without changing the tab.
    model->setTab(RepositoryModel::Tab::branches);
    BranchesModel &branches = model->branches();
    if (!waitUntil([&branches] { return branches.hasLoaded(); }))
        return false;
    // The switch to "feature/search" is requested while the working tree has changes, so a
    // question opens. The state waits for any visible dialog.
    if (state == QStringLiteral("switch-with-changes")) {
        for (const Branch &branch : branches.local())
            if (branch.name == QStringLiteral("feature/search"))
                QCoro::waitFor(branches.requestSwitch(branch));
        return waitUntil([] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog *>(widget) && widget->isVisible())
                    return true;
            return false;
        });
    }
    return true;
}

bool isHistoryState(const QString &state)
{
    // Every "history-" state is set up by showHistory.
    return state.startsWith(QStringLiteral("history-"));
}

// The History tab in the main window: the merge-heavy history with one merge selected in the
// focused list, the same history searched, its search cleared after choosing a result, a
// repository without commits, or one whose selected commit's author spells other fields.
bool showHistory(const QString &state, RepositoryList &list,
                 const screenshots::ScreenshotFixtures &fixtures, MainWindowView *main)
{
    const bool empty = state == QStringLiteral("history-empty");
    const bool forged = state == QStringLiteral("history-forged-author");
    // "history-empty" uses a repository without commits, and "history-forged-author" the forged
    // author. Both search states and "history-lanes" use the branching history.
    const QString folder = empty ? fixtures.makeEmptyRepository()
        : forged                 ? fixtures.makeForgedAuthorRepository()
                                 : fixtures.makeLaneHistoryRepository();
    QCoro::waitFor(addRepositories(&list, { QUrl::fromLocalFile(folder) }));
    RepositoryModel *model = onlyRepositoryOnceRead(list);
    if (!model || !main)
        return false;
    list.setSelection(RepositoryList::Selection::repository(model->id()));
    model->setTab(RepositoryModel::Tab::history);
    HistoryModel &history = model->history();
    // The view is looked up on each call because it may not exist until the History tab is built.
    const auto view = [main] { return main->findChild<HistoryView *>(); };
    // Requiring a reload to have started keeps the wait from succeeding before the first load has
    // begun.
    const auto loaded = [&history, &view] {
        return view() && view()->reloadsStarted() > 0 && !history.isLoading();
    };
    if (!waitUntil(loaded))
        return false;
    if (empty)
        return history.commits().isEmpty();
    if (state.startsWith(QStringLiteral("history-search"))) {
        history.setSearch(QStringLiteral("menu"));
        // Between one and five rows is taken as the filtered list. So the whole history must have
        // six or more rows, which the wait after clearing relies on.
        const bool searched = waitUntil([&history, &loaded] {
            return loaded() && !history.commits().isEmpty() && history.commits().size() < 6;
        });
        if (!searched || state == QStringLiteral("history-search"))
            return searched;
        // The oldest result chosen, then the search cleared: the whole history shows it selected
        // among its neighbours, with its files beside.
        history.setSelection(history.commits().id(history.commits().size() - 1));
        history.setSearch(QString());
        view()->list()->setFocus();
        // Succeeds once the full list is back, a row is selected in the focused list, and the
        // selected commit's files have loaded.
        return waitUntil([&history, &loaded, &view] {
            return loaded() && history.commits().size() >= 6 && view()->list()->selectedRow()
                && !history.isLoadingFiles();
        });
    }
    // Every matching commit is selected in turn, so the last match in list order stays selected.
    for (const Commit &commit : history.commits()) {
        if (forged ? commit.authorEmail == screenshots::ScreenshotFixtures::forgedAuthorEmail()
                   : commit.title() == screenshots::ScreenshotFixtures::historyMergeTitle())
            history.setSelection(commit.oid);
    }
    view()->list()->setFocus();
    // The detail beside the list shows the merge's changed files.
    return history.selection().has_value() && waitUntil([&history] {
               return !history.isLoadingFiles() && !history.files().isEmpty();
           });
}

// Points the repositories at an HTTPS host on port 8443, whose account a credential helper
// holds, at an SSH host, and at an HTTPS host with no saved account.
void useAccountRemotes(const RepositoryList &list)
{
    // The remotes are given in the order of the listed models. If fewer than three models exist,
    // the extra remotes are left unused.
    const QStringList remotes { QStringLiteral("https://git.hoasen.vn:8443/mai-anh/lotus-web.git"),
                                QStringLiteral("git@github.com:mai-anh/pho-tracker.git"),
                                QStringLiteral("https://github.com/mai-anh/notes.git") };
    // A small git runner that puts "-C folder" in front of the arguments. Its exit status is
    // ignored, so removing an origin that does not exist does no harm.
    const auto git = [](const QString &folder, QStringList arguments) {
        arguments.prepend(folder);
        arguments.prepend(QStringLiteral("-C"));
        QProcess::execute(QStringLiteral("git"), arguments);
    };
    for (qsizetype i = 0; i < remotes.size() && i < list.models().size(); ++i) {
        const QString folder = list.models().at(i)->record().path;
        git(folder,
            { QStringLiteral("remote"), QStringLiteral("remove"), QStringLiteral("origin") });
        git(folder,
            { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
              remotes.at(i) });
    }
    // Only the first repository gets a credential helper. It is a shell function that prints a
    // username and password for "get" requests and prints nothing for any other request.
    if (!list.models().isEmpty())
        git(list.models().first()->record().path,
            { QStringLiteral("config"), QStringLiteral("credential.helper"),
              QStringLiteral("!f() { test \"$1\" = get && echo username=mai-anh && echo "
                             "password=shown-nowhere; }; f") });
}

// The Settings window over the list, its accounts loaded; a failed update check shows its
// reason under "Check Now".
int renderSettings(const QString &state, RavlenSourceControlApp &app, const QString &file)
{
    // The check is awaited before the Settings view opens, so the view already holds the failure
    // when it is drawn.
    if (state == QStringLiteral("settings-update-failed")) {
        // Nothing listens on the discard port: the check fails at once.
        QSettings().setValue(QStringLiteral("updateFeedURL"),
                             QStringLiteral("https://127.0.0.1:9/ravlen/feed.json"));
        QCoro::waitFor(AppUpdater::shared().checkForUpdates());
    }
    SettingsView *view = app.settingsView();
    view->show();
    // Accounts may be absent. When present, the picture waits for them to finish loading, and a
    // wait over a minute fails without a message.
    AccountsSection *accounts = view->accounts();
    if (accounts && !waitUntil([accounts] { return !accounts->isLoading(); }))
        return 1;
    if (state == QStringLiteral("settings-update-failed")) {
        // The failed-check reason sits under "Check Now", which may lie below the visible part of
        // the form. The button is scrolled into view.
        auto *scroll = view->findChild<QScrollArea *>();
        scroll->ensureWidgetVisible(view->checkNowButton());
    }
    // The scroll area learns its range once the form is laid out.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The Settings view is grabbed on its own, not the main window.
    if (!view->grab().toImage().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

// Draws one picture in a fresh process. Locals are destroyed in reverse order: the application and
// everything built after it go first, and the temporary home is removed last.
int render(const QString &state, const Variant &variant, const QString &file)
{
    QTemporaryDir home;
    useTemporaryHome(home.path());
    // QApplication keeps a reference to argc, so it must be a variable that outlives the
    // application, not a temporary.
    int argc = 1;
    char name[] = "rsc-screenshots";
    char *argv[] = { name, nullptr };
    QApplication application(argc, argv);
    // A fixed style, font and frozen spinners keep each run drawing the same pixels.
    AppStyle::install();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    RavlenSourceControlApp::nameApplication();
    Spinner::setAnimationsFrozen(true);

    // The preferences are written before the application objects exist, because AppLocale and
    // ThemePreference read them when installed below.
    QSettings settings;
    settings.setValue(QStringLiteral("languagePreference"), variant.language);
    settings.setValue(QStringLiteral("themePreference"), variant.theme);
    // The fixtures build their repositories inside the temporary home.
    const screenshots::ScreenshotFixtures fixtures(home.path());
    QString databasePath = home.path() + QStringLiteral("/ravlen.sqlite");
    // A plain file is created where the database's folder should be, so the database cannot be
    // created at the path below it.
    if (state == QStringLiteral("startup-database-error")) {
        // A file stands where the database's folder should be.
        QFile blocker(home.path() + QStringLiteral("/blocked"));
        if (!blocker.open(QIODevice::WriteOnly))
            return 1;
        databasePath = blocker.fileName() + QStringLiteral("/ravlen.sqlite");
    } else if (state == QStringLiteral("startup-git-too-old")) {
        // The git setting points at a script made by the fixtures that reports version 2.29.2.
        settings.setValue(QStringLiteral("gitPath"), fixtures.makeOldGit(QStringLiteral("2.29.2")));
    } else if (state == QStringLiteral("startup-git-not-found")) {
        // The git setting names a path that this run never creates.
        settings.setValue(QStringLiteral("gitPath"), QStringLiteral("/opt/git-2.45/bin/git"));
    } else if (state == QStringLiteral("main-window") || state == QStringLiteral("fetch-failed")
               || state == QStringLiteral("dashboard-680")) {
        // These three states show the log column, as a stored preference.
        settings.setValue(MainWindowView::showsLogKey, true);
    }
    // sync writes the preferences out before AppServices and the application read settings.
    settings.sync();

    AppServices services(databasePath, PlatformServices::system());
    RavlenSourceControlApp app(services, AppUpdater::shared(),
                               std::make_shared<QtDialogPresenter>());
    AppLocale::install();
    ThemePreference::apply();
    // The window is shown before the start, so the startup states picture what the window shows
    // during or after the start.
    app.mainWindow()->resize(windowSize);
    app.mainWindow()->show();
    // Looking for git is the moment before the start has answered: it is never started.
    if (state != QStringLiteral("startup-looking-for-git"))
        QCoro::waitFor(services.start());
    // The composer and commit-detail states build their own widgets and return here, before any
    // main-window setup.
    if (isComposerState(state))
        return renderComposer(state, services, fixtures, file);
    if (isCommitDetailState(state))
        return renderCommitDetail(state, services, fixtures, file);
    // A server that takes the connection and never answers keeps a clone running.
    QTcpServer silent;
    // The sidebar and dashboard states list repositories of their own (or none).
    const bool listed = state == QStringLiteral("sidebar")
        || (state.startsWith(QStringLiteral("dashboard-"))
            && state != QStringLiteral("dashboard-empty"));
    // The remaining states come here: "main-window", the repository states, clone, scan and
    // settings. They list the general fixture repositories and start from the dashboard.
    if (!state.startsWith(QStringLiteral("startup-")) && !state.startsWith(QStringLiteral("diff-"))
        && !listed && state != QStringLiteral("dashboard-empty") && !isWorkingCopyState(state)
        && !isBranchesState(state) && !isHistoryState(state)) {
        RepositoryList *list = services.repositories();
        if (!list) {
            std::fprintf(stderr, "%s: no repository list (is git installed?)\n", qPrintable(state));
            return 1;
        }
        QList<QUrl> folders;
        // Example: with three repositories made, "scan-found" and "scan-found-unticked" add one,
        // "scan-found-one" adds two, and "scan-found-none" adds all three.
        const QStringList made = fixtures.makeRepositories();
        for (const QString &folder : made)
            folders.append(QUrl::fromLocalFile(folder));
        // The scan finds every repository: one of them already in the list, all but one, or all.
        if (state == QStringLiteral("scan-found") || state == QStringLiteral("scan-found-unticked"))
            folders = { folders.first() };
        else if (state == QStringLiteral("scan-found-one"))
            folders.removeLast();
        QCoro::waitFor(addRepositories(list, folders));
        // The list shows the new rows once the database's change reaches it.
        if (!waitUntil([&] { return list->models().size() == folders.size(); })) {
            std::fprintf(stderr, "%s: the repositories could not be listed\n", qPrintable(state));
            return 1;
        }
        list->setSelection(RepositoryList::Selection::dashboard());
        // The remotes are changed after listing, because useAccountRemotes takes the folders from
        // the listed models.
        if (state == QStringLiteral("settings-accounts"))
            useAccountRemotes(*list);
        if (isRepositoryState(state)) {
            RepositoryModel *model = list->models().first();
            list->setSelection(RepositoryList::Selection::repository(model->id()));
            // The refresh is awaited before prepareRepository, so the model has read the
            // repository before a fetch or sign-in request is placed on it.
            QCoro::waitFor(model->refresh());
            prepareRepository(state, *model);
        } else if (state == QStringLiteral("clone-in-progress")) {
            // A fixed port is tried first, and any free port if that one is taken. The address
            // given to the clone uses serverPort(), so either way it points at this server.
            silent.listen(QHostAddress::LocalHost, 8471) || silent.listen(QHostAddress::LocalHost);
            list->setCloneSheetPresented(true);
            auto *sheet = qobject_cast<CloneSheet *>(app.content()->mainWindow()->cloneSheet());
            sheet->urlField()->setText(QStringLiteral("http://127.0.0.1:%1/mai-anh/pho-tracker.git")
                                           .arg(silent.serverPort()));
            sheet->nameField()->setText(QStringLiteral("pho-tracker-copy"));
            sheet->cloneButton()->click();
        } else if (state.startsWith(QStringLiteral("scan-found"))) {
            list->setScanSheetPresented(true);
            auto *sheet = qobject_cast<ScanFolderSheet *>(app.content()->mainWindow()->scanSheet());
            // The scan looks in the Projects folder of the temporary home. The loop waits for it
            // with no time limit.
            sheet->setFolder(home.path() + QStringLiteral("/Projects"));
            while (sheet->isScanning())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The user has left the last repository found out.
            if (state == QStringLiteral("scan-found-unticked")) {
                QListWidget *rows = sheet->resultList();
                // The last row of the results is unticked.
                rows->item(rows->count() - 1)->setCheckState(Qt::Unchecked);
            }
        }
    }
    // Listing fails when there is no repository list or when any step of listRepositoryStates
    // fails.
    if (listed
        && (!services.repositories() || !listRepositoryStates(services.repositories(), fixtures))) {
        std::fprintf(stderr, "%s: the repositories could not be listed\n", qPrintable(state));
        return 1;
    }
    // The working-copy, branches and history setups each report their own failure, then fall
    // through to the common settling and grab below.
    if (isWorkingCopyState(state)) {
        RepositoryList *list = services.repositories();
        if (!list || !showWorkingCopy(state, *list, fixtures)) {
            std::fprintf(stderr, "%s: no repository model\n", qPrintable(state));
            return 1;
        }
    }
    if (isBranchesState(state)) {
        RepositoryList *list = services.repositories();
        if (!list || !showBranches(state, *list, fixtures)) {
            std::fprintf(stderr, "%s: the repository did not show\n", qPrintable(state));
            return 1;
        }
    }
    if (isHistoryState(state)) {
        RepositoryList *list = services.repositories();
        MainWindowView *window = app.content() ? app.content()->mainWindow() : nullptr;
        if (!list || !showHistory(state, *list, fixtures, window)) {
            std::fprintf(stderr, "%s: the history did not load\n", qPrintable(state));
            return 1;
        }
    }
    // Settings states return a picture of the Settings view rather than the main window.
    if (state.startsWith(QStringLiteral("settings")))
        return renderSettings(state, app, file);
    // The main window's size is set again just before the settle and grab.
    app.mainWindow()->resize(windowSize);
    QWidget *shown = app.mainWindow();
    std::unique_ptr<DiffView> diffPane;
    // Diff states draw the separate diff pane. `shown` switches to it, and the pane is kept alive
    // in `diffPane`.
    if (state.startsWith(QStringLiteral("diff-"))) {
        RepositoryList *list = services.repositories();
        diffPane = list ? showDiffPane(state, *list, fixtures) : nullptr;
        if (!diffPane) {
            std::fprintf(stderr, "%s: no repository model\n", qPrintable(state));
            return 1;
        }
        shown = diffPane.get();
    }
    // One pass of the event loop lets the window lay out its columns before their sizes are read.
    QCoreApplication::processEvents();
    MainWindowView *main = app.content() ? app.content()->mainWindow() : nullptr;
    // The narrowest detail column: the log column takes the rest of the window.
    if (main && state == QStringLiteral("dashboard-680")) {
        const QList<int> sizes = main->columns()->sizes();
        const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
        main->columns()->setSizes({ 240, 680, total - 240 - 680 });
    } else if (main && state == QStringLiteral("dashboard-1200")) {
        const QList<int> sizes = main->columns()->sizes();
        const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
        main->columns()->setSizes({ total - 1200, 1200, 0 });
    }
    QCoreApplication::processEvents();
    // Activating the window refreshes every repository: the picture waits until those ended,
    // twice, as the events that settle the layout may deliver the activation.
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::processEvents();
        // Waits for all repositories to finish refreshing. A wait that times out is ignored, and
        // the picture is still taken.
        if (const RepositoryList *list = services.repositories()) {
            waitUntil([list] {
                const QList<RepositoryModel *> &models = list->models();
                return std::none_of(
                    models.cbegin(), models.cend(),
                    [](const RepositoryModel *model) { return model->isRefreshing(); });
            });
        }
    }
    // The abort question opens only after the window has settled, so withSheets finds it visible.
    if (isAbortQuestionState(state) && !askToAbort(*app.mainWindow())) {
        std::fprintf(stderr, "%s: the question did not open\n", qPrintable(state));
        return 1;
    }
    // The choices are tried in order: the diff pane, sheets over the window, the sidebar column
    // alone, and otherwise the whole main window.
    const QImage image = diffPane                    ? shown->grab().toImage()
        : isSheetState(state)                        ? withSheets(*app.mainWindow())
        : main && state == QStringLiteral("sidebar") ? main->sidebarColumn()->grab().toImage()
                                                     : app.mainWindow()->grab().toImage();
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments exclude the program's own name.
    const QStringList arguments = [argc, argv] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    // Render mode needs exactly "--render" followed by state, theme, language and file. Any other
    // count falls through to batch mode.
    if (arguments.size() == 5 && arguments.first() == QStringLiteral("--render"))
        return render(arguments.at(1), { arguments.at(2), arguments.at(3) }, arguments.at(4));
    // Exit status 2 marks a usage error, apart from render failures, which give 1.
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: rsc-screenshots <folder> [state…]\n");
        return 2;
    }

    // The folder is made absolute so each child process receives a full path.
    const QString folder = QDir(arguments.first()).absolutePath();
    QDir().mkpath(folder);
    const QStringList wanted = arguments.mid(1);
    // Every name given starts as unknown and is removed when a state matches it. Names left over
    // are reported as errors.
    QStringList unknown = wanted;
    int failures = 0;
    // With no names given, every state in the table is rendered.
    for (const State &state : states()) {
        unknown.removeAll(state.name);
        if (!wanted.isEmpty() && !wanted.contains(state.name))
            continue;
        for (const Variant &variant : state.variants) {
            const QString file = folder + u'/' + fileName(state.name, variant);
            // Each picture runs this same executable in a child process, so it gets a fresh
            // environment and its own QApplication. A nonzero status, including a crash or failure
            // to start, counts as failed.
            const int status = QProcess::execute(
                QString::fromLocal8Bit(argv[0]),
                { QStringLiteral("--render"), state.name, variant.theme, variant.language, file });
            std::printf("%s %s\n", status == 0 ? "wrote" : "FAILED", qPrintable(file));
            failures += status != 0;
        }
    }
    for (const QString &name : std::as_const(unknown)) {
        std::fprintf(stderr, "no state named %s\n", qPrintable(name));
        ++failures;
    }
    // Any failed picture or unknown name makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
