#include "RavlenSourceControlApp/Services/ExternalApp.h"

#include "RavlenSourceControlApp/Services/DesktopEntry.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace rsc {

namespace {

// The executable that a TryExec= or an Exec program names: an absolute path, or a name looked up
// on PATH.
QString programPath(const QString &program)
{
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        return file.isAbsolute() && file.isFile() && file.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// Every desktop entry below the folders, by id: its path below its folder with "/" turned into
// "-". An id found in an earlier folder hides the same id in later ones.
QHash<QString, QString> desktopEntries(const QStringList &applicationFolders)
{
    QHash<QString, QString> entries;
    for (const QString &folder : applicationFolders) {
        const QString prefix = QFileInfo(folder).absoluteFilePath() + u'/';
        QDirIterator files(folder, { QStringLiteral("*.desktop") }, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = QFileInfo(path).absoluteFilePath().mid(prefix.size());
            id.replace(u'/', u'-');
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
}

// The locale of messages as POSIX decides it, which the desktop entry format translates by.
QString messagesLocale()
{
    for (const char *variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

std::optional<ExternalApp> installedApp(const QString &id, const QString &entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const DesktopEntry entry = DesktopEntry::parse(file.readAll());
    if (entry.hidden || entry.exec.isEmpty())
        return std::nullopt;
    if (!entry.tryExec.isEmpty() && programPath(entry.tryExec).isEmpty())
        return std::nullopt;
    const std::optional<QStringList> arguments = DesktopEntry::arguments(entry.exec, QString());
    if (!arguments || programPath(arguments->first()).isEmpty())
        return std::nullopt;
    QString name = entry.name;
    name.remove(QStringLiteral(".app"));
    return ExternalApp { id,         entryPath,  name,
                         entry.exec, entry.icon, entry.localizedName(messagesLocale()) };
}

// Sourcetree's place in the table of candidates.
constexpr qsizetype sourcetreeCandidate = 5;

} // namespace

const QList<QStringList> &ExternalApp::candidates()
{
    static const QList<QStringList> table = {
        // The platform's terminal: the desktops' own terminals.
        { QStringLiteral("org.gnome.Terminal.desktop"), QStringLiteral("org.gnome.Ptyxis.desktop"),
          QStringLiteral("org.gnome.Console.desktop"), QStringLiteral("org.kde.konsole.desktop"),
          QStringLiteral("xfce4-terminal.desktop"), QStringLiteral("mate-terminal.desktop"),
          QStringLiteral("lxterminal.desktop"), QStringLiteral("debian-xterm.desktop") },
        // A terminal of another maker: the common ones installed beside the desktop's own.
        { QStringLiteral("kitty.desktop"), QStringLiteral("Alacritty.desktop"),
          QStringLiteral("org.wezfurlong.wezterm.desktop"),
          QStringLiteral("com.mitchellh.ghostty.desktop"),
          QStringLiteral("com.gexperts.Tilix.desktop"), QStringLiteral("terminator.desktop") },
        // Visual Studio Code: Microsoft's package, Flathub, Snap.
        { QStringLiteral("code.desktop"), QStringLiteral("com.visualstudio.code.desktop"),
          QStringLiteral("code_code.desktop") },
        // Antigravity.
        { QStringLiteral("antigravity.desktop") },
        // Cursor.
        { QStringLiteral("cursor.desktop") },
        // Sourcetree: no Linux build.
        {},
        // Fork: no Linux build.
        {},
    };
    return table;
}

std::optional<ExternalApp> ExternalApp::sourcetree(const QList<ExternalApp> &apps)
{
    const QStringList &ids = candidates().at(sourcetreeCandidate);
    for (const ExternalApp &app : apps) {
        if (ids.contains(app.desktopID))
            return app;
    }
    return std::nullopt;
}

QList<ExternalApp> ExternalApp::find(const QStringList &applicationFolders)
{
    const QHash<QString, QString> entries = desktopEntries(applicationFolders);
    QList<ExternalApp> apps;
    for (const QStringList &ids : candidates()) {
        for (const QString &id : ids) {
            const auto entry = entries.constFind(id);
            if (entry == entries.cend())
                continue;
            if (std::optional<ExternalApp> app = installedApp(id, *entry)) {
                apps.append(*std::move(app));
                break;
            }
        }
    }
    return apps;
}

const QList<ExternalApp> &ExternalApp::installed()
{
    static const QList<ExternalApp> apps
        = find(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    return apps;
}

std::optional<ExternalApp::Launch> ExternalApp::launch(const QString &path) const
{
    std::optional<QStringList> arguments
        = DesktopEntry::arguments(exec, path, { icon, translatedName, entryPath });
    if (!arguments)
        return std::nullopt;
    const QFileInfo file(path);
    const QString folder = file.isDir() ? path : file.absolutePath();
    const QString program = arguments->takeFirst();
    const QString found = programPath(program);
    return Launch { found.isEmpty() ? program : found, *arguments, folder };
}

void ExternalApp::open(const QString &path) const
{
    if (const std::optional<Launch> how = launch(path))
        QProcess::startDetached(how->program, how->arguments, how->workingDirectory);
}

} // namespace rsc
