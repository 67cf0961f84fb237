#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "Support/UiTestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace rsc;

// The history's search box: the bound text flows both ways without a loop and without moving the
// cursor.
class NativeSearchFieldTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingReportsEveryCharacter();
    void emptiedBoundTextEmptiesTheField();
    void equalBoundTextKeepsCursorAndSelection();
    void placeholderAndLook();
};

void NativeSearchFieldTests::typingReportsEveryCharacter()
{
    NativeSearchField field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    QTest::keyClicks(&field, QStringLiteral("abc"));
    QCOMPARE(edited.size(), 3);
    QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("a"));
    QCOMPARE(edited.at(2).at(0).toString(), QStringLiteral("abc"));
}

void NativeSearchFieldTests::emptiedBoundTextEmptiesTheField()
{
    NativeSearchField field;
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    field.setBoundText(QStringLiteral("fix"));
    QCOMPARE(field.text(), QStringLiteral("fix"));
    field.setBoundText(QString());
    QCOMPARE(field.text(), QString());
    // Text from the owner is not echoed back to it.
    QCOMPARE(edited.size(), 0);
}

void NativeSearchFieldTests::equalBoundTextKeepsCursorAndSelection()
{
    NativeSearchField field;
    field.setBoundText(QStringLiteral("abcdef"));
    field.setCursorPosition(2);
    field.setBoundText(QStringLiteral("abcdef"));
    QCOMPARE(field.cursorPosition(), 2);
    field.setSelection(1, 3);
    field.setBoundText(QStringLiteral("abcdef"));
    QCOMPARE(field.selectedText(), QStringLiteral("bcd"));
}

void NativeSearchFieldTests::placeholderAndLook()
{
    NativeSearchField field;
    field.setPlaceholder(QStringLiteral("Search"));
    QCOMPARE(field.placeholderText(), QStringLiteral("Search"));
    QVERIFY(field.isClearButtonEnabled());
    QVERIFY(field.sizeHint().height() >= 30);
    QVERIFY(!field.actions().isEmpty());
    QVERIFY(!field.actions().first()->icon().isNull());
}

RSC_UI_TEST_MAIN(NativeSearchFieldTests)
#include "NativeSearchFieldTests.moc"
