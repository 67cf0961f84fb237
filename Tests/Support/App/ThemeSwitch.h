#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace rsc::test {

// Switches the application's theme as the Settings window does ("light", "dark" or "system"),
// and back to the light theme when it goes away.
class ThemeSwitch
{
public:
    ThemeSwitch() = default;
    ~ThemeSwitch();
    ThemeSwitch(const ThemeSwitch &) = delete;
    ThemeSwitch &operator=(const ThemeSwitch &) = delete;

    void to(const QString &theme);

    // The rows "light" and "dark" of a test's column "theme", for a test that checks a control
    // shows on either theme.
    static void addThemeRows();
};

// The colour in which `widget` paints the text inside `area` (its own coordinates), as drawn on
// screen: of the area's pixels, the one farthest from the colour at `background`, a point of the
// area without text.
QColor paintedTextColor(QWidget *widget, const QRect &area, const QPoint &background);

// The largest difference of the red, green and blue channels of two colours.
int colorDistance(const QColor &a, const QColor &b);

} // namespace rsc::test
