// Stash lists of any shape.

#include "RavlenSourceControlCore/Parsers/StashParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::StashParser::parse(bytes);
    return 0;
}
