#pragma once

#include "RavlenSourceControlCore/Models/DiffFile.h"
#include "RavlenSourceControlCore/Models/DiffLine.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace rsc {

// The presentation of one line row: its text, the word highlights within it, its line numbers
// and its mark. Pure; the canvas paints what these return.
class DiffLineRow
{
    Q_DECLARE_TR_FUNCTIONS(DiffLineRow)

public:
    DiffLineRow() = delete;

    // Half-open [first, second) UTF-16 offsets into text().
    using Range = std::pair<qsizetype, qsizetype>;

    // The line as shown: without a trailing carriage return, and one blank when empty so that the
    // row keeps its height.
    static QString text(const DiffLine &line);
    // The changed words of an added or removed line against its partner, as UTF-16 ranges of
    // text(line); none for other lines, without a partner, or when the word diff gives up.
    static QList<Range> highlights(const DiffLine &line, const std::optional<DiffLine> &partner);
    // A line-number cell: the number in decimal, or nothing.
    static QString number(std::optional<qint64> number);
    // "+", "-" or a blank.
    static QString mark(DiffLine::Kind kind);
    // Whether the line's gutter picks it alone: only added and removed lines, only with actions,
    // and only where the hunk supports line selection.
    static bool canPick(const DiffFile &file, qsizetype hunk, const DiffLine &line,
                        bool hasActions);
    // The text shown in place of a no-newline marker line.
    static QString noNewlineText();
    static QString pickToolTip();
};

} // namespace rsc
