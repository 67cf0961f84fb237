/*
 * Builds the StartupStatus values the startup view shows, each text translated under the
 * StartupStatusView context at the moment it is made. of() picks one status from the git state and
 * the database error. The named builders fill symbol, title and description; the git descriptions
 * are marked as rich HTML with code spans, while the database reason stays plain.
 */
#include "RavlenSourceControlApp/UI/StartupStatus.h"

#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include <QCoreApplication>

namespace rsc {

namespace {

// Translates at call time, so a status rebuilt after a language change comes out in the new
// language; each QT_TRANSLATE_NOOP names the same context so the extracted strings match this
// lookup.
QString text(const char *key)
{
    return QCoreApplication::translate("StartupStatusView", key);
}

// Every failure carries a symbol; isRich says whether the view should read the description as
// HTML.
StartupStatus failure(const QString &symbol, const QString &title, const QString &description,
                      bool isRich)
{
    return { StartupStatus::Kind::failure, symbol, title, description, isRich };
}

} // namespace

StartupStatus StartupStatus::of(const AppServices::GitState &git,
                                const std::optional<QString> &databaseError)
{
    using GitState = AppServices::GitState;
    // The order sets priority: a database error first, then a too-old git, then a missing one;
    // every other git state gives the spinner.
    if (databaseError)
        return databaseFailed(*databaseError);
    if (const auto *unsupported = std::get_if<GitState::Unsupported>(&git.value))
        return gitTooOld(unsupported->version);
    if (const auto *unavailable = std::get_if<GitState::Unavailable>(&git.value))
        return gitNotFound(unavailable->path);
    return lookingForGit();
}

StartupStatus StartupStatus::databaseFailed(const QString &reason)
{
    // The reason is passed with isRich false, so it is shown as text and not read as HTML.
    return failure(
        QStringLiteral("externaldrive.badge.exclamationmark"),
        text(QT_TRANSLATE_NOOP("StartupStatusView", "The repository list can't be opened")), reason,
        false);
}

StartupStatus StartupStatus::lookingForGit()
{
    // A progress status has no symbol or description; the view shows only its title under the
    // spinner.
    return { Kind::progress, QString(),
             text(QT_TRANSLATE_NOOP("StartupStatusView", "Looking for git…")), QString(), false };
}

StartupStatus StartupStatus::gitTooOld(const GitVersion &found)
{
#ifdef Q_OS_MACOS
    // The platform picks the advice at build time; its %1 becomes the minimum supported version.
    const char *advice = QT_TRANSLATE_NOOP("StartupStatusView",
                                           "Ravlen Source Control needs git %1 or later. Update "
                                           "Xcode or the Command Line Tools.");
#else
    const char *advice = QT_TRANSLATE_NOOP("StartupStatusView",
                                           "Ravlen Source Control needs git %1 or later. Install "
                                           "git with your system's package manager.");
#endif
    // The title's %1 is the version that was found, the description's %1 the minimum supported
    // one.
    return failure(
        QStringLiteral("exclamationmark.triangle"),
        text(QT_TRANSLATE_NOOP("StartupStatusView", "git %1 is too old")).arg(found.description()),
        EmptyStateWidget::htmlWithCodeSpans(text(advice))
            .arg(GitVersion::minimumSupported.description()),
        true);
}

StartupStatus StartupStatus::gitNotFound(const QString &path)
{
#ifdef Q_OS_MACOS
    // As in gitTooOld the platform picks the advice; its back-quoted commands become code spans.
    const char *advice = QT_TRANSLATE_NOOP("StartupStatusView",
                                           "Nothing at %1 answered `git --version`. Install the "
                                           "Command Line Tools with `xcode-select --install`.");
#else
    const char *advice = QT_TRANSLATE_NOOP("StartupStatusView",
                                           "Nothing at %1 answered `git --version`. Install git "
                                           "with your system's package manager.");
#endif
    // The template is escaped and marked up first; the path goes in escaped, so that nothing in
    // it is read as markup or as a code span.
    return failure(QStringLiteral("exclamationmark.triangle"),
                   text(QT_TRANSLATE_NOOP("StartupStatusView", "git not found")),
                   EmptyStateWidget::htmlWithCodeSpans(text(advice)).arg(path.toHtmlEscaped()),
                   true);
}

} // namespace rsc
