/*
 * Drives the real dialogs of QtDialogPresenter from tests. Each test starts a presenter call
 * through into(), which stores the awaited answer in a local variable. It then finds the dialog
 * with shownDialog, checks its text, buttons or fields, and answers it by a click, a key, accept()
 * or reject(). Only after that does it wait with test::waitForTask, and the local is read only
 * then, because into() writes it only once the awaited task resumes after the dialog closes.
 */
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "Support/WaitForTask.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace rsc;

namespace {

// Awaits `task` and assigns what it yields to `result`, so a test can keep the answer in a plain
// local. `result` must outlive the returned task, which holds only a reference to it.
template<typename T, typename Result> QCoro::Task<> into(QCoro::Task<Result> task, T &result)
{
    result = co_await task;
}

// The visible dialog of type Dialog, waited for.
template<typename Dialog> Dialog *shownDialog()
{
    // Polls the top-level widgets for up to 30 seconds. When several visible dialogs match, the
    // last one in the list wins; if none appears in time it returns nullptr, which each caller
    // checks with QVERIFY.
    Dialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&found] {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows)
                if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        30000);
    return found;
}

// Searches every descendant push button, not only direct children, and returns the first whose
// text equals `title` exactly, or nullptr if none does.
QPushButton *buttonTitled(QWidget *dialog, const QString &title)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// The real alerts, confirmations and questions: opened with open() and awaited, never exec().
class DialogPresenterTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alertShowsPlainTextAndAnswersTheButton();
    void escapeAnswersAlertsLastButton();
    void returnNeverConfirmsADestructiveAction();
    void destructiveButtonConfirms();
    void textQuestionReturnsTheFields();
    void cancelledTextQuestionReturnsNothing();
    void filledFieldOpensSelectedSoTypingReplacesIt_data();
    void filledFieldOpensSelectedSoTypingReplacesIt();
    void savePanelProposesTheNameAndReturnsTheFile();
    void cancelledSavePanelReturnsNothing();
    void panelsWithoutAFolderOfTheirOwnStartAtHome_data();
    void panelsWithoutAFolderOfTheirOwnStartAtHome();
};

void DialogPresenterTests::alertShowsPlainTextAndAnswersTheButton()
{
    QtDialogPresenter presenter;
    // Starts away from 0, so the final check passes only if the task really stored the answer.
    int answer = -2;
    QCoro::Task<> asking
        = into(presenter.alert({ QStringLiteral("<b>a</b>, b"),
                                 QStringLiteral("<i>x</i>"),
                                 { QStringLiteral("Open"), QStringLiteral("OK") } }),
               answer);
    QMessageBox *box = shownDialog<QMessageBox>();
    QVERIFY(box);
    // Both the main text and the informative label must be plain text, so the tags in the title
    // and detail show literally instead of as bold or italic.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), QStringLiteral("<b>a</b>, b"));
    // The informative label has no accessor, so it is reached by the object name QMessageBox gives
    // it.
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(informative);
    QCOMPARE(informative->textFormat(), Qt::PlainText);
    // The first listed button is the default, and clicking it answers 0, its position in the
    // button list.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Open"));
    buttonTitled(box, QStringLiteral("Open"))->click();
    test::waitForTask(std::move(asking));
    QCOMPARE(answer, 0);
}

void DialogPresenterTests::escapeAnswersAlertsLastButton()
{
    QtDialogPresenter presenter;
    int answer = -2;
    QCoro::Task<> asking
        = into(presenter.alert({ QStringLiteral("Not a git repository"), QStringLiteral("a"), {} }),
               answer);
    QMessageBox *box = shownDialog<QMessageBox>();
    QVERIFY(box);
    QVERIFY(buttonTitled(box, QStringLiteral("OK")));
    QTest::keyClick(box, Qt::Key_Escape);
    test::waitForTask(std::move(asking));
    QCOMPARE(answer, 0);
}

namespace {

// Title, empty detail text and the title of the destructive button.
const DialogPresenter::Confirmation discard { QStringLiteral("Discard?"), QString(),
                                              QStringLiteral("Discard") };

// Each field holds a label, an initial text and a placeholder. Name starts empty with placeholder
// "v1.0", Message starts filled with "first", and "Create" titles the accepting button.
const DialogPresenter::TextQuestion newTag {
    QStringLiteral("New Tag"),
    QString(),
    { { QStringLiteral("Name"), QString(), QStringLiteral("v1.0") },
      { QStringLiteral("Message"), QStringLiteral("first"), QString() } },
    QStringLiteral("Create"),
};

} // namespace

