/*
 * Checks, under Qt Test, the delayed skeleton placeholders and the inline git error banner. The
 * skeleton tests ask bars() for the rectangles a placeholder paints at a given size and compare
 * them with worked fractions. They also show real widgets to check that a placeholder counts as
 * shown only after a delay, waits that delay again on every show, lets clicks through and follows
 * the ReduceMotion override. The banner tests build a GitErrorBanner from an exception_ptr and
 * read its buttons and labels back by searching its children.
 */
#include "RavlenSourceControlApp/Services/ReduceMotion.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/LineLimitedLabel.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonBlock.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/UiTestMain.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rsc;

namespace {

// Packs the text into a GitResult with 128 and an empty second field, then wraps a GitCommandError
// for the arguments {"push"} in an exception_ptr, the form GitErrorBanner and offersSignIn take a
// failure in.
std::exception_ptr commandError(const QString &stderrText)
{
    return std::make_exception_ptr(
        GitCommandError({ QStringLiteral("push") }, GitResult { 128, {}, stderrText }));
}

// The buttons of a banner in layout order, by their text or tooltip.
QStringList buttonsOf(GitErrorBanner &banner)
{
    QStringList names;
    // findChildren gives the buttons in no visual order, so a copy is sorted by x.
    const QList<QAbstractButton *> buttons = banner.findChildren<QAbstractButton *>();
    QList<QAbstractButton *> ordered = buttons;
    // Lays the banner out first, so the x positions compared are the laid-out ones.
    banner.adjustSize();
    std::sort(ordered.begin(), ordered.end(),
              [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
    for (QAbstractButton *button : ordered)
        names.append(button->text().isEmpty() ? button->toolTip() : button->text());
    return names;
}

} // namespace

// The loading placeholders and the inline error banner that screens show while they wait for
// git or after it failed.
class LoadingAndErrorViewsTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockCornersAreHalfTheHeightAtMostFour_data();
    void blockCornersAreHalfTheHeightAtMostFour();
    void rowsVaryTheirFirstLine();
    void codeLinesVaryTheirLength();
    void noRowsLeaveOnlyThePadding();
    void placeholderShowsAfterItsDelayAndLetsClicksThrough();
    void placeholderWaitsItsDelayEachTimeItIsShown();
    void lessMotionStopsTheShimmerAtOnce();
    void bannerOffersTheActionsThatFit_data();
    void bannerOffersTheActionsThatFit();
    void bannerCutsGitsOutputToFourSelectableLines();
    void outputWrapsThenStopsAtFourLines_data();
    void outputWrapsThenStopsAtFourLines();
    void bannerWrapsALongLineToItsWidth();
    void cancellationShowsItsHintAndNoOutput();
};

// The radius is half the height, capped at four: 6 gives 3, 8 reaches the cap exactly, and 16
// would give 8 but is held to 4.
void LoadingAndErrorViewsTests::blockCornersAreHalfTheHeightAtMostFour_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<qreal>("radius");
    QTest::newRow("6") << 6.0 << 3.0;
    QTest::newRow("8") << 8.0 << 4.0;
    QTest::newRow("16") << 16.0 << 4.0;
}

void LoadingAndErrorViewsTests::blockCornersAreHalfTheHeightAtMostFour()
{
    QFETCH(qreal, height);
    QFETCH(qreal, radius);
    QCOMPARE((SkeletonBlock { std::nullopt, height }.cornerRadius()), radius);
}

void LoadingAndErrorViewsTests::rowsVaryTheirFirstLine()
{
    // The pattern repeats after eight rows, so rows nine and ten expect 0.82 and 0.58 again.
    const QList<qreal> expected { 0.82, 0.58, 0.9, 0.67, 0.74, 0.5, 0.86, 0.62, 0.82, 0.58 };
    // One-line rows of 14-point icons without padding: the lines start at 22.
    SkeletonRows rows(10, 14, false, false);
    // Lines start at 22 of the 422, leaving 400 for the fractions: row zero's line is 400 × 0.82 =
    // 328 wide.
    const QList<Skeleton::Bar> bars = rows.bars(QSizeF(422, 400));
    // Each row yields two bars, its icon square at an even index and its line right after, so ten
    // rows give 20.
    QCOMPARE(bars.size(), 20);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(bars[2 * i].rect.size(), QSizeF(14, 14));
        QCOMPARE(bars[2 * i + 1].rect.width(), 400 * expected[i]);
    }
}

