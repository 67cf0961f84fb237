#pragma once

#include "RavlenSourceControlCore/Models/DiffHunk.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <optional>
#include <utility>

namespace rsc {

// Which words changed between a removed line and the added line that replaced it, so that the
// diff view can mark just those. Offsets and lengths count user-perceived characters.
class WordDiff
{
public:
    WordDiff() = delete;

    struct Token
    {
        // A slice of the line, not a copy.
        QStringView text;
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    // Half-open [first, second) character offsets.
    using Range = std::pair<qsizetype, qsizetype>;
    using Ranges = QList<Range>;

    // The changed ranges of `oldText` and of `newText`; nothing when either line is empty, when
    // comparing them would be too costly, or when they share no word.
    static std::optional<std::pair<Ranges, Ranges>> changes(QStringView oldText,
                                                            QStringView newText);

    // Removed and added lines shown against each other, each pair entered in both directions.
    static QHash<qsizetype, qsizetype> pairs(const DiffHunk &hunk);

    // Runs of word characters, runs of white space, and every other character alone.
    static QList<Token> tokens(QStringView text);

    // The merged ranges of the tokens not in `kept`.
    static Ranges ranges(const QList<Token> &tokens, const QSet<qsizetype> &kept);

    // Above this many token comparisons lines are shown unmarked.
    static constexpr qsizetype comparisonLimit = 40000;
};

} // namespace rsc