// Each test opens one dialog: a second awaited in the same test function would resume only
// once the test returns to the event loop.
void DialogPresenterTests::returnNeverConfirmsADestructiveAction()
{
    QtDialogPresenter presenter;
    // Starts true, so only a stored false passes the check.
    bool confirmed = true;
    QCoro::Task<> asking = into(presenter.confirmDestructive(discard), confirmed);
    QMessageBox *box = shownDialog<QMessageBox>();
    QVERIFY(box);
    // Cancel is the default, so Return answers Cancel and the confirmation comes back false.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
    QTest::keyClick(box, Qt::Key_Return);
    test::waitForTask(std::move(asking));
    QVERIFY(!confirmed);
}

void DialogPresenterTests::destructiveButtonConfirms()
{
    QtDialogPresenter presenter;
    bool confirmed = false;
    QCoro::Task<> asking = into(presenter.confirmDestructive(discard), confirmed);
    QMessageBox *box = shownDialog<QMessageBox>();
    QVERIFY(box);
    buttonTitled(box, QStringLiteral("Discard"))->click();
    test::waitForTask(std::move(asking));
    QVERIFY(confirmed);
}

void DialogPresenterTests::textQuestionReturnsTheFields()
{
    QtDialogPresenter presenter;
    std::optional<QStringList> texts;
    QCoro::Task<> asking = into(presenter.askText(newTag), texts);
    QDialog *dialog = shownDialog<QDialog>();
    QVERIFY(dialog);
    // The checks below rely on the line edits coming back in the order of the question's fields.
    const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
    QCOMPARE(edits.size(), 2);
    QCOMPARE(edits.at(0)->placeholderText(), QStringLiteral("v1.0"));
    edits.at(0)->setText(QStringLiteral("v2"));
    QPushButton *create = buttonTitled(dialog, QStringLiteral("Create"));
    QVERIFY(create->isDefault());
    create->click();
    test::waitForTask(std::move(asking));
    // The answer holds each field's text in order: the typed "v2" and the untouched prefilled
    // "first", never a placeholder.
    QCOMPARE(texts, std::optional<QStringList>({ QStringLiteral("v2"), QStringLiteral("first") }));
}

void DialogPresenterTests::cancelledTextQuestionReturnsNothing()
{
    QtDialogPresenter presenter;
    // Starts engaged, so the nullopt check proves the task wrote an empty answer on cancel.
    std::optional<QStringList> texts = QStringList();
    QCoro::Task<> asking = into(presenter.askText(newTag), texts);
    QDialog *dialog = shownDialog<QDialog>();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    test::waitForTask(std::move(asking));
    QCOMPARE(texts, std::nullopt);
}

void DialogPresenterTests::filledFieldOpensSelectedSoTypingReplacesIt_data()
{
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("Rename Repository")
        << QStringList { QStringLiteral("Web site") } << QStringList { QStringLiteral("Docs") };
    // Only the field that takes the keys is replaced; the message stays as suggested.
    QTest::newRow("Create Tag") << QStringList { QStringLiteral("v1.0"), QStringLiteral("first") }
                                << QStringList { QStringLiteral("Docs"), QStringLiteral("first") };
}

