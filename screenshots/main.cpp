// rsc-screenshots <folder> [state…]: renders every variant of the named states (all states when
// none is named) into <folder>/<state>[-dark][-vi].png, each in a child process of its own.
// rsc-screenshots --render <state> <light|dark> <en|vi> <file>: draws one picture.

#include "RavlenSourceControlApp/App/AppServices.h"
#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "ScreenshotFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace rsc;

namespace {

constexpr QSize windowSize(1440, 900);

struct Variant
{
    QString theme;
    QString language;
};

struct State
{
    QString name;
    QList<Variant> variants;
};

const QList<State> &states()
{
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
        { QStringLiteral("diff-word-highlights"),
          { light, { QStringLiteral("dark"), QStringLiteral("en") } } },
        { QStringLiteral("diff-picked-lines"), { light } },
        { QStringLiteral("diff-too-large"), { light } },
    };
    return all;
}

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
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString path = home + u'/' + QString::fromLatin1(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, path.toUtf8());
    }
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_DIRS");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}

QCoro::Task<> addRepositories(RepositoryList *list, QList<QUrl> folders)
{
    QCoro::Task<> adding = list->add(folders, true);
    co_await adding;
}

// Runs the event loop until `done` holds, for at most a minute.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Picks the first two added lines of the first hunk that has two, as a user would by their
// gutters.
void pickTwoAddedLines(WorkingCopyModel &workingCopy)
{
    const auto *file = std::get_if<WorkingCopyModel::DiffContent::File>(&workingCopy.diff().value);
    if (!file || file->sections.isEmpty())
        return;
    const QList<DiffHunk> &hunks = file->sections.first().hunks;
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
// state names. The Working Copy tab that will hold it is not built yet.
std::unique_ptr<DiffView> showDiffPane(const QString &state, RepositoryList &list,
                                       const screenshots::ScreenshotFixtures &fixtures)
{
    const QString folder = fixtures.makeDiffRepository();
    QCoro::waitFor(addRepositories(&list, { QUrl::fromLocalFile(folder) }));
    // The list shows its new row, and the model its first status, once their reads arrive; a
    // model may be replaced meanwhile, so the newest one is asked each time.
    const auto ready = [&list] {
        const QList<RepositoryModel *> models = list.models();
        return models.size() == 1 && models.first()->status().has_value()
            && !models.first()->isRefreshing();
    };
    if (!waitUntil(ready))
        return nullptr;
    RepositoryModel *model = list.models().first();
    auto pane = std::make_unique<DiffView>(model->workingCopy());
    pane->resize(windowSize);
    pane->show();
    const QString path = state == QStringLiteral("diff-too-large")
        ? screenshots::ScreenshotFixtures::dataPath()
        : screenshots::ScreenshotFixtures::sourcePath();
    model->workingCopy().setSelection({ { WorkingCopyModel::Area::unstaged, path } });
    QCoro::waitFor(model->workingCopy().loadDiff());
    if (state == QStringLiteral("diff-picked-lines"))
        pickTwoAddedLines(model->workingCopy());
    return pane;
}

int render(const QString &state, const Variant &variant, const QString &file)
{
    QTemporaryDir home;
    useTemporaryHome(home.path());
    int argc = 1;
    char name[] = "rsc-screenshots";
    char *argv[] = { name, nullptr };
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QCoreApplication::setOrganizationName(QStringLiteral("Ravlen"));
    QCoreApplication::setApplicationName(QStringLiteral("ravlen-source-control"));
    Spinner::setAnimationsFrozen(true);

    QSettings settings;
    settings.setValue(QStringLiteral("languagePreference"), variant.language);
    settings.setValue(QStringLiteral("themePreference"), variant.theme);
    const screenshots::ScreenshotFixtures fixtures(home.path());
    QString databasePath = home.path() + QStringLiteral("/ravlen.sqlite");
    if (state == QStringLiteral("startup-database-error")) {
        // A file stands where the database's folder should be.
        QFile blocker(home.path() + QStringLiteral("/blocked"));
        if (!blocker.open(QIODevice::WriteOnly))
            return 1;
        databasePath = blocker.fileName() + QStringLiteral("/ravlen.sqlite");
    } else if (state == QStringLiteral("startup-git-too-old")) {
        settings.setValue(QStringLiteral("gitPath"), fixtures.makeOldGit(QStringLiteral("2.29.2")));
    } else if (state == QStringLiteral("startup-git-not-found")) {
        settings.setValue(QStringLiteral("gitPath"), QStringLiteral("/opt/git-2.45/bin/git"));
    } else if (state == QStringLiteral("main-window")) {
        settings.setValue(MainWindowView::showsLogKey, true);
    }
    settings.sync();

    AppServices services(databasePath, PlatformServices::system());
    RavlenSourceControlApp app(services, AppUpdater::shared(),
                               std::make_shared<QtDialogPresenter>());
    AppLocale::install();
    ThemePreference::apply();
    app.mainWindow()->resize(windowSize);
    app.mainWindow()->show();
    // Looking for git is the moment before the start has answered: it is never started.
    if (state != QStringLiteral("startup-looking-for-git"))
        QCoro::waitFor(services.start());
    if (state == QStringLiteral("main-window")) {
        RepositoryList *list = services.repositories();
        if (!list) {
            std::fprintf(stderr, "main-window: no repository list (is git installed?)\n");
            return 1;
        }
        QList<QUrl> folders;
        const QStringList made = fixtures.makeRepositories();
        for (const QString &folder : made)
            folders.append(QUrl::fromLocalFile(folder));
        QCoro::waitFor(addRepositories(list, folders));
        list->setSelection(RepositoryList::Selection::dashboard());
    }
    app.mainWindow()->resize(windowSize);
    QWidget *shown = app.mainWindow();
    std::unique_ptr<DiffView> diffPane;
    if (state.startsWith(QStringLiteral("diff-"))) {
        RepositoryList *list = services.repositories();
        diffPane = list ? showDiffPane(state, *list, fixtures) : nullptr;
        if (!diffPane) {
            std::fprintf(stderr, "%s: no repository model\n", qPrintable(state));
            return 1;
        }
        shown = diffPane.get();
    }
    QCoreApplication::processEvents();
    const QImage image = shown->grab().toImage();
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = [argc, argv] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (arguments.size() == 5 && arguments.first() == QStringLiteral("--render"))
        return render(arguments.at(1), { arguments.at(2), arguments.at(3) }, arguments.at(4));
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: rsc-screenshots <folder> [state…]\n");
        return 2;
    }

    const QString folder = QDir(arguments.first()).absolutePath();
    QDir().mkpath(folder);
    const QStringList wanted = arguments.mid(1);
    QStringList unknown = wanted;
    int failures = 0;
    for (const State &state : states()) {
        unknown.removeAll(state.name);
        if (!wanted.isEmpty() && !wanted.contains(state.name))
            continue;
        for (const Variant &variant : state.variants) {
            const QString file = folder + u'/' + fileName(state.name, variant);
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
    return failures == 0 ? 0 : 1;
}
