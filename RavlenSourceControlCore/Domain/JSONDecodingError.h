#pragma once

#include "RavlenSourceControlCore/Error.h"

namespace rsc {

// Stored JSON that does not have the shape its reader expects: bad syntax, a missing member,
// a member of the wrong type or a value that cannot be read (such as a malformed UUID).
class JSONDecodingError final : public Error
{
public:
    explicit JSONDecodingError(const QString &reason)
        : Error(QStringLiteral("The stored JSON could not be read: %1").arg(reason))
    {
    }
};

} // namespace rsc