// A suggested name is replaced by typing, as a desktop's text questions do: QLineEdit alone
// selects its text only when reached by Tab, not on the dialog's first focus.
void DialogPresenterTests::filledFieldOpensSelectedSoTypingReplacesIt()
{
    QFETCH(QStringList, filled);
    QFETCH(QStringList, answer);
    // Starts with no fields; one is appended per filled text, each labelled "Field" and without a
    // placeholder.
    DialogPresenter::TextQuestion question {
        QStringLiteral("Rename"), QString(), {}, QStringLiteral("Rename")
    };
    for (const QString &text : std::as_const(filled))
        question.fields.append({ QStringLiteral("Field"), text, QString() });
    QtDialogPresenter presenter;
    std::optional<QStringList> texts;
    QCoro::Task<> asking = into(presenter.askText(question), texts);
    QDialog *dialog = shownDialog<QDialog>();
    QVERIFY(dialog);
    // Waits for the window to become active, so the focus check sees the dialog's first focus
    // rather than no focus yet.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
    QCOMPARE(edits.size(), filled.size());
    // Focus arrives through the event loop, so the comparison is retried until it holds or times
    // out.
    QTRY_COMPARE(QApplication::focusWidget(), edits.first());
    QCOMPARE(edits.first()->selectedText(), filled.first());
    // Typing over the selection turns "Web site" into "Docs" rather than "Web siteDocs"; any
    // further fields keep their text.
    QTest::keyClicks(edits.first(), QStringLiteral("Docs"));
    buttonTitled(dialog, QStringLiteral("Rename"))->click();
    test::waitForTask(std::move(asking));
    QCOMPARE(texts, std::optional<QStringList>(answer));
}

void DialogPresenterTests::savePanelProposesTheNameAndReturnsTheFile()
{
    QTemporaryDir folder;
    QtDialogPresenter presenter;
    std::optional<QUrl> chosen;
    QCoro::Task<> choosing = into(presenter.chooseSavePath(QStringLiteral("name.txt")), chosen);
    QFileDialog *dialog = shownDialog<QFileDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The proposed name is the last path section of the first selected file.
    QCOMPARE(dialog->selectedFiles().value(0).section(u'/', -1), QStringLiteral("name.txt"));
    // Points the panel at the temporary folder and accepts it directly, so the answer is a
    // local-file URL for that folder plus the name.
    dialog->setDirectory(folder.path());
    dialog->selectFile(QStringLiteral("name.txt"));
    static_cast<QDialog *>(dialog)->accept();
    test::waitForTask(std::move(choosing));
    QCOMPARE(chosen, QUrl::fromLocalFile(folder.filePath(QStringLiteral("name.txt"))));
}

void DialogPresenterTests::cancelledSavePanelReturnsNothing()
{
    QtDialogPresenter presenter;
    // Starts engaged with an empty URL, so only a cancelled panel turns it into nullopt.
    std::optional<QUrl> chosen = QUrl();
    QCoro::Task<> choosing = into(presenter.chooseSavePath(QStringLiteral("name.txt")), chosen);
    QFileDialog *dialog = shownDialog<QFileDialog>();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    test::waitForTask(std::move(choosing));
    QCOMPARE(chosen, std::nullopt);
}

void DialogPresenterTests::panelsWithoutAFolderOfTheirOwnStartAtHome_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("Add Repository…") << QStringLiteral("folders");
    QTest::newRow("repository picture") << QStringLiteral("image");
    QTest::newRow("save a version") << QStringLiteral("save");
}

void DialogPresenterTests::panelsWithoutAFolderOfTheirOwnStartAtHome()
{
    QFETCH(QString, panel);
    // The folder the application was started from is no choice of the user's.
    QTemporaryDir launchFolder;
    // The old current folder is restored when the function leaves, including an early return from
    // a failed QVERIFY.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(launchFolder.path()));
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    QtDialogPresenter presenter;
    std::optional<QUrl> chosen;
    QList<QUrl> folders;
    // The folders panel answers a list and the other two an optional URL; neither answer is
    // checked, only the folder the panel opens in.
    QCoro::Task<> choosing = panel == QLatin1String("folders")
        ? into(presenter.chooseFolders(QStringLiteral("Add")), folders)
        : panel == QLatin1String("image")
        ? into(presenter.chooseImage(QStringLiteral("Choose a picture")), chosen)
        : into(presenter.chooseSavePath(QStringLiteral("name.txt")), chosen);
    QFileDialog *dialog = shownDialog<QFileDialog>();
    QVERIFY(dialog);
    // Canonical paths make a symbolic link in either path compare equal to the folder it points
    // to.
    QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
             QFileInfo(QDir::homePath()).canonicalFilePath());
    // Closes the panel unanswered, then waits so the task finishes while the locals it writes into
    // still exist.
    dialog->reject();
    test::waitForTask(std::move(choosing));
}

// Dialogs are widgets, so this test needs a full QApplication rather than a GUI-less one.
QTEST_MAIN(DialogPresenterTests)
#include "DialogPresenterTests.moc"
