/*
 * Keeps one table of 32 layer names and turns names into indices and bit masks. Lookups and masks
 * all read that table through Names(), so a successful Load changes their answers from then on.
 * Masks already built keep their old bits.
 */
#include "engine/core/Layers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {
using LayerNames = std::array<std::string, Layers::Count>;

// The layers every project starts with, before a layer list is loaded.
LayerNames BuiltIn() {
    // Slots not set here, such as 3, stay empty strings, which mean "no layer".
    LayerNames n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

struct State {
    LayerNames names = BuiltIn();
};

LayerNames& Names() {
    return Statics::StateOf<State>(&Layers::Reset).names;
}
}  // namespace

bool Layers::Load(const std::string& path, std::string* error) {
    std::string text;
    const FileText::Read read = FileText::ReadAll(path, text);
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (read != FileText::Read::Ok) return fail("cannot open the layer list");
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // The order matters: only an object may be asked for "layers", and operator[] on a non-const
    // object would insert a missing key.
    if (j.is_discarded() || !j.is_object() || !j.contains("layers") || !j["layers"].is_array())
        return fail("expected {\"layers\": [names...]}");
    const auto& arr = j["layers"];
    if (arr.size() > Count) return fail("more than 32 layers");
    // Names gather here first, so a failure part way leaves the current table untouched.
    std::array<std::string, Count> next{};
    for (size_t i = 0; i < arr.size(); ++i) {
        if (!arr[i].is_string()) return fail("layer " + std::to_string(i) + " is not a string");
        next[i] = arr[i].get<std::string>();
    }
    // This also refuses an empty list, whose slot 0 is "".
    if (next[0] != "Default") return fail("layer 0 must be \"Default\"");
    Names() = next;
    return true;
}

int Layers::NameToLayer(const std::string& name) {
    // Without this an empty name would match the first unnamed slot, 3 in the built-in table. Of
    // duplicate names the lowest index wins.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < Count; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Names()[static_cast<size_t>(layer)];
}

LayerMask Layers::DefaultRaycastLayers() {
    const int ignore = NameToLayer("Ignore Raycast");
    uint32_t v = 0xFFFFFFFFu;
    // With the built-in names the index is 2, giving 0xFFFFFFFB; if no layer has the name, all
    // bits stay set.
    if (ignore >= 0) v &= ~(1u << ignore);
    return LayerMask{v};
}

LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
    uint32_t v = 0;
    for (const char* n : names) {
        const int l = Layers::NameToLayer(n);
        // Unknown names add no bit. Built-in "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask{v};
}

void Layers::Reset() {
    Names() = BuiltIn();
}

}  // namespace engine
