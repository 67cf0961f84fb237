// Tag lists of any shape.

#include "RavlenSourceControlCore/Parsers/TagParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::TagParser::Listing listing = rsc::TagParser::parse(bytes);
    rsc::TagParser::peel(listing, bytes);
    return 0;
}
