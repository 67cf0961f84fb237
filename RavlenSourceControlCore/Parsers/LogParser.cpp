#include "RavlenSourceControlCore/Parsers/LogParser.h"

#include "RavlenSourceControlCore/Parsers/LogReader.h"

namespace rsc {

const QString &LogParser::format()
{
    // The fields that hold no free text come first, cut by 0x1F: a name, an e-mail or a message
    // may hold that byte, and would move every field after it. A name and an e-mail never hold
    // a line feed (git keeps an identity on one header line), so one ends each; the message,
    // last, runs to the NUL, which git never prints inside it.
    static const QString text
        = QStringLiteral("--format=%H%x1f%P%x1f%aI%x1f%cI%x1f%D%x1f%an%n%ae%n%B");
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
