#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitComposerView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitIssues.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineEditor.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineField.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineRow.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitPreview.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"
#include "Support/App/ModelFixture.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace rsc;

namespace {

constexpr int deadline = 30000;

// "-text" is a detail, "+text" a sub-detail; lines are separated by "|".
QList<CommitDraft::Line> linesFrom(const QString &spec)
{
    QList<CommitDraft::Line> lines;
    for (const QString &line : spec.split(u'|'))
        lines.append(CommitDraft::Line::fresh(line.startsWith(u'+'), line.mid(1)));
    return lines;
}

QString specOf(const QList<CommitDraft::Line> &lines)
{
    QStringList parts;
    for (const CommitDraft::Line &line : lines)
        parts.append((line.isSub ? QStringLiteral("+") : QStringLiteral("-")) + line.text);
    return parts.join(u'|');
}

// A repository with one commit and a staged change, its model, composer and a shown, active
// composer view.
struct Fixture : test::ModelFixture
{
    std::unique_ptr<CommitComposerView> view;

    Fixture()
    {
        repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } },
                         QStringLiteral("+ Create +\n - a"));
        stage(QStringLiteral("a.txt"), "two\n");
        makeModel();
        refresh();
        view = std::make_unique<CommitComposerView>(composer());
        view->resize(420, 520);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }

    CommitComposer &composer() const { return model->composer(); }

    void stage(const QString &path, const QByteArray &contents)
    {
        repo.writeFile(path, contents);
        repo.git({ QStringLiteral("add"), path });
    }

    void setOutline(const QString &spec)
    {
        composer().setDraft(
            CommitDraft(CommitKeyword::update, linesFrom(spec), std::nullopt, false));
    }

    CommitOutlineField *field(qsizetype index) const
    {
        return view->outlineEditor()->row(composer().draft().lines.at(index).id)->field();
    }

    // The focused line's position, -1 when no line has focus.
    qsizetype focusedIndex() const
    {
        const std::optional<QUuid> focused = view->focusedLine();
        const QList<CommitDraft::Line> &lines = composer().draft().lines;
        for (qsizetype index = 0; index < lines.size(); ++index)
            if (focused && lines.at(index).id == *focused)
                return index;
        return -1;
    }

    // "origin", a bare repository that main follows.
    QString useRemote()
    {
        const QString bare = repo.scratch(QStringLiteral("remote")) + QStringLiteral("/origin.git");
        repo.git(
            { QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), bare });
        repo.git(
            { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare });
        repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("-u"),
                   QStringLiteral("origin"), QStringLiteral("main") });
        refresh();
        return bare;
    }

    QByteArray headMessage() const
    {
        // The message as git stored it, without the line feed that ends every log entry.
        return repo.git(
            { QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=format:%B") });
    }

    QStringList staged() const
    {
        return QString::fromUtf8(repo.git({ QStringLiteral("diff"), QStringLiteral("--cached"),
                                            QStringLiteral("--name-only") }))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Commits as the commit button does and waits until the commit attempt has ended.
    void commitAndWait(bool push)
    {
        QSignalSpy committing(&composer(), &CommitComposer::isCommittingChanged);
        test::waitForTask(composer().commit(push, true));
        QVERIFY(!composer().isCommitting());
    }
};

} // namespace

// The commit composer pane on real repositories: the outline's keys, the preview, the issues and
// the footer, the secrets sheet, the mode switch and the message menu, and commits made from it.
class CommitComposerViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keys_data();
    void keys();
    void rowsAreUpdatedInPlaceWhileTyping();
    void outlineTextTakesANewThemeAtOnce();
    void dragMovesALine_data();
    void dragMovesALine();
    void previewLines_data();
    void previewLines();
    void previewCopiesTheMessage();
    void commitTitle_data();
    void commitTitle();
    void amendRemovesNothingStaged();
    void warningsAloneKeepTheButtonEnabled();
    void everyIssueCanBeSeen_data();
    void everyIssueCanBeSeen();
    void amendTooltipWhileTheLastCommitIsOnARemote();
    void issueTexts_data();
    void issueTexts();
    void sheetRowsShowTheRuleLineAndMask();
    void sheetEscapeCommitsNothing();
    void sheetPutsCancelApartAtTheLeadingEdge();
    void sheetShowsAMarkupLikeFileNameAsItIs();
    void sheetReturnUnstagesTheFindings();
    void sheetCommitAnywaySkipsTheScan_data();
    void sheetCommitAnywaySkipsTheScan();
    void failedSwitchFromRawKeepsTheTextWithOneAlert();
    void aFailedDraftSaveIsShownUntilASaveWorks();
    void switchToOutlineReadsAKeywordLine();
    void clearMessageInRawMode();
    void keywordMenuWritesTheKeyword();
    void commitShortcutCommitsTheTypedMessage();
    void shortcutsOfAHiddenViewAreInactive();
    void rawModeHasNoIndentShortcuts();
    void helpTextsNameTheKeysInPlatformWords();
    void textsInVietnamese();
    void commitAndPushShortcutPushes();
    void rebaseIsListedAndKeepsCommitDisabled();
    void mailBeingAppliedIsListedAndKeepsCommitDisabled();
    void operationCommitLeavesNothingOfTheMessageToEdit();
};

void CommitComposerViewTests::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
}

