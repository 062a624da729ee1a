// Loads assets by content-relative path, once: a second Load of the same path returns the same
// object, which is what makes asset identity meaningful (two colour assets with equal values
// stay two colours). JSON data assets name their registered type ({"type": "ColorData", ...});
// other files go to a loader registered for their extension (.png, .wav, .ogg, .glsl...).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "engine/assets/Asset.h"

namespace engine {

class AssetDatabase {
public:
    // Root folder of the content tree (holds build.json, layers.json, scenes/, assets/...).
    static void SetRoot(std::string root);
    static const std::string& Root();
    static std::string FullPath(const std::string& path);

    // Throws LoadError with a message naming the file on a missing or broken asset.
    static Asset* Load(const std::string& path);
    template <class T>
    static T* Load(const std::string& path) {
        Asset* a = Load(path);
        T* t = dynamic_cast<T*>(a);
        if (!t) throw LoadError(path + ": asset is not of the requested type");
        return t;
    }
    // The asset already loaded (or added) under `path`, or null; never loads.
    static Asset* Cached(const std::string& path);
    // The JSON of a content file, checked for a safe path, nesting and syntax; throws LoadError
    // naming the file.
    static nlohmann::json ReadJson(const std::string& path);
    // Registers an asset made in code under a path (tests, generated assets).
    static void Add(const std::string& path, std::unique_ptr<Asset> asset);
    // Makes a data asset from JSON in memory, read exactly as its file would be ({"type": ...}),
    // and registers it under `path`; the asset already there is returned unchanged instead (a
    // scene may still hold it). Throws LoadError naming `path` on a bad asset.
    static Asset* AddJson(const std::string& path, const nlohmann::json& asset);

    using FileLoader =
        std::function<std::unique_ptr<Asset>(const std::string& fullPath, const std::string& path)>;
    // `extension` includes the dot: ".png". A whole content path instead ("textures/lut.png")
    // makes that one asset in code on its first load, whatever its file holds or whether the
    // file ships at all (data a library already carries).
    static void RegisterLoader(const std::string& extension, FileLoader loader);

    static void ReadTextFile(const std::string& fullPath, std::string& out);  // throws LoadError

    static void Reset();
};

}  // namespace engine
