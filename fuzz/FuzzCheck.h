#pragma once

#include <cstdio>
#include <cstdlib>

namespace rsc::fuzz {

// A property the target states about the code under test; a broken one is a finding, reported
// like a crash (abort) both under libFuzzer and in the replay run.
inline void check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace rsc::fuzz
