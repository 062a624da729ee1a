// Replaces the global allocation functions of the test program it is linked into, to count
// calls (see AllocationCounter.h).
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

// Every operator new form below goes through Allocate, which raises the count before asking
// malloc. The deletes only free, so the count is a running total, not the live blocks; compare
// readings before and after a step.
long testsupport::AllocationCounter::count = 0;

namespace {
void* Allocate(std::size_t n) {
    ++testsupport::AllocationCounter::count;
    // malloc(0) may return null, which the throwing forms would take for exhausted memory.
    return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Runs when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
