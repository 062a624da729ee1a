// Replaces the global allocation functions of this test program to count calls.
#include <cstdlib>
#include <new>

#include "TweenFixture.h"

// Frees leave this alone, so it is a running total of calls, not of live blocks.
long tweentest::AllocationCounter::count = 0;

namespace {
void* Allocate(std::size_t n) {
    ++tweentest::AllocationCounter::count;
    // malloc(0) may return null, which the throwing operators would take for failure, so an empty
    // request asks for one byte.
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
// Every replaced delete must use std::free, because every replaced new gets its memory from
// malloc.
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
