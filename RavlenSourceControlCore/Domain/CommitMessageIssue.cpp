/*
 * Decides which findings block a commit and which line each one reports.
 */
#include "RavlenSourceControlCore/Domain/CommitMessageIssue.h"

namespace rsc {

bool CommitMessageIssue::isBlocking() const
{
    switch (m_kind) {
    case Kind::mentionsAITool:
    case Kind::nonEnglishText:
    case Kind::longLine:
        return false;
    case Kind::blankLine:
    case Kind::malformedLine:
    case Kind::subDetailBeforeDetail:
    case Kind::aiAttribution:
    case Kind::invalidHeader:
    case Kind::noDetails:
        return true;
    }
    // Reached only by a value outside the enum, which is then treated as blocking.
    return true;
}

std::optional<int> CommitMessageIssue::line() const
{
    if (m_kind == Kind::noDetails)
        return std::nullopt;
    return m_line;
}

} // namespace rsc
