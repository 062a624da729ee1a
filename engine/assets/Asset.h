// Base of every shared asset (colour, sound, channel, template, texture, shader, mesh...).
// Assets are loaded once per path by the AssetDatabase and compared by identity.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // Content-relative path it was loaded from ("" for assets made in code).
    const std::string& assetPath() const { return _assetPath; }
    void SetAssetPath(std::string p) { _assetPath = std::move(p); }

private:
    std::string _assetPath;
};

// The one error type of content loading. Its message names the file, the object path and the
// field, e.g. "scenes/Level1.json: object 'Board' (id 3): GameController.shapes[2]: ...".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
