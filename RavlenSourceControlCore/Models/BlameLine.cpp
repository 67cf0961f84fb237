/*
 * Decides whether a blame line's id names a commit: any character other than '0' does.
 */
#include "RavlenSourceControlCore/Models/BlameLine.h"

#include <algorithm>

namespace rsc {

bool BlameLine::isCommitted() const
{
    return std::any_of(oid.cbegin(), oid.cend(), [](QChar c) { return c != u'0'; });
}

} // namespace rsc
