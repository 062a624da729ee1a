/*
 * Keeps a table of voices whose playback positions move only when Advance is called, so they run
 * on a clock the caller drives. Play fills a free slot and returns a handle of slot index plus
 * generation; the other voice calls resolve that handle through Find and ignore one that has
 * ended. With recording on, a voice also points at its entry in _plays, which Update extends and
 * Finish closes.
 */
#include "engine/audio/AudioBackendNull.h"

#include <cmath>

namespace engine {

// The generation must match too, so an old handle cannot reach a newer sound in the same slot. The
// pointer holds until Play grows _voices.
AudioBackendNull::Voice* AudioBackendNull::Find(VoiceHandle voice) {
    if (!voice.IsValid() || voice.slot >= _voices.size()) return nullptr;
    Voice& v = _voices[voice.slot];
    return v.active && v.generation == voice.generation ? &v : nullptr;
}

const AudioBackendNull::Voice* AudioBackendNull::Find(VoiceHandle voice) const {
    return const_cast<AudioBackendNull*>(this)->Find(voice);
}

VoiceHandle AudioBackendNull::Play(const AudioClip* clip, double offsetSeconds,
                                   const VoiceParams& params) {
    if (clip == nullptr || clip->IsSilent()) return {};
    double offset = std::isfinite(offsetSeconds) ? std::max(offsetSeconds, 0.0) : 0.0;
    const double length = clip->pcm()->length();
    if (offset >= length) {
        if (!params.loop) return {};  // nothing left to play
        // A looping start wraps: 5.5 s into a 2 s clip begins at 1.5 s.
        offset = std::fmod(offset, length);
    }

    std::size_t slot = 0;
    while (slot < _voices.size() && _voices[slot].active) ++slot;
    if (slot == _voices.size()) _voices.emplace_back();
    Voice& v = _voices[slot];
    v.pcm = clip->pcm();
    v.params = params;
    v.position = offset;
    v.active = true;
    v.generation = _nextGeneration++;
    if (_nextGeneration == 0) _nextGeneration = 1;  // 0 means "no voice"
    if (_record) {
        PlayRecord rec;
        rec.clip = clip;
        rec.clipName = clip->name();
        rec.startTime = _clock;
        rec.startOffset = offset;
        rec.first = params;
        rec.changes.push_back({_clock, params.pitch, params.gain});
        // Taken before the push, so it is the index the new entry gets.
        v.record = _plays.size();
        _plays.push_back(std::move(rec));
    }
    return {static_cast<std::uint32_t>(slot), v.generation};
}

void AudioBackendNull::Update(VoiceHandle voice, const VoiceParams& params) {
    Voice* v = Find(voice);
    if (v == nullptr) return;
    // Only changes are logged: a curve that holds still adds nothing.
    if (_record && (params.pitch != v->params.pitch || params.gain != v->params.gain))
        _plays[v->record].changes.push_back({_clock, params.pitch, params.gain});
    // Stored after the comparison above, which needs the old values.
    v->params = params;
}

void AudioBackendNull::Seek(VoiceHandle voice, double seconds) {
    Voice* v = Find(voice);
    if (v == nullptr || !std::isfinite(seconds)) return;
    v->position = std::max(seconds, 0.0);
    if (v->position >= v->pcm->length()) {
        if (v->params.loop)
            v->position = std::fmod(v->position, v->pcm->length());
        else
            Finish(*v, End::Finished, _clock);
    }
}

void AudioBackendNull::Stop(VoiceHandle voice) {
    if (Voice* v = Find(voice)) Finish(*v, End::Stopped, _clock);
}

bool AudioBackendNull::IsPlaying(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

double AudioBackendNull::Time(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v == nullptr ? 0.0 : v->position;
}

const VoiceParams* AudioBackendNull::LiveParams(std::size_t play) const {
    if (!_record) return nullptr;
    // Ended voices keep their record index, hence the active test. Without recording, that index
    // stays 0 in every voice, so the check above keeps play 0 from matching them all.
    for (const Voice& v : _voices)
        if (v.active && v.record == play) return &v.params;
    return nullptr;
}

int AudioBackendNull::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : _voices) n += v.active ? 1 : 0;
    return n;
}

// Clearing active is what invalidates the handle; the slot itself stays for Play to reuse.
void AudioBackendNull::Finish(Voice& voice, End how, double when) {
    voice.active = false;
    voice.pcm.reset();
    if (_record) {
        _plays[voice.record].end = how;
        _plays[voice.record].endTime = when;
    }
}

void AudioBackendNull::Advance(double deltaSeconds) {
    if (!std::isfinite(deltaSeconds) || deltaSeconds <= 0.0) return;
    // Moved first, so end times below are counted back from the end of the step.
    _clock += deltaSeconds;
    for (Voice& v : _voices) {
        if (!v.active) continue;
        // A real device holds a voice at pitch 0 and cannot play backwards; neither do we.
        const double rate = v.params.pitch > 0.0f ? v.params.pitch : 0.0;
        v.position += deltaSeconds * rate;
        const double length = v.pcm->length();
        if (v.position < length) continue;
        if (v.params.loop) {
            v.position = std::fmod(v.position, length);
        } else {
            // The clip ran out part-way through this step: log the moment it did.
            Finish(v, End::Finished, _clock - (v.position - length) / rate);
        }
    }
}

}  // namespace engine
