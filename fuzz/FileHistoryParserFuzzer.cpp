// File histories of any shape, read whole and as git's output arrives in pieces: both give the
// same revisions.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryReader.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<rsc::FileRevision> whole = rsc::FileHistoryParser::parse(bytes);

    // The piece size comes from the input, so that every cut is tried somewhere.
    const qsizetype pieceSize = bytes.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(bytes.front());
    rsc::FileHistoryReader reader;
    QList<rsc::FileRevision> read;
    for (qsizetype start = 0; start < bytes.size(); start += pieceSize) {
        reader.append(bytes.sliced(start, std::min(pieceSize, bytes.size() - start)));
        read += reader.take();
    }
    read += reader.finish();
    rsc::fuzz::check(read == whole, "the file history read in pieces is the history read whole");
    return 0;
}