void LoadingAndErrorViewsTests::codeLinesVaryTheirLength()
{
    const QList<qreal> expected { 0.464, 0.592, 0.496, 0.72, 0.4, 0.656, 0.536, 0.688 };
    // 12 of padding on each side, a 36-point gutter and 12 of spacing leave 1000.
    SkeletonCode code(8, 36, nullptr);
    // 1000 + 24 + 36 + 12 = 1072 in all, so the code text gets exactly 1000 and the first line
    // expects 464.
    const QList<Skeleton::Bar> bars = code.bars(QSizeF(1000 + 24 + 36 + 12, 400));
    QCOMPARE(bars.size(), 16);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(bars[2 * i].rect.width(), 36.0);
        QVERIFY(qFuzzyCompare(bars[2 * i + 1].rect.width(), 1000 * expected[i]));
        // Lines start below the 12 of top padding and step by 18: line three's top is 12 + 3 × 18
        // = 66.
        QCOMPARE(bars[2 * i + 1].rect.top(), 12.0 + i * 18);
    }
}

void LoadingAndErrorViewsTests::noRowsLeaveOnlyThePadding()
{
    // With zero rows no bar is made, yet the hint keeps 20 of height and the policy stays
    // Expanding, so an empty placeholder still fills spare room.
    SkeletonRows rows(0, 52, true, true);
    QVERIFY(rows.bars(QSizeF(300, 300)).isEmpty());
    QCOMPARE(rows.sizeHint().height(), 20);
    QCOMPARE(rows.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

void LoadingAndErrorViewsTests::placeholderShowsAfterItsDelayAndLetsClicksThrough()
{
    QWidget window;
    QPushButton beneath(&window);
    beneath.setGeometry(0, 0, 200, 200);
    SkeletonCode code(18, 36, &window);
    code.setGeometry(0, 0, 200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The delay has not run out when the window is exposed, yet the accessible name is already
    // set; QTRY_VERIFY then polls until it ends.
    QVERIFY(!code.isShown());
    QCOMPARE(code.accessibleName(), QStringLiteral("Loading"));
    QTRY_VERIFY(code.isShown());
    // Being transparent for mouse events, the placeholder is skipped by childAt, so a click at
    // (50, 50) reaches the button under the same area.
    QVERIFY(code.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(window.childAt(50, 50), &beneath);
}

// A screen shows the same placeholder again for its next load: that load too may end before the
// delay and must not flash it.
void LoadingAndErrorViewsTests::placeholderWaitsItsDelayEachTimeItIsShown()
{
    QWidget window;
    SkeletonRows rows(4, 14, false, true, &window);
    rows.setGeometry(0, 0, 200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(rows.isShown());
    rows.hide();
    rows.show();
    // The hide and show restart the delay: isShown is false at once and turns true only after
    // waiting again.
    QVERIFY(!rows.isShown());
    QTRY_VERIFY(rows.isShown());
}

void LoadingAndErrorViewsTests::lessMotionStopsTheShimmerAtOnce()
{
    // The override is process-wide; forcing it off makes shimmer the starting state whatever the
    // system asks.
    ReduceMotion::setOverride(false);
    QWidget window;
    SkeletonCode code(6, 36, &window);
    code.setGeometry(0, 0, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(code.isShown());
    QVERIFY(code.isShimmering());
    ReduceMotion::setOverride(true);
    // Checked without waiting: the override stops the shimmer synchronously while the placeholder
    // stays shown.
    QVERIFY(!code.isShimmering());
    QVERIFY(code.isShown());
    ReduceMotion::setOverride(false);
    QVERIFY(code.isShimmering());
    // Hands control back to the system setting for the tests that run after.
    ReduceMotion::setOverride(std::nullopt);
}

void LoadingAndErrorViewsTests::bannerOffersTheActionsThatFit_data()
{
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<bool>("withActions");
    QTest::addColumn<QStringList>("buttons");
    const QString https
        = QStringLiteral("fatal: Authentication failed for 'https://example.com/team/r.git/'");
    // Only the https authentication failure adds sign-in; the ssh one and a rejected
    // non-fast-forward push get the log and dismiss actions alone.
    QTest::newRow("https sign-in failure, all actions")
        << https << true << QStringList { "Sign In…", "Show Log", "Dismiss" };
    QTest::newRow("ssh sign-in failure")
        << QStringLiteral("fatal: Authentication failed for 'ssh://git@example.com/r.git'") << true
        << QStringList { "Show Log", "Dismiss" };
    QTest::newRow("non-fast-forward")
        << QStringLiteral(" ! [rejected]        main -> main (non-fast-forward)") << true
        << QStringList { "Show Log", "Dismiss" };
    // The same https failure without callbacks shows no button, so each button needs its callback.
    QTest::newRow("no actions") << https << false << QStringList {};
}

void LoadingAndErrorViewsTests::bannerOffersTheActionsThatFit()
{
    QFETCH(QString, stderrText);
    QFETCH(bool, withActions);
    QFETCH(QStringList, buttons);
    QStringList pressed;
    GitErrorBanner::Action signIn, showLog, dismiss;
    if (withActions) {
        signIn = [&pressed] { pressed.append(QStringLiteral("signIn")); };
        showLog = [&pressed] { pressed.append(QStringLiteral("showLog")); };
        dismiss = [&pressed] { pressed.append(QStringLiteral("dismiss")); };
    }
    GitErrorBanner banner(commandError(stderrText), signIn, showLog, dismiss);
    banner.resize(700, 120);
    QCOMPARE(buttonsOf(banner), buttons);
    for (QAbstractButton *button : banner.findChildren<QAbstractButton *>())
        button->click();
    // Each click appends one name, so equal counts show that every shown button runs a callback.
    QCOMPARE(pressed.size(), buttons.size());
}

void LoadingAndErrorViewsTests::bannerCutsGitsOutputToFourSelectableLines()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines.append(QStringLiteral("error: line %1 <b>not bold</b>").arg(i));
    GitErrorBanner banner(commandError(lines.join(u'\n')));
    QLabel *output = nullptr;
    // If several labels start with "error:", the last one found is kept.
    for (QLabel *label : banner.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("error:")))
            output = label;
    }
    QVERIFY(output);
    QCOMPARE(output->text(), lines.mid(0, 4).join(u'\n'));
    QCOMPARE(output->textFormat(), Qt::PlainText);
    QVERIFY(output->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(buttonsOf(banner).isEmpty());
}

namespace {

// What git says when nothing answers at a remote's address: the reason comes last.
const QString refused = QStringLiteral(
    "fatal: unable to access 'https://127.0.0.1:9/mai-anh/lotus-web.git/': Failed to connect to "
    "127.0.0.1 port 9 after 0 ms: Couldn't connect to server");

QFont outputFont()
{
    // Used both to measure the width and as the label's font, so measurement and wrapping agree.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9);
    return mono;
}

} // namespace

void LoadingAndErrorViewsTests::outputWrapsThenStopsAtFourLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("widthInCharacters");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("whole");

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(QStringLiteral("error: line %1").arg(i));
    QTest::newRow("twenty short lines: the first four") << twenty.join(u'\n') << 80 << 4 << false;
    QTest::newRow("a refused fetch in 60 characters: three lines, all of it")
        << refused << 60 << 3 << true;
    // Four lines of 30 hold at most 120 of the 168 characters, so the text is never whole; index 7
    // gives the only space to break at.
    QTest::newRow("168 characters in 30: cut after the fourth")
        << QString(168, u'x').replace(7, 1, u' ') << 30 << 4 << false;
    // 80 letters with no space split into two lines of 40, losing nothing.
    QTest::newRow("a word longer than the width wraps anywhere")
        << QString(80, u'a') << 40 << 2 << true;
    QTest::newRow("a line feed at the end adds no line")
        << QStringLiteral("one\ntwo\n") << 80 << 2 << true;
    // The empty read equals the empty original, so no output counts as whole.
    QTest::newRow("no output: no line") << QString() << 80 << 0 << true;
}

void LoadingAndErrorViewsTests::outputWrapsThenStopsAtFourLines()
{
    QFETCH(QString, output);
    QFETCH(int, widthInCharacters);
    QFETCH(int, lines);
    QFETCH(bool, whole);
    const QFontMetrics metrics(outputFont());
    // In a fixed-width font this is the width of that many characters of any kind.
    const int width = metrics.horizontalAdvance(QString(widthInCharacters, u'x'));
    LineLimitedLabel label(4);
    label.setFont(outputFont());
    label.setFullText(output);
    const QStringList shown
        = LineLimitedLabel::wrappedLines(label.fullText(), outputFont(), width, 4);
    QCOMPARE(shown.size(), lines);
    for (const QString &line : shown)
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= width, qPrintable(line));
    // Wrapping only breaks lines: the text read on is git's, from its start.
    const QString read = shown.join(QString());
    // For "one\ntwo\n" the lines "one" and "two" read "onetwo", the original without its feeds, so
    // the output is whole.
    const QString original = QString(output).remove(u'\n');
    QVERIFY(original.startsWith(read));
    QCOMPARE(read == original, whole);
}

// The banner's output takes the width the banner gets, not the length of git's line, and git's
// reason at the end of a long line shows.
void LoadingAndErrorViewsTests::bannerWrapsALongLineToItsWidth()
{
    // In a host's column, as the repository view shows it.
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *banner = new GitErrorBanner(commandError(refused + QStringLiteral("\n")));
    // The long line must not raise the banner's minimum width, or the column could not hold it to
    // its own width.
    QVERIFY(banner->minimumSizeHint().width() < 400);
    column->addWidget(banner);
    column->addStretch(1);
    host.resize(520, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *output = banner->findChild<LineLimitedLabel *>();
    QVERIFY(output);
    // Wrapping waits for the width the layout gives, so the test polls until an inserted line feed
    // appears.
    QTRY_VERIFY(output->text().contains(u'\n'));
    // With those feeds removed, the text still ends with git's reason: the four-line cut left it
    // at this width.
    QVERIFY(output->text().remove(u'\n').endsWith(QStringLiteral("Couldn't connect to server")));
    QVERIFY(banner->width() <= host.width());
    // Every wrapped line has its room.
    const qsizetype lines = output->text().count(u'\n') + 1;
    QVERIFY(output->height() >= lines * QFontMetrics(output->font()).height());
    // The banner reaching below the label's bottom shows the label is not cut off.
    QVERIFY(banner->height() > output->geometry().bottom());
}

void LoadingAndErrorViewsTests::cancellationShowsItsHintAndNoOutput()
{
    // A sign-in callback is given, yet a Cancelled failure offers no sign-in and shows no button.
    GitErrorBanner banner(std::make_exception_ptr(Cancelled()), [] {}, {}, {});
    QVERIFY(!GitErrorBanner::offersSignIn(std::make_exception_ptr(Cancelled())));
    QVERIFY(buttonsOf(banner).isEmpty());
    int shownTexts = 0;
    for (QLabel *label : banner.findChildren<QLabel *>()) {
        // isHidden rather than isVisible, because the banner is never shown.
        if (!label->isHidden() && !label->text().isEmpty())
            ++shownTexts;
    }
    // The hint alone.
    QCOMPARE(shownTexts, 1);
}

RSC_UI_TEST_MAIN(LoadingAndErrorViewsTests)
#include "LoadingAndErrorViewsTests.moc"
