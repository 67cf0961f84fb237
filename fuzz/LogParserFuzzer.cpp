// History pages of any shape, read whole and as git's output arrives in pieces: both give the
// same commits.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Parsers/LogReader.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<rsc::Commit> whole = rsc::LogParser::parse(bytes);

    // The piece size comes from the input, so that every cut is tried somewhere.
    const qsizetype pieceSize = bytes.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(bytes.front());
    rsc::LogReader reader;
    for (qsizetype start = 0; start < bytes.size(); start += pieceSize)
        reader.append(bytes.sliced(start, std::min(pieceSize, bytes.size() - start)));
    rsc::fuzz::check(reader.finish() == whole, "the log read in pieces is the log read whole");
    return 0;
}
