/*
 * Creates one ticker on first use, kept for the process, whose one-minute timer emits
 * minutePassed() on each timeout once follow() starts it.
 */
#include "RavlenSourceControlApp/UI/Shared/MinuteTicker.h"

namespace rsc {

MinuteTicker &MinuteTicker::shared()
{
    static MinuteTicker *ticker = new MinuteTicker;
    return *ticker;
}

MinuteTicker::MinuteTicker()
{
    m_timer.setInterval(std::chrono::minutes(1));
    connect(&m_timer, &QTimer::timeout, this, &MinuteTicker::tick);
}

void MinuteTicker::tick()
{
    Q_EMIT minutePassed();
}

} // namespace rsc
