/*
 * Converts a layout to and from its stored text. fromRaw defers to caseWithRawValue.
 */
#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

namespace rsc {

std::optional<FileListLayout> FileListLayout::fromRaw(QStringView raw)
{
    return caseWithRawValue<FileListLayout>(raw);
}

QString FileListLayout::raw() const
{
    // Every value other than tree is written as "list".
    return m_value == tree ? QStringLiteral("tree") : QStringLiteral("list");
}

} // namespace rsc
