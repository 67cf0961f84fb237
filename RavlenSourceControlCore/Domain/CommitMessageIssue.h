#pragma once

#include <optional>

namespace rsc {

// One finding of the commit-message check. Seven kinds name the line they were raised for
// (1-based, the header is line 1); `invalidHeader` is always about line 1 and `noDetails` about
// no line. The blocking ones keep the commit from being made; the others are warnings.
class CommitMessageIssue
{
public:
    enum class Kind {
        blankLine,
        malformedLine,
        subDetailBeforeDetail,
        aiAttribution,
        mentionsAITool,
        nonEnglishText,
        longLine,
        invalidHeader,
        noDetails,
    };

    static CommitMessageIssue blankLine(int line) { return { Kind::blankLine, line }; }
    static CommitMessageIssue malformedLine(int line) { return { Kind::malformedLine, line }; }
    static CommitMessageIssue subDetailBeforeDetail(int line)
    {
        return { Kind::subDetailBeforeDetail, line };
    }
    static CommitMessageIssue aiAttribution(int line) { return { Kind::aiAttribution, line }; }
    static CommitMessageIssue mentionsAITool(int line) { return { Kind::mentionsAITool, line }; }
    static CommitMessageIssue nonEnglishText(int line) { return { Kind::nonEnglishText, line }; }
    static CommitMessageIssue longLine(int line) { return { Kind::longLine, line }; }
    static CommitMessageIssue invalidHeader() { return { Kind::invalidHeader, 1 }; }
    static CommitMessageIssue noDetails() { return { Kind::noDetails, 0 }; }

    Kind kind() const { return m_kind; }
    bool isBlocking() const;
    std::optional<int> line() const;

    friend bool operator==(const CommitMessageIssue &, const CommitMessageIssue &) = default;

private:
    CommitMessageIssue(Kind kind, int line) : m_kind(kind), m_line(line) { }

    Kind m_kind;
    int m_line;
};

} // namespace rsc
