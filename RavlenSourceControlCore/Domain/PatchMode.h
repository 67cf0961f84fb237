#pragma once

namespace rsc {

// How a patch of chosen hunks or lines is applied: into the index, back out of the index, or
// back out of the working tree.
enum class PatchMode { stage, unstage, discard };

} // namespace rsc
