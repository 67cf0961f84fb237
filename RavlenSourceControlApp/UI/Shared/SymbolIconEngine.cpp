/*
 * Adapts Symbols::pixmap to QIconEngine, so a QIcon can draw a bundled symbol at any requested
 * size. The Disabled mode uses the disabled colour; every other mode uses the normal colour, and
 * the on/off state is ignored.
 */
#include "RavlenSourceControlApp/UI/Shared/SymbolIconEngine.h"

#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QPainter>

namespace rsc {

SymbolIconEngine::SymbolIconEngine(QString name, QColor color, QColor disabledColor)
    : m_name(std::move(name)), m_color(color), m_disabledColor(disabledColor)
{
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                             QIcon::State state)
{
    Q_UNUSED(state);
    // A painter without a device falls back to a ratio of 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, Symbols::pixmap(m_name, colorFor(mode), rect.size(), ratio));
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    return Symbols::pixmap(m_name, colorFor(mode), size);
}

// A 48×48 request at scale 2 renders a 24×24 logical symbol at 48 device pixels.
QPixmap SymbolIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                       qreal scale)
{
    Q_UNUSED(state);
    // `size` is in device pixels here; the pixmap keeps the scale so that it paints at the
    // logical size.
    return Symbols::pixmap(m_name, colorFor(mode), size / scale, scale);
}

QSize SymbolIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode);
    Q_UNUSED(state);
    // SVGs scale freely, so any requested size is reported as achievable.
    return size;
}

QIconEngine *SymbolIconEngine::clone() const
{
    // The clone carries the name and both colours, so it draws identically.
    return new SymbolIconEngine(m_name, m_color, m_disabledColor);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("rsc-symbol");
}

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const
{
    return mode == QIcon::Disabled ? m_disabledColor : m_color;
}

} // namespace rsc
