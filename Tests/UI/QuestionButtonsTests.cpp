/*
 * Checks that the buttons of each confirming or asking dialog read differently from one another,
 * in both English and Vietnamese. Each data row stores a function rather than a list, so one row
 * can be evaluated once per installed language. The test installs English, reads the texts,
 * installs Vietnamese, reads them again, then restores English. A row either takes a
 * confirmation's own button and adds the presenter's Cancel, or lists every button key under a
 * view's translation context. Besides looking for repeats, the test requires each Vietnamese text
 * to differ from its English one.
 */
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/History/CommitFileMenuItems.h"
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"
#include "Support/UiTestMain.h"

#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <functional>

using namespace rsc;

namespace {

// The texts of one question's buttons, in the language installed when it is called.
using Buttons = std::function<QStringList()>;

QString text(const char *context, const char *key)
{
    // Looks the key up in whatever translations are installed at the time of the call; when none
    // is found, translate() gives the key back unchanged.
    return QCoreApplication::translate(context, key);
}

// What the presenter adds beside a confirmation's or a text question's own button.
QString presenterCancel()
{
    return text("DialogPresenter", "Cancel");
}

// A confirmation's buttons: its destructive one and the presenter's Cancel.
Buttons confirming(const char *context, const char *confirmTitle)
{
    // The pointers are captured rather than the text, so the lookup happens when the function is
    // called, under the language installed then. The pointers must outlive the row, as string
    // literals do.
    return [context, confirmTitle] {
        return QStringList { text(context, confirmTitle), presenterCancel() };
    };
}

Buttons confirming(std::function<DialogPresenter::Confirmation()> confirmation)
{
    // The Confirmation is rebuilt on each call, so its title is translated in the language
    // installed at that moment.
    return [confirmation] {
        return QStringList { confirmation().confirmTitle, presenterCancel() };
    };
}

// An alert's or a sheet's buttons, each named in the view's own context.
Buttons own(const char *context, QList<const char *> keys)
{
    return [context, keys] {
        QStringList texts;
        for (const char *key : keys)
            texts.append(text(context, key));
        return texts;
    };
}

void install(AppLocale language)
{
    // The preference is written first, since install() takes no language of its own.
    QSettings().setValue(QStringLiteral("languagePreference"), language.raw());
    AppLocale::install();
}

// Adds a text again for each time it repeats, so a text shown three times appears twice; an empty
// result means every button differs.
QStringList repeated(const QStringList &texts)
{
    QStringList twice;
    QSet<QString> seen;
    for (const QString &shown : texts) {
        if (seen.contains(shown))
            twice.append(shown);
        seen.insert(shown);
    }
    return twice;
}

} // namespace

// Lets QTest hold the function object in a data column.
Q_DECLARE_METATYPE(Buttons)

// A question whose two buttons read alike leaves the user guessing which one destroys: in
// Vietnamese "Abort" and "Cancel" were both "Hủy".
class QuestionButtonsTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noTwoButtonsOfAQuestionReadAlike_data();
    void noTwoButtonsOfAQuestionReadAlike();
};

void QuestionButtonsTests::noTwoButtonsOfAQuestionReadAlike_data()
{
    QTest::addColumn<Buttons>("buttons");

    for (RepositoryState state :
         { RepositoryState::merging, RepositoryState::rebasing, RepositoryState::cherryPicking,
           RepositoryState::reverting, RepositoryState::bisecting }) {
        // addRow puts the state's number into the row name, giving one row per in-progress state.
        QTest::addRow("abort, state %d", int(state))
            << confirming([state] { return InProgressBanner::abortConfirmation(state, false); });
    }
    // The same rebasing state with the second argument true gives the git am form of the abort
    // question.
    QTest::newRow("abort git am") << confirming(
        [] { return InProgressBanner::abortConfirmation(RepositoryState::rebasing, true); });
    QTest::newRow("discard files") << confirming("rsc::ChangeListView", "Discard");
    QTest::newRow("mark resolved") << confirming("rsc::ChangeListView", "Mark as Resolved");
    QTest::newRow("skip a rebase's emptied commit")
        << confirming("rsc::RepositoryView", "Skip Commit");
    QTest::newRow("discard lines") << confirming("rsc::DiffView", "Discard");
    QTest::newRow("hard reset") << confirming(&ResetSheet::hardConfirmation);
    QTest::newRow("restore a file") << confirming(
        [] { return CommitFileMenuItems::restoreConfirmation(CommitFileChange {}, Commit {}); });
    QTest::newRow("delete branch or tag") << confirming("rsc::BranchesView", "Delete");
    QTest::newRow("drop stash") << confirming("rsc::BranchesView", "Drop");
    QTest::newRow("remove repository") << confirming("rsc::RepositorySidebar", "Remove");
    QTest::newRow("sign out") << confirming("rsc::AccountsSection", "Sign Out");
    QTest::newRow("new branch or tag") << confirming("rsc::BranchesView", "Create");
    QTest::newRow("stash") << confirming("rsc::BranchesView", "Stash");
    QTest::newRow("rename branch") << confirming("rsc::BranchesView", "Rename");
    QTest::newRow("branch or tag at a commit") << confirming("rsc::HistoryView", "Create");
    QTest::newRow("rename repository") << confirming("rsc::RepositorySidebar", "Rename");
    QTest::newRow("switch with changes")
        << own("rsc::BranchesView", { "Stash and Switch", "Cancel" });
    QTest::newRow("check out with changes")
        << own("rsc::HistoryView", { "Stash and Check Out", "Cancel" });
    QTest::newRow("update available")
        << own("rsc::RavlenSourceControlApp", { "Open Download Page", "Later" });
    QTest::newRow("publish sheet") << own("rsc::RepositoryView", { "Cancel", "Publish" });
    QTest::newRow("reset sheet") << own("rsc::ResetSheet", { "Cancel", "Reset" });
    QTest::newRow("secrets sheet")
        << own("rsc::SensitiveWarningSheet", { "Cancel", "Commit Anyway", "Unstage These Files" });
    QTest::newRow("clone sheet") << own("rsc::CloneSheet", { "Choose Folder…", "Clone", "Cancel" });
    // The same button stops a clone under way.
    QTest::newRow("clone sheet, cloning")
        << own("rsc::CloneSheet", { "Choose Folder…", "Clone", "Stop" });
    QTest::newRow("scan sheet") << own("rsc::ScanFolderSheet",
                                       { "Choose Folder…", "Add 1 Repository", "Cancel" });
    QTest::newRow("sign-in sheet")
        << own("rsc::SignInSheet", { "Cancel", "Sign In", "Copy Command" });
}

void QuestionButtonsTests::noTwoButtonsOfAQuestionReadAlike()
{
    QFETCH(Buttons, buttons);
    // English is installed first, whatever a previous row left behind, and again at the end so
    // that later rows and tests start from English.
    install(AppLocale::en);
    const QStringList english = buttons();
    install(AppLocale::vi);
    const QStringList vietnamese = buttons();
    install(AppLocale::en);

    QCOMPARE(repeated(english), QStringList());
    QCOMPARE(repeated(vietnamese), QStringList());
    // Each text is found in the Vietnamese table, so a row names the view's real context.
    for (qsizetype index = 0; index < english.size(); ++index)
        QVERIFY2(vietnamese[index] != english[index], qPrintable(english[index]));
}

RSC_UI_TEST_MAIN(QuestionButtonsTests)
#include "QuestionButtonsTests.moc"
