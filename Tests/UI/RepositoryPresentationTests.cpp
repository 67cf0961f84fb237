/*
 * Checks the mostly static functions behind the sidebar rows and dashboard cards: branch and sync
 * labels, change-count capsules, the row model, the state badge, avatar pictures, menu placement,
 * column layout and relative dates. Most tests are QTest tables whose rows feed values into one
 * function and compare its result with an expected value. The four Q_DECLARE_METATYPE lines let
 * those value types sit in data columns. The avatar tests write real PNG files into a temporary
 * folder, decode what RepositoryAvatar::png returns, and probe pixel alpha to find where the
 * picture was drawn. One test makes a FIFO with POSIX calls.
 */
#include "RavlenSourceControlApp/UI/Dashboard/DashboardView.h"
#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"
#include "RavlenSourceControlApp/UI/Shared/ChangeCounts.h"
#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"
#include "RavlenSourceControlApp/UI/Shared/StateBadge.h"
#include "RavlenSourceControlApp/UI/Shared/SyncCounts.h"
#include "RavlenSourceControlApp/UI/Sidebar/AddMenuButton.h"
#include "RavlenSourceControlApp/UI/Sidebar/RowPresentation.h"
#include "Support/UiTestMain.h"

#include <QBuffer>
#include <QFuture>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rsc;

Q_DECLARE_METATYPE(rsc::BranchHead)
Q_DECLARE_METATYPE(rsc::RepositoryStatus)
Q_DECLARE_METATYPE(rsc::RowPresentation)
Q_DECLARE_METATYPE(rsc::RelativeDate::Choice)

