// "git --version" answers of any shape.

#include "RavlenSourceControlCore/Process/GitVersion.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // description() runs only on a parsed version, so any version the parser accepts is also
    // rendered without crashing.
    if (const auto version = rsc::GitVersion::parsing(QString::fromUtf8(bytes)))
        version->description();
    return 0;
}
