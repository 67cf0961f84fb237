/*
 * Checks the shared view pieces that every screen draws with. Bundled symbols must draw at the
 * asked size and colour, and their icons must be cached per colour pair. The palette helpers must
 * keep their lightness order on the light and dark themes. Check box and radio indicators and the
 * chosen segment must stay far enough apart in colour on either theme. The slots also cover the
 * sheet dialog's keys, busy lock and modality, the empty state's code spans and plain text, the
 * spinner's visibility, and font pitch detection. Each slot builds its own widgets, and a `_data`
 * function feeds rows to its matching data-driven slot.
 */
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/FixedPitch.h"
#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "Support/App/FontFile.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/UiTestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace rsc;

// The view layer every screen stands on: symbols, colours, the style's check boxes and radio
// buttons, the segmented control, the sheet form, the empty state, the spinner and the
// fixed-pitch test of fonts.
class SharedViewsTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyBundledSymbolDrawsSomething_data();
    void everyBundledSymbolDrawsSomething();
    void symbolTakesTheAskedColour();
    void iconsAreKeptPerColourAndDisabledUsesItsOwn();
    void unbundledNameFallsBackToTheThemeWhichOffscreenHasNot();
    void coloursFollowTheTheme();
    void clearIndicatorShowsOnEitherTheme_data();
    void clearIndicatorShowsOnEitherTheme();
    void chosenSegmentShowsOnEitherTheme_data();
    void chosenSegmentShowsOnEitherTheme();
    void everySegmentClickIsReported();
    void segmentedControlCanChooseNone();
    void sheetEscapeCancelsAndReturnConfirms();
    void busySheetCannotBeClosed();
    void sheetIsWindowModalOverItsWindow();
    void codeSpans_data();
    void codeSpans();
    void emptyStateShowsPlainTextAsIs();
    void spinnerTurnsOnlyWhileVisible();
    void fixedPitchIsMeasured_data();
    void fixedPitchIsMeasured();
};

void SharedViewsTests::init()
{
    // failOnWarning makes any warning that matches this pattern fail the running test. Because
    // init runs before every slot, a shortcut registered twice by any widget built here fails
    // whichever test built it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
}

