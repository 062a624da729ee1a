// An audio output without sound: voices keep time from Advance() exactly as a real device would
// play them (pitch scales the rate, clips end or loop). The game falls back to it when no device
// opens; tests construct it with recording on and read back every play.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioBackendNull final : public AudioBackend {
public:
    // A change of pitch or gain, at the backend's clock time.
    struct Sample {
        double time = 0.0;
        float pitch = 1.0f;
        float gain = 1.0f;
    };
    enum class End { Playing, Stopped, Finished };
    struct PlayRecord {
        const AudioClip* clip = nullptr;  // for identity checks only: it may be gone by now
        std::string clipName;
        double startTime = 0.0;       // backend clock at Play
        double startOffset = 0.0;     // seconds into the clip
        VoiceParams first;            // the parameters it started with
        std::vector<Sample> changes;  // starts with the values at Play, one entry per change
        End end = End::Playing;
        double endTime = std::numeric_limits<double>::quiet_NaN();
    };

    // With `record` off nothing is kept, so a long session on this fallback costs no memory.
    explicit AudioBackendNull(bool record = false) : _record(record) {}

    const char* Name() const override { return "null"; }
    VoiceHandle Play(const AudioClip* clip, double offsetSeconds,
                     const VoiceParams& params) override;
    void Update(VoiceHandle voice, const VoiceParams& params) override;
    void Seek(VoiceHandle voice, double seconds) override;
    void Stop(VoiceHandle voice) override;
    bool IsPlaying(VoiceHandle voice) const override;
    double Time(VoiceHandle voice) const override;
    void SetMasterGain(float gain) override { _masterGain = gain; }
    void Advance(double deltaSeconds) override;

    // Inspection for tests.
    const std::vector<PlayRecord>& Plays() const { return _plays; }
    int ActiveVoices() const;
    double Clock() const { return _clock; }
    float MasterGain() const { return _masterGain; }
    // The current parameters of the voice of Plays()[play]; null once that voice has ended.
    const VoiceParams* LiveParams(std::size_t play) const;

private:
    struct Voice {
        std::shared_ptr<const PcmData> pcm;
        VoiceParams params;
        double position = 0.0;
        std::uint32_t generation = 0;
        bool active = false;
        std::size_t record = 0;  // index into _plays when recording
    };
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    void Finish(Voice& voice, End how, double when);

    bool _record = false;
    double _clock = 0.0;
    float _masterGain = 1.0f;
    std::uint32_t _nextGeneration = 1;
    std::vector<Voice> _voices;
    std::vector<PlayRecord> _plays;
};

}  // namespace engine
