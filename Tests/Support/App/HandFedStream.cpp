/*
 * setExcluded() counts every call, even one with an unchanged list, while setLimited() emits
 * limitedChanged only when the flag really changes.
 */
#include "Support/App/HandFedStream.h"

namespace rsc::test {

void HandFedStream::setExcluded(const QStringList &excluded)
{
    m_excluded = excluded;
    ++m_exclusionChanges;
}

void HandFedStream::setLimited(bool limited)
{
    if (m_limited == limited)
        return;
    m_limited = limited;
    Q_EMIT limitedChanged(limited);
}

} // namespace rsc::test