void CommitComposerViewTests::keys_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<QString>("expectedLines");
    QTest::addColumn<int>("expectedFocus");
    QTest::addColumn<bool>("commitTried");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Return mid-text adds an empty line below, no split")
        << "-hello" << 0 << 2 << int(Qt::Key_Return) << none << 0 << "-hello|-" << 1 << false;
    QTest::newRow("Return on a sub-detail adds a sub-detail")
        << "-a|+b" << 1 << -1 << int(Qt::Key_Return) << none << 0 << "-a|+b|+" << 2 << false;
    QTest::newRow("Shift+Return adds nothing")
        << "-a" << 0 << -1 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0
        << "-a" << 0 << false;
    QTest::newRow("Alt+Return adds nothing")
        << "-a" << 0 << -1 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << 0
        << "-a" << 0 << false;
    QTest::newRow("Ctrl+Return in a field commits and adds no line")
        << "-Add the pane" << 0 << -1 << int(Qt::Key_Return)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "-Add the pane" << 0 << true;
    QTest::newRow("Tab on line 0 makes a detail")
        << "+a|-b" << 0 << -1 << int(Qt::Key_Tab) << none << 0 << "-a|-b" << 0 << false;
    QTest::newRow("Tab on a later line makes a sub-detail")
        << "-a|-b" << 1 << -1 << int(Qt::Key_Tab) << none << 0 << "-a|+b" << 1 << false;
    QTest::newRow("held Tab keeps the focus")
        << "-a|-b" << 1 << -1 << int(Qt::Key_Tab) << none << 3 << "-a|+b" << 1 << false;
    QTest::newRow("Shift+Tab makes a detail")
        << "-a|+b" << 1 << -1 << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << 0 << "-a|-b" << 1 << false;
    QTest::newRow("Backspace at the start of a non-empty line removes nothing")
        << "-a|-b" << 1 << 0 << int(Qt::Key_Backspace) << none << 0 << "-a|-b" << 1 << false;
    QTest::newRow("Backspace on the only, empty line does nothing")
        << "-" << 0 << -1 << int(Qt::Key_Backspace) << none << 0 << "-" << 0 << false;
    QTest::newRow("Backspace on an empty first line focuses the new first line")
        << "-|-b" << 0 << -1 << int(Qt::Key_Backspace) << none << 0 << "-b" << 0 << false;
    // The repeats reach the line before, as typing: they delete its characters.
    QTest::newRow("held Backspace removes one line")
        << "-abc|-" << 1 << -1 << int(Qt::Key_Backspace) << none << 2 << "-a" << 0 << false;
    QTest::newRow("Ctrl+] indents the focused line")
        << "-a|-b" << 1 << -1 << int(Qt::Key_BracketRight)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "-a|+b" << 1 << false;
    QTest::newRow("Ctrl+[ outdents the focused line")
        << "-a|+b" << 1 << -1 << int(Qt::Key_BracketLeft)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "-a|-b" << 1 << false;
    QTest::newRow("Ctrl+] without a focused line")
        << "-a|-b" << -1 << -1 << int(Qt::Key_BracketRight)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "-a|-b" << -1 << false;
    QTest::newRow("Ctrl+[ without a focused line")
        << "-a|+b" << -1 << -1 << int(Qt::Key_BracketLeft)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "-a|+b" << -1 << false;
    QTest::newRow("typing keeps the focus in the field")
        << "-a" << 0 << -1 << int(Qt::Key_X) << none << 0 << "-ax" << 0 << false;
}

void CommitComposerViewTests::keys()
{
    QFETCH(QString, lines);
    QFETCH(int, focus);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(QString, expectedLines);
    QFETCH(int, expectedFocus);
    QFETCH(bool, commitTried);

    Fixture fixture;
    fixture.setOutline(lines);
    QWidget *target = fixture.view.get();
    if (focus >= 0) {
        CommitOutlineField *field = fixture.field(focus);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        if (cursor >= 0)
            field->setCursorPosition(cursor);
        target = field;
    }
    QCOMPARE(fixture.focusedIndex(), qsizetype(focus));

    QSignalSpy committing(&fixture.composer(), &CommitComposer::isCommittingChanged);
    const QString text = key == Qt::Key_X ? QStringLiteral("x") : QString();
    QTest::simulateEvent(target, true, key, modifiers, text, false);
    // Draft and focus right after the press: a commit that started has not ended yet.
    const QString afterPress = specOf(fixture.composer().draft().lines);
    const qsizetype focusAfterPress = fixture.focusedIndex();
    for (int repeat = 0; repeat < repeats; ++repeat) {
        QWidget *focused = QApplication::focusWidget();
        QTest::simulateEvent(focused ? focused : target, true, key, modifiers, text, true);
    }
    QTest::simulateEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, false,
                         key, modifiers, text, false);

    QCOMPARE(committing.isEmpty(), !commitTried);
    if (commitTried) {
        QCOMPARE(afterPress, expectedLines);
        QCOMPARE(focusAfterPress, qsizetype(expectedFocus));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.composer().isCommitting(), deadline);
        return;
    }
    QCOMPARE(specOf(fixture.composer().draft().lines), expectedLines);
    QCOMPARE(fixture.focusedIndex(), qsizetype(expectedFocus));
    if (expectedFocus >= 0)
        QCOMPARE(QApplication::focusWidget(), fixture.field(expectedFocus));
}

void CommitComposerViewTests::rowsAreUpdatedInPlaceWhileTyping()
{
    Fixture fixture;
    fixture.setOutline(QStringLiteral("-one|+two"));
    CommitOutlineField *field = fixture.field(1);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->setCursorPosition(1);
    QTest::keyClicks(field, QStringLiteral("xy"));
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-one|+txywo"));
    QCOMPARE(fixture.field(1), field);
    QCOMPARE(field->cursorPosition(), 3);
    QVERIFY(field->hasFocus());
    // A change from elsewhere reaches the same rows.
    CommitDraft draft = fixture.composer().draft();
    draft.lines[0].text = QStringLiteral("uno");
    fixture.composer().setDraft(draft);
    QCOMPARE(fixture.field(0)->text(), QStringLiteral("uno"));
    QCOMPARE(fixture.field(1), field);
    QVERIFY(field->hasFocus());
}

