// The marker check on text of any shape: it never fails, and what it finds stays found when more
// text follows, and is found in binary text too (the caller, not the check, skips binary files).

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Domain/ConflictMarkers.h"

#include <QByteArray>
#include <cstdint>

using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool marked = rsc::ConflictMarkers::hasMarkers(text);
    // A marker line stays one when a further line follows it.
    check(!marked || rsc::ConflictMarkers::hasMarkers(text.toByteArray() + "\nmore\n"),
          "a marker stays found when lines follow");
    // git's own separator line, appended on a line of its own, is always found.
    check(rsc::ConflictMarkers::hasMarkers(text.toByteArray() + "\n=======\r\n"),
          "an appended separator is found");
    rsc::ConflictMarkers::looksBinary(text);
    return 0;
}
