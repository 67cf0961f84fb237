#pragma once

namespace rsc {

// Hands the memory freed so far back to the system, soon and off the calling thread; calls made
// before that happens are answered by the same hand-back. Call it once a large structure (a
// history listing, a git run's rows) has been let go.
void returnFreedMemory();

} // namespace rsc
