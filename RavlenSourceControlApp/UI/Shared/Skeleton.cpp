/*
 * Draws a loading placeholder whose bar shapes come from a subclass's bars(), appearing only after
 * a short delay. Showing the widget starts a one-shot delay timer. When it fires, m_shown turns
 * true, the fade animation starts and updateShimmer decides whether the looping shimmer runs. Both
 * animations only request repaints; paintEvent reads their current values to set the opacity and
 * to place the light band. A hide requested by the program resets m_shown, so the next show waits
 * again, while a spontaneous hide only pauses the shimmer.
 */
#include "RavlenSourceControlApp/UI/Shared/Skeleton.h"

#include "RavlenSourceControlApp/Services/ReduceMotion.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonBlock.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"

#include <QEvent>
#include <QHideEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QVariantAnimation>

namespace rsc {

namespace {

constexpr int delayMs = 150;
constexpr int fadeMs = 200;
constexpr int sweepMs = 1400;

} // namespace

Skeleton::Skeleton(QWidget *parent)
    : QWidget(parent), m_fade(new QVariantAnimation(this)), m_shimmer(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Loading"));
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::InQuad);
    m_shimmer->setStartValue(0.0);
    m_shimmer->setEndValue(1.0);
    m_shimmer->setDuration(sweepMs);
    m_shimmer->setLoopCount(-1);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_shimmer, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // A change to the reduce-motion setting stops or restarts the band at once, without touching
    // the fade.
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, &Skeleton::updateShimmer);
}

Skeleton::Bar Skeleton::bar(qreal x, qreal y, qreal width, qreal height)
{
    // The corner radius comes from SkeletonBlock: a height of 6 gives 3, and a height of 9 gives
    // 4, the cap.
    return { QRectF(x, y, width, height), SkeletonBlock { width, height }.cornerRadius() };
}

bool Skeleton::isShimmering() const
{
    return m_shimmer->state() == QAbstractAnimation::Running;
}

void Skeleton::updateShimmer()
{
    // Less motion keeps the band away; the group itself stays.
    const bool sweeps
        = m_shown && isVisible() && !Spinner::animationsFrozen() && !ReduceMotion::isOn();
    if (!sweeps)
        m_shimmer->stop();
    else if (m_shimmer->state() != QAbstractAnimation::Running)
        m_shimmer->start();
    update();
}

void Skeleton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Before the delay has passed, each show starts the delay afresh; once shown, a new show only
    // resumes the shimmer.
    if (!m_shown)
        m_delay.start(delayMs, this);
    else
        updateShimmer();
}

void Skeleton::hideEvent(QHideEvent *event)
{
    m_delay.stop();
    m_shimmer->stop();
    // A placeholder that its screen hides is done: shown again for the next load, it waits its
    // delay again. A window minimised over it only pauses it.
    if (!event->spontaneous()) {
        m_fade->stop();
        m_shown = false;
    }
    QWidget::hideEvent(event);
}

void Skeleton::timerEvent(QTimerEvent *event)
{
    // Timers other than the delay go to the base class.
    if (event->timerId() != m_delay.timerId())
        return QWidget::timerEvent(event);
    m_delay.stop();
    m_shown = true;
    // With animations frozen the group appears at once at full opacity with no band, because
    // paintEvent uses opacity 1 whenever the fade is not running.
    if (Spinner::animationsFrozen()) {
        update();
        return;
    }
    m_fade->start();
    updateShimmer();
}

void Skeleton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setAccessibleName(tr("Loading"));
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void Skeleton::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Once the fade has finished, or if it never ran, the bars paint fully opaque.
    const bool fading = m_fade->state() == QAbstractAnimation::Running;
    painter.setOpacity(fading ? m_fade->currentValue().toReal() : 1.0);
    QPainterPath shapes;
    for (const Bar &bar : bars(size()))
        shapes.addRoundedRect(bar.rect, bar.radius, bar.radius);
    // The quaternary fill: the text colour, barely there.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1);
    painter.fillPath(shapes, fill);
    if (m_shimmer->state() != QAbstractAnimation::Running)
        return;
    // A band half as wide as the group, from just outside its leading edge to just outside its
    // trailing one, drawn only inside the bars.
    const qreal w = width();
    // Progress 0 gives left = -0.5w, so the band spans -0.5w to 0, just off the leading edge;
    // progress 1 gives left = w. For w = 200 at progress 0.5, left = 150 - 100 = 50, so the band
    // covers 50 to 150.
    const qreal left = 1.5 * w * m_shimmer->currentValue().toReal() - 0.5 * w;
    QLinearGradient band(left, 0, left + 0.5 * w, 0);
    band.setColorAt(0, Qt::transparent);
    band.setColorAt(0.5, QColor(255, 255, 255, 46));
    band.setColorAt(1, Qt::transparent);
    // Clipping to the bar shapes keeps the band from lightening the gaps between bars.
    painter.setClipPath(shapes);
    painter.fillRect(QRectF(left, 0, 0.5 * w, height()), band);
}

} // namespace rsc
