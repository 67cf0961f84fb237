#pragma once

#include <QBasicTimer>
#include <QList>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace rsc {

// A loading placeholder: grey bars in the shape of what is coming. It stays invisible for
// 0.15 seconds each time it is shown, so that a fast load never flashes, then fades in while a
// light band sweeps over the bars every 1.4 seconds (not while animations are frozen). Clicks pass
// through it, and assistive technology reads the whole group as one element, "Loading". Subclasses
// say where the bars lie.
class Skeleton : public QWidget
{
    Q_OBJECT

public:
    explicit Skeleton(QWidget *parent = nullptr);

    // The bars for a placeholder of `size`, in widget coordinates, with their corner radius.
    struct Bar
    {
        QRectF rect;
        qreal radius = 0;
    };
    virtual QList<Bar> bars(QSizeF size) const = 0;

    // Whether the delay has passed and the group shows.
    bool isShown() const { return m_shown; }
    // Whether the light band sweeps over the bars: not while animations are frozen or the
    // desktop asks for less motion.
    bool isShimmering() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

    static Bar bar(qreal x, qreal y, qreal width, qreal height);

private:
    void updateShimmer();

    QBasicTimer m_delay;
    QVariantAnimation *m_fade;
    QVariantAnimation *m_shimmer;
    bool m_shown = false;
};

} // namespace rsc