void SharedViewsTests::everyBundledSymbolDrawsSomething_data()
{
    QTest::addColumn<QString>("name");
    // Each entry of the `:/symbols` resource folder becomes one row. The check stops an empty
    // resource folder from passing with zero rows.
    const QStringList files = QDir(QStringLiteral(":/symbols")).entryList();
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

void SharedViewsTests::everyBundledSymbolDrawsSomething()
{
    QFETCH(QString, name);
    QVERIFY(Symbols::isBundled(name));
    // The symbol is drawn in black at 24×24, and the returned image must have exactly that size.
    const QImage image = Symbols::pixmap(name, Qt::black, QSize(24, 24)).toImage();
    QCOMPARE(image.size(), QSize(24, 24));
    int covered = 0;
    // Counts pixels that are more than half opaque (alpha above 128). More than 20 of the 576
    // pixels means a visible shape was drawn, not a blank or nearly blank image. The failure
    // message reports the count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY2(covered > 20, qPrintable(QStringLiteral("%1 pixels drawn").arg(covered)));
}

void SharedViewsTests::symbolTakesTheAskedColour()
{
    const QImage image
        = Symbols::pixmap(QStringLiteral("folder.fill"), QColor(200, 30, 40), QSize(32, 32))
              .toImage();
    // Samples the centre of the 32×32 image. The filled folder must cover it fully opaque in
    // exactly the asked colour, while the top-left corner stays transparent, so only the shape is
    // tinted and never the background.
    const QColor centre = image.pixelColor(16, 16);
    QCOMPARE(centre.alpha(), 255);
    QCOMPARE(centre.rgb(), QColor(200, 30, 40).rgb());
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void SharedViewsTests::iconsAreKeptPerColourAndDisabledUsesItsOwn()
{
    const QString name = QStringLiteral("folder.fill");
    const QIcon red = Symbols::icon(name, Qt::red, Qt::gray);
    // Two calls with the same name and colours give icons with the same cacheKey, so the icon is
    // reused. A different normal colour gives a different icon.
    QCOMPARE(Symbols::icon(name, Qt::red, Qt::gray).cacheKey(), red.cacheKey());
    QVERIFY(Symbols::icon(name, Qt::blue, Qt::gray).cacheKey() != red.cacheKey());

    const QImage normal = red.pixmap(QSize(32, 32)).toImage();
    // The disabled-mode pixmap is painted in the third argument's colour, not in a faded copy of
    // the normal colour.
    const QImage disabled = red.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    QCOMPARE(normal.pixelColor(16, 16).rgb(), QColor(Qt::red).rgb());
    QCOMPARE(disabled.pixelColor(16, 16).rgb(), QColor(Qt::gray).rgb());

    // The palette overload takes its colour from the given role of the given palette. Here that is
    // the dark palette's button text.
    QPalette palette = ThemePreference::darkPalette();
    const QImage fromPalette
        = Symbols::icon(name, palette, QPalette::ButtonText).pixmap(QSize(32, 32)).toImage();
    QCOMPARE(fromPalette.pixelColor(16, 16).rgb(), palette.color(QPalette::ButtonText).rgb());
}

void SharedViewsTests::unbundledNameFallsBackToTheThemeWhichOffscreenHasNot()
{
    // For a name that is not bundled, both the icon and the pixmap are null, because the theme
    // fallback finds nothing under this platform.
    QVERIFY(!Symbols::isBundled(QStringLiteral("no.such.symbol")));
    QVERIFY(Symbols::icon(QStringLiteral("no.such.symbol"), Qt::black, Qt::gray).isNull());
    QVERIFY(Symbols::pixmap(QStringLiteral("no.such.symbol"), Qt::black, QSize(16, 16)).isNull());
}

void SharedViewsTests::coloursFollowTheTheme()
{
    const QPalette light = ThemePreference::lightPalette();
    const QPalette dark = ThemePreference::darkPalette();
    QVERIFY(!Colors::isDark(light));
    QVERIFY(Colors::isDark(dark));
    // Each accent function must give a different colour for the light palette than for the dark
    // one.
    for (auto colour : { &Colors::red, &Colors::green, &Colors::orange, &Colors::blue })
        QVERIFY(colour(light) != colour(dark));
    // Secondary text lies between the window and the text, on either theme.
    for (const QPalette &palette : { light, dark }) {
        // For example, a window lightness of 240 and a text lightness of 20 require a secondary
        // lightness strictly between 20 and 239. If the secondary is 150, the separator must lie
        // within 89 of 240, closer to the window than the secondary text is.
        const int window = palette.color(QPalette::Window).lightness();
        const int text = palette.color(QPalette::WindowText).lightness();
        const int secondary = Colors::secondaryText(palette).lightness();
        QVERIFY(secondary > qMin(window, text) && secondary < qMax(window, text));
        QVERIFY(qAbs(Colors::separator(palette).lightness() - window) < qAbs(secondary - window));
    }
}

void SharedViewsTests::clearIndicatorShowsOnEitherTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("radio");
    // Four rows result: a check box and a radio button, each on the light and the dark theme.
    for (const char *theme : { "light", "dark" }) {
        QTest::addRow("check box, %s", theme) << QString::fromLatin1(theme) << false;
        QTest::addRow("radio button, %s", theme) << QString::fromLatin1(theme) << true;
    }
}

// A clear box or circle must still read as one: its edge stands out from the window around it.
void SharedViewsTests::clearIndicatorShowsOnEitherTheme()
{
    QFETCH(QString, theme);
    QFETCH(bool, radio);
    // The ThemeSwitch applies the row's theme to the application before the button is built.
    test::ThemeSwitch themes;
    themes.to(theme);
    std::unique_ptr<QAbstractButton> button;
    if (radio)
        button = std::make_unique<QRadioButton>(QStringLiteral("Soft"));
    else
        button = std::make_unique<QCheckBox>(QStringLiteral("Amend"));
    // The button must be unchecked, so the test measures an empty box or circle.
    QVERIFY(!button->isChecked());
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));

    QStyleOptionButton option;
    option.initFrom(button.get());
    // Asks the button's own style where it draws its indicator, with an option taken from the
    // button's state.
    const QRect indicator = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                                  : QStyle::SE_CheckBoxIndicator,
                                                            &option, button.get());
    // The point two pixels right of the indicator's top row must still lie inside the button, so
    // it samples the window around the indicator.
    QVERIFY(indicator.right() + 2 < button->width());
    const QPoint window(indicator.right() + 2, indicator.top());
    const QColor background = button->grab().toImage().pixelColor(window);
    // That point must show exactly the palette's window colour, which proves it is outside the
    // indicator and that the theme's palette was applied.
    QCOMPARE(background.rgb(), QApplication::palette().color(QPalette::Window).rgb());
    const QColor edge = test::paintedTextColor(button.get(), indicator, window);
    // The indicator's painted edge must be at least 48 away from the background, as measured by
    // test::colorDistance.
    QVERIFY2(test::colorDistance(edge, background) >= 48,
             qPrintable(QStringLiteral("edge %1 on %2").arg(edge.name(), background.name())));
}

