#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"
#include "Support/App/ModelFixture.h"
#include "Support/App/WatchStart.h"
#include "Support/UiTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace rsc;

namespace {

constexpr int writeDeadlineMs = 60000;

} // namespace

// The strip over a merge, rebase, cherry-pick, revert or bisect: its texts per state, and the
// abort it runs after a confirmation on a real merge conflict.
class InProgressBannerTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void abortsARealMerge();
};

void InProgressBannerTests::texts_data()
{
    QTest::addColumn<RepositoryState>("state");
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("confirmation");

    const QString finish = QStringLiteral("Commit to finish it, or abort to go back.");
    QTest::newRow("merge") << RepositoryState::merging << 0 << "A merge is in progress" << finish
                           << "Abort the merge?";
    QTest::newRow("rebase, conflicts")
        << RepositoryState::rebasing << 3 << "A rebase is in progress"
        << "Conflicted files: 3. Resolve them in an editor, then mark them as resolved."
        << "Abort the rebase?";
    QTest::newRow("rebase") << RepositoryState::rebasing << 0 << "A rebase is in progress"
                            << QString() << "Abort the rebase?";
    QTest::newRow("cherry-pick") << RepositoryState::cherryPicking << 0
                                 << "A cherry-pick is in progress" << finish
                                 << "Abort the cherry-pick?";
    QTest::newRow("revert") << RepositoryState::reverting << 0 << "A revert is in progress"
                            << finish << "Abort the revert?";
    QTest::newRow("bisect") << RepositoryState::bisecting << 0 << "A bisect is in progress"
                            << QString() << "End the bisect?";
    QTest::newRow("normal") << RepositoryState::normal << 0 << QString() << QString() << QString();
}

void InProgressBannerTests::texts()
{
    QFETCH(RepositoryState, state);
    QFETCH(int, conflicts);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, confirmation);

    QCOMPARE(InProgressBanner::title(state), title);
    QCOMPARE(InProgressBanner::detail(state, conflicts), detail);
    QCOMPARE(InProgressBanner::confirmationTitle(state), confirmation);
}

void InProgressBannerTests::abortsARealMerge()
{
    test::ModelFixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho\n" } }, QStringLiteral("Start"));
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho ga\n" } }, QStringLiteral("Side"));
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho bo\n" } }, QStringLiteral("Main"));
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
    fixture.makeModel();
    fixture.refresh();

    RepositoryView view;
    view.setInProgressBannerFactory(
        [](RepositoryModel &model, const RepositoryStatus &status, QWidget *parent) -> QWidget * {
            return new InProgressBanner(model, status, parent);
        });
    view.setModel(fixture.model.get());
    view.resize(900, 600);
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(test::watchStartEnded(*fixture.model), writeDeadlineMs);
    auto *banner = qobject_cast<InProgressBanner *>(view.inProgressBanner());
    QVERIFY(banner);
    QCOMPARE(banner->titleLabel()->text(), QStringLiteral("A merge is in progress"));
    QCOMPARE(banner->detailLabel()->text(),
             QStringLiteral(
                 "Conflicted files: 1. Resolve them in an editor, then mark them as resolved."));
    // Sourcetree has no build here, so its button never shows.
    QVERIFY(!banner->openInSourcetreeButton());

    // Dismissing the confirmation runs nothing.
    const int runs = fixture.runs();
    const qsizetype logged = fixture.log.entries().size();
    fixture.platform.dialogs->queueConfirmation(false);
    banner->abortButton()->click();
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    QCOMPARE(fixture.platform.dialogs->confirmations().first().message,
             QStringLiteral("Abort the merge?"));
    QCOMPARE(fixture.runs(), runs);
    QCOMPARE(fixture.log.entries().size(), logged);

    fixture.platform.dialogs->queueConfirmation(true);
    banner->abortButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.model->status()->state, RepositoryState::normal,
                              writeDeadlineMs);
    QVERIFY(!view.inProgressBanner());
    QCOMPARE(fixture.log.entries().value(0).command, QStringLiteral("git merge --abort"));
    QCOMPARE(repo.readFile(QStringLiteral("menu.txt")), QByteArray("pho bo\n"));
}

RSC_UI_TEST_MAIN(InProgressBannerTests)

#include "InProgressBannerTests.moc"
