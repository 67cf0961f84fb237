#pragma once

#include <QColor>
#include <QPalette>

namespace rsc {

// The standard colours of the interface, in their light or dark variant as the palette is: red
// for conflicts and failures, green for staged changes and success, orange for changes,
// warnings and operations in progress, blue for new files; the secondary text and the separator
// line are derived from the palette's own text and window colours. Custom painting asks again on
// QEvent::PaletteChange.
class Colors
{
public:
    // Whether the palette's window is dark, so that its variants are the dark ones.
    static bool isDark(const QPalette &palette);

    static QColor red(const QPalette &palette);
    static QColor green(const QPalette &palette);
    static QColor orange(const QPalette &palette);
    static QColor blue(const QPalette &palette);
    // Text of secondary importance: counts, descriptions, captions.
    static QColor secondaryText(const QPalette &palette);
    // The 1-pixel line between panes.
    static QColor separator(const QPalette &palette);
};

} // namespace rsc
