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
    while (begin < end && isBlankOrTab(stored[begin]))
        ++begin;
    while (end > begin && isBlankOrTab(stored[end - 1]))
        --end;
    const QString path = stored.mid(begin, end - begin);
    return path.isEmpty() ? GitEnvironment::defaultGitPath : path;
}

} // namespace rsc
