#include "RavlenSourceControlApp/Services/DesktopEntry.h"
#include "RavlenSourceControlApp/Services/ExternalApp.h"
#include "RavlenSourceControlApp/Services/QtWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace rsc;

namespace {

constexpr int deadline = 30000;

struct EntryFile
{
    // 0: the first applications folder (the user's), 1: the second (the system's).
    int folder = 0;
    QString id;
    QByteArray contents;
};
using EntryFiles = QList<EntryFile>;

QByteArray entry(const QByteArray &name, const QByteArray &exec, const QByteArray &more = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more;
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

Q_DECLARE_METATYPE(EntryFiles)

class ExternalAppTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsInstalledCandidatesInCandidateOrder_data();
    void findsInstalledCandidatesInCandidateOrder();
    void everyCandidateIsKept();
    void readsTheDesktopEntryGroupOnly();
    void expandsExecByTheQuotingRules_data();
    void expandsExecByTheQuotingRules();
    void opensFoldersWithOneArgumentAndNoShell_data();
    void opensFoldersWithOneArgumentAndNoShell();
};

void ExternalAppTests::findsInstalledCandidatesInCandidateOrder_data()
{
    QTest::addColumn<EntryFiles>("files");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("names");

    const QByteArray present = "true %F";
    QTest::newRow("no entries") << EntryFiles {} << QStringList {} << QStringList {};
    QTest::newRow("two found, candidate order whatever the names")
        << EntryFiles { { 1, "code.desktop", entry("A Code Editor", present) },
                        { 1, "vim.desktop", entry("Vim", present) },
                        { 1, "org.gnome.Terminal.desktop", entry("Zed Terminal", present) } }
        << QStringList { "org.gnome.Terminal.desktop", "code.desktop" }
        << QStringList { "Zed Terminal", "A Code Editor" };
    QTest::newRow(".app removed wherever it stands")
        << EntryFiles { { 1, "cursor.desktop", entry("Cur.appsor.app", present) } }
        << QStringList { "cursor.desktop" } << QStringList { "Cursor" };
    QTest::newRow("hidden entry left out")
        << EntryFiles { { 1, "kitty.desktop", entry("kitty", present, "Hidden=true\n") } }
        << QStringList {} << QStringList {};
    QTest::newRow("missing program left out")
        << EntryFiles { { 1, "kitty.desktop", entry("kitty", "no-such-program-of-rsc %F") },
                        { 1, "code.desktop", entry("Code", "/no/such/code %F") } }
        << QStringList {} << QStringList {};
    QTest::newRow("missing TryExec left out") << EntryFiles {
        { 1, "kitty.desktop", entry("kitty", present, "TryExec=no-such-program-of-rsc\n") }
    } << QStringList {} << QStringList {};
    QTest::newRow("user's hidden entry hides the system's")
        << EntryFiles { { 0, "code.desktop", entry("Code", present, "Hidden=true\n") },
                        { 1, "code.desktop", entry("Code", present) } }
        << QStringList {} << QStringList {};
    QTest::newRow("user's entry overrides the system's")
        << EntryFiles { { 0, "code.desktop", entry("My Code", present) },
                        { 1, "code.desktop", entry("Code", present) } }
        << QStringList { "code.desktop" } << QStringList { "My Code" };
    QTest::newRow("next build of a candidate when the first is missing")
        << EntryFiles { { 1, "org.gnome.Terminal.desktop", entry("Terminal", "/no/such/term") },
                        { 1, "org.kde.konsole.desktop", entry("Konsole", present) },
                        { 1, "xfce4-terminal.desktop", entry("Xfce Terminal", present) } }
        << QStringList { "org.kde.konsole.desktop" } << QStringList { "Konsole" };
}

void ExternalAppTests::findsInstalledCandidatesInCandidateOrder()
{
    QFETCH(EntryFiles, files);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);
    QTemporaryDir root;
    const QStringList folders { root.filePath(QStringLiteral("user/applications")),
                                root.filePath(QStringLiteral("system/applications")) };
    for (const EntryFile &file : files)
        writeFile(folders[file.folder] + u'/' + file.id, file.contents);

    const QList<ExternalApp> apps = ExternalApp::find(folders);

    QStringList foundIds;
    QStringList foundNames;
    for (const ExternalApp &app : apps) {
        foundIds.append(app.desktopID);
        foundNames.append(app.name);
    }
    QCOMPARE(foundIds, ids);
    QCOMPARE(foundNames, names);
}

void ExternalAppTests::everyCandidateIsKept()
{
    // Terminal, a terminal of another maker, Visual Studio Code, Antigravity, Cursor, and the two
    // git clients without a Linux build.
    const QList<QStringList> &candidates = ExternalApp::candidates();
    QCOMPARE(candidates.size(), 7);
    QVERIFY(candidates[5].isEmpty());
    QVERIFY(candidates[6].isEmpty());
}

void ExternalAppTests::readsTheDesktopEntryGroupOnly()
{
    const DesktopEntry parsed = DesktopEntry::parse("# comment\n"
                                                    "[Desktop Entry]\n"
                                                    "Name = Editor\\sPro\n"
                                                    "Name[vi]=Trình soạn thảo\n"
                                                    "Exec=editor \"a\\\\\\\\b\" %F\n"
                                                    "TryExec=editor\n"
                                                    "Hidden=false\n"
                                                    "[Desktop Action new-window]\n"
                                                    "Name=New Window\n"
                                                    "Exec=editor --new-window\n"
                                                    "Hidden=true\n");

    QCOMPARE(parsed, (DesktopEntry { "Editor Pro", "editor \"a\\\\b\" %F", "editor", false }));
    QCOMPARE(DesktopEntry::arguments(parsed.exec, "/p"), (QStringList { "editor", "a\\b", "/p" }));
}

