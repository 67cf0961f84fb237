#pragma once

#include "RavlenSourceControlCore/Models/BlameLine.h"

#include <QByteArrayView>
#include <QList>

namespace rsc {

// Reads "blame --porcelain" output into one BlameLine per line of the file.
class BlameParser
{
public:
    BlameParser() = delete;

    // Sorted by line number; lines it does not recognise are skipped.
    static QList<BlameLine> parse(QByteArrayView porcelain);
};

} // namespace rsc
