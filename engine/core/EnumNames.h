// The name table of an enum, for modules that show or read enums by name (content fields, tween
// settings, the content checker). It lives apart from the JSON reader so a module can name its
// enums without depending on content loading.
#pragma once

#include <array>
#include <optional>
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

// The value named `name`, or nothing for a name the table lacks.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace engine
