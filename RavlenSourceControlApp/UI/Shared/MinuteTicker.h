#pragma once

#include <QObject>
#include <QTimer>

namespace rsc {

// Once a minute for every view that shows a date relative to now ("3 minutes ago"): those words
// go stale as time passes, so the views word their dates again on each tick. One timer serves
// them all, started by the first view that listens. Main thread.
class MinuteTicker : public QObject
{
    Q_OBJECT

public:
    static MinuteTicker &shared();

    // Connects `slot` of `receiver` to the tick for as long as the receiver lives.
    template<typename Receiver, typename Slot> void follow(Receiver *receiver, Slot slot)
    {
        connect(this, &MinuteTicker::minutePassed, receiver, slot);
        m_timer.start();
    }

    // What the timer does each minute: every listening view words its dates again.
    void tick();

Q_SIGNALS:
    void minutePassed();

private:
    MinuteTicker();

    QTimer m_timer;
};

} // namespace rsc
