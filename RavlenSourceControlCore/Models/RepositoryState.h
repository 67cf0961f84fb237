#pragma once

namespace rsc {

// The operation git has in progress in a repository, if any.
enum class RepositoryState { normal, merging, rebasing, cherryPicking, reverting, bisecting };

} // namespace rsc