// Rows typed before a switch of theme and rows typed after it paint their text in the palette's
// text colour at once, in either direction.
void CommitComposerViewTests::outlineTextTakesANewThemeAtOnce()
{
    Fixture fixture;
    test::ThemeSwitch theme;
    theme.to(QStringLiteral("light"));
    fixture.setOutline(QStringLiteral("-WRITTEN IN LIGHT"));
    theme.to(QStringLiteral("dark"));
    CommitDraft draft = fixture.composer().draft();
    draft.lines.append(CommitDraft::Line::fresh(false, QStringLiteral("WRITTEN IN DARK")));
    fixture.composer().setDraft(draft);
    CommitOutlineEditor *editor = fixture.view->outlineEditor();
    const auto painted = [&](qsizetype index) {
        CommitOutlineField *field = fixture.field(index);
        const QRect rect(field->mapTo(editor, QPoint(0, 0)), field->size());
        return test::paintedTextColor(editor, rect, QPoint(rect.right() - 2, rect.center().y()));
    };
    for (const QString &name : { QStringLiteral("dark"), QStringLiteral("light") }) {
        theme.to(name);
        const QColor text = (name == QStringLiteral("dark") ? ThemePreference::darkPalette()
                                                            : ThemePreference::lightPalette())
                                .color(QPalette::Text);
        for (qsizetype index : { 0, 1 }) {
            const QColor shown = painted(index);
            QVERIFY2(test::colorDistance(shown, text) <= 48,
                     qPrintable(QStringLiteral("%1 theme, row %2: %3 instead of %4")
                                    .arg(name)
                                    .arg(index)
                                    .arg(shown.name(), text.name())));
        }
    }
}

void CommitComposerViewTests::dragMovesALine_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("down past the next line") << 0 << 2 << "+b|-a|-c";
    QTest::newRow("to the end") << 0 << 3 << "+b|-c|-a";
    QTest::newRow("a sub-detail to the top stays a sub-detail") << 1 << 0 << "+b|-a|-c";
    QTest::newRow("onto its own place") << 1 << 1 << "-a|+b|-c";
    QTest::newRow("just below itself") << 1 << 2 << "-a|+b|-c";
}

void CommitComposerViewTests::dragMovesALine()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);

    QCOMPARE(specOf(CommitOutlineEditor::moved(linesFrom(QStringLiteral("-a|+b|-c")), from, to)),
             expected);

    // The same move made with the mouse on the row's grip.
    Fixture fixture;
    fixture.setOutline(QStringLiteral("-a|+b|-c"));
    CommitOutlineEditor *editor = fixture.view->outlineEditor();
    // Lay the new rows out, as the event loop would before the user could reach them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<CommitDraft::Line> lines = fixture.composer().draft().lines;
    CommitOutlineRow *dragged = editor->row(lines.at(from).id);
    QWidget *grip = dragged->childAt(4, dragged->height() / 2);
    QVERIFY(grip && grip != dragged->field());
    const QPoint start = grip->rect().center();
    // Aim at the gap: just above the row at `to`, or below the last row.
    CommitOutlineRow *gapRow = editor->row(lines.at(qMin(to, int(lines.size()) - 1)).id);
    const QPoint gapInRow = to < lines.size() ? QPoint(4, 2) : QPoint(4, gapRow->height() - 2);
    const QPoint end = grip->mapFromGlobal(gapRow->mapToGlobal(gapInRow));
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(grip->mapToGlobal(end)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, end);
    QCOMPARE(specOf(fixture.composer().draft().lines), expected);
}

void CommitComposerViewTests::previewLines_data()
{
    using Run = CommitPreview::Run;
    using Runs = QList<Run>;
    QTest::addColumn<QString>("message");
    QTest::addColumn<Runs>("runs");

    const QString dot = QStringLiteral("·");
    QTest::newRow("a header shows no dot") << "+ Update +" << Runs { { "+ Update +", false } };
    QTest::newRow("a detail shows one dot") << " - a" << Runs { { dot, true }, { "- a", false } };
    QTest::newRow("a sub-detail shows two")
        << "  + b" << Runs { { dot + dot, true }, { "+ b", false } };
    QTest::newRow("two trailing blanks")
        << "word one  " << Runs { { "word one", false }, { dot + dot, true } };
    QTest::newRow("three blanks") << "   " << Runs { { dot + dot + dot, true } };
    QTest::newRow("a leading tab stays a tab") << "\tx" << Runs { { "\tx", false } };
    QTest::newRow("lines of a message") << "+ Fix Bug +\n - a\n  + b"
                                        << Runs { { "+ Fix Bug +\n", false },
                                                  { dot, true },
                                                  { "- a\n", false },
                                                  { dot + dot, true },
                                                  { "+ b", false } };
    QTest::newRow("an empty message") << "" << Runs {};
}

void CommitComposerViewTests::previewLines()
{
    QFETCH(QString, message);
    QFETCH(QList<CommitPreview::Run>, runs);
    QCOMPARE(CommitPreview::attributed(message), runs);
}

void CommitComposerViewTests::previewCopiesTheMessage()
{
    const QString message = QStringLiteral("+ Update +\n - a  \n  + b\n   \n\tc · d");
    CommitPreview preview;
    preview.setMessage(message);
    QCOMPARE(preview.toPlainText(), QStringLiteral("+ Update +\n·- a··\n··+ b\n···\n\tc · d"));
    preview.selectAll();
    preview.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), message);
}