namespace {

using Tone = LabelPiece::Tone;

StatusEntry entry(FileChange index, FileChange workTree, bool conflict = false)
{
    // A counter shared by all calls gives each entry a distinct path, f1, f2 and so on, even
    // across rows.
    static int made = 0;
    return { QStringLiteral("f%1").arg(++made), std::nullopt, index, workTree, conflict };
}

// A status of `conflicted`, `staged`, `changed` (work tree only) and `untracked` entries.
RepositoryStatus status(int conflicted, int staged, int changed, int untracked)
{
    RepositoryStatus status;
    // The head has a branch name and no upstream, so a row built from it shows the not-published
    // sync piece.
    status.head = { QStringLiteral("3f2a9c1d5e"), QStringLiteral("main"), std::nullopt, 0, 0 };
    for (int i = 0; i < conflicted; ++i)
        status.entries.append(entry(FileChange::unmodified, FileChange::unmodified, true));
    for (int i = 0; i < staged; ++i)
        status.entries.append(entry(FileChange::modified, FileChange::unmodified));
    for (int i = 0; i < changed; ++i)
        status.entries.append(entry(FileChange::unmodified, FileChange::modified));
    for (int i = 0; i < untracked; ++i)
        status.entries.append(entry(FileChange::untracked, FileChange::untracked));
    return status;
}

LabelPiece capsule(const QString &text, Tone tone)
{
    // A capsule piece has an empty second text and true in the fourth field, as the change-count
    // capsules below expect.
    return { text, QString(), tone, true };
}

QString writeImage(const QTemporaryDir &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // RGB32 has no alpha, so every source pixel is opaque and any clear pixel in an avatar lies
    // outside the drawn picture.
    image.fill(QColor(200, 40, 40));
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

// The words, colours and geometry the sidebar and dashboard show, as pure functions of values.
class RepositoryPresentationTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void branchLabel_data();
    void branchLabel();
    void syncCounts_data();
    void syncCounts();
    void changeCounts_data();
    void changeCounts();
    void stateBadgeTakesNoSpaceWhenNormal();
    void row_data();
    void row();
    void picture_data();
    void picture();
    void pictureOfUnreadableFileIsNone();
    void hugePictureIsReadAtItsDrawnSize();
    void onlyARegularFileIsRead();
    void initialsOnGreyWithoutPicture();
    void menuX_data();
    void menuX();
    void columns_data();
    void columns();
    void relativeUnit_data();
    void relativeUnit();
    void relativeWords();
};

void RepositoryPresentationTests::branchLabel_data()
{
    QTest::addColumn<BranchHead>("head");
    QTest::addColumn<QString>("text");
    QTest::newRow("branch with commits: its name as it is")
        << BranchHead { QStringLiteral("abc"), QStringLiteral("main"), {}, 0, 0 } << "main";
    QTest::newRow("unborn") << BranchHead { {}, QStringLiteral("main"), {}, 0, 0 }
                            << "main (no commits yet)";
    // A detached head shows the first seven characters of the id.
    QTest::newRow("detached") << BranchHead { QStringLiteral("3f2a9c1d5e"), {}, {}, 0, 0 }
                              << "Detached HEAD at 3f2a9c1";
    QTest::newRow("detached, short id")
        << BranchHead { QStringLiteral("3f2a"), {}, {}, 0, 0 } << "Detached HEAD at 3f2a";
    // An empty head counts as detached, with nothing after the prefix.
    QTest::newRow("no headers at all") << BranchHead {} << "Detached HEAD at ";
}

void RepositoryPresentationTests::branchLabel()
{
    QFETCH(BranchHead, head);
    QFETCH(QString, text);
    QCOMPARE(BranchLabel::text(head), text);
}

void RepositoryPresentationTests::syncCounts_data()
{
    QTest::addColumn<BranchHead>("head");
    QTest::addColumn<QList<LabelPiece>>("pieces");
    const QString oid = QStringLiteral("abc");
    const QString main = QStringLiteral("main");
    const QString upstream = QStringLiteral("origin/main");
    QTest::newRow("2 ahead") << BranchHead { oid, main, upstream, 2, 0 }
                             << QList<LabelPiece> { { "↑2", "Commits to push" } };
    QTest::newRow("1 ahead, 3 behind")
        << BranchHead { oid, main, upstream, 1, 3 }
        << QList<LabelPiece> { { "↑1", "Commits to push" }, { "↓3", "Commits to pull" } };
    // Neither ahead nor behind gives no pieces at all, rather than zero counts.
    QTest::newRow("level: an empty row")
        << BranchHead { oid, main, upstream, 0, 0 } << QList<LabelPiece> {};
    QTest::newRow("no upstream") << BranchHead { oid, main, {}, 0, 0 }
                                 << QList<LabelPiece> { { "not published", QString(),
                                                          Tone::secondary, false, true } };
    // Unborn and detached heads get no sync pieces, not even the not-published one.
    QTest::newRow("unborn: nothing") << BranchHead { {}, main, {}, 0, 0 } << QList<LabelPiece> {};
    QTest::newRow("detached: nothing") << BranchHead { oid, {}, {}, 0, 0 } << QList<LabelPiece> {};
}

void RepositoryPresentationTests::syncCounts()
{
    QFETCH(BranchHead, head);
    QFETCH(QList<LabelPiece>, pieces);
    QCOMPARE(SyncCounts::pieces(head), pieces);
}

void RepositoryPresentationTests::changeCounts_data()
{
    QTest::addColumn<RepositoryStatus>("status");
    QTest::addColumn<QList<LabelPiece>>("pieces");
    // When nothing changed, Clean is the only piece, and it is not a capsule.
    QTest::newRow("clean") << status(
        0, 0, 0, 0) << QList<LabelPiece> { { "Clean", QString(), Tone::secondary, false, true } };
    QTest::newRow("1/2/3/1: four capsules in order")
        << status(1, 2, 3, 1)
        << QList<LabelPiece> { capsule("1 conflicted", Tone::red), capsule("2 staged", Tone::green),
                               capsule("3 changed", Tone::orange), capsule("1 new", Tone::blue) };
    RepositoryStatus both = status(0, 0, 0, 0);
    // One file modified in both the index and the work tree is counted as staged and also as
    // changed.
    both.entries.append(entry(FileChange::modified, FileChange::modified));
    QTest::newRow("staged and changed again counts in both")
        << both
        << QList<LabelPiece> { capsule("1 staged", Tone::green),
                               capsule("1 changed", Tone::orange) };
}

void RepositoryPresentationTests::changeCounts()
{
    QFETCH(RepositoryStatus, status);
    QFETCH(QList<LabelPiece>, pieces);
    QCOMPARE(ChangeCounts::pieces(status), pieces);
}

void RepositoryPresentationTests::stateBadgeTakesNoSpaceWhenNormal()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *badge = new StateBadge;
    layout->addWidget(badge);
    host.show();
    // Hidden for the normal state, so the layout gives it no room; shown for another state, here
    // rebasing.
    QVERIFY(!badge->isVisible());
    badge->setState(RepositoryState::rebasing);
    QVERIFY(badge->isVisible());
    QCOMPARE(StateBadge::text(RepositoryState::cherryPicking), QStringLiteral("Cherry-picking"));
    badge->setState(RepositoryState::normal);
    QVERIFY(!badge->isVisible());
}

