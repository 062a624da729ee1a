// The ears of the scene (usually on the main camera): 3D sources are placed relative to the most
// recently enabled listener. It also carries the master output volume that the settings slider
// sets, `AudioListener::volume = 0.25f;`, which applies at once and to every source.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Reads and writes Audio's master volume; it holds no value of its own.
    struct MasterVolume {
        MasterVolume& operator=(float v) {
            Audio::SetMasterVolume(v);
            return *this;
        }
        MasterVolume& operator=(const MasterVolume& other) { return *this = float(other); }
        operator float() const { return Audio::MasterVolume(); }
    };
    static inline MasterVolume volume{};  // master output volume, clamped to 0..1

    // The listener in charge: the most recently enabled one still enabled, or null (sources are
    // then heard from the world origin).
    static AudioListener* Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