void CommitComposerViewTests::commitTitle_data()
{
    QTest::addColumn<bool>("amend");
    QTest::addColumn<bool>("push");
    QTest::addColumn<QString>("title");
    QTest::newRow("commit") << false << false << "Commit";
    QTest::newRow("commit and push") << false << true << "Commit & Push";
    QTest::newRow("amend") << true << false << "Amend";
    QTest::newRow("amend and push") << true << true << "Amend & Push";
}

void CommitComposerViewTests::commitTitle()
{
    QFETCH(bool, amend);
    QFETCH(bool, push);
    QFETCH(QString, title);
    QCOMPARE(CommitComposerView::commitTitle(amend, push), title);

    Fixture fixture;
    fixture.setOutline(QStringLiteral("-a"));
    test::waitForTask(fixture.composer().checkAmend());
    if (amend)
        fixture.view->amendBox()->click();
    if (push)
        fixture.view->pushAfterBox()->click();
    QCOMPARE(fixture.composer().amend(), amend);
    QCOMPARE(fixture.composer().draft().pushAfterCommit, push);
    QCOMPARE(fixture.view->commitButton()->text(), QString(title).replace(u'&', "&&"));
}

void CommitComposerViewTests::amendRemovesNothingStaged()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("reset"), QStringLiteral("--quiet") });
    fixture.refresh();
    test::waitForTask(fixture.composer().checkAmend());
    const QString nothingStaged = QStringLiteral("Nothing staged to commit");
    QCOMPARE(fixture.view->issues()->shownTexts(),
             QStringList({ nothingStaged, QStringLiteral("Write the message") }));
    QVERIFY(fixture.view->issues()->isVisible());
    QVERIFY(!fixture.view->commitButton()->isEnabled());
    QCOMPARE(fixture.view->commitButton()->accessibleDescription(), nothingStaged);

    QVERIFY(fixture.view->amendBox()->isEnabled());
    fixture.view->amendBox()->click();
    QVERIFY(fixture.composer().amend());
    // Amending an empty draft takes the last commit's message, which has no findings.
    QCOMPARE(fixture.view->issues()->shownTexts(), QStringList());
    QVERIFY(!fixture.view->issues()->isVisible());
    QVERIFY(fixture.view->commitButton()->isEnabled());
    QCOMPARE(fixture.view->commitButton()->accessibleDescription(),
             QStringLiteral("Commit the staged changes"));
}

void CommitComposerViewTests::warningsAloneKeepTheButtonEnabled()
{
    Fixture fixture;
    fixture.setOutline(QStringLiteral("-") + QString(210, u'a'));
    QCOMPARE(fixture.view->issues()->shownTexts(),
             QStringList({ QStringLiteral("Line 2 is longer than 200 characters") }));
    QVERIFY(fixture.view->commitButton()->isEnabled());
}

void CommitComposerViewTests::everyIssueCanBeSeen_data()
{
    QTest::addColumn<QSize>("size");
    // The pane as the Working Copy tab gives it in a 1440 x 900 window, and the composer as the
    // screenshots draw it.
    QTest::newRow("working copy tab at 1440 x 900") << QSize(420, 320);
    QTest::newRow("screenshot size") << QSize(640, 620);
}

// Seven findings, three that block and four that warn: each can be read whole, in place or
// scrolled to in a list that shows its scroll bar, and nothing of the composer is squeezed.
void CommitComposerViewTests::everyIssueCanBeSeen()
{
    QFETCH(QSize, size);
    // Placed as the Working Copy tab places it: the size is given, not asked for.
    QWidget pane;
    Fixture fixture;
    CommitComposerView *view = fixture.view.get();
    view->setParent(&pane);
    view->setGeometry(QRect(QPoint(0, 0), size));
    view->show();
    pane.resize(size);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    fixture.setOutline(QStringLiteral("+Keep the cart when the page reloads|-Generated with Claude"
                                      "|-Checked by \U0001F916|-Ask Copilot to review the cart"
                                      "|-Giữ giỏ hàng khi tải lại trang|-")
                       + QString(210, u'a') + QStringLiteral("|-Sửa lỗi giỏ hàng"));
    CommitIssues *issues = view->issues();
    QCOMPARE(issues->shownTexts().size(), 7);
    QTRY_VERIFY(issues->isVisible());

    const auto scrolls = [&] { return issues->verticalScrollBar()->isVisible(); };
    QStringList shown;
    for (QLabel *label : issues->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        shown.append(label->text());
        const auto whole = [&] {
            return label->isVisible() && label->height() >= label->heightForWidth(label->width())
                && label->visibleRegion() == QRegion(label->rect());
        };
        QTRY_VERIFY2(whole() || scrolls(), qPrintable(label->text()));
        if (!whole())
            issues->ensureWidgetVisible(label, 0, 0);
        QVERIFY2(whole(), qPrintable(label->text()));
    }
    QCOMPARE(shown, issues->shownTexts());
    QVERIFY2(view->minimumSizeHint().height() <= size.height(),
             qPrintable(QString::number(view->minimumSizeHint().height())));
}

void CommitComposerViewTests::amendTooltipWhileTheLastCommitIsOnARemote()
{
    Fixture fixture;
    fixture.useRemote();
    test::waitForTask(fixture.composer().checkAmend());
    QVERIFY(!fixture.composer().canAmend());
    QVERIFY(!fixture.view->amendBox()->isEnabled());
    QCOMPARE(fixture.view->amendBox()->toolTip(),
             QStringLiteral("The last commit is already on a remote, so it can't be amended"));
}

