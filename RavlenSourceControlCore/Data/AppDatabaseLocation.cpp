/*
 * Builds the database path under the user's generic data folder, creating the application's folder
 * first and ignoring whether mkpath succeeds.
 */
#include "RavlenSourceControlCore/Data/AppDatabaseLocation.h"

#include <QDir>
#include <QStandardPaths>

namespace rsc {

QString AppDatabaseLocation::productionPath()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
                      + QLatin1StringView(folderName));
    folder.mkpath(QStringLiteral("."));
    return folder.filePath(QLatin1StringView(fileName));
}

} // namespace rsc
