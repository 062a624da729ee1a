// The process's audio output and master volume. The platform layer calls Open() at start-up;
// AudioSource plays through Backend(), AudioListener::volume sets the master volume, and the
// frame loop calls Advance(). Until Open() succeeds (and in every test, after Statics reset) the
// output is a silent null backend, so nothing ever needs to check for "no audio".
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Audio {
public:
    // Opens the default output (or the one named). When none opens, reports it once and
    // keeps playing on the silent null backend. Returns whether a real output is in use.
    static bool Open(const char* deviceName = nullptr);
    // Open's two halves, so start-up can open the device on a thread of its own while the window
    // opens (finding and opening an output takes milliseconds even when there is none):
    // OpenDevice touches no state of this class and leaves the reason in `error` when it gives
    // nothing; UseDevice installs what it gave, or with nothing says once why, as Open does.
    // Until a device opens the output is a silent stand-in that keeps time: the voices it
    // plays then go on, each from where it has got to, on the device that opens.
    static std::unique_ptr<AudioBackend> OpenDevice(const char* deviceName, std::string& error);
    static bool UseDevice(std::unique_ptr<AudioBackend> device, const std::string& error);
    // Back to the silent null backend; voices of the old output end with it.
    static void Close();
    // Installs an output of the caller's choosing (a recording null backend, a loopback device).
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();

    // Master output volume, clamped to 0..1; NaN is ignored. Default 1.
    static float MasterVolume();
    static void SetMasterVolume(float volume);

    // Once per frame with the unscaled frame time.
    static void Advance(double deltaSeconds);

    // Counts every Open, Close and SetBackend, so a voice handle taken from an earlier output is
    // recognised as stale rather than handed to the new one.
    static unsigned BackendEpoch();
};

}  // namespace engine
