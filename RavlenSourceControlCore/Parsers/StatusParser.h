#pragma once

#include "RavlenSourceControlCore/Models/BranchHead.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace rsc {

// Reads git's status in porcelain version 2 format with NUL terminators.
struct StatusParser
{
    // After the git executable and its fixed prefix: every untracked file, not just its folder,
    // and the branch headers.
    static inline const QStringList arguments = {
        QStringLiteral("status"),   QStringLiteral("--porcelain=v2"),        QStringLiteral("-z"),
        QStringLiteral("--branch"), QStringLiteral("--untracked-files=all"),
    };

    struct Result
    {
        BranchHead head;
        // In the order of git's records.
        QList<StatusEntry> entries;

        friend bool operator==(const Result &, const Result &) = default;
    };

    // Takes the standard output of a run of `arguments`. Never fails: a record of the wrong
    // shape is skipped, and the rest is read.
    static Result parse(QByteArrayView output);
};

} // namespace rsc
