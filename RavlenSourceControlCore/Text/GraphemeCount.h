#pragma once

#include <QList>
#include <QStringView>

namespace rsc {

// User-perceived characters (extended grapheme clusters), the unit in which line
// lengths, word-diff ranges and masks are counted.
qsizetype graphemeCount(QStringView text);

// The UTF-16 offsets at which each user-perceived character begins, plus text.size() at the end.
QList<qsizetype> graphemeBoundaries(QStringView text);

} // namespace rsc
