// git status output of any shape: the reader skips what it does not know and never fails, and
// an entry it marks as not UTF-8 shows U+FFFD in a path, where the gateway will refuse it.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/StatusParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const rsc::StatusEntry &entry : rsc::StatusParser::parse(bytes).entries) {
        const bool showsReplacement = entry.path.contains(QChar::ReplacementCharacter)
            || entry.originalPath.value_or(QString()).contains(QChar::ReplacementCharacter);
        rsc::fuzz::check(entry.pathsAreValidUTF8 || showsReplacement,
                         "a path marked as not UTF-8 holds U+FFFD");
    }
    return 0;
}
