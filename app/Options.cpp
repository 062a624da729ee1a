/*
 * Turns the argument list into an Options value in one pass from left to right, and holds the
 * usage and help texts. Each branch of ParseOptions matches one option, pulls its value from the
 * next argument if it needs one, and checks it, with ToInt doing the whole-number ranges. The
 * first bad argument ends the pass with a message, and by then earlier options are already stored,
 * so the result is meant for use only after a true return. A repeated option overwrites its
 * earlier value.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
// Writes `out` only on success, so a caller's default survives a rejected string. Both bounds are
// inclusive.
bool ToInt(const std::string& s, long long min, long long max, long long* out) {
    // strtoll reads an empty string as 0 with `end` on the terminator, which would pass the test
    // below.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole string must be used: "12x" stops at the x and is refused.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    *out = v;
    return true;
}
}  // namespace

const char* UsageLine() {
    return "usage: tintwell [--headless [--null-renderer]] [--window WxH] [--frames N] "
           "[--fixed-dt S] [--seed N] [--data-dir D] [--content DIR] [--screenshot FILE] "
           "[--input-script FILE] [--level P] [--scene PATH] [--no-vsync] [--trace-start] [--help]";
}

// Ends with its own newline, unlike UsageLine, to which main adds one.
const char* HelpText() {
    return "Tintwell: a paint-mixing puzzle game. Starts the first scene of the build list.\n"
           "\n"
           "  --headless           no window: real GL on an offscreen surface, frames as fast as\n"
           "                       possible (each frame 1/60 s unless --fixed-dt says otherwise)\n"
           "  --null-renderer      no GL at all; nothing is drawn (implies --headless)\n"
           "  --window WxH         window size in points, or the offscreen size in pixels\n"
           "                       (default 540x960)\n"
           "  --frames N           quit after N frames\n"
           "  --fixed-dt S         every frame advances S seconds\n"
           "  --seed N             seed of the random source (0..4294967295)\n"
           "  --data-dir D         where preferences are kept (headless default: in memory)\n"
           "  --content DIR        content tree to load (default $TINTWELL_CONTENT_DIR, else the\n"
           "                       installed or the source tree's content/)\n"
           "  --screenshot FILE    write the last frame as PNG (use with --frames N)\n"
           "  --input-script FILE  feed touches from a JSON script (docs/input-scripts.md)\n"
           "  --level P            start at playable position P (0 = the first level) instead of\n"
           "                       the stored one (past the last level: exit 2); for\n"
           "                       designers and tests\n"
           "  --scene PATH         run only this scene file of the content tree (e.g.\n"
           "                       scenes/RenderDemo.json) instead of the build list\n"
           "  --safe-area L,T,R,B  pretend the device covers L, T, R and B pixels at the left,\n"
           "                       top, right and bottom edges (a phone's notch and home bar)\n"
           "  --no-vsync           do not wait for the display between frames\n"
           "  --trace-start        print to stderr how long each start-up step took, up to the\n"
           "                       first frame of the scene the boot scene opens\n"
           "  --help               this text\n"
           "\n"
           "Exit status: 0 done, 1 the platform could not start or a file could not be written,\n"
           "2 bad options or broken content.\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string* error) {
    // Returns false so that a branch can store its message and leave in one statement; a null
    // `error` drops the message.
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` past the value so the loop doesn't read it as an option. The next argument is
        // taken as it stands, even with leading dashes.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help still fails.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--null-renderer") {
            o.nullRenderer = true;
            o.headless = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--trace-start") {
            o.traceStart = true;
        } else if (a == "--window") {
            if (!value(&v)) return fail("--window needs WxH, e.g. 540x960");
            // Splits at the first x: "540x960" gives "540" and "960", while "540x960x2" leaves
            // "960x2", which ToInt refuses.
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ToInt(v.substr(0, x), 1, 16384, &w) ||
                !ToInt(v.substr(x + 1), 1, 16384, &h))
                return fail("--window: \"" + v + "\" is not WxH with sizes from 1 to 16384");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--frames") {
            long long n = 0;
            // The upper bound keeps the cast to int in range, and the lower one keeps -1, the
            // default, for "not given".
            if (!value(&v) || !ToInt(v, 0, 2000000000, &n))
                return fail("--frames needs a whole number of frames (0 or more)");
            o.frames = static_cast<int>(n);
        } else if (a == "--fixed-dt") {
            if (!value(&v)) return fail("--fixed-dt needs seconds per frame, e.g. 0.016667");
            char* end = nullptr;
            const float dt = std::strtof(v.c_str(), &end);
            // strtof also accepts "inf" and "nan", hence the isfinite test. Zero is refused
            // because main reads a fixedDt of 0 as not set.
            if (end == v.c_str() || *end != '\0' || !std::isfinite(dt) || dt <= 0 || dt > 10)
                return fail("--fixed-dt: \"" + v + "\" is not a number of seconds in (0, 10]");
            o.fixedDt = dt;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(&v) || !ToInt(v, 0, 4294967295LL, &n))
                return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = static_cast<unsigned>(n);
            // Tells an explicit --seed 0 from no seed at all, which main treats differently.
            o.hasSeed = true;
        } else if (a == "--data-dir") {
            if (!value(&o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(&o.contentDir) || o.contentDir.empty())
                return fail("--content needs a folder");
        } else if (a == "--screenshot") {
            if (!value(&o.screenshot) || o.screenshot.empty())
                return fail("--screenshot needs a file name");
        } else if (a == "--input-script") {
            if (!value(&o.inputScript) || o.inputScript.empty())
                return fail("--input-script needs a file name");
        } else if (a == "--level") {
            long long n = 0;
            // Only the range is checked here, as the build list has not been read yet.
            if (!value(&v) || !ToInt(v, 0, 1000000, &n))
                return fail("--level needs a playable position (0 or more)");
            o.level = static_cast<int>(n);
        } else if (a == "--safe-area") {
            if (!value(&v)) return fail("--safe-area needs L,T,R,B pixels, e.g. 0,132,0,102");
            long long px[4] = {0, 0, 0, 0};
            size_t start = 0;
            for (int k = 0; k < 4; ++k) {
                // The last field runs to the end of the string, so a fifth number lands in it and
                // ToInt refuses it. In "0,132,0,102" the fields end at 1, 5, 7 and 11.
                const size_t comma = k < 3 ? v.find(',', start) : v.size();
                if (comma == std::string::npos ||
                    !ToInt(v.substr(start, comma - start), 0, 16384, &px[k]))
                    return fail("--safe-area: \"" + v +
                                "\" is not four pixel counts L,T,R,B from 0 to 16384");
                start = comma + 1;
            }
            // Copied only once all four have parsed, so a bad list leaves the old insets whole.
            for (int k = 0; k < 4; ++k) o.safeArea[k] = static_cast<int>(px[k]);
        } else if (a == "--scene") {
            if (!value(&o.scene) || o.scene.empty())
                return fail("--scene needs a scene file of the content tree");
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (o.nullRenderer && !o.screenshot.empty())
        return fail("--screenshot needs pixels, which --null-renderer does not draw");
    return true;
}

}  // namespace app
