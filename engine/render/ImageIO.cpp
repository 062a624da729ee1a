/*
 * Converts PNG files and PNG bytes in memory to RGBA8 pixels and back, using the stb codecs.
 * PrefetchPng starts a decode on another thread and parks its future in a list keyed by path;
 * ReadPng takes a matching entry from that list, waiting if it is still running, and otherwise
 * decodes on the calling thread. Both routes go through ReadPngHere, so pixels and error texts
 * come out the same. The list is shared state behind a mutex, which is held for lookups and edits
 * but not while waiting for a decode. Writing encodes into memory first and then stores the bytes
 * in one call.
 */
#include "engine/render/ImageIO.h"

#include <future>
#include <iterator>
#include <mutex>

#include "engine/core/FileText.h"
#include "engine/core/Statics.h"

// The third-party PNG codecs, private to this file: STB_*_STATIC keeps their symbols internal so
// they cannot collide with another copy linked into the same program.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// Fills `out` only after the decode succeeded, so on failure the caller's image keeps its old
// contents.
bool DecodePng(const uint8_t* data, size_t size, PixelImage& out, std::string* error) {
    // The codec takes the length as an int, so anything above the largest int is refused before
    // the cast below could turn it negative.
    if (size == 0 || size > 0x7fffffff) {
        if (error) *error = "empty or oversized image data";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes the codec expand every image to RGBA; `channels` receives the file's own
    // count and is not needed afterwards.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!px) {
        if (error) *error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // Widened to size_t before multiplying so large images do not overflow int; a 2 x 3 image
    // copies 2 * 3 * 4 = 24 bytes.
    out.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

namespace {

// What a worker thread hands back: `image` counts when ok is true, `error` when it is false.
struct PngResult {
    bool ok = false;
    PixelImage image;
    std::string error;
};

bool ReadPngHere(const std::string& path, PixelImage& out, std::string* error);

// Images being decoded ahead of their first read. Rarely more than one; each is taken once.
struct PngPrefetches {
    // Guards `pending`. The workers do not take it, so starting one while holding it cannot
    // deadlock.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::future<PngResult>>> pending;
};
void ResetPrefetches();
PngPrefetches& Prefetches() {
    // An untaken prefetch is waited for when the program ends.
    return Statics::StateOf<PngPrefetches>(&ResetPrefetches);
}
// A fresh process has decoded nothing ahead: untaken prefetches are waited for and dropped, so
// a later read decodes the file as it is then.
void ResetPrefetches() {
    // Declared before the lock so that it is destroyed after it: destroying a future from
    // std::async blocks until its task ends, and that wait must not hold the mutex.
    std::vector<std::pair<std::string, std::future<PngResult>>> dropped;
    PngPrefetches& p = Prefetches();
    const std::lock_guard<std::mutex> lock(p.mutex);
    dropped.swap(p.pending);
}

// The return value says whether a prefetch existed for the path; whether that prefetch decoded is
// reported separately in `ok`. The entry is removed when taken, so a second read of the path goes
// to the file again.
bool TakePrefetched(const std::string& path, PixelImage& out, std::string* error, bool* ok) {
    std::future<PngResult> result;
    {
        PngPrefetches& p = Prefetches();
        const std::lock_guard<std::mutex> lock(p.mutex);
        for (auto it = p.pending.begin(); it != p.pending.end(); ++it)
            if (it->first == path) {
                result = std::move(it->second);
                p.pending.erase(it);
                break;
            }
    }
    // A default-constructed future is not valid, which here means that the loop found no entry.
    if (!result.valid()) return false;
    // Blocks until the worker is done. The lock was released above, so other paths can be
    // prefetched or taken meanwhile.
    PngResult r = result.get();
    *ok = r.ok;
    if (r.ok)
        out = std::move(r.image);
    else if (error)
        *error = r.error;
    return true;
}

}  // namespace

void PrefetchPng(const std::string& path) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)path;  // no threads: the read happens when it is asked for
#else
    PngPrefetches& p = Prefetches();
    // Held over both the search and the insertion, so two callers cannot start the same path
    // twice.
    const std::lock_guard<std::mutex> lock(p.mutex);
    for (const auto& entry : p.pending)
        if (entry.first == path) return;
    // The async policy forces a real thread; the default one may defer the work until get(). The
    // path is captured by value because the caller's string may be gone before the worker reads
    // it.
    p.pending.emplace_back(path, std::async(std::launch::async, [path] {
                               PngResult r;
                               r.ok = ReadPngHere(path, r.image, &r.error);
                               return r;
                           }));
#endif
}

bool ReadPng(const std::string& path, PixelImage& out, std::string* error) {
    bool ok = false;
    if (TakePrefetched(path, out, error, &ok)) return ok;
    return ReadPngHere(path, out, error);
}

namespace {

bool ReadPngHere(const std::string& path, PixelImage& out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (FileText::ReadAll(path, bytes) != FileText::Read::Ok) {
        if (error) *error = path + ": cannot open file";
        return false;
    }
    // Collected locally so that the path can be put in front of the decoder's reason.
    std::string why;
    if (!DecodePng(bytes.data(), bytes.size(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

namespace {
// The encoder's output callback: `context` is the byte vector passed to it, and each chunk goes at
// the end, so several calls also build one file.
void AppendBytes(void* context, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size);
}
}  // namespace

bool WritePng(const std::string& path, const PixelImage& image, std::string* error) {
    // The encoder reads width * height * 4 bytes without knowing the vector's size, so a mismatch
    // is refused here; a 2 x 2 image must hold exactly 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = path + ": image has no pixels to write";
        return false;
    }
    std::vector<uint8_t> bytes;
    // The last argument is the row stride in bytes; rows are packed without padding. An encoding
    // failure returns before the file is touched.
    if (!stbi_write_png_to_func(&AppendBytes, &bytes, image.width, image.height, 4,
                                image.rgba.data(), image.width * 4)) {
        if (error) *error = path + ": PNG encoding failed";
        return false;
    }
    if (!FileText::WriteAll(path, bytes.data(), bytes.size())) {
        if (error) *error = path + ": cannot write file";
        return false;
    }
    return true;
}

}  // namespace engine
