/*
 * Decodes stdout on each call; the raw bytes stay in the result.
 */
#include "RavlenSourceControlCore/Process/GitResult.h"

#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

QString GitResult::stdoutText() const
{
    return decodeUtf8(stdout);
}

} // namespace rsc
