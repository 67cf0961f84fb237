/*
 * Renders bundled single-colour SVG symbols tinted to a requested colour and caches the results.
 * icon() wraps a SymbolIconEngine in a QIcon and keeps it in a hash keyed by name and both
 * colours. pixmap() renders through QSvgRenderer into the global QPixmapCache, keyed by name,
 * colour and pixel size. A name that is not in the bundle falls back to the icon theme for icons
 * and gives a null pixmap.
 */
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include "RavlenSourceControlApp/UI/Shared/SymbolIconEngine.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace rsc {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

QString colorKey(const QColor &color)
{
    return QString::number(color.rgba(), 16);
}

} // namespace

bool Symbols::isBundled(const QString &name)
{
    // An empty name is rejected before any resource lookup.
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QIcon Symbols::icon(const QString &name, const QColor &color, const QColor &disabledColor)
{
    if (!isBundled(name))
        return QIcon::fromTheme(name);
    static QHash<QString, QIcon> icons;
    // Colours are keyed as hex ARGB, so the same symbol in another palette gets its own icon.
    const QString key = name + u'|' + colorKey(color) + u'|' + colorKey(disabledColor);
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, QIcon(new SymbolIconEngine(name, color, disabledColor)));
    return *found;
}

QIcon Symbols::icon(const QString &name, const QPalette &palette, QPalette::ColorRole role)
{
    return icon(name, palette.color(QPalette::Active, role),
                palette.color(QPalette::Disabled, role));
}

QPixmap Symbols::pixmap(const QString &name, const QColor &color, QSize size,
                        qreal devicePixelRatio)
{
    // A 12×12 logical size at ratio 1.5 becomes 18×18 device pixels.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    // A zero-area size returns a null pixmap without touching the renderer.
    if (pixels.isEmpty() || !isBundled(name))
        return QPixmap();
    const QString key = QStringLiteral("rsc-symbol|%1|%2|%3x%4")
                            .arg(name, colorKey(color))
                            .arg(pixels.width())
                            .arg(pixels.height());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QSvgRenderer renderer(resourcePath(name));
    QSizeF drawn = renderer.defaultSize();
    // The symbol keeps its aspect ratio: a 20×10 default fitted into 18×18 becomes 18×9, centred
    // with a 4.5-pixel top offset.
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2),
        drawn);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    // The SVGs are drawn in black: keep their coverage, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();

    QPixmap result = QPixmap::fromImage(std::move(image));
    // The ratio makes the pixmap paint at its logical size on high-density screens.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace rsc
