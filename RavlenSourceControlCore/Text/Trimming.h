#pragma once

#include <QChar>
#include <QStringView>

namespace rsc {

// The text without the characters for which `drop` is true at its end.
template<typename Predicate> QStringView trimmedEnd(QStringView text, Predicate drop)
{
    qsizetype end = text.size();
    while (end > 0 && drop(text[end - 1]))
        --end;
    return text.first(end);
}

// The text without the characters for which `drop` is true at both ends.
template<typename Predicate> QStringView trimmed(QStringView text, Predicate drop)
{
    qsizetype begin = 0;
    while (begin < text.size() && drop(text[begin]))
        ++begin;
    return trimmedEnd(text.sliced(begin), drop);
}

} // namespace rsc
