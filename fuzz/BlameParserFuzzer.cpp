// Porcelain blame output of any shape.

#include "RavlenSourceControlCore/Parsers/BlameParser.h"

#include <cstdint>

// The parse result is dropped, so a crash or sanitizer report from parsing is the only finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::BlameParser::parse(bytes);
    return 0;
}
