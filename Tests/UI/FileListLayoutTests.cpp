/*
 * Checks the single shared flat-or-tree setting behind every file list and the pickers that switch
 * it. The setting reads the QSettings key "fileListLayout", and only the exact string "tree" gives
 * a tree. Each picker shows the shared value and writes it back when one of its buttons is
 * clicked. Every other picker then follows through the setting's layoutChanged signal.
 */
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutPicker.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "Support/UiTestMain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace rsc;

// The one flat-or-tree choice of every file list, and the pickers that switch it.
class FileListLayoutTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void storedValue_data();
    void storedValue();
    void pickerNamesItsButtons();
    void onePickerSwitchesEveryPickerAndStoresTheChoice();
    void writingTheSameValueAnnouncesNothing();
    void pickerRetitlesWhenTheLanguageChanges();
};

// Qt Test runs this before every test function. Any "Ambiguous shortcut overload" warning fails
// the test. Clearing QSettings makes each test start with nothing stored.
void FileListLayoutTests::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
    QSettings().clear();
}

// Only the exact lowercase "tree" reads as tree. A missing key, an empty string, an unknown value
// such as "grid" and "Tree" in another case all fall back to list.
void FileListLayoutTests::storedValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("layout");
    QTest::newRow("nothing stored") << QVariant() << int(FileListLayout::list);
    QTest::newRow("list") << QVariant(QStringLiteral("list")) << int(FileListLayout::list);
    QTest::newRow("tree") << QVariant(QStringLiteral("tree")) << int(FileListLayout::tree);
    QTest::newRow("grid") << QVariant(QStringLiteral("grid")) << int(FileListLayout::list);
    QTest::newRow("empty") << QVariant(QString()) << int(FileListLayout::list);
    QTest::newRow("other case") << QVariant(QStringLiteral("Tree")) << int(FileListLayout::list);
}

void FileListLayoutTests::storedValue()
{
    QFETCH(QVariant, stored);
    QFETCH(int, layout);
    // An invalid QVariant writes nothing, so the "nothing stored" row reads a missing key, unlike
    // the "empty" row, which stores an empty string.
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("fileListLayout"), stored);
    // The shared setting and a newly built picker must agree, and the picker's button for that
    // layout must be checked.
    QCOMPARE(int(FileListLayoutSetting::shared().layout()), layout);
    FileListLayoutPicker picker;
    QCOMPARE(int(picker.layout()), layout);
    QVERIFY(picker.button(FileListLayout::Value(layout))->isChecked());
}

void FileListLayoutTests::pickerNamesItsButtons()
{
    FileListLayoutPicker picker;
    QCOMPARE(picker.accessibleName(), QStringLiteral("Layout"));
    QToolButton *list = picker.button(FileListLayout::list);
    QToolButton *tree = picker.button(FileListLayout::tree);
    QCOMPARE(list->toolTip(), QStringLiteral("Show as List"));
    QCOMPARE(list->accessibleName(), QStringLiteral("Show as List"));
    QCOMPARE(tree->toolTip(), QStringLiteral("Show as Tree"));
    QCOMPARE(tree->accessibleName(), QStringLiteral("Show as Tree"));
    QVERIFY(!list->icon().isNull());
    QVERIFY(!tree->icon().isNull());
}

void FileListLayoutTests::onePickerSwitchesEveryPickerAndStoresTheChoice()
{
    QWidget window;
    auto *first = new FileListLayoutPicker(&window);
    auto *second = new FileListLayoutPicker(&window);
    second->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The spy counts emissions from the one shared setting, so a click that reaches both pickers
    // must still announce exactly once.
    QSignalSpy announced(&FileListLayoutSetting::shared(), &FileListLayoutSetting::layoutChanged);

    QTest::mouseClick(first->button(FileListLayout::tree), Qt::LeftButton);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("fileListLayout")).toString(),
             QStringLiteral("tree"));
    QCOMPARE(first->layout(), FileListLayout::tree);
    QCOMPARE(second->layout(), FileListLayout::tree);

    // The click goes the other way, from the second picker back to list, and the first picker
    // follows.
    QTest::mouseClick(second->button(FileListLayout::list), Qt::LeftButton);
    QCOMPARE(first->layout(), FileListLayout::list);
    QCOMPARE(QSettings().value(QStringLiteral("fileListLayout")).toString(),
             QStringLiteral("list"));
}

void FileListLayoutTests::writingTheSameValueAnnouncesNothing()
{
    QSettings().setValue(QStringLiteral("fileListLayout"), QStringLiteral("grid"));
    QSignalSpy announced(&FileListLayoutSetting::shared(), &FileListLayoutSetting::layoutChanged);
    // "grid" already reads as list: nothing a list shows changes.
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
    QCOMPARE(announced.size(), 0);
    // The first switch to tree announces once; repeating the same value adds nothing, so the count
    // ends at 1.
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    QCOMPARE(announced.size(), 1);
}

void FileListLayoutTests::pickerRetitlesWhenTheLanguageChanges()
{
    FileListLayoutPicker picker;
    // The picker exists before the language changes, so it has to retitle itself rather than pick
    // up the new language when it is built.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    // Qt posts the language change to every window.
    QTRY_COMPARE(picker.accessibleName(), QStringLiteral("Bố cục"));
    QCOMPARE(picker.button(FileListLayout::tree)->toolTip(), QStringLiteral("Hiển thị dạng cây"));
    // Switching back to "en" must restore the English tooltip, so retitling works in both
    // directions.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
    AppLocale::install();
    QTRY_COMPARE(picker.button(FileListLayout::tree)->toolTip(), QStringLiteral("Show as Tree"));
}

RSC_UI_TEST_MAIN(FileListLayoutTests)
#include "FileListLayoutTests.moc"
