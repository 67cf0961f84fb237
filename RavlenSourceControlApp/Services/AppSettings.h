#pragma once

#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Domain/PullMode.h"

#include <QList>
#include <QString>

namespace rsc {

// Typed readers of the user's settings, each with its default and its rule for bad values. They
// keep nothing: every call reads the store, so a changed setting counts at the next read. Safe
// from any thread.
class AppSettings
{
public:
    // "gitPath" trimmed of blanks and tabs (not of line breaks); "/usr/bin/git" when that leaves
    // nothing.
    static QString gitPath();
    // "pullMode": rebase only for exactly "rebase", else fastForwardOnly.
    static PullMode pullMode();
    // "diffContext" (3 when missing, not a number, or 0 or less) and "diffIgnoresWhitespace".
    static DiffOptions diffOptions();
    // The automatic-fetch intervals the Settings window offers, in minutes; 0 is off.
    static QList<int> autoFetchChoices() { return { 0, 5, 15, 30, 60 }; }
};

} // namespace rsc
