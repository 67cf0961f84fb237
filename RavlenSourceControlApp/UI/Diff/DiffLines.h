#pragma once

#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QList>
#include <optional>

namespace rsc {

// What the diff canvas draws, as plain data: a header row per hunk followed by one row per line,
// each removed or added line with the line it is compared with word by word. Built in one pass.
class DiffLines
{
public:
    DiffLines() = delete;

    struct Item
    {
        enum class Kind { header, line };
        Kind kind = Kind::header;
        qsizetype hunk = 0;
        // The line's index in its hunk; unused for a header.
        qsizetype index = 0;
        // The index, in the same hunk, of the line this one is compared with.
        std::optional<qsizetype> partner;

        friend bool operator==(const Item &, const Item &) = default;
    };

    static QList<Item> items(const DiffFile &file);
    // The width of one line-number cell: 8 points per digit of the largest number the last
    // hunk reaches, plus 10.
    static qreal numberWidth(const DiffFile &file);
};

} // namespace rsc