void CommitComposerViewTests::issueTexts_data()
{
    using Blocker = CommitComposer::Blocker;
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("text");
    QTest::newRow("conflicts") << Blocker { Blocker::Conflicts { 3 } }
                               << "Resolve the conflicted files first (3)";
    QTest::newRow("sub-detail first")
        << Blocker { Blocker::Message { CommitMessageIssue::subDetailBeforeDetail(2) } }
        << "Line 2 is a sub-detail with no detail above it";
    QTest::newRow("malformed") << Blocker { Blocker::Message { CommitMessageIssue::malformedLine(
        4) } } << "Line 4 must start with “ - ” (detail) or “  + ” (sub-detail)";
    QTest::newRow("header") << Blocker { Blocker::Message { CommitMessageIssue::invalidHeader() } }
                            << "Line 1 must be “+ Keyword +” with one of the ten keywords";
    QTest::newRow("nothing staged")
        << Blocker { Blocker::NothingStaged {} } << "Nothing staged to commit";
    QTest::newRow("empty message") << Blocker { Blocker::EmptyMessage {} } << "Write the message";
    QTest::newRow("rebase") << Blocker { Blocker::Rebasing {} }
                            << "A rebase is in progress: continue it from the banner above.";
    QTest::newRow("git am") << Blocker { Blocker::ApplyingMailbox {} }
                            << "Patches are being applied (git am): finish them in a terminal, "
                               "or abort them from the banner above.";
}

void CommitComposerViewTests::issueTexts()
{
    QFETCH(CommitComposer::Blocker, blocker);
    QFETCH(QString, text);
    QCOMPARE(CommitIssues::text(blocker), text);
}

void CommitComposerViewTests::sheetRowsShowTheRuleLineAndMask()
{
    const SensitiveFinding byName { QStringLiteral(".env"), SensitiveRule::environmentFile,
                                    std::nullopt, std::nullopt };
    QCOMPARE(SensitiveWarningSheet::detailParts(byName),
             QStringList({ QStringLiteral("Environment file (.env)") }));
    const SensitiveFinding byContent { QStringLiteral("keys.txt"), SensitiveRule::awsAccessKey, 3,
                                       QStringLiteral("AKIA••••") };
    QCOMPARE(SensitiveWarningSheet::detailParts(byContent),
             QStringList({ QStringLiteral("AWS access key"), QStringLiteral("line 3"),
                           QStringLiteral("AKIA••••") }));
    QCOMPARE(SensitiveWarningSheet::name(SensitiveRule::passwordAssignment),
             QStringLiteral("Password in the code"));
}

namespace {

// Stages a .env file and a file with an access key on its third line beside a.txt, and starts
// a commit that the scan stops; the sheet is then open.
void stopOnSecrets(Fixture &fixture, bool push)
{
    fixture.stage(QStringLiteral(".env"), "TOKEN=1\n");
    fixture.stage(QStringLiteral("keys.txt"), "one\ntwo\nid=AKIAZZZZZZZZZZZZZZZZ\n");
    fixture.refresh();
    fixture.setOutline(QStringLiteral("-Add the keys"));
    fixture.commitAndWait(push);
    QCOMPARE(fixture.composer().findings().size(), 2);
    QTRY_VERIFY(fixture.view->sensitiveSheet() && fixture.view->sensitiveSheet()->isVisible());
}

} // namespace

void CommitComposerViewTests::sheetEscapeCommitsNothing()
{
    Fixture fixture;
    const QString head = fixture.repo.head();
    stopOnSecrets(fixture, false);
    SensitiveWarningSheet *sheet = fixture.view->sensitiveSheet();
    QCOMPARE(sheet->size(), SensitiveWarningSheet::sheetSize);
    QCOMPARE(sheet->list()->count(), 2);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(fixture.composer().findings().isEmpty());
    QTRY_VERIFY(!fixture.view->sensitiveSheet());
    QCOMPARE(fixture.repo.head(), head);
    QCOMPARE(fixture.staged().size(), 3);
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-Add the keys"));
}

void CommitComposerViewTests::sheetPutsCancelApartAtTheLeadingEdge()
{
    Fixture fixture;
    stopOnSecrets(fixture, false);
    SensitiveWarningSheet *sheet = fixture.view->sensitiveSheet();
    const QRect cancel = sheet->cancelButton()->geometry();
    const QRect commitAnyway = sheet->commitAnywayButton()->geometry();
    const QRect unstage = sheet->unstageButton()->geometry();
    // The sheet's padding on either side; the flexible space between Cancel and the others.
    QCOMPARE(cancel.left(), 20);
    QCOMPARE(unstage.right(), sheet->width() - 1 - 20);
    QVERIFY(commitAnyway.left() > cancel.right() + 40);
    QVERIFY(commitAnyway.right() < unstage.left());
}

// A file name is shown as it is, also in the tooltip of its row (which is what a name cut at
// its head offers), never read as markup.
void CommitComposerViewTests::sheetShowsAMarkupLikeFileNameAsItIs()
{
    Fixture fixture;
    const QString path = QStringLiteral("<h1>big</h1>.env");
    fixture.composer().setFindings(
        { { path, SensitiveRule::environmentFile, std::nullopt, std::nullopt } });
    QTRY_VERIFY(fixture.view->sensitiveSheet() && fixture.view->sensitiveSheet()->isVisible());
    QLabel *pathLabel = nullptr;
    const QList<QLabel *> labels = fixture.view->sensitiveSheet()->list()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->toolTip().isEmpty())
            pathLabel = label;
    }
    QVERIFY(pathLabel);
    QCOMPARE(pathLabel->text(), path);
    QCOMPARE(pathLabel->textFormat(), Qt::PlainText);
    // A tooltip is read as markup when it looks like markup: what it then shows is the path.
    const QString tip = pathLabel->toolTip();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QCOMPARE(shown.toPlainText(), path);
    fixture.composer().setFindings({});
}

