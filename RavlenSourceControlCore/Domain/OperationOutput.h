#pragma once

#include <QString>

namespace rsc {

// What every write of the gateway returns: git's two output streams as text, shown in the
// operation log.
struct OperationOutput
{
    QString stdout;
    QString stderr;

    friend bool operator==(const OperationOutput &, const OperationOutput &) = default;
};

} // namespace rsc
