/*
 * Derives one changed-file row's shown path parts and spoken name from the change alone.
 */
#include "RavlenSourceControlApp/UI/History/CommitFileRow.h"

namespace rsc {

CommitFileRow::PathText CommitFileRow::pathText() const
{
    PathText text;
    if (file.originalPath)
        text.original = *file.originalPath + QStringLiteral(" → ");
    // With no slash, lastIndexOf gives -1, so mid(0) keeps the whole path.
    text.path = showsFolder ? file.path : file.path.mid(file.path.lastIndexOf(u'/') + 1);
    return text;
}

QString CommitFileRow::accessibleName() const
{
    return letter().description() + QStringLiteral(", ") + file.path;
}

} // namespace rsc