void SharedViewsTests::chosenSegmentShowsOnEitherTheme_data()
{
    // Adds the "theme" column and one row per theme, which the slot below fetches.
    test::ThemeSwitch::addThemeRows();
}

// The chosen segment differs from the others and from the window, and its text reads on it.
void SharedViewsTests::chosenSegmentShowsOnEitherTheme()
{
    QFETCH(QString, theme);
    test::ThemeSwitch themes;
    themes.to(theme);
    SegmentedControl control;
    for (const QString &text : { QStringLiteral("Working Copy"), QStringLiteral("History") })
        control.addSegment()->setText(text);
    // The second segment is chosen, so its face can be compared with the unchosen first one.
    control.setChosen(1);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));

    const QImage image = control.grab().toImage();
    // A point of each segment's face, left of its centred text.
    const auto face = [&](int index) {
        // For example, a segment spanning x 0 to 120 gives a sample point at x 4, halfway down.
        const QRect segment = control.segment(index)->geometry();
        return QPoint(segment.left() + 4, segment.center().y());
    };
    const QColor chosen = image.pixelColor(face(1));
    const QColor other = image.pixelColor(face(0));
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QString colours = QStringLiteral("chosen %1, other %2, window %3")
                                .arg(chosen.name(), other.name(), window.name());
    // The chosen face must stand 48 apart both from the other segment and from the window.
    QVERIFY2(test::colorDistance(chosen, other) >= 48, qPrintable(colours));
    QVERIFY2(test::colorDistance(chosen, window) >= 48, qPrintable(colours));
    // The search rectangle is the chosen segment shrunk by 4 pixels on each side. A 120×28
    // segment, for instance, gives a 112×20 area.
    const QColor text = test::paintedTextColor(
        &control, control.segment(1)->geometry().adjusted(4, 4, -4, -4), face(1));
    // Text needs twice the face threshold, 96, against its own face, because it must be readable
    // and not merely visible.
    QVERIFY2(test::colorDistance(text, chosen) >= 96,
             qPrintable(QStringLiteral("text %1 on %2").arg(text.name(), chosen.name())));
}

void SharedViewsTests::everySegmentClickIsReported()
{
    SegmentedControl control;
    for (int i = 0; i < 3; ++i)
        control.addSegment()->setText(QString::number(i));
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy clicks(&control, &SegmentedControl::segmentClicked);

    // Choosing from code emits no segmentClicked, so only the two mouse clicks below are counted.
    control.setChosen(2);
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(control.segment(1), Qt::LeftButton);
    QCOMPARE(control.chosen(), 1);
    // A click on the chosen segment keeps it chosen, and is reported too.
    QTest::mouseClick(control.segment(1), Qt::LeftButton);
    QCOMPARE(control.chosen(), 1);
    QVERIFY(control.segment(1)->isChecked());
    QVERIFY(!control.segment(2)->isChecked());
    // Both clicks are reported with index 1, so a click on the already chosen segment is not
    // filtered out.
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(0).at(0).toInt(), 1);
    QCOMPARE(clicks.at(1).at(0).toInt(), 1);
}

