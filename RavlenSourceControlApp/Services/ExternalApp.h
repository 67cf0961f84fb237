#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rsc {

// An installed application that a repository folder can be opened in (a terminal, an editor, a
// git client), found by its freedesktop.org desktop entry.
struct ExternalApp
{
    // The desktop entry's id ("org.gnome.Terminal.desktop"): what identifies the application.
    QString desktopID;
    // The desktop entry file that was read.
    QString entryPath;
    // Name= without ".app", as shown in menus.
    QString name;
    // The entry's Exec line, expanded for each path that is opened.
    QString exec;
    // The entry's Icon=: a name of the icon theme or an absolute image path; may be empty.
    QString icon;
    // The entry's Name in the user's message language, which %c gives to the application.
    QString translatedName = {};

    // How open() starts the application for a path.
    struct Launch
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;

        friend bool operator==(const Launch &, const Launch &) = default;
    };

    // The applications looked for, in menu order: for each, the desktop-entry ids of its Linux
    // builds, the first one found standing for it; an application without a Linux build has
    // none.
    static const QList<QStringList> &candidates();
    // The installed candidates in the XDG applications folders, in candidate order; made once,
    // on first use, and kept for the whole run.
    static const QList<ExternalApp> &installed();
    // Sourcetree among `apps`, the installed candidates: the in-progress banner offers to open
    // the repository in it. Never found where Sourcetree has no build.
    static std::optional<ExternalApp> sourcetree(const QList<ExternalApp> &apps);
    // The installed candidates among the desktop entries in `applicationFolders`, the first
    // folder taking precedence, as XDG's data folders do. An entry that is hidden, or whose
    // program (TryExec=, else Exec='s) cannot be found, does not count.
    static QList<ExternalApp> find(const QStringList &applicationFolders);

    // The program started for `path` (a folder or file), without a shell: the Exec line's
    // arguments, in the folder (the path itself or the file's folder), which a terminal whose
    // line names no file opens in. Nothing when the Exec line is malformed.
    std::optional<Launch> launch(const QString &path) const;
    // Starts the application on `path`, not waiting for it; failures are not reported.
    void open(const QString &path) const;

    friend bool operator==(const ExternalApp &, const ExternalApp &) = default;
};

} // namespace rsc
