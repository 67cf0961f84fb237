#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "Support/UiTestMain.h"

#include <QAction>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace rsc;

// The search box of the history and of the change list: the bound text flows both ways without a
// loop and without moving the cursor; Escape clears it.
class NativeSearchFieldTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingReportsEveryCharacter();
    void emptiedBoundTextEmptiesTheField();
    void equalBoundTextKeepsCursorAndSelection();
    void placeholderAndLook();
    void escapeClearsTheTextOrPassesOn_data();
    void escapeClearsTheTextOrPassesOn();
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

void NativeSearchFieldTests::escapeClearsTheTextOrPassesOn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("command");
    QTest::newRow("filled, in a sheet") << QStringLiteral("fix") << false;
    QTest::newRow("empty, in a sheet") << QString() << false;
    QTest::newRow("filled, under a command on Escape") << QStringLiteral("fix") << true;
    QTest::newRow("empty, under a command on Escape") << QString() << true;
}

// Escape empties a field that holds text and is reported as the clear button's click is; in an
// empty field it goes on to what would take it without the field: the sheet closes, or the
// window's command runs.
void NativeSearchFieldTests::escapeClearsTheTextOrPassesOn()
{
    QFETCH(QString, text);
    QFETCH(bool, command);
    QDialog sheet;
    auto *field = new NativeSearchField(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(field);
    auto *escape = new QAction(&sheet);
    if (command) {
        escape->setShortcut(QKeySequence(Qt::Key_Escape));
        sheet.addAction(escape);
    }
    QSignalSpy ran(escape, &QAction::triggered);
    QSignalSpy closed(&sheet, &QDialog::rejected);
    field->setBoundText(text);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QSignalSpy edited(field, &QLineEdit::textEdited);

    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    const bool passedOn = text.isEmpty();
    QCOMPARE(edited.size(), passedOn ? 0 : 1);
    if (!passedOn)
        QCOMPARE(edited.first().first().toString(), QString());
    QCOMPARE(ran.size(), command && passedOn ? 1 : 0);
    QCOMPARE(closed.size(), !command && passedOn ? 1 : 0);
    QCOMPARE(sheet.isVisible(), !closed.size());
}

RSC_UI_TEST_MAIN(NativeSearchFieldTests)
#include "NativeSearchFieldTests.moc"
