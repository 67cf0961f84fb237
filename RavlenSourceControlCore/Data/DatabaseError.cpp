/*
 * Builds the error text from SQLite's extended result code and message, and converts a SQLiteCpp
 * exception by taking its two codes and its what() text.
 */
#include "RavlenSourceControlCore/Data/DatabaseError.h"

#include <SQLiteCpp/Exception.h>

namespace rsc {

DatabaseError::DatabaseError(int resultCode, int extendedResultCode, const QString &message)
    : Error(QStringLiteral("SQLite error %1: %2").arg(extendedResultCode).arg(message)),
      resultCode(resultCode), extendedResultCode(extendedResultCode), message(message)
{
}

DatabaseError::DatabaseError(const SQLite::Exception &exception)
    : DatabaseError(exception.getErrorCode(), exception.getExtendedErrorCode(),
                    QString::fromUtf8(exception.what()))
{
}

} // namespace rsc
