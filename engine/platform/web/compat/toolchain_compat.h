// What the headers of Debian's Emscripten lack next to a desktop toolchain: library pieces of
// C++20 and a macro of the desktop OpenAL headers. scripts/web-build force-includes this file
// into every source of the web build only; each piece is defined only where the toolchain has
// none.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// The browser's OpenAL headers leave the calling-convention macros of the desktop headers
// undefined; on the web there is only one convention.
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