void CommitComposerViewTests::sheetReturnUnstagesTheFindings()
{
    Fixture fixture;
    const QString head = fixture.repo.head();
    stopOnSecrets(fixture, false);
    QTest::keyClick(fixture.view->sensitiveSheet(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.staged() == QStringList({ QStringLiteral("a.txt") }),
                             deadline);
    QTRY_VERIFY(!fixture.view->sensitiveSheet());
    QCOMPARE(fixture.repo.head(), head);
}

void CommitComposerViewTests::sheetCommitAnywaySkipsTheScan_data()
{
    QTest::addColumn<bool>("push");
    QTest::newRow("without push") << false;
    QTest::newRow("with push") << true;
}

void CommitComposerViewTests::sheetCommitAnywaySkipsTheScan()
{
    QFETCH(bool, push);
    Fixture fixture;
    const QString bare = fixture.useRemote();
    const QByteArray remoteBefore
        = fixture.repo.gitIn(bare, { QStringLiteral("rev-parse"), QStringLiteral("main") });
    stopOnSecrets(fixture, push);
    // "Push after" stays off: the stopped commit's own choice decides.
    QVERIFY(!fixture.composer().draft().pushAfterCommit);
    fixture.view->sensitiveSheet()->commitAnywayButton()->click();
    QVERIFY(fixture.composer().findings().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.staged().isEmpty(), deadline);
    QTRY_VERIFY_WITH_TIMEOUT(
        !fixture.composer().isCommitting() && !fixture.model->runningOperation(), deadline);
    QCOMPARE(fixture.headMessage(), QByteArray("+ Update +\n - Add the keys\n"));
    QVERIFY(fixture.composer().findings().isEmpty());
    QVERIFY(!fixture.view->sensitiveSheet());
    const QByteArray remoteAfter
        = fixture.repo.gitIn(bare, { QStringLiteral("rev-parse"), QStringLiteral("main") });
    QCOMPARE(remoteAfter.trimmed() == fixture.repo.head().toUtf8(), push);
    QCOMPARE(remoteAfter == remoteBefore, !push);
}

void CommitComposerViewTests::failedSwitchFromRawKeepsTheTextWithOneAlert()
{
    Fixture fixture;
    fixture.view->rawModeButton()->click();
    QVERIFY(fixture.composer().isRaw());
    fixture.view->rawEditor()->selectAll();
    QTest::keyClicks(fixture.view->rawEditor(), QStringLiteral("just words"));
    QCOMPARE(fixture.composer().draft().rawText, QStringLiteral("just words"));

    fixture.view->outlineModeButton()->click();
    QVERIFY(fixture.composer().isRaw());
    QCOMPARE(fixture.composer().draft().rawText, QStringLiteral("just words"));
    QCOMPARE(fixture.view->rawEditor()->toPlainText(), QStringLiteral("just words"));
    QVERIFY(fixture.view->rawModeButton()->isChecked());
    QVERIFY(!fixture.view->outlineModeButton()->isChecked());
    QVERIFY(!fixture.view->keywordButton()->isEnabled());
    QCOMPARE(fixture.platform.dialogs->alerts().size(), 1);
    const DialogPresenter::Alert &alert = fixture.platform.dialogs->alerts().first();
    QCOMPARE(alert.message, QStringLiteral("The message doesn't follow the format yet"));
    QCOMPARE(
        alert.informativeText,
        QStringLiteral("Fix what is listed under the message, or keep writing it as raw text."));
    QVERIFY(alert.buttons.isEmpty());
    // The alert was dismissed: it comes back with the next failed switch only.
    QVERIFY(!fixture.composer().outlineSwitchFailed());
    fixture.view->outlineModeButton()->click();
    QCOMPARE(fixture.platform.dialogs->alerts().size(), 2);
}

void CommitComposerViewTests::switchToOutlineReadsAKeywordLine()
{
    Fixture fixture;
    fixture.view->rawModeButton()->click();
    fixture.view->rawEditor()->setPlainText(QStringLiteral("+ Fix Bug +"));
    fixture.view->outlineModeButton()->click();
    QVERIFY(!fixture.composer().isRaw());
    QCOMPARE(fixture.composer().draft().keyword, CommitKeyword(CommitKeyword::fixBug));
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-"));
    QCOMPARE(fixture.view->keywordButton()->text(), QStringLiteral("Fix Bug"));
    QVERIFY(fixture.view->outlineModeButton()->isChecked());
    QVERIFY(fixture.platform.dialogs->alerts().isEmpty());
}

void CommitComposerViewTests::clearMessageInRawMode()
{
    Fixture fixture;
    fixture.composer().setDraft(CommitDraft(CommitKeyword::release, linesFrom(QStringLiteral("-a")),
                                            QStringLiteral("anything"), true));
    QVERIFY(fixture.view->rawEditor()->isVisible());
    fixture.view->clearMessageAction()->trigger();
    const CommitDraft &draft = fixture.composer().draft();
    QVERIFY(!draft.rawText);
    QCOMPARE(draft.keyword, CommitKeyword(CommitKeyword::update));
    QCOMPARE(specOf(draft.lines), QStringLiteral("-"));
    QVERIFY(draft.pushAfterCommit);
    QVERIFY(fixture.view->outlineEditor()->isVisible());
    QVERIFY(fixture.view->pushAfterBox()->isChecked());
}

void CommitComposerViewTests::keywordMenuWritesTheKeyword()
{
    Fixture fixture;
    const QList<QAction *> rows = fixture.view->keywordButton()->menu()->actions();
    QCOMPARE(rows.size(), 10);
    QCOMPARE(rows.at(6)->text(), QStringLiteral("Fix Bug — Fix one or more bugs"));
    rows.at(6)->trigger();
    QCOMPARE(fixture.composer().draft().keyword, CommitKeyword(CommitKeyword::fixBug));
    QCOMPARE(fixture.view->keywordButton()->toolTip(), QStringLiteral("Fix one or more bugs"));
    QVERIFY(fixture.view->useLastMessageAction()->isEnabled());
    fixture.view->useLastMessageAction()->trigger();
    QCOMPARE(fixture.composer().draft().message(), QStringLiteral("+ Create +\n - a"));
}

namespace {

void typeMessage(Fixture &fixture, const QString &detail)
{
    CommitOutlineField *field = fixture.field(0);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, detail);
}

} // namespace

