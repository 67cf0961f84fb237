// git status output of any shape: the reader skips what it does not know and never fails.

#include "RavlenSourceControlCore/Parsers/StatusParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::StatusParser::parse(bytes);
    return 0;
}
