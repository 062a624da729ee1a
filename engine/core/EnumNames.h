// The name table of an enum, for modules that show or read enums by name (content fields, tween
// settings, the content checker). It lives apart from the JSON reader so a module can name its
// enums without depending on content loading.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>

namespace engine {

// Specialise to read and write an enum by name:
//   template <> struct EnumNames<ShapeType> { static constexpr std::array names{"Circle", ...}; };
// Names are listed by value starting at 0.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

// The name of `value`, or "" for a value outside the table.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::names.size() ? std::string_view(EnumNames<E>::names[i]) : "";
}

}  // namespace engine
