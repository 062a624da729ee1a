// Scope guard for calls into the GL driver. Mesa keeps some allocations for the life of the
// process (compiled shaders, llvmpipe's JIT variants, screen resources) and frees them after the
// leak checker has run; they are not ours to free, so the checker skips what this thread
// allocates while a guard is alive. Without AddressSanitizer it is empty.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
#endif
};

}  // namespace engine
