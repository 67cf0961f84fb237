#pragma once

#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlCore/Process/GitVersion.h"

#include <QString>
#include <optional>

namespace rsc {

// What the window shows until the repository list exists: a spinner while git is looked for,
// or why the application cannot start. Texts are built in the interface language of the moment
// they are made; the view makes them again when the language changes.
struct StartupStatus
{
    enum class Kind { progress, failure };

    Kind kind = Kind::progress;
    // A bundled symbol name; failures only.
    QString symbol;
    // Plain text.
    QString title;
    // HTML when `isRichDescription`: back-quoted spans in a monospaced face, outside text escaped.
    QString description;
    bool isRichDescription = false;

    // The database could not be opened: its error's description, shown as it is.
    static StartupStatus databaseFailed(const QString &reason);
    // git is being looked for, or was found and the list is being made.
    static StartupStatus lookingForGit();
    // git answered with `found`, older than GitVersion::minimumSupported.
    static StartupStatus gitTooOld(const GitVersion &found);
    // Nothing at `path` answered `git --version`.
    static StartupStatus gitNotFound(const QString &path);

    // The one status for the state of the start: a database error hides every state of git; a
    // ready git without the list yet still shows the spinner.
    static StartupStatus of(const AppServices::GitState &git,
                            const std::optional<QString> &databaseError);

    friend bool operator==(const StartupStatus &, const StartupStatus &) = default;
};

} // namespace rsc
