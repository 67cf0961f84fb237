#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace rsc {

// The indeterminate progress wheel that marks a running operation. It turns only while it is
// visible, so a spinner on a hidden page costs nothing.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(QWidget *parent = nullptr);

    bool isSpinning() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

    // Screenshots are taken with every animation standing still.
    static void setAnimationsFrozen(bool frozen);
    static bool animationsFrozen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

} // namespace rsc
