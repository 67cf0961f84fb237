#include "RavlenSourceControlCore/Text/GraphemeCount.h"

#include <QTextBoundaryFinder>

namespace rsc {

namespace {

bool isPlainAscii(QStringView text)
{
    // Two ASCII characters never join into one cluster, except CR followed by LF.
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    if (isPlainAscii(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    if (isPlainAscii(text)) {
        boundaries.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            boundaries.append(i);
        return boundaries;
    }
    boundaries.append(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype position;
    while ((position = finder.toNextBoundary()) >= 0)
        boundaries.append(position);
    return boundaries;
}

} // namespace rsc
