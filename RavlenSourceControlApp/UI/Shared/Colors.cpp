/*
 * Computes the interface colours from a palette. The four tones pick a fixed light or dark RGB
 * according to isDark(). Secondary text and the separator blend the window colour towards the
 * window text colour.
 */
#include "RavlenSourceControlApp/UI/Shared/Colors.h"

namespace rsc {

namespace {

// `amount` of the way from `from` to `to`, channel by channel, opaque.
QColor mixed(const QColor &from, const QColor &to, qreal amount)
{
    // Each channel moves linearly and is rounded. From 255 to 0 at 0.6, it gives 255 + (0 - 255) *
    // 0.6 = 102. Alpha is not carried over.
    const auto channel = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

QColor variant(const QPalette &palette, QRgb light, QRgb dark)
{
    return QColor::fromRgb(Colors::isDark(palette) ? dark : light);
}

} // namespace

bool Colors::isDark(const QPalette &palette)
{
    // Lightness runs 0 to 255, so a window of lightness 127 counts as dark and one of 128 as
    // light.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor Colors::red(const QPalette &palette)
{
    return variant(palette, qRgb(255, 59, 48), qRgb(255, 69, 58));
}

QColor Colors::green(const QPalette &palette)
{
    return variant(palette, qRgb(40, 167, 69), qRgb(48, 209, 88));
}

QColor Colors::orange(const QPalette &palette)
{
    return variant(palette, qRgb(230, 130, 0), qRgb(255, 159, 10));
}

QColor Colors::blue(const QPalette &palette)
{
    return variant(palette, qRgb(0, 122, 255), qRgb(10, 132, 255));
}

QColor Colors::secondaryText(const QPalette &palette)
{
    // Sixty percent of the way to the text colour keeps this text readable; the separator's 18%
    // stays close to the window.
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.6);
}

QColor Colors::separator(const QPalette &palette)
{
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.18);
}

} // namespace rsc
