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
    void translatedNameFollowsTheMessageLocale_data();
    void translatedNameFollowsTheMessageLocale();
    void launchGivesTheIconTheTranslatedNameAndTheEntryFile();
    void entryWithACodeInAQuotedArgumentIsNotOffered();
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
                                                    "Icon=editor-pro\n"
                                                    "[Desktop Action new-window]\n"
                                                    "Name=New Window\n"
                                                    "Exec=editor --new-window\n"
                                                    "Hidden=true\n");

    QCOMPARE(parsed,
             (DesktopEntry { "Editor Pro",
                             "editor \"a\\\\b\" %F",
                             "editor",
                             false,
                             "editor-pro",
                             { { "vi", u"Trình soạn thảo"_qs } } }));
    QCOMPARE(DesktopEntry::arguments(parsed.exec, "/p"), (QStringList { "editor", "a\\b", "/p" }));
}

void ExternalAppTests::expandsExecByTheQuotingRules_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");
    // The entry's Icon=; its translated name is "Trình sửa" and its file /apps/editor.desktop.
    QTest::addColumn<QString>("icon");
    // Empty when the line is malformed.
    QTest::addColumn<QStringList>("arguments");

    const QString odd = QStringLiteral("/r/a b'c\"d;$(touch pwned)");
    const QString icon = QStringLiteral("editor");
    QTest::newRow("%f one argument") << "app %f" << odd << icon << QStringList { "app", odd };
    QTest::newRow("%F one argument") << "app %F" << odd << icon << QStringList { "app", odd };
    QTest::newRow("%u file URL") << "app %u" << odd << icon
                                 << QStringList {
                                        "app", QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded)
                                    };
    QTest::newRow("%U file URL") << "app %U"
                                 << "/r/x" << icon << QStringList { "app", "file:///r/x" };
    QTest::newRow("code inside an argument")
        << "app --file=%f" << odd << icon << QStringList { "app", "--file=" + odd };
    QTest::newRow("%i %c %k expanded")
        << "app %i --flag %c --entry=%k"
        << "/r" << icon
        << QStringList { "app",    "--icon",        "editor",
                         "--flag", u"Trình sửa"_qs, "--entry=/apps/editor.desktop" };
    QTest::newRow("%i without an icon gives nothing")
        << "app %i %f"
        << "/r" << QString() << QStringList { "app", "/r" };
    QTest::newRow("%i inside an argument") << "app --x%i"
                                           << "/r" << icon << QStringList {};
    QTest::newRow("%i followed by text") << "app %i--x"
                                         << "/r" << icon << QStringList {};
    QTest::newRow("program from %i") << "%i app"
                                     << "/r" << icon << QStringList {};
    QTest::newRow("deprecated codes dropped") << "app %d %D %n %N %v %m --x"
                                              << "/r" << icon << QStringList { "app", "--x" };
    QTest::newRow("%% a percent sign") << "app 100%%"
                                       << "/r" << icon << QStringList { "app", "100%" };
    QTest::newRow("%% inside quotes") << "app \"100%% sure\""
                                      << "/r" << icon << QStringList { "app", "100% sure" };
    QTest::newRow("file code inside quotes, handed to a shell")
        << "sh -c \"prog %f\"" << odd << icon << QStringList {};
    QTest::newRow("URL code inside quotes") << "app \"--url=%U\""
                                            << "/r" << icon << QStringList {};
    QTest::newRow("name code inside quotes") << "app \"%c\""
                                             << "/r" << icon << QStringList {};
    QTest::newRow("icon code inside quotes") << "app \"%i\""
                                             << "/r" << icon << QStringList {};
    QTest::newRow("no file code") << "app --new-window"
                                  << "/r" << icon << QStringList { "app", "--new-window" };
    QTest::newRow("quoted program and escapes")
        << "\"/opt/My App/app\" \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\\" plain"
        << "/r" << icon << QStringList { "/opt/My App/app", "say \"hi\" $HOME `x` \\", "plain" };
    QTest::newRow("empty quoted argument") << "app \"\" %f"
                                           << "/r" << icon << QStringList { "app", "", "/r" };
    QTest::newRow("path holding a field code is not expanded again")
        << "app %f"
        << "/r/x%f%%" << icon << QStringList { "app", "/r/x%f%%" };
    QTest::newRow("tabs and runs of blanks") << "app\t  --a   %f"
                                             << "/r" << icon << QStringList { "app", "--a", "/r" };
    QTest::newRow("unclosed quote") << "app \"open"
                                    << "/r" << icon << QStringList {};
    QTest::newRow("unknown code") << "app %z"
                                  << "/r" << icon << QStringList {};
    QTest::newRow("percent at the end") << "app %"
                                        << "/r" << icon << QStringList {};
    QTest::newRow("program from a field code") << "%f --x"
                                               << "/r" << icon << QStringList {};
    QTest::newRow("nothing") << "  "
                             << "/r" << icon << QStringList {};
}

