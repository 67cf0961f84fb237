#include "RavlenSourceControlCore/Parsers/StashParser.h"

#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 4;
constexpr QChar unitSeparator(0x1F);

} // namespace

QList<Stash> StashParser::parse(QByteArrayView output)
{
    QList<Stash> stashes;
    for (const QString &record : nullSeparatedFields(output)) {
        // A subject holding the separator itself gives four fields and cannot be read back.
        const QList<QStringView> fields = QStringView(record).split(unitSeparator);
        if (fields.size() != fieldCount)
            continue;
        stashes.append(Stash { fields[0].toString(), fields[1].toString(), fields[2].toString(),
                               parseIsoDateTime(fields[3]) });
    }
    return stashes;
}

} // namespace rsc
