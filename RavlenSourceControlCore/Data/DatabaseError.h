#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QString>

namespace SQLite {
class Exception;
}

namespace rsc {

// A failure of SQLite (or of reading a stored value back), with SQLite's result code and message.
class DatabaseError final : public Error
{
public:
    DatabaseError(int resultCode, int extendedResultCode, const QString &message);
    explicit DatabaseError(const SQLite::Exception &exception);

    int resultCode = 0;
    int extendedResultCode = 0;
    QString message;
};

} // namespace rsc