void ExternalAppTests::expandsExecByTheQuotingRules()
{
    QFETCH(QString, exec);
    QFETCH(QString, path);
    QFETCH(QString, icon);
    QFETCH(QStringList, arguments);

    const std::optional<QStringList> expanded = DesktopEntry::arguments(
        exec, path, { icon, u"Trình sửa"_qs, QStringLiteral("/apps/editor.desktop") });

    QCOMPARE(expanded.value_or(QStringList {}), arguments);
    QCOMPARE(expanded.has_value(), !arguments.isEmpty());
}

void ExternalAppTests::translatedNameFollowsTheMessageLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    QTest::newRow("language, country and modifier") << "sr_RS.UTF-8@latin"
                                                    << "sr_RS@latin";
    QTest::newRow("language and country") << "pt_BR.UTF-8"
                                          << "pt_BR";
    QTest::newRow("country without its own name") << "pt_PT"
                                                  << "pt";
    QTest::newRow("language and modifier without the country's") << "sr_ME@latin"
                                                                 << "sr@latin";
    QTest::newRow("language alone") << "de"
                                    << "de";
    QTest::newRow("untranslated language") << "fr_FR.UTF-8"
                                           << "Name";
    QTest::newRow("C locale") << "C"
                              << "Name";
    QTest::newRow("no locale") << ""
                               << "Name";
}

void ExternalAppTests::translatedNameFollowsTheMessageLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    const DesktopEntry entry = DesktopEntry::parse("[Desktop Entry]\nName=Name\n"
                                                   "Name[sr_RS@latin]=sr_RS@latin\n"
                                                   "Name[sr_RS]=sr_RS\nName[sr@latin]=sr@latin\n"
                                                   "Name[sr]=sr\nName[pt_BR]=pt_BR\nName[pt]=pt\n"
                                                   "Name[de]=de\n");
    QCOMPARE(entry.localizedName(locale), name);
}

void ExternalAppTests::launchGivesTheIconTheTranslatedNameAndTheEntryFile()
{
    QTemporaryDir root;
    const QString applications = root.filePath(QStringLiteral("applications"));
    const QString entryFile = applications + QStringLiteral("/code.desktop");
    writeFile(entryFile,
              entry("Editor", "true %i --name %c --desktop-file %k %f",
                    u"Name[vi]=Trình sửa\nIcon=/icons/editor.svg\n"_qs.toUtf8()));
    const QByteArray previous = qgetenv("LC_ALL");
    qputenv("LC_ALL", "vi_VN.UTF-8");
    const QList<ExternalApp> apps = ExternalApp::find({ applications });
    qputenv("LC_ALL", previous);
    QCOMPARE(apps.size(), 1);

    const std::optional<ExternalApp::Launch> launch = apps.first().launch(root.path());
    QVERIFY(launch);
    QCOMPARE(launch->arguments,
             (QStringList { "--icon", "/icons/editor.svg", "--name", u"Trình sửa"_qs,
                            "--desktop-file", entryFile, root.path() }));
}

void ExternalAppTests::entryWithACodeInAQuotedArgumentIsNotOffered()
{
    // A folder name such as "$(touch x)" (the clone sheet proposes names from a URL) would run
    // as a command of the shell.
    QTemporaryDir root;
    const QString applications = root.filePath(QStringLiteral("applications"));
    writeFile(applications + QStringLiteral("/code.desktop"),
              entry("Code", "sh -c \"exec true %f\""));
    writeFile(applications + QStringLiteral("/kitty.desktop"), entry("kitty", "true \"%%\" %f"));

    const QList<ExternalApp> apps = ExternalApp::find({ applications });
    QCOMPARE(apps.size(), 1);
    QCOMPARE(apps.first().desktopID, QStringLiteral("kitty.desktop"));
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