void ExternalAppTests::expandsExecByTheQuotingRules_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");
    // Empty when the line is malformed.
    QTest::addColumn<QStringList>("arguments");

    const QString odd = QStringLiteral("/r/a b'c\"d;$(touch pwned)");
    QTest::newRow("%f one argument") << "app %f" << odd << QStringList { "app", odd };
    QTest::newRow("%F one argument") << "app %F" << odd << QStringList { "app", odd };
    QTest::newRow("%u file URL") << "app %u" << odd
                                 << QStringList {
                                        "app", QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded)
                                    };
    QTest::newRow("%U file URL") << "app %U"
                                 << "/r/x" << QStringList { "app", "file:///r/x" };
    QTest::newRow("code inside an argument")
        << "app --file=%f" << odd << QStringList { "app", "--file=" + odd };
    QTest::newRow("%i %c %k dropped") << "app %i --flag %c %k"
                                      << "/r" << QStringList { "app", "--flag" };
    QTest::newRow("%% a percent sign") << "app 100%%"
                                       << "/r" << QStringList { "app", "100%" };
    QTest::newRow("no file code") << "app --new-window"
                                  << "/r" << QStringList { "app", "--new-window" };
    QTest::newRow("quoted program and escapes")
        << "\"/opt/My App/app\" \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\\" plain"
        << "/r" << QStringList { "/opt/My App/app", "say \"hi\" $HOME `x` \\", "plain" };
    QTest::newRow("empty quoted argument") << "app \"\" %f"
                                           << "/r" << QStringList { "app", "", "/r" };
    QTest::newRow("path holding a field code is not expanded again")
        << "app %f"
        << "/r/x%f%%" << QStringList { "app", "/r/x%f%%" };
    QTest::newRow("tabs and runs of blanks") << "app\t  --a   %f"
                                             << "/r" << QStringList { "app", "--a", "/r" };
    QTest::newRow("unclosed quote") << "app \"open"
                                    << "/r" << QStringList {};
    QTest::newRow("unknown code") << "app %z"
                                  << "/r" << QStringList {};
    QTest::newRow("percent at the end") << "app %"
                                        << "/r" << QStringList {};
    QTest::newRow("program from a field code") << "%f --x"
                                               << "/r" << QStringList {};
    QTest::newRow("nothing") << "  "
                             << "/r" << QStringList {};
}

void ExternalAppTests::expandsExecByTheQuotingRules()
{
    QFETCH(QString, exec);
    QFETCH(QString, path);
    QFETCH(QStringList, arguments);

    const std::optional<QStringList> expanded = DesktopEntry::arguments(exec, path);

    QCOMPARE(expanded.value_or(QStringList {}), arguments);
    QCOMPARE(expanded.has_value(), !arguments.isEmpty());
}

void ExternalAppTests::opensFoldersWithOneArgumentAndNoShell_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("code");

    for (const QString &name : { QStringLiteral("x;$(touch pwned)"), QStringLiteral("a b'c\"d") }) {
        QTest::addRow("%s with %%f", qPrintable(name)) << name << "%f";
        QTest::addRow("%s with %%U", qPrintable(name)) << name << "%U";
        QTest::addRow("%s without a file code", qPrintable(name)) << name << "";
    }
}

void ExternalAppTests::opensFoldersWithOneArgumentAndNoShell()
{
    QFETCH(QString, folderName);
    QFETCH(QString, code);
    QTemporaryDir root;
    const QString record = root.filePath(QStringLiteral("record"));
    const QString recorder = root.filePath(QStringLiteral("recorder"));
    // Writes its arguments (NUL-terminated) and its working folder, then marks itself done.
    writeFile(recorder,
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                  + record.toUtf8() + ".arguments'\npwd -P > '" + record.toUtf8()
                  + ".folder'\n: > '" + record.toUtf8() + ".done'\n");
    QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::ExeOwner));
    const QString applications = root.filePath(QStringLiteral("applications"));
    writeFile(applications + QStringLiteral("/code.desktop"),
              entry("Recorder", recorder.toUtf8() + ' ' + code.toUtf8()));
    const QString folder = root.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    const QList<ExternalApp> apps = ExternalApp::find({ applications });
    QCOMPARE(apps.size(), 1);

    QtWorkspace().open(folder, apps.first());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record + QStringLiteral(".done")), deadline);

    QFile arguments(record + QStringLiteral(".arguments"));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QStringList received;
    for (const QByteArray &argument : arguments.readAll().split('\0'))
        received.append(QString::fromUtf8(argument));
    received.removeLast();
    const QStringList expected = code.isEmpty() ? QStringList {}
        : code == QStringLiteral("%f")
        ? QStringList { folder }
        : QStringList { QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded) };
    QCOMPARE(received, expected);
    QFile workingFolder(record + QStringLiteral(".folder"));
    QVERIFY(workingFolder.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(workingFolder.readAll().trimmed()), folder);
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("pwned"))));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

QTEST_GUILESS_MAIN(ExternalAppTests)

#include "ExternalAppTests.moc"
