#pragma once

#include <QString>

namespace rsc {

// The title of one of the application's own windows on the desktop (the main window, the
// Settings window): what it shows, then the application's name, so that the desktop's window
// list tells the application apart. Sheets and alerts belong to a window and carry their own
// title only: a window manager cuts a long title short on a narrow sheet.
class WindowTitle
{
public:
    static QString of(const QString &shown);
};

} // namespace rsc
