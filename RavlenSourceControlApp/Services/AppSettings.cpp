/*
 * Reads the git path, pull mode and diff options straight from QSettings at every call, applying
 * each setting's default when the stored value is empty or unusable.
 */
#include "RavlenSourceControlApp/Services/AppSettings.h"

#include "RavlenSourceControlCore/Process/GitEnvironment.h"

#include <QSettings>

namespace rsc {

namespace {

bool isBlankOrTab(QChar character)
{
    return character == u' ' || character == u'\t';
}

} // namespace

QString AppSettings::gitPath()
{
    const QString stored = QSettings().value(QStringLiteral("gitPath")).toString();
    qsizetype begin = 0;
    qsizetype end = stored.size();
    // Only spaces and tabs are trimmed at both ends: " /opt/git\t" becomes "/opt/git", but a
    // trailing newline stays.
    while (begin < end && isBlankOrTab(stored[begin]))
        ++begin;
    while (end > begin && isBlankOrTab(stored[end - 1]))
        --end;
    const QString path = stored.mid(begin, end - begin);
    return path.isEmpty() ? GitEnvironment::defaultGitPath : path;
}

PullMode AppSettings::pullMode()
{
    return QSettings().value(QStringLiteral("pullMode")).toString()
            == PullMode(PullMode::rebase).raw()
        ? PullMode::rebase
        : PullMode::fastForwardOnly;
}

DiffOptions AppSettings::diffOptions()
{
    const QSettings settings;
    // toLongLong yields 0 for a missing or non-numeric value, so that case and negative values all
    // fall to 3 lines of context.
    const qint64 context = settings.value(QStringLiteral("diffContext")).toLongLong();
    return DiffOptions { context > 0 ? context : 3,
                         settings.value(QStringLiteral("diffIgnoresWhitespace")).toBool() };
}

} // namespace rsc
