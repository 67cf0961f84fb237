/*
 * Draws an indeterminate wheel of 12 spokes, advanced by a timer every 80 ms while the widget is
 * shown. The frozen flag is a single process-wide static that Skeleton also reads.
 */
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"

#include <QPainter>
#include <QTimerEvent>
#include <cmath>

namespace rsc {

namespace {

constexpr int spokes = 12;
constexpr int stepMs = 80;
bool frozenAnimations = false;

} // namespace

Spinner::Spinner(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Spinner::sizeHint() const
{
    return QSize(28, 28);
}

void Spinner::setAnimationsFrozen(bool frozen)
{
    frozenAnimations = frozen;
}

bool Spinner::animationsFrozen()
{
    return frozenAnimations;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QPen pen(ink, side / 12, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is the darkest; the ones behind it fade out.
        const int age = (m_step - i + spokes) % spokes;
        QColor color = ink;
        color.setAlphaF(1.0 - age * 0.8 / spokes);
        pen.setColor(color);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * i / spokes;
        // Negating cosine puts spoke 0 straight up, with later spokes going clockwise in screen
        // coordinates.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        // Each spoke runs from 25% to 45% of the shorter side, measured out from the centre.
        painter.drawLine(direction * side * 0.25, direction * side * 0.45);
    }
}

void Spinner::showEvent(QShowEvent *event)
{
    // The flag is read only at show time, so freezing later does not stop a wheel that is already
    // turning.
    if (!frozenAnimations)
        m_timer.start(stepMs, this);
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % spokes;
    update();
}

} // namespace rsc
