// Login-shell output of any shape around the PATH probe's markers. A PATH is only ever read from
// between two markers, and only when one of its elements is /usr/bin.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"

#include <cstdint>

using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString &marker = rsc::GitEnvironment::pathMarker;
    const QString output = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> path = rsc::GitEnvironment::parseMarkedPath(output);
    if (!path)
        return 0;
    check(!path->contains(marker), "a PATH holds no marker");
    check(output.contains(marker + *path + marker), "a PATH is read from between two markers");
    check(path->split(u':').contains(QStringLiteral("/usr/bin")), "a PATH holds /usr/bin");
    return 0;
}
