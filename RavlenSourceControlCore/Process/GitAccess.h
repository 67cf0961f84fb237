#pragma once

namespace rsc {

// Whether a git run only reads the repository. A read-only run takes no optional lock on the
// index (GIT_OPTIONAL_LOCKS=0), so a status read never makes a write fail on a locked index; that
// is its only effect.
enum class GitAccess { readOnly, readWrite };

} // namespace rsc
