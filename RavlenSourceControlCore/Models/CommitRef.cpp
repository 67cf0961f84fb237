/*
 * Shortens full ref names by removing one known namespace prefix.
 */
#include "RavlenSourceControlCore/Models/CommitRef.h"

#include <array>

namespace rsc {

QString CommitRef::shortName(QStringView ref)
{
    static constexpr std::array<QStringView, 3> prefixes { u"refs/heads/", u"refs/remotes/",
                                                           u"refs/tags/" };
    // Only the first prefix that matches is removed, so "refs/heads/refs/tags/x" gives
    // "refs/tags/x". A ref with no known prefix comes back whole.
    for (const QStringView prefix : prefixes) {
        if (ref.startsWith(prefix))
            return ref.sliced(prefix.size()).toString();
    }
    return ref.toString();
}

} // namespace rsc
