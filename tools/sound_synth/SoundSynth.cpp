/*
 * Turns small tables of pitches, times and levels into five mono sounds and packs them into WAV or
 * Ogg Vorbis bytes. Each renderer adds its voices into a float buffer, sample by sample, and ends
 * with Finish, which sets the loudness and rounds to 16-bit steps. RenderGameSounds pairs each
 * buffer with a file name, encoding and sample rate; EncodeGameSound picks the encoder from that,
 * and WriteGameSounds stores the results one after another. No state outlives a call: noise
 * generators, filters and oscillator phases are locals that start from fixed values, so a render
 * does not depend on earlier ones.
 */
#include "tools/sound_synth/SoundSynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace soundsynth {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Small, seedable noise source: the same seed gives the same hiss on every run.
class Noise {
public:
    // A zero state would stay zero through all the shifts and xors, giving a constant output, so
    // seed 0 is replaced by 1.
    explicit Noise(std::uint32_t seed) : _state(seed != 0 ? seed : 1u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The state runs from 1 to 4294967295, so the quotient lies just above 0 up to 2 and the
        // result spans -1 to 1.
        return static_cast<float>(static_cast<double>(_state) / 2147483647.5 - 1.0);
    }

private:
    std::uint32_t _state;
};

// Equal temperament around note 69 = 440 Hz; each 12 notes double the pitch. Note 83 is 14 steps
// up: 440 * 2^(14/12), about 988 Hz.
double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// Attack-then-exponential-decay envelope; t in seconds since the note began.
double Pluck(double t, double attack, double decay) {
    // The level rises linearly to 1 at `attack`, then falls by a factor of e every `decay`
    // seconds. Both branches meet at 1, so there is no jump.
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Raised-sine window over [0, length]: smooth start and end, no clicks.
double Window(double t, double length) {
    if (t <= 0.0 || t >= length) return 0.0;
    const double s = std::sin(std::numbers::pi * t / length);
    return s * s;
}

// Scales to `peak` and snaps every sample to a 16-bit step, so WAV and Ogg encode exactly the
// same signal and tiny floating-point differences cannot reach the files.
void Finish(std::vector<float>& samples, double peak) {
    double max = 0.0;
    for (float s : samples) max = std::max(max, std::fabs(static_cast<double>(s)));
    // An all-zero or empty buffer has no peak to scale by; scale 0 keeps it silent and avoids
    // dividing by zero.
    const double scale = max > 0.0 ? peak / max : 0.0;
    for (float& s : samples) {
        // With peak 0.8 the loudest sample becomes 26213.6, rounds to 26214 and is stored as
        // 26214/32767. EncodeWavPcm16 multiplies by the same 32767 and gets 26214 back, so the two
        // factors must stay equal.
        const double q = std::nearbyint(static_cast<double>(s) * scale * 32767.0);
        s = static_cast<float>(q / 32767.0);
    }
}

std::vector<float> BirdChirp(int rate) {
    // Three quick syllables sweeping through the range of a small songbird, each with a fast
    // warble and a touch of second harmonic.
    struct Syllable {
        double start, length, fromHz, toHz;
    };
    constexpr Syllable Syllables[] = {
        {0.000, 0.075, 2600.0, 4300.0},
        {0.105, 0.065, 3100.0, 4700.0},
        {0.205, 0.130, 4400.0, 2900.0},
    };
    // The last syllable ends at 0.335 s, so the buffer closes with about 25 ms of silence.
    const int n = static_cast<int>(0.36 * rate);
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    for (const Syllable& syl : Syllables) {
        double phase = 0.0;
        const int first = static_cast<int>(syl.start * rate);
        const int count = static_cast<int>(syl.length * rate);
        for (int i = 0; i < count && first + i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double x = t / syl.length;
            // x * (2 - x) moves fast at first and settles at the end. Halfway through the first
            // syllable it is 0.75, giving 2600 + 1700 * 0.75 = 3875 Hz.
            const double sweep = syl.fromHz + (syl.toHz - syl.fromHz) * (x * (2.0 - x));
            const double hz = sweep * (1.0 + 0.035 * std::sin(TwoPi * 38.0 * t));
            // The pitch changes on every sample, so phase is summed step by step. Computing
            // sin(TwoPi * hz * t) from the current hz instead would make the phase jump and
            // distort the sweep.
            phase += TwoPi * hz / rate;
            const double tone = std::sin(phase) + 0.18 * std::sin(2.0 * phase);
            out[static_cast<std::size_t>(first + i)] +=
                static_cast<float>(tone * Window(t, syl.length));
        }
    }
    Finish(out, 0.8);
    return out;
}

std::vector<float> LevelSuccess(int rate) {
    // A rising arpeggio (G4 C5 E5 G5) landing on a held C major chord with a gentle vibrato.
    struct Note {
        double start, decay;
        int midi;
        double level;
    };
    constexpr Note Notes[] = {
        {0.00, 0.20, 67, 0.55}, {0.11, 0.20, 72, 0.55}, {0.22, 0.20, 76, 0.55},
        {0.33, 0.22, 79, 0.60}, {0.48, 0.55, 72, 0.45}, {0.48, 0.55, 76, 0.40},
        {0.48, 0.55, 79, 0.40}, {0.48, 0.60, 84, 0.35},
    };
    constexpr double Partials[][2] = {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.22}, {4.0, 0.10}};
    const double total = 1.55;
    const int n = static_cast<int>(total * rate);
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    for (const Note& note : Notes) {
        const double hz = NoteHz(note.midi);
        const int first = static_cast<int>(note.start * rate);
        for (int i = first; i < n; ++i) {
            const double t = static_cast<double>(i - first) / rate;
            const double env = Pluck(t, 0.008, note.decay);
            // The envelope is 0 on a note's very first sample, so the time test keeps the loop
            // from stopping before the attack has begun.
            if (env < 1e-4 && t > 0.01) break;
            // The 0.4 s threshold separates the held chord, which starts at 0.48, from the
            // arpeggio, whose last note starts at 0.33.
            const double vibrato = note.start > 0.4 ? 0.004 * std::sin(TwoPi * 5.5 * t) : 0.0;
            double s = 0.0;
            for (const auto& p : Partials) {
                // Upper partials fade faster: bright attack, mellow tail.
                const double fade = std::exp(-t * (p[0] - 1.0) * 2.5);
                // Vibrato is applied as a shift in time. Dividing by its angular rate makes the
                // slope of that shift 0.004 * cos(...), so the pitch swings by 0.4 percent either
                // way.
                s += p[1] * fade * std::sin(TwoPi * hz * p[0] * (t + vibrato / (TwoPi * 5.5)));
            }
            out[static_cast<std::size_t>(i)] += static_cast<float>(note.level * env * s);
        }
    }
    // Fade the last 80 ms so the tail ends exactly at zero.
    const int fade = static_cast<int>(0.08 * rate);
    // Runs backwards from the last sample, which is multiplied by 0. Without it the chord would be
    // cut off while a note of decay 0.55 is still at roughly 0.145 of its envelope.
    for (int i = 0; i < fade; ++i)
        out[static_cast<std::size_t>(n - 1 - i)] *=
            static_cast<float>(static_cast<double>(i) / fade);
    // Finish has to come last: a fade after it would move samples off the 16-bit steps.
    Finish(out, 0.8);
    return out;
}

