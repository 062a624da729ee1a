// Named layers (content/layers.json; "Default" is layer 0) and layer masks for ray casts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t v) : value(v) {}
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((value >> layer) & 1u);
    }
    static LayerMask GetMask(std::initializer_list<const char*> names);
    static constexpr LayerMask Everything() { return LayerMask{0xFFFFFFFFu}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

class Layers {
public:
    static constexpr int Count = 32;
    // Reads the layer names; returns false (and keeps the built-in names) on a bad file.
    static bool Load(const std::string& layersJsonPath, std::string* error = nullptr);
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // Every layer except "Ignore Raycast": what ray casts use when no mask is given.
    static LayerMask DefaultRaycastLayers();
    static void Reset();
};

}  // namespace engine
