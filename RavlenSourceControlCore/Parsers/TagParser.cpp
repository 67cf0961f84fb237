#include "RavlenSourceControlCore/Parsers/TagParser.h"

#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/LineRecords.h"

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 5;

std::optional<Tag> tagFromLine(QStringView line)
{
    const QList<QStringView> fields = line.split(QChar(u'\0'));
    if (fields.size() != fieldCount)
        return std::nullopt;
    // git fills the peeled field only for an annotated tag, with the object its tag object names.
    const QStringView oid = fields[2].isEmpty() ? fields[1] : fields[2];
    return Tag { fields[0].toString(), oid.toString(), parseIsoDateTime(fields[3]),
                 fields[4].toString() };
}

} // namespace

QList<Tag> TagParser::parse(QByteArrayView output)
{
    return parseLineRecords<Tag>(output, tagFromLine);
}

} // namespace rsc