void SharedViewsTests::segmentedControlCanChooseNone()
{
    SegmentedControl control;
    for (int i = 0; i < 2; ++i)
        control.addSegment()->setText(QString::number(i));
    // A new control has no chosen segment, and chosen() reports that as -1.
    QCOMPARE(control.chosen(), -1);
    control.setChosen(0);
    QCOMPARE(control.chosen(), 0);
    // Setting -1 clears the check of every segment.
    control.setChosen(-1);
    QCOMPARE(control.chosen(), -1);
    QVERIFY(!control.segment(0)->isChecked());
    QVERIFY(!control.segment(1)->isChecked());
    // A programmatic click on the segment's button chooses it the same way a mouse click does.
    control.segment(1)->click();
    QCOMPARE(control.chosen(), 1);
}

void SharedViewsTests::sheetEscapeCancelsAndReturnConfirms()
{
    QWidget window;
    window.show();
    auto *sheet = new SheetDialog(&window);
    // The title contains '&' and curly quotes, and title() must give them back unchanged.
    sheet->setTitle(QStringLiteral("Remove “a&b”?"));
    QPushButton *cancel = sheet->addCancelButton(QStringLiteral("Cancel"));
    QPushButton *destructive = sheet->addDestructiveButton(QStringLiteral("Remove Anyway"));
    QPushButton *confirm = sheet->addConfirmButton(QStringLiteral("Remove"));
    // Only the confirm button is default. The destructive and cancel buttons are neither default
    // nor auto-default, so Return can never land on them. The destructive button's text takes the
    // palette's red.
    QVERIFY(confirm->isDefault());
    QVERIFY(!destructive->isDefault());
    QVERIFY(!destructive->autoDefault());
    QCOMPARE(destructive->palette().color(QPalette::ButtonText), Colors::red(sheet->palette()));
    QVERIFY(!cancel->isDefault());
    QVERIFY(!cancel->autoDefault());
    QCOMPARE(sheet->title(), QStringLiteral("Remove “a&b”?"));

    QSignalSpy confirmed(sheet, &SheetDialog::confirmed);
    QSignalSpy rejected(sheet, &QDialog::rejected);
    sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // Return goes to the default button even while the cancel button has the focus.
    cancel->setFocus();
    QTest::keyClick(sheet, Qt::Key_Return);
    // Return emits confirmed once and never rejected.
    QCOMPARE(confirmed.size(), 1);
    QCOMPARE(rejected.size(), 0);
    // The sheet stays open after confirmed, so confirming does not close it by itself.
    QVERIFY(sheet->isVisible());

    // Escape rejects the sheet and hides it.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCOMPARE(rejected.size(), 1);
    QVERIFY(!sheet->isVisible());
}

void SharedViewsTests::busySheetCannotBeClosed()
{
    QWidget window;
    window.show();
    auto *sheet = new SheetDialog(&window);
    // The object name lets the busy test find the cancel button again with findChild.
    sheet->addCancelButton(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("cancel"));
    QSignalSpy rejected(sheet, &QDialog::rejected);
    sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    // While busy, Escape, the cancel button and close() all fail to reject the sheet. close()
    // returns false, and the sheet stays visible.
    sheet->setBusy(true);
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    QVERIFY(!sheet->close());
    QCOMPARE(rejected.size(), 0);
    QVERIFY(sheet->isVisible());

    // Clearing the busy state lets Escape reject the sheet once more.
    sheet->setBusy(false);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCOMPARE(rejected.size(), 1);
}

void SharedViewsTests::sheetIsWindowModalOverItsWindow()
{
    QWidget window;
    window.show();
    // The sheet lives on the stack. open() shows it without blocking, and it must be window-modal,
    // blocking only its parent window.
    SheetDialog sheet(&window);
    sheet.open();
    QCOMPARE(sheet.windowModality(), Qt::WindowModal);
    QVERIFY(sheet.isVisible());
    sheet.reject();
    QVERIFY(!sheet.isVisible());
}

void SharedViewsTests::codeSpans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    // Back-quote pairs become code elements only after the whole text is HTML-escaped. Markup
    // inside or outside a span therefore shows literally, and a back-quote without a partner stays
    // as it is.
    QTest::newRow("one span") << QStringLiteral("Nothing answered `git --version`.")
                              << QStringLiteral("Nothing answered <code>git --version</code>.");
    QTest::newRow("markup escaped first")
        << QStringLiteral("<b>&</b> `a<b>`")
        << QStringLiteral("&lt;b&gt;&amp;&lt;/b&gt; <code>a&lt;b&gt;</code>");
    QTest::newRow("a lone back-quote stays") << QStringLiteral("a ` b") << QStringLiteral("a ` b");
    QTest::newRow("no span") << QStringLiteral("plain") << QStringLiteral("plain");
}

