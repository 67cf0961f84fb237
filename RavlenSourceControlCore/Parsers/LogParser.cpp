#include "RavlenSourceControlCore/Parsers/LogParser.h"

#include "RavlenSourceControlCore/Parsers/LogReader.h"

namespace rsc {

const QString &LogParser::format()
{
    static const QString text
        = QStringLiteral("--format=%H%x1f%P%x1f%an%x1f%ae%x1f%aI%x1f%cI%x1f%D%x1f%B");
    return text;
}

QList<Commit> LogParser::parse(QByteArrayView output)
{
    LogReader reader;
    reader.append(output);
    return reader.finish();
}

std::optional<Commit> LogParser::commit(QByteArrayView record)
{
    return LogReader().commit(record);
}

} // namespace rsc
