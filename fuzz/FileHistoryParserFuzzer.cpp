// File histories of any shape.

#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::FileHistoryParser::parse(bytes);
    return 0;
}
