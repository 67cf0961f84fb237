#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace rsc {

// The application's symbol images by name ("folder.fill", "chevron.right"): single-colour SVGs
// bundled under :/symbols/, drawn in the colour the caller asks for, so that they follow the
// light and dark palettes. No icon theme exists offscreen or under Xvfb, so the bundle comes
// first; a name it lacks is looked up in the freedesktop icon theme as it is. Main thread.
class Symbols
{
public:
    static bool isBundled(const QString &name);

    // The symbol in `color` for the normal state and `disabledColor` for the disabled one, at
    // any size. Icons are kept per name and colours, so a repaint asks for the same icon again
    // cheaply. A null icon when neither the bundle nor the theme knows the name.
    static QIcon icon(const QString &name, const QColor &color, const QColor &disabledColor);
    // Tinted from `palette`: the active and the disabled colour of `role`. Widgets ask again on
    // QEvent::PaletteChange.
    static QIcon icon(const QString &name, const QPalette &palette,
                      QPalette::ColorRole role = QPalette::ButtonText);

    // For painted views: the bundled symbol drawn in `color`, fitted into `size` (logical
    // pixels) with its aspect kept, for a device pixel ratio. Null when the name is not bundled.
    static QPixmap pixmap(const QString &name, const QColor &color, QSize size,
                          qreal devicePixelRatio = 1.0);
};

} // namespace rsc
