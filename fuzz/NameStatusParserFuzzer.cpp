// Changed-file lists of any shape: never a failure, and a change marked as not UTF-8 shows
// U+FFFD in a path, where the gateway will refuse it.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const rsc::CommitFileChange &change : rsc::NameStatusParser::parse(bytes)) {
        const bool showsReplacement = change.path.contains(QChar::ReplacementCharacter)
            || change.originalPath.value_or(QString()).contains(QChar::ReplacementCharacter);
        rsc::fuzz::check(change.pathsAreValidUTF8 || showsReplacement,
                         "a path marked as not UTF-8 holds U+FFFD");
    }
    return 0;
}
