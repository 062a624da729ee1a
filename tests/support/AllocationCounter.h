// Counts the global allocations of a test program (link AllocationCounter.cpp into it), so a
// test can show that a steady per-frame path allocates nothing.
#pragma once

namespace testsupport {

struct AllocationCounter {
    static long count;
};

}  // namespace testsupport
