#pragma once

namespace rsc {

// Hands the memory freed so far back to the system, off the calling thread, once a second has
// passed without another call; callable from any thread. Call it once a large structure (a
// history listing, a git run's rows) has been let go.
void returnFreedMemory();
// Whether memory asked to be handed back has not been yet.
bool isReturningFreedMemory();

} // namespace rsc