void RepositoryPresentationTests::row_data()
{
    QTest::addColumn<std::optional<RepositoryStatus>>("status");
    QTest::addColumn<bool>("refreshFailed");
    QTest::addColumn<bool>("operationFailed");
    QTest::addColumn<bool>("running");
    QTest::addColumn<RowPresentation>("row");

    using Line = RowPresentation::BranchLine;
    using Indicator = RowPresentation::Indicator;
    const QString name = QStringLiteral("web");
    // Builds the expected row. Only a label line carries the not-published sync piece, matching
    // the head that status() builds with no upstream.
    const auto make = [&](Line line, const QString &branch, Indicator indicator,
                          std::optional<RowPresentation::Badge> badge) {
        return RowPresentation { name,
                                 line,
                                 branch,
                                 indicator,
                                 line == Line::label
                                     ? QList<LabelPiece> { { "not published", QString(),
                                                             Tone::secondary, false, true } }
                                     : QList<LabelPiece> {},
                                 badge };
    };
    // No status yet and no failure give a placeholder line with no branch.
    QTest::newRow("first read not finished: placeholder")
        << std::optional<RepositoryStatus>() << false << false << false
        << make(Line::placeholder, {}, Indicator::none, {});
    QTest::newRow("clean: sync counts, no badge")
        << std::optional(status(0, 0, 0, 0)) << false << false << false
        << make(Line::label, "main", Indicator::none, {});
    // Counts above 999 show 999+, while the second text keeps the exact number.
    QTest::newRow("1000 entries: 999+")
        << std::optional(status(0, 0, 1000, 0)) << false << false << false
        << make(Line::label, "main", Indicator::none,
                RowPresentation::Badge { "999+", Tone::orange, "1000 changed" });
    QTest::newRow("999 entries: 999")
        << std::optional(status(0, 999, 0, 0)) << false << false << false
        << make(Line::label, "main", Indicator::none,
                RowPresentation::Badge { "999", Tone::green, "999 staged" });
    // Untracked files alone take orange, the same as work-tree changes.
    QTest::newRow("2 untracked: orange, 2 new")
        << std::optional(status(0, 0, 0, 2)) << false << false << false
        << make(Line::label, "main", Indicator::none,
                RowPresentation::Badge { "2", Tone::orange, "2 new" });
    // Any conflict turns the badge red, and the number is the sum of all kinds: 1 + 2 = 3.
    QTest::newRow("1 conflicted, 2 staged: red")
        << std::optional(status(1, 2, 0, 0)) << false << false << false
        << make(Line::label, "main", Indicator::none,
                RowPresentation::Badge { "3", Tone::red, "1 conflicted, 2 staged" });
    QTest::newRow("staged only: green")
        << std::optional(status(0, 3, 0, 0)) << false << false << false
        << make(Line::label, "main", Indicator::none,
                RowPresentation::Badge { "3", Tone::green, "3 staged" });
    // A failed refresh with no status drops the branch line entirely and shows the warning.
    QTest::newRow("missing folder: name and warning only")
        << std::optional<RepositoryStatus>() << true << false << false
        << make(Line::none, {}, Indicator::warning, {});
    QTest::newRow("failed operation with a status: warning")
        << std::optional(status(0, 0, 0, 0)) << false << true << false
        << make(Line::label, "main", Indicator::warning, {});
    // While an operation is running, the spinner is shown even though one has failed.
    QTest::newRow("spinner beats warning")
        << std::optional(status(0, 0, 0, 0)) << false << true << true
        << make(Line::label, "main", Indicator::spinner, {});
}

