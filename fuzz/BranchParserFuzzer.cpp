// Branch lists and upstream track texts of any shape.

#include "RavlenSourceControlCore/Parsers/BranchParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rsc::BranchParser::parse(bytes);
    rsc::BranchParser::parseTrack(QString::fromUtf8(bytes));
    return 0;
}
