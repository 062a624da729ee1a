// Decoding: the game's own files decode to what the synthesiser made, WAV encodings round-trip,
// and every kind of broken file gives its own clear error instead of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tools/sound_synth/SoundSynth.h"

using engine::AudioClip;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The trailing slash lets the tests append a bare file name such as "coin_tick.wav".
const std::string SoundsDir = std::string(TW_SOURCE_DIR) + "/content/sounds/";

// A file that cannot be opened comes back as an empty vector, not an error, so callers check the
// size before indexing into the result.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Appends the low n bytes of v, lowest byte first, as RIFF and Ogg store their numbers; n is at
// most 4. Put(b, 22050, 4) appends 22 56 00 00 in hex.
void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The size field counts the body alone, while an odd body is followed by a pad byte that is not
// counted. A body of "abc" gives 4 + 4 + 3 + 1 = 12 bytes with a stored size of 3.
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    Put(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
// Builds the 16-byte body of a PCM-style fmt chunk. A negative blockAlign means the consistent
// value, channels * bits / 8 (4 for 16-bit stereo); passing one explicitly lets a test contradict
// the other fields.
Bytes Fmt(int tag, int channels, int rate, int bits, int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    Bytes b;
    Put(b, tag, 2);
    Put(b, channels, 2);
    Put(b, rate, 4);
    Put(b, rate * blockAlign, 4);
    Put(b, blockAlign, 2);
    Put(b, bits, 2);
    return b;
}
// The form type is part of the RIFF body, so the stored size comes out as the file size minus 8.
// The inner chunks arrive already padded to even length, so the outer one gets no pad byte.
Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE") {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

// Ogg pages for hand-made streams; the checksum is the one every Ogg reader verifies, taken with
// the page's own checksum field (bytes 22..25) counted as zero.
std::uint32_t OggCrc(const std::uint8_t* page, std::size_t size) {
    // Bitwise CRC-32 taken from the top bit down, starting at zero and with no final inversion.
    // The common zip-style CRC-32 differs in all three, so it cannot stand in here.
    std::uint32_t crc = 0;
    for (std::size_t n = 0; n < size; ++n) {
        // Skipping the field here, rather than asking callers to clear it, lets FixPageCrc run on
        // a page that still holds its old checksum.
        crc ^= static_cast<std::uint32_t>(n >= 22 && n < 26 ? 0 : page[n]) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}
// Makes a page holding one packet in one segment. The payload must stay below 255 bytes: a segment
// length of 255 means the packet continues, and a larger size would not fit the byte. In flags,
// 0x02 marks the start of the stream and 0x04 its end.
Bytes OggPage(std::uint8_t flags, std::uint32_t sequence, const Bytes& payload) {
    Bytes p = {'O', 'g', 'g', 'S', 0, flags};
    Put(p, 0, 4);  // granule position, low and high halves
    Put(p, 0, 4);
    Put(p, 0x1234, 4);  // serial
    Put(p, sequence, 4);
    Put(p, 0, 4);  // checksum, filled in below
    p.push_back(1);
    p.push_back(static_cast<std::uint8_t>(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    const std::uint32_t crc = OggCrc(p.data(), p.size());
    // The field sits at byte 22: 4 bytes of "OggS", version, flags, 8 of granule position, 4 of
    // serial and 4 of sequence come before it.
    for (int i = 0; i < 4; ++i) p[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return p;
}
// Recomputes the checksum of the page at `start` after a test has edited it.
void FixPageCrc(Bytes& ogg, std::size_t start) {
    // A page is 27 fixed bytes, then a table whose entry count is in byte 26, then as many payload
    // bytes as the table's entries add up to. The edit must therefore have left the table intact.
    std::size_t size = 27 + ogg[start + 26];
    for (int i = 0; i < ogg[start + 26]; ++i) size += ogg[start + 27 + i];
    const std::uint32_t crc = OggCrc(ogg.data() + start, size);
    for (int i = 0; i < 4; ++i) ogg[start + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}
// Byte offsets of the pages in an Ogg file.
std::vector<std::size_t> PageStarts(const Bytes& ogg) {
    // Hops from page to page by the sizes in their headers without looking for "OggS", so the
    // input has to be a well-formed file that starts on a page. Fewer than 27 bytes at the end
    // cannot hold a header and are ignored.
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos + 27 <= ogg.size();) {
        starts.push_back(pos);
        std::size_t size = 27 + ogg[pos + 26];
        for (int i = 0; i < ogg[pos + 26]; ++i) size += ogg[pos + 27 + i];
        pos += size;
    }
    return starts;
}

}  // namespace

TEST(AudioClip, GameSoundsDecodeToTheSynthesisedLengthAndRate) {
    for (const soundsynth::GameSound& sound : soundsynth::RenderGameSounds()) {
        SCOPED_TRACE(sound.file);
        const engine::AudioClipResult r = AudioClip::TryLoad(SoundsDir + sound.file);
        ASSERT_TRUE(r.clip) << r.error;
        EXPECT_EQ(r.clip->frequency(), sound.frequency);
        EXPECT_EQ(r.clip->channels(), 1);
        // The sounds are mono, so the number of synthesised values equals the number of samples
        // per channel.
        EXPECT_EQ(r.clip->samples(), static_cast<int>(sound.samples.size()));
        EXPECT_FLOAT_EQ(r.clip->length(),
                        static_cast<float>(sound.samples.size()) / sound.frequency);
        // The clip's name is the file name up to its first dot, so "coin_tick.wav" becomes
        // "coin_tick".
        EXPECT_EQ(r.clip->name(), sound.file.substr(0, sound.file.find('.')));
        // Lossy or not, the decoded sound must be the synthesised one: compare energy.
        double synthEnergy = 0.0, decodedEnergy = 0.0;
        for (float s : sound.samples) synthEnergy += double(s) * s;
        // Dividing by 32768 brings the 16-bit samples back to the synthesiser's float scale. The
        // sums are not averaged over time, so they compare fairly because both sides have the same
        // length.
        for (std::int16_t s : r.clip->data()) decodedEnergy += (s / 32768.0) * (s / 32768.0);
        EXPECT_NEAR(decodedEnergy / synthEnergy, 1.0, 0.1);
    }
}

TEST(AudioClip, WavEncodingsRoundTrip) {
    // Stereo float with out-of-range and NaN samples: clipped, and NaN becomes silence.
    const std::vector<float> stereo = {0.5f, -0.5f, 2.0f, -3.0f, std::nanf(""), 1.0f};
    const auto fromFloat =
        AudioClip::Decode(soundsynth::EncodeWavFloat32(stereo, 2, 48000), "float.wav");
    ASSERT_TRUE(fromFloat.clip) << fromFloat.error;
    EXPECT_EQ(fromFloat.clip->channels(), 2);
    EXPECT_EQ(fromFloat.clip->frequency(), 48000);
    EXPECT_EQ(fromFloat.clip->samples(), 3);
    // These values match clamping to -1..1 and then scaling by 32767 with rounding: 0.5 gives
    // 16383.5, hence 16384, and -3 gives -32767 rather than -32768.
    const std::vector<std::int16_t> expected = {16384, -16384, 32767, -32767, 0, 32767};
    EXPECT_EQ(
        std::vector<std::int16_t>(fromFloat.clip->data().begin(), fromFloat.clip->data().end()),
        expected);

    // The same six values read as mono are six samples, where the stereo clip above had three; at
    // 8000 Hz they last 0.75 ms.
    const auto fromPcm = AudioClip::Decode(soundsynth::EncodeWavPcm16(stereo, 1, 8000), "pcm.wav");
    ASSERT_TRUE(fromPcm.clip) << fromPcm.error;
    EXPECT_EQ(fromPcm.clip->channels(), 1);
    EXPECT_EQ(fromPcm.clip->samples(), 6);
    EXPECT_NEAR(fromPcm.clip->length(), 6.0f / 8000.0f, 1e-9f);
}

TEST(AudioClip, WavReaderSkipsOtherChunksAndOddPadding) {
    Bytes samples;
    Put(samples, 1000, 2);
    // The cast keeps the two's-complement bits: -1000 becomes 64536, stored as 18 FC in hex.
    Put(samples, static_cast<std::uint16_t>(-1000), 2);
    // LIST has a 3-byte body, so a reader that forgot the pad byte would look for the next chunk
    // one byte early and miss "fmt ". The empty junk chunk checks that a size of zero still moves
    // the reader on.
    const Bytes wav = Riff({Chunk("LIST", {'a', 'b', 'c'}), Chunk("fmt ", Fmt(1, 1, 22050, 16)),
                            Chunk("junk", {}), Chunk("data", samples)});
    const auto r = AudioClip::Decode(wav, "chunks.wav");
    ASSERT_TRUE(r.clip) << r.error;
    ASSERT_EQ(r.clip->samples(), 2);
    EXPECT_EQ(r.clip->data()[0], 1000);
    EXPECT_EQ(r.clip->data()[1], -1000);
}

TEST(AudioClip, BrokenFilesGiveClearErrors) {
    const Bytes wav = ReadFile(SoundsDir + "coin_tick.wav");
    const Bytes ogg = ReadFile(SoundsDir + "bird_chirp.ogg");
    ASSERT_GT(wav.size(), 100u);
    ASSERT_GT(ogg.size(), 100u);
    const Bytes pcm(40, 0);
    const std::vector<std::size_t> pages = PageStarts(ogg);
    // The cases below index pages[1] and pages[2].
    ASSERT_GE(pages.size(), 3u);

    Bytes oggCut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
    Bytes oggFlipped = ogg;
    // One changed bit leaves the file's size as it was, so it takes the page checksum to notice
    // it.
    oggFlipped[ogg.size() / 2] ^= 0x40;
    Bytes oggGap(ogg.begin(), ogg.begin() + static_cast<long>(pages[1]));  // drop page 1
    // The remaining pages keep valid checksums; what gives the gap away is the sequence number
    // jumping from 0 to 2.
    oggGap.insert(oggGap.end(), ogg.begin() + static_cast<long>(pages[2]), ogg.end());
    // A comment header whose vendor length runs far past its packet, with valid checksums: the
    // decoder would trust the length and write out of bounds.
    Bytes oggComment = ogg;
    const std::size_t commentPage = pages[1];
    // The payload starts after the 27 fixed bytes and the segment table, which has one byte per
    // segment.
    const std::size_t comment = commentPage + 27 + ogg[commentPage + 26];
    ASSERT_EQ(ogg[comment], 3);  // the comment packet opens the second page
    // Offset 7 skips the packet type byte and the six letters "vorbis" to reach the 32-bit vendor
    // length, which becomes 0xF0F0F0F0, about 4 billion.
    for (int i = 0; i < 4; ++i) oggComment[comment + 7 + static_cast<std::size_t>(i)] = 0xF0;
    // Without this the page would fail as a checksum mismatch and the length check would go
    // untested.
    FixPageCrc(oggComment, commentPage);
    Bytes oggTrailing = ogg;
    oggTrailing.insert(oggTrailing.end(), {'x', 'y', 'z'});
    Bytes riffLies = wav;
    riffLies.resize(wav.size() - 10);  // the RIFF header still claims the full size
    Bytes dataLies = riffLies;         // RIFF size matches the file, the data chunk does not
    // The RIFF size leaves out the 8 bytes of the id and of the size field itself.
    const auto riffSize = static_cast<std::uint32_t>(dataLies.size() - 8);
    for (int i = 0; i < 4; ++i) dataLies[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    // Each entry aims at one check, so the rest of its input has to get past the earlier ones. The
    // hand-made Ogg pages show this: flags 0x06 mark both start and end so that the codec is what
    // fails, 0x04 lacks the start and 0x02 lacks the end. In "partial frame", 6 bytes hold one
    // 4-byte frame and leave 2 over.
    const std::vector<Case> cases = {
        {"empty", {}, "empty file"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a WAV or Ogg Vorbis file"},
        {"short RIFF", {'R', 'I', 'F', 'F', 1, 0, 0, 0}, "truncated WAV header"},
        {"not WAVE", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))}, "AVI "), "not WAVE audio"},
        {"WAV cut short", riffLies, "truncated WAV file"},
        {"data chunk too long", dataLies, "truncated 'data' chunk"},
        {"no fmt", Riff({Chunk("data", pcm)}), "no fmt chunk"},
        {"no data", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))}), "no data chunk"},
        {"short fmt", Riff({Chunk("fmt ", Bytes(10, 0)), Chunk("data", pcm)}),
         "fmt chunk is 10 bytes"},
        {"8-bit PCM", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", pcm)}),
         "unsupported WAV encoding (format 1, 8 bits)"},
        {"24-bit PCM", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 24)), Chunk("data", pcm)}),
         "unsupported WAV encoding"},
        {"six channels", Riff({Chunk("fmt ", Fmt(1, 6, 8000, 16)), Chunk("data", pcm)}),
         "unsupported channel count 6"},
        {"zero rate", Riff({Chunk("fmt ", Fmt(3, 1, 0, 32)), Chunk("data", pcm)}),
         "unsupported sample rate 0 Hz"},
        {"bad block align", Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16, 3)), Chunk("data", pcm)}),
         "block align 3"},
        {"partial frame", Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16)), Chunk("data", Bytes(6, 0))}),
         "not a whole number of 4-byte frames"},
        {"Ogg cut short", oggCut, "truncated Ogg"},
        {"Ogg corrupted", oggFlipped, "checksum mismatch"},
        {"Ogg page missing", oggGap, "Ogg page missing"},
        {"Ogg comment lengths lie", oggComment, "comment header is damaged"},
        {"Ogg trailing data", oggTrailing, "unexpected data after the end of the Ogg stream"},
        {"Ogg not Vorbis", OggPage(0x06, 0, Bytes(30, 'z')), "Ogg stream is not Vorbis audio"},
        {"Ogg no stream start", OggPage(0x04, 0, Bytes(30, 'z')), "not a stream start"},
        {"Ogg no end", OggPage(0x02, 0, Bytes(30, 'z')), "no end-of-stream page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = AudioClip::Decode(c.bytes, "sounds/broken.bin");
        EXPECT_FALSE(r.clip);
        // rfind with position 0 tests for a prefix: the message must open with the name given to
        // Decode.
        EXPECT_EQ(r.error.rfind("sounds/broken.bin: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// A loaded clip costs nothing until it is used: the file is read at the first use, and a broken
// one is reported then, once, however many uses and threads ask.
TEST(AudioClip, LoadDefersTheDecodeAndReportsABrokenFileOnceAtItsFirstUse) {
    const std::string missing = std::string(TW_BINARY_DIR) + "/no/such/sound.ogg";
    // Capturing starts before Load, so a report made too early would show up in the first check.
    engine::LogCapture capture;
    const auto clip = AudioClip::Load(missing);
    ASSERT_TRUE(clip);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_FALSE(clip->decoded());
    EXPECT_EQ(clip->name(), "sound");  // known without decoding
    // Asked again to prove that reading the name did not trigger the decode.
    EXPECT_FALSE(clip->decoded());

    capture.Clear();
    // Prepare and IsSilent race for the first use on purpose. Whichever gets there first, the file
    // must be reported once.
    std::thread other([&] { clip->Prepare(); });
    EXPECT_TRUE(clip->IsSilent());
    other.join();
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_EQ(clip->samples(), 0);
    // Read after the join and after further uses of the clip, so a second report from either
    // thread or from length() and samples() would be counted below.
    const std::string err = capture.Text();
    EXPECT_TRUE(clip->decoded());
    EXPECT_NE(err.find(missing + ": cannot open file"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    capture.Clear();
    const auto good = AudioClip::Load(SoundsDir + "button_click.wav");
    EXPECT_FALSE(good->decoded());
    // This is the first use of the good clip: answering it needs the decoded samples.
    EXPECT_FALSE(good->IsSilent());
    EXPECT_EQ(capture.Text(), "");
    // The same samples as decoding the file's bytes at once.
    const auto eager = AudioClip::TryLoad(SoundsDir + "button_click.wav");
    ASSERT_TRUE(eager.clip) << eager.error;
    // With both end iterators given, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(good->data().begin(), good->data().end(), eager.clip->data().begin(),
                           eager.clip->data().end()));
    EXPECT_EQ(good->frequency(), eager.clip->frequency());
}
