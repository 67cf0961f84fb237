/*
 * Writes every byte to a descriptor, looping over partial writes and retrying calls interrupted by
 * a signal. It returns 0 on success or the errno of the first other failure.
 */
#include "RavlenSourceControlCore/Files/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace rsc {

int writeAll(int descriptor, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result
            = ::write(descriptor, bytes.data() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return errno;
        written += result;
    }
    return 0;
}

} // namespace rsc
