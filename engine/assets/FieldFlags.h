// Flags a type's Fields declaration passes with a field: f("radius", radius, Positive). Kept
// apart from Fields.h so component headers can say them without the JSON reader.
#pragma once

namespace engine {

inline constexpr int Required = 1;     // a reference that must be set
inline constexpr int NonNegative = 2;  // a number (or every number of a list or vector) >= 0
inline constexpr int Positive = 4;     // a number (or every number of a list or vector) > 0

}  // namespace engine
