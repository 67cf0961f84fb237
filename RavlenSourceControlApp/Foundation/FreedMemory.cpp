#include "RavlenSourceControlApp/Foundation/FreedMemory.h"

#include "RavlenSourceControlApp/Foundation/Background.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <atomic>
#include <malloc.h>
#endif

namespace rsc {

#if defined(__GLIBC__)
namespace {

// glibc gives every thread that allocates an arena of its own, up to eight per core. A listing
// read on one git thread and the next one read on another take pages of two arenas, and what a
// trim leaves resident then depends on which threads happened to run: ten listings read on
// synthetic history kept 1.0 to 1.7 times the first one's resident size. Two arenas, set before
// any thread starts, keep that at 1.0.
[[maybe_unused]] const bool arenasLimited = mallopt(M_ARENA_MAX, 2) == 1;

} // namespace
#endif

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps what is freed in the arena of the thread that allocated it, one per git thread,
    // and gives back to the system only the free top of each: a listing read on the git threads
    // stays resident after it goes, and each listing read again takes new pages beside it. A
    // trim gives back every free page of every arena. Fewer arenas alone only slow the growth:
    // on git's history, ten listings still left four times the first's resident size.
    static std::atomic_flag pending;
    if (pending.test_and_set())
        return;
    gitThreadPool().start([] {
        // What is freed from here on waits for the next call.
        pending.clear();
        malloc_trim(0);
    });
#endif
}

} // namespace rsc
