/*
 * Provides theme helpers for widget tests. They add light and dark data rows, switch the stored
 * theme preference and apply it (back to light on destruction), and find the text colour a widget
 * painted.
 */
#include "Support/App/ThemeSwitch.h"

#include "RavlenSourceControlApp/Services/ThemePreference.h"

#include <QCoreApplication>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace rsc::test {

void ThemeSwitch::addThemeRows()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

ThemeSwitch::~ThemeSwitch()
{
    // Going back to light keeps a dark theme from leaking into later tests.
    to(QStringLiteral("light"));
}

void ThemeSwitch::to(const QString &theme)
{
    QSettings().setValue(QStringLiteral("themePreference"), theme);
    ThemePreference::apply();
    // Palette changes reach some widgets through posted events.
    QCoreApplication::processEvents();
}

// Gives the largest difference in any single channel, from 0 to 255, ignoring alpha. For example,
// (10,20,30) against (40,20,0) gives 30.
int colorDistance(const QColor &a, const QColor &b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                      std::abs(a.blue() - b.blue()) });
}

// Grabs the widget, takes the background colour at one point, and returns the pixel in the area
// that differs most from it.
QColor paintedTextColor(QWidget *widget, const QRect &area, const QPoint &background)
{
    const QImage image = widget->grab().toImage();
    // Logical coordinates are scaled by the image's device pixel ratio. At ratio 2, an area at
    // (1,1) of size 3×2 becomes pixels (2,2) of size 6×4.
    const qreal ratio = image.devicePixelRatio();
    const QColor ground = image.pixelColor((QPointF(background) * ratio).toPoint());
    QColor farthest = ground;
    // Starting at -1 means the first pixel is always taken, even if it matches the background. An
    // empty area returns the background colour.
    int distance = -1;
    const QRect pixels((QPointF(area.topLeft()) * ratio).toPoint(), area.size() * ratio);
    // The bounds are inclusive because QRect's bottom() and right() name the last row and column.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor color = image.pixelColor(x, y);
            const int d = colorDistance(color, ground);
            if (d > distance) {
                distance = d;
                farthest = color;
            }
        }
    }
    return farthest;
}

} // namespace rsc::test
