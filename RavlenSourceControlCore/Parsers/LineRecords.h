#pragma once

#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// Output of one line per record (for-each-ref): decoded as UTF-8 and cut at line feeds, empty
// lines dropped. `fromLine` turns a line into a value or nothing; the values keep git's order.
template<typename T, typename FromLine>
QList<T> parseLineRecords(QByteArrayView output, FromLine fromLine)
{
    const QString text = decodeUtf8(output);
    QList<T> records;
    for (const QStringView line : splitLines(text)) {
        if (line.isEmpty())
            continue;
        if (std::optional<T> record = fromLine(line))
            records.append(std::move(*record));
    }
    return records;
}

} // namespace rsc