void RepositoryPresentationTests::row()
{
    QFETCH(std::optional<RepositoryStatus>, status);
    QFETCH(bool, refreshFailed);
    QFETCH(bool, operationFailed);
    QFETCH(bool, running);
    QFETCH(RowPresentation, row);
    QCOMPARE(RowPresentation::make(QStringLiteral("web"), status, refreshFailed, operationFailed,
                                   running),
             row);
}

void RepositoryPresentationTests::picture_data()
{
    QTest::addColumn<QSize>("size");
    // The drawn rectangle, checked by where the opaque pixels lie.
    QTest::addColumn<QRect>("opaque");
    // The output is always 256×256. A picture whose width-to-height ratio lies from 0.8 to 1.25 is
    // scaled to cover the square and cropped; outside that range it is scaled to fit, leaving
    // clear bands.
    QTest::newRow("1000×900 covers, both sides cut") << QSize(1000, 900) << QRect(0, 0, 256, 256);
    // Ratio 2 gives 256 wide by 128 high, centred, so (256 - 128) / 2 = 64 rows are clear above.
    QTest::newRow("1000×500 fits, clear bands above and below")
        << QSize(1000, 500) << QRect(0, 64, 256, 128);
    QTest::newRow("r = 0.8 covers") << QSize(800, 1000) << QRect(0, 0, 256, 256);
    QTest::newRow("r = 1.25 covers") << QSize(1250, 1000) << QRect(0, 0, 256, 256);
    // Ratio 1.26 is just past the limit: 256 / 1.26 ≈ 203.2, drawn 204 high starting at row 26.
    QTest::newRow("r = 1.26 fits") << QSize(1260, 1000) << QRect(0, 26, 256, 204);
    QTest::newRow("10×10 is enlarged") << QSize(10, 10) << QRect(0, 0, 256, 256);
}

void RepositoryPresentationTests::picture()
{
    QFETCH(QSize, size);
    QFETCH(QRect, opaque);
    QTemporaryDir folder;
    const std::optional<QByteArray> png
        = RepositoryAvatar::png(writeImage(folder, QStringLiteral("p.png"), size));
    QVERIFY(png);
    // QBuffer takes a non-const pointer; the array is only read through it.
    QBuffer buffer(const_cast<QByteArray *>(&*png));
    QImageReader reader(&buffer, "PNG");
    // The size comes from the PNG header, before any pixels are decoded.
    QCOMPARE(reader.size(), QSize(256, 256));
    const QImage image = reader.read();
    QVERIFY(image.hasAlphaChannel());
    // Inside the drawn rectangle (a pixel in from its edges) opaque; outside it clear.
    const QRect inside = opaque.adjusted(1, 1, -2, -2);
    for (const QPoint &point : { inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                                 inside.bottomRight(), inside.center() })
        QCOMPARE(image.pixelColor(point).alpha(), 255);
    if (opaque.top() > 0) {
        // The pixels two rows outside the top and bottom edges must be clear; QRect counts
        // bottom() inclusively.
        QCOMPARE(image.pixelColor(128, opaque.top() - 2).alpha(), 0);
        QCOMPARE(image.pixelColor(128, opaque.bottom() + 2).alpha(), 0);
    }
}

void RepositoryPresentationTests::pictureOfUnreadableFileIsNone()
{
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some words\n");
    text.close();
    // Text under a .png name and a path with no file both give no picture.
    QVERIFY(!RepositoryAvatar::png(text.fileName()));
    QVERIFY(!RepositoryAvatar::png(folder.filePath(QStringLiteral("missing.png"))));
}

