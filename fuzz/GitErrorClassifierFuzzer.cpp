// git error messages of any shape.

#include "RavlenSourceControlCore/Process/GitErrorClassifier.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Both calls get the same decoded text, so every byte input reaches them as some string.
    const QString text = QString::fromUtf8(bytes);
    // Results are unused: only crashes while classifying or finding a credential URL count.
    rsc::GitErrorClassifier::classify(text);
    rsc::GitErrorClassifier::credentialURL(text);
    return 0;
}
