/*
 * Measures the space and every visible ASCII character from '!' to '~'; any advance that differs
 * from the space's means the font is proportional.
 */
#include "RavlenSourceControlApp/UI/Shared/FixedPitch.h"

#include <QFont>
#include <QFontMetricsF>

namespace rsc {

bool isFixedPitch(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char c = '!'; c <= '~'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != cell)
            return false;
    }
    // Without this, a font whose space and glyphs all measured zero would pass.
    return cell > 0;
}

} // namespace rsc