void CommitComposerViewTests::commitShortcutCommitsTheTypedMessage()
{
    Fixture fixture;
    typeMessage(fixture, QStringLiteral("Add the commit pane"));
    const QString message = fixture.composer().draft().message();
    QCOMPARE(message, QStringLiteral("+ Update +\n - Add the commit pane"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.staged().isEmpty(), deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.composer().isCommitting(), deadline);
    QCOMPARE(QString::fromUtf8(fixture.headMessage()), message + u'\n');
    // The draft starts afresh.
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-"));
}

void CommitComposerViewTests::commitAndPushShortcutPushes()
{
    Fixture fixture;
    const QString bare = fixture.useRemote();
    const QString before = fixture.repo.head();
    typeMessage(fixture, QStringLiteral("Push the pane"));
    QVERIFY(!fixture.composer().draft().pushAfterCommit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.repo.head() != before, deadline);
    QTRY_COMPARE_WITH_TIMEOUT(
        fixture.repo.gitIn(bare, { QStringLiteral("rev-parse"), QStringLiteral("main") }).trimmed(),
        fixture.repo.head().toUtf8(), deadline);
    QCOMPARE(fixture.headMessage(), QByteArray("+ Update +\n - Push the pane\n"));
}

void CommitComposerViewTests::shortcutsOfAHiddenViewAreInactive()
{
    Fixture fixture;
    fixture.setOutline(QStringLiteral("-Add the pane"));
    QStackedWidget tabs;
    auto *other = new QLineEdit(&tabs);
    tabs.addWidget(fixture.view.release());
    tabs.addWidget(other);
    tabs.setCurrentWidget(other);
    tabs.show();
    tabs.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tabs));
    other->setFocus();
    QSignalSpy committing(&fixture.composer(), &CommitComposer::isCommittingChanged);
    QTest::keyClick(other, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(other, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(committing.isEmpty());
}

void CommitComposerViewTests::rawModeHasNoIndentShortcuts()
{
    Fixture fixture;
    QVERIFY(fixture.view->showsPreview());
    QVERIFY(fixture.view->preview()->isVisible());
    fixture.setOutline(QStringLiteral("-a|-b"));
    fixture.field(1)->setFocus();
    QTRY_VERIFY(fixture.field(1)->hasFocus());
    fixture.view->rawModeButton()->click();
    QVERIFY(!fixture.view->indentButton()->isVisible());
    QCOMPARE(fixture.composer().draft().rawText, QStringLiteral("+ Update +\n - a\n - b"));
    QCOMPARE(fixture.view->preview()->message(), QStringLiteral("+ Update +\n - a\n - b"));
    fixture.view->rawEditor()->setFocus();
    QTRY_VERIFY(fixture.view->rawEditor()->hasFocus());
    QTest::keyClick(fixture.view->rawEditor(), Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(fixture.composer().draft().rawText, QStringLiteral("+ Update +\n - a\n - b"));
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-a|-b"));
}

void CommitComposerViewTests::helpTextsNameTheKeysInPlatformWords()
{
    Fixture fixture;
    QCOMPARE(fixture.view->indentButton()->toolTip(),
             QStringLiteral("Make the detail a sub-detail (Tab or Ctrl+])"));
    QCOMPARE(fixture.view->outdentButton()->toolTip(),
             QStringLiteral("Make the sub-detail a detail (Shift+Tab or Ctrl+[)"));
    QCOMPARE(fixture.view->commitButton()->toolTip(),
             QStringLiteral("Commit the staged changes (Ctrl+Return), or commit and push "
                            "(Ctrl+Shift+Return)"));
}

void CommitComposerViewTests::textsInVietnamese()
{
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    const QString title = CommitComposerView::commitTitle(false, true);
    const QString rule = SensitiveWarningSheet::name(SensitiveRule::awsAccessKey);
    const QString issue = CommitIssues::text(CommitMessageIssue::blankLine(2));
    const QString description = CommitComposerView::description(CommitKeyword::fixBug);
    const QString rebase
        = CommitIssues::text(CommitComposer::Blocker { CommitComposer::Blocker::Rebasing {} });
    const QString mail = CommitIssues::text(
        CommitComposer::Blocker { CommitComposer::Blocker::ApplyingMailbox {} });
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
    AppLocale::install();
    QCOMPARE(title, QStringLiteral("Commit & Đẩy"));
    QCOMPARE(rule, QStringLiteral("Khóa truy cập AWS"));
    QCOMPARE(issue, QStringLiteral("Dòng 2 bị trống: viz-edav không có dòng trống"));
    QCOMPARE(description, QStringLiteral("Sửa một hoặc nhiều lỗi"));
    QCOMPARE(
        rebase,
        QStringLiteral("Đang trong một lần rebase: hãy tiếp tục nó từ thanh thông báo phía trên."));
    QCOMPARE(mail,
             QStringLiteral("Đang áp dụng các bản vá (git am): hãy hoàn tất chúng trong cửa sổ "
                            "dòng lệnh, hoặc bãi bỏ chúng từ thanh thông báo phía trên."));
}

void CommitComposerViewTests::aFailedDraftSaveIsShownUntilASaveWorks()
{
    Fixture fixture;
    QLabel *label = fixture.view->saveFailureLabel();
    QVERIFY(label->isHidden());

    fixture.database.dbQueue->write([](SQLite::Database &db) {
        db.exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON commit_drafts "
                "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    });
    fixture.setOutline(QStringLiteral("-typed"));
    fixture.composer().saveNow();
    QVERIFY(label->isVisible());
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY2(label->text().startsWith(QStringLiteral("The draft couldn't be saved; it is kept "
                                                     "here until a save works.")),
             qPrintable(label->text()));
    QVERIFY(label->text().contains(QStringLiteral("the disk is full")));
    // The typed text stays in the editor.
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-typed"));

    fixture.database.dbQueue->write(
        [](SQLite::Database &db) { db.exec("DROP TRIGGER refuse_insert"); });
    fixture.composer().saveNow();
    QVERIFY(label->isHidden());
}

// A rebase stopped at a conflict that the user has resolved and staged: only the rebase stands in
// the way, and the banner, not the commit button, goes on with it.
void CommitComposerViewTests::rebaseIsListedAndKeepsCommitDisabled()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
               QStringLiteral("Two") });
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
               QStringLiteral("upstream"), QStringLiteral("main~1") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "three\n" } }, QStringLiteral("Three"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    QVERIFY(repo.gitStatus({ QStringLiteral("rebase"), QStringLiteral("upstream") }) != 0);
    fixture.stage(QStringLiteral("a.txt"), "resolved\n");
    fixture.refresh();
    fixture.setOutline(QStringLiteral("-Mid-rebase"));

    QCOMPARE(fixture.view->issues()->shownTexts(),
             QStringList({ QStringLiteral(
                 "A rebase is in progress: continue it from the banner above.") }));
    QVERIFY(fixture.view->issues()->isVisible());
    QVERIFY(!fixture.view->commitButton()->isEnabled());
    QCOMPARE(fixture.view->commitButton()->accessibleDescription(),
             QStringLiteral("A rebase is in progress: continue it from the banner above."));
    const QString head = repo.head();
    QTest::keyClick(fixture.view.get(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!fixture.composer().isCommitting());
    QCOMPARE(repo.head(), head);
}

// "git am" stopped at a patch that does not apply: the banner offers no Continue, so the list
// does not point at one.
void CommitComposerViewTests::mailBeingAppliedIsListedAndKeepsCommitDisabled()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
               QStringLiteral("Two") });
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
               QStringLiteral("topic"), QStringLiteral("main~1") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "three\n" } }, QStringLiteral("Three"));
    const QString patch = repo.writePatch(QStringLiteral("topic"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    QVERIFY(repo.gitStatus({ QStringLiteral("am"), patch }) != 0);
    fixture.stage(QStringLiteral("b.txt"), "beside\n");
    fixture.refresh();
    fixture.setOutline(QStringLiteral("-Mid-mail"));

    const QString text = QStringLiteral("Patches are being applied (git am): finish them in a "
                                        "terminal, or abort them from the banner above.");
    QCOMPARE(fixture.view->issues()->shownTexts(), QStringList({ text }));
    QVERIFY(!fixture.view->commitButton()->isEnabled());
    QCOMPARE(fixture.view->commitButton()->accessibleDescription(), text);
    const QString head = repo.head();
    QTest::keyClick(fixture.view.get(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!fixture.composer().isCommitting());
    QCOMPARE(repo.head(), head);
}

// While git commits a revert's message, the pane offers nothing that would change it; the
// message typed before the revert is back, open to edits, once the commit is made.
void CommitComposerViewTests::operationCommitLeavesNothingOfTheMessageToEdit()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
               QStringLiteral("Two") });
    fixture.refresh();
    fixture.setOutline(QStringLiteral("-My own change"));
    const CommitDraft typed = fixture.composer().draft();
    const Commit reverted = fixture.model->repository()
                                ->log({ .revision = QStringLiteral("main"), .limit = 1 })
                                .value(0);
    test::waitForTask(fixture.model->history().revert(reverted));
    QVERIFY(fixture.composer().draftKeptAside());
    const QString hold = repo.holdCommits();
    CommitComposerView &view = *fixture.view;
    const QList<QWidget *> editing { view.keywordButton(),    view.indentButton(),
                                     view.outdentButton(),    view.outlineModeButton(),
                                     view.rawModeButton(),    view.outlineEditor(),
                                     view.rawEditor(),        view.pushAfterBox(),
                                     view.messageMenuButton() };
    for (QWidget *widget : editing)
        QVERIFY2(widget->isEnabled(), widget->metaObject()->className());

    view.commitButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral("/started")), deadline);
    for (QWidget *widget : editing)
        QVERIFY2(!widget->isEnabled(), widget->metaObject()->className());
    QFile(hold + QStringLiteral("/release")).open(QIODevice::WriteOnly);

    QTRY_VERIFY_WITH_TIMEOUT(!fixture.composer().isCommitting(), deadline);
    QCOMPARE(fixture.composer().draft(), typed);
    QCOMPARE(specOf(fixture.composer().draft().lines), QStringLiteral("-My own change"));
    for (QWidget *widget : editing)
        QVERIFY2(widget->isEnabled(), widget->metaObject()->className());
    // The line came back while the editor was disabled; its grip is drawn as enabled again.
    QCOMPARE(view.outlineEditor()
                 ->row(fixture.composer().draft().lines.first().id)
                 ->grip()
                 ->palette()
                 .color(QPalette::WindowText),
             Colors::secondaryText(view.palette()));
}

RSC_UI_TEST_MAIN(CommitComposerViewTests)

#include "CommitComposerViewTests.moc"