std::vector<float> ButtonClick(int rate) {
    // A tick of filtered noise over a short wooden "tock".
    const int n = static_cast<int>(0.045 * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(0xC11Cu);
    double low = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        low += 0.35 * (noise.Next() - low);  // one-pole low-pass takes the edge off the hiss
        const double tick = low * std::exp(-t / 0.003);
        const double body = 0.8 * std::sin(TwoPi * 1450.0 * t) * std::exp(-t / 0.007) +
                            0.5 * std::sin(TwoPi * 720.0 * t) * std::exp(-t / 0.012);
        // Ramps up over the first 0.5 ms, about 11 samples at 22050 Hz, so the noise does not
        // start with a jump.
        const double edge = std::min(1.0, t / 0.0005);
        out[static_cast<std::size_t>(i)] = static_cast<float>(edge * (tick + body));
    }
    // The tock has not fully died away at 45 ms, so the last sample is forced to zero. This needs
    // a rate high enough for at least one sample, as back() on an empty vector is undefined.
    out.back() = 0.0f;
    Finish(out, 0.7);
    return out;
}

std::vector<float> CoinTick(int rate) {
    // Two bright metallic strikes, B5 then E6; the inharmonic partials make it sound like metal.
    struct Strike {
        double start;
        int midi;
        double decay;
    };
    constexpr Strike Strikes[] = {{0.0, 83, 0.03}, {0.055, 88, 0.06}};
    // Ratios to the strike's base pitch. The highest product, 5.40 times note 88 (about 1319 Hz),
    // is near 7120 Hz and stays below half of the 22050 Hz rate; anything above that half would
    // fold back as a wrong pitch.
    constexpr double Partials[][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.40, 0.15}};
    const int n = static_cast<int>(0.2 * rate);
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    for (const Strike& s : Strikes) {
        const double hz = NoteHz(s.midi);
        const int first = static_cast<int>(s.start * rate);
        for (int i = first; i < n; ++i) {
            const double t = static_cast<double>(i - first) / rate;
            double v = 0.0;
            // Higher partials die sooner, on top of the shared Pluck envelope. For decay 0.06 the
            // base partial falls by e in about 40 ms, the 5.40 one in about 16 ms.
            for (const auto& p : Partials)
                v += p[1] * std::sin(TwoPi * hz * p[0] * t) * std::exp(-t * p[0] / s.decay / 2.0);
            out[static_cast<std::size_t>(i)] += static_cast<float>(v * Pluck(t, 0.001, s.decay));
        }
    }
    const int fade = static_cast<int>(0.02 * rate);
    for (int i = 0; i < fade; ++i)
        out[static_cast<std::size_t>(n - 1 - i)] *=
            static_cast<float>(static_cast<double>(i) / fade);
    Finish(out, 0.75);
    return out;
}