void SharedViewsTests::codeSpans()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(EmptyStateWidget::htmlWithCodeSpans(text), html);
}

void SharedViewsTests::emptyStateShowsPlainTextAsIs()
{
    // The plain setters keep the markup as literal text, and the getters return it unchanged.
    EmptyStateWidget state;
    state.setSymbol(QStringLiteral("exclamationmark.triangle"));
    state.setTitle(QStringLiteral("<b>title</b>"));
    state.setDescription(QStringLiteral("<i>&amp;</i>"));
    QCOMPARE(state.title(), QStringLiteral("<b>title</b>"));
    QCOMPARE(state.descriptionText(), QStringLiteral("<i>&amp;</i>"));

    // The %1 in the code-span HTML is filled with an escaped path. descriptionText gives the shown
    // text with tags dropped and entities decoded, so the path reads as written and git loses its
    // back-quotes.
    state.setRichDescription(
        EmptyStateWidget::htmlWithCodeSpans(QStringLiteral("Nothing at %1 answered `git`."))
            .arg(QStringLiteral("/opt/<b>&").toHtmlEscaped()));
    QCOMPARE(state.descriptionText(), QStringLiteral("Nothing at /opt/<b>& answered git."));
}

void SharedViewsTests::spinnerTurnsOnlyWhileVisible()
{
    // The spinner is page 0 of a stack. It turns only while it is actually shown: not before show,
    // not while page 1 is current, again on page 0, and not after hide.
    QStackedWidget pages;
    auto *spinner = new Spinner;
    pages.addWidget(spinner);
    pages.addWidget(new QWidget);
    QVERIFY(!spinner->isSpinning());

    pages.show();
    QVERIFY(spinner->isSpinning());
    pages.setCurrentIndex(1);
    QVERIFY(!spinner->isSpinning());
    pages.setCurrentIndex(0);
    QVERIFY(spinner->isSpinning());
    pages.hide();
    QVERIFY(!spinner->isSpinning());
}

void SharedViewsTests::fixedPitchIsMeasured_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fixed");
    // There are two monospace fonts, expected to be fixed-pitch, and one proportional font that is
    // not.
    QTest::newRow("DejaVu Sans Mono") << QStringLiteral("DejaVuSansMono.ttf") << true;
    // The monospace font of most desktops, which Qt 6.4 does not report as fixed-pitch.
    QTest::newRow("Noto Sans Mono") << QStringLiteral("NotoSansMono-Regular.ttf") << true;
    QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVuSans.ttf") << false;
}

void SharedViewsTests::fixedPitchIsMeasured()
{
    QFETCH(QString, file);
    QFETCH(bool, fixed);
    // When the font file cannot be loaded, there is no family and the row is skipped rather than
    // failed.
    const std::optional<QString> family = test::loadFontFile(file);
    if (!family)
        QSKIP("The font is not installed (scripts/setup installs it).");
    // The answer must hold at three sizes, including the fractional 11.5.
    for (const qreal size : { 9.0, 11.5, 16.0 }) {
        QFont font(*family);
        font.setPointSizeF(size);
        // The font must resolve to the loaded family itself, not a substitute, before its pitch
        // means anything.
        QCOMPARE(QFontInfo(font).family(), *family);
        QCOMPARE(isFixedPitch(font), fixed);
        // What the answer promises: every digit as wide as every other character, or not.
        const QFontMetricsF metrics(font);
        // In a fixed-pitch font, ten digits and "iiiiiWWWWW" advance equally. In a proportional
        // font, the narrow i and wide W break the equality.
        const bool digitsAsWideAsLetters = metrics.horizontalAdvance(QStringLiteral("0123456789"))
            == metrics.horizontalAdvance(QStringLiteral("iiiiiWWWWW"));
        QCOMPARE(digitsAsWideAsLetters, fixed);
    }
}

RSC_UI_TEST_MAIN(SharedViewsTests)

#include "SharedViewsTests.moc"
