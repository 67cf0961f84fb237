#pragma once

#include "RavlenSourceControlApp/Services/LocalizableText.h"

#include <QString>
#include <exception>

namespace rsc {

// The two texts of any failure an operation throws: a one-line hint for the user, and the
// output that goes into the log entry and under the hint. Pure; callable from any thread.
class GitErrorText
{
public:
    static LocalizableText hint(const std::exception_ptr &error);
    // Not translated: git's own words, a path and a reason, or the error's description.
    // A URL's user information (user name and password) never shows.
    static QString output(const std::exception_ptr &error);
};

} // namespace rsc