std::vector<float> SoftWhoosh(int rate) {
    // Noise through a band-pass whose centre glides up and back down while the level swells.
    const double length = 0.55;
    const int n = static_cast<int>(length * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(0x5EEDu);
    double lowpass = 0.0, bandpass = 0.0;  // state-variable filter
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = t / length;
        // The centre moves between 350 and 1850 Hz. The 0.8 power brings the top forward to x of
        // about 0.42, roughly 0.23 s in.
        const double centre = 350.0 + 1500.0 * std::sin(std::numbers::pi * std::pow(x, 0.8));
        const double f = 2.0 * std::sin(std::numbers::pi * centre / rate);
        const double q = 0.9;  // low resonance: airy rather than whistling
        // Order matters: highpass uses the previous sample's two states, bandpass is updated from
        // it, and lowpass then uses the new bandpass.
        const double highpass = noise.Next() - lowpass - q * bandpass;
        bandpass += f * highpass;
        lowpass += f * bandpass;
        // x stays in 0 to below 1 because i < n, so the sine is not negative; a negative base with
        // exponent 1.5 would give NaN.
        const double swell = std::pow(std::sin(std::numbers::pi * x), 1.5);
        out[static_cast<std::size_t>(i)] = static_cast<float>(bandpass * swell);
    }
    Finish(out, 0.6);
    return out;
}

// Writes the low byte first by shifting, so the output is little-endian on any host. Bits above
// the lowest 16 are dropped.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// `tag` must hold at least four characters; the terminator is not written.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Returns the 44 header bytes with room reserved for the samples. The caller must then append
// exactly `dataBytes` bytes, since both size fields are already fixed.
std::vector<std::uint8_t> WavHeader(std::uint16_t format, int channels, int frequency, int bits,
                                    std::size_t dataBytes) {
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes + 1);
    const auto blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    PutTag(b, "RIFF");
    // Counts everything after the first eight bytes: 1984 data bytes give 36 + 1984 = 2020. The
    // last term allows for a pad byte after odd-sized data; both callers pass multiples of 2 or 4,
    // so it is 0 for them.
    Put32(b, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + dataBytes + (dataBytes & 1)));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, static_cast<std::uint32_t>(channels));
    Put32(b, static_cast<std::uint32_t>(frequency));
    Put32(b, static_cast<std::uint32_t>(frequency) * blockAlign);
    Put16(b, blockAlign);
    Put16(b, static_cast<std::uint32_t>(bits));
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(dataBytes));
    return b;
}

