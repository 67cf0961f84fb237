/*
 * Maps git's one-letter change codes to FileChange. No letter gives untracked, so a code such as
 * '?' returns nothing, like any unknown letter.
 */
#include "RavlenSourceControlCore/Models/FileChange.h"

namespace rsc {

std::optional<FileChange> fileChangeFromStatusLetter(QChar letter)
{
    // Letters are case-sensitive: 'm' returns nothing.
    switch (letter.unicode()) {
    case u'.':
        return FileChange::unmodified;
    case u'M':
        return FileChange::modified;
    case u'T':
        return FileChange::typeChanged;
    case u'A':
        return FileChange::added;
    case u'D':
        return FileChange::deleted;
    case u'R':
        return FileChange::renamed;
    case u'C':
        return FileChange::copied;
    case u'U':
        return FileChange::unmerged;
    default:
        return std::nullopt;
    }
}

} // namespace rsc