void RepositoryPresentationTests::onlyARegularFileIsRead()
{
    QTemporaryDir folder;
    const QString picture = writeImage(folder, QStringLiteral("real.png"), QSize(10, 10));
    const QString link = folder.filePath(QStringLiteral("link.png"));
    QVERIFY(QFile::link(picture, link));
    // A symbolic link to a picture is followed and read, while a folder is refused.
    QVERIFY(RepositoryAvatar::png(link));
    QVERIFY(!RepositoryAvatar::png(folder.path()));

    // A FIFO without a writer: opening it for reading would wait for one.
    const QString fifo = folder.filePath(QStringLiteral("fifo.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The read runs on another thread, so a blocking open cannot hang the test thread itself.
    QFuture<bool> reading
        = QtConcurrent::run([fifo] { return RepositoryAvatar::png(fifo).has_value(); });
    // Waits up to 60 seconds for the call to return on its own.
    if (!QTest::qWaitFor([&reading] { return reading.isFinished(); }, 60000)) {
        // Lets the blocked read go, so that the test ends.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        reading.waitForFinished();
        ::close(writer);
        QFAIL("The FIFO was opened for reading");
    }
    // Having returned, the call must have refused the FIFO.
    QVERIFY(!reading.result());
}

void RepositoryPresentationTests::hugePictureIsReadAtItsDrawnSize()
{
    // 12000 × 9000 pixels read whole pass Qt's 128 MB decoding limit; read at the drawn size
    // (256 × 192, as it fits: its ratio is outside 0.8 to 1.25) they do not.
    QTemporaryDir folder;
    const QString path = writeImage(folder, QStringLiteral("huge.png"), QSize(12000, 9000));
    QVERIFY(QImageReader(path).read().isNull());
    const std::optional<QByteArray> png = RepositoryAvatar::png(path);
    QVERIFY(png);
    const QImage image = QImage::fromData(*png, "PNG");
    // The drawn band is 256 × 192, starting 32 rows down, so (128, 128) lies in it and (128, 10)
    // lies in the clear band above.
    QCOMPARE(image.size(), QSize(256, 256));
    QCOMPARE(image.pixelColor(128, 128).alpha(), 255);
    QCOMPARE(image.pixelColor(128, 10).alpha(), 0);
}

void RepositoryPresentationTests::initialsOnGreyWithoutPicture()
{
    QImage canvas(64, 64, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // Neither a picture nor a name is given.
        RepositoryAvatar::paint(painter, QRectF(0, 0, 64, 64), std::nullopt, QString());
    }
    // A grey disc, clipped to the circle, lighter at the top than at the bottom.
    QCOMPARE(canvas.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(canvas.pixelColor(32, 32).alpha(), 255);
    QVERIFY(canvas.pixelColor(32, 4).lightness() > canvas.pixelColor(32, 60).lightness());
}

void RepositoryPresentationTests::menuX_data()
{
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("x");
    const QRect screen(0, 0, 1920, 1080);
    // The returned x is an offset from the button: 5 + 15 = 20 from the screen's left edge.
    QTest::newRow("5 from the edge: 20 inside") << QRect(5, 900, 60, 24) << screen << 15;
    QTest::newRow("far from the edge: under the button") << QRect(300, 900, 60, 24) << screen << 0;
    // Measured from the second screen's own left edge at 1920: 1930 + 10 = 1940, which is 20
    // inside.
    QTest::newRow("second screen, near its edge")
        << QRect(1930, 900, 60, 24) << QRect(1920, 0, 1280, 1024) << 10;
    QTest::newRow("second screen, far from its edge")
        << QRect(2200, 900, 60, 24) << QRect(1920, 0, 1280, 1024) << 0;
}

void RepositoryPresentationTests::menuX()
{
    QFETCH(QRect, button);
    QFETCH(QRect, screen);
    QFETCH(int, x);
    QCOMPARE(AddMenuButton::menuX(button, screen), x);
}

void RepositoryPresentationTests::columns_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("columnWidth");
    // Columns are at least 300 wide with 16 between them: 2 × 312 + 16 = 640.
    QTest::newRow("680 window: two columns of 312") << 640.0 << 2 << 312.0;
    // Three columns need 3 × 300 + 2 × 16 = 932, so 931 still gives two: (931 - 16) / 2 = 457.5.
    QTest::newRow("three need 932") << 931.0 << 2 << 457.5;
    QTest::newRow("932: three") << 932.0 << 3 << 300.0;
    QTest::newRow("narrower than one: still one") << 200.0 << 1 << 200.0;
    // Two columns at 600 would each be (600 - 16) / 2 = 292, below 300, so one column is used, and
    // it stops at 520.
    QTest::newRow("wide single column is at most 520") << 600.0 << 1 << 520.0;
    // (1160 - 2 × 16) / 3 = 376.
    QTest::newRow("1160: three of 376") << 1160.0 << 3 << 376.0;
}

void RepositoryPresentationTests::columns()
{
    QFETCH(qreal, width);
    QFETCH(int, count);
    QFETCH(qreal, columnWidth);
    QCOMPARE(DashboardView::columns(width), (DashboardView::Columns { count, columnWidth }));
}

void RepositoryPresentationTests::relativeUnit_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<RelativeDate::Choice>("choice");
    using Unit = RelativeDate::Unit;
    // A fixed now is passed to choose(), so the rows do not depend on the clock.
    const QDateTime now(QDate(2026, 12, 12), QTime(15, 0), Qt::UTC);
    // Past dates give negative counts and future ones positive counts.
    QTest::newRow("30 s ago") << now.addSecs(-30) << RelativeDate::Choice { -30, Unit::second };
    QTest::newRow("5 min ago") << now.addSecs(-300) << RelativeDate::Choice { -5, Unit::minute };
    // Whole units are counted: 3 hours and 5 seconds is 3 hours.
    QTest::newRow("3 h ago") << now.addSecs(-3 * 3600 - 5)
                             << RelativeDate::Choice { -3, Unit::hour };
    // Twenty-five hours back still reads as one day.
    QTest::newRow("yesterday") << now.addDays(-1).addSecs(-3600)
                               << RelativeDate::Choice { -1, Unit::day };
    QTest::newRow("6 days") << now.addDays(-6) << RelativeDate::Choice { -6, Unit::day };
    // Fifteen days is two whole weeks.
    QTest::newRow("2 weeks") << now.addDays(-15) << RelativeDate::Choice { -2, Unit::week };
    QTest::newRow("3 months") << now.addMonths(-3) << RelativeDate::Choice { -3, Unit::month };
    QTest::newRow("2 years") << now.addYears(-2) << RelativeDate::Choice { -2, Unit::year };
    QTest::newRow("in an hour") << now.addSecs(3600) << RelativeDate::Choice { 1, Unit::hour };
}

void RepositoryPresentationTests::relativeUnit()
{
    QFETCH(QDateTime, date);
    QFETCH(RelativeDate::Choice, choice);
    const QDateTime now(QDate(2026, 12, 12), QTime(15, 0), Qt::UTC);
    QCOMPARE(RelativeDate::choose(date, now), choice);
}

void RepositoryPresentationTests::relativeWords()
{
    using Unit = RelativeDate::Unit;
    // A one-day-back choice gets its own word rather than a count, in each language.
    QCOMPARE(RelativeDate::format({ -1, Unit::day }, AppLocale::en), QStringLiteral("yesterday"));
    QCOMPARE(RelativeDate::format({ -3, Unit::hour }, AppLocale::en),
             QStringLiteral("3 hours ago"));
    QCOMPARE(RelativeDate::format({ -1, Unit::day }, AppLocale::vi), QStringLiteral("Hôm qua"));
}

RSC_UI_TEST_MAIN(RepositoryPresentationTests)

#include "RepositoryPresentationTests.moc"