// NaN is tested first because std::clamp would pass it through, and it has no integer value to
// round to. Infinities become -1 or 1.
float Clip(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// The rate passed to a renderer must equal the frequency stored beside it, otherwise the sound
// plays at the wrong pitch and length.
std::vector<GameSound> RenderGameSounds() {
    std::vector<GameSound> sounds;
    sounds.push_back({"bird_chirp.ogg", Encoding::OggVorbis, 44100, BirdChirp(44100)});
    sounds.push_back({"level_success.ogg", Encoding::OggVorbis, 44100, LevelSuccess(44100)});
    sounds.push_back({"button_click.wav", Encoding::WavPcm16, 22050, ButtonClick(22050)});
    sounds.push_back({"coin_tick.wav", Encoding::WavPcm16, 22050, CoinTick(22050)});
    sounds.push_back({"soft_whoosh.ogg", Encoding::OggVorbis, 32000, SoftWhoosh(32000)});
    return sounds;
}

std::vector<std::uint8_t> EncodeWavPcm16(std::span<const float> interleaved, int channels,
                                         int frequency) {
    std::vector<std::uint8_t> b = WavHeader(1, channels, frequency, 16, interleaved.size() * 2);
    // Clipping first keeps the product within -32767 to 32767, so the int16_t cast cannot
    // overflow. -1.0 becomes -32767, written as bytes 01 80.
    for (float v : interleaved)
        Put16(b, static_cast<std::uint16_t>(
                     static_cast<std::int16_t>(std::lrint(Clip(v) * 32767.0f))));
    return b;
}

std::vector<std::uint8_t> EncodeWavFloat32(std::span<const float> interleaved, int channels,
                                           int frequency) {
    std::vector<std::uint8_t> b = WavHeader(3, channels, frequency, 32, interleaved.size() * 4);
    for (float v : interleaved) {
        std::uint32_t raw;
        // Copies the bit pattern without breaking aliasing rules; 1.0f becomes 0x3F800000, written
        // as 00 00 80 3F.
        std::memcpy(&raw, &v, sizeof raw);
        Put32(b, raw);
    }
    return b;
}

// `error` is written only on failure and not cleared on success, so callers that test it must pass
// it in empty.
std::vector<std::uint8_t> EncodeOggVorbis(std::span<const float> interleaved, int channels,
                                          int frequency, float quality, std::uint32_t serial,
                                          std::string& error) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, frequency, quality) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder rejects " + std::to_string(channels) + " channels at " +
                std::to_string(frequency) + " Hz";
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    // A page points into memory owned by the stream, which later calls reuse, so its bytes are
    // copied out at once.
    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own: Vorbis wants the identification header alone on page 0.
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    // Moves all blocks the encoder has ready through analysis and bitrate management into packets,
    // then pages. pageout yields a page only once enough data has gathered; the rest waits in the
    // stream for the next call or the final flush.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(page);
            }
        }
    };
    // Integer division drops an incomplete last frame: 5 stereo samples make 2 frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t Chunk = 1024;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(Chunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        // Splits the interleaved input into one array per channel. In stereo, frame 3 of channel 1
        // is read from index 3 * 2 + 1 = 7.
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = Clip(interleaved[(done + i) * static_cast<std::size_t>(channels) +
                                                static_cast<std::size_t>(c)]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
        done += n;
    }
    // Writing zero frames makes the encoder release its buffered tail and mark the last packet as
    // the end, so a second drain and a flush of the partly filled page must follow.
    vorbis_analysis_wrote(&dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    // Torn down in reverse order of setup; `info` goes last because `dsp` refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<std::uint8_t> EncodeGameSound(const GameSound& sound, std::string& error) {
    if (sound.encoding == Encoding::WavPcm16)
        return EncodeWavPcm16(sound.samples, 1, sound.frequency);
    // The serial only has to be fixed; deriving it from the name keeps streams distinguishable.
    std::uint32_t serial = 2166136261u;
    // The cast to an unsigned byte gives the same serial whether char is signed or not; the
    // multiplication wraps modulo 2^32.
    for (char c : sound.file) serial = (serial ^ static_cast<std::uint8_t>(c)) * 16777619u;
    std::vector<std::uint8_t> bytes =
        EncodeOggVorbis(sound.samples, 1, sound.frequency, 0.3f, serial, error);
    if (!error.empty()) error = sound.file + ": " + error;
    return bytes;
}

// Success of each encode is judged by `error` alone, so it must be empty on entry or the first
// sound already counts as failed. Files written before a failure stay in place.
bool WriteGameSounds(const std::string& directory, std::string& error) {
    for (const GameSound& sound : RenderGameSounds()) {
        const std::vector<std::uint8_t> bytes = EncodeGameSound(sound, error);
        if (!error.empty()) return false;
        const std::string path = directory + "/" + sound.file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this one test covers both
        // opening and writing.
        if (!out) {
            error = path + ": cannot write file";
            return false;
        }
    }
    return true;
}

}  // namespace soundsynth
