// `tintwell-place circle X Z --radius R --interval I [--resolution N] [--rings K] [--old]`
// `tintwell-place rectangle X Z --width W --height H --x-interval A --y-interval B`
// Prints the pattern's board points around (X, Z) as JSON, [[x, z], ...], for laying out birds
// or shapes. --rings keeps only the K outer rings; --old gives the spoke pattern. Exit status 2
// with a message on bad arguments.
// `tintwell-place board` prints the board's facts that the level maker needs, from the game's
// own code: {"slots": N, "triangle": [[x, z] of the apex, left, right corner]} for a triangle of
// side 1 at the origin.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "game/board/Geometry.h"
#include "game/board/ShaderController.h"
#include "tools/level_tools/Placement.h"

namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "tintwell-place: %s\nusage: tintwell-place circle X Z --radius R --interval I "
                 "[--resolution N] [--rings K] [--old]\n"
                 "       tintwell-place rectangle X Z --width W --height H --x-interval A "
                 "--y-interval B\n",
                 why.c_str());
    return 2;
}

bool Number(const char* text, float* out) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "board") {
        const auto t = Tintwell::Core::Geometry::CalculateTriangleCorners({0, 0}, {1, 1});
        std::printf("{\"slots\": %d, \"triangle\": [[%.9g, %.9g], [%.9g, %.9g], [%.9g, %.9g]]}\n",
                    Tintwell::Core::ShaderController::ArraySize, t[0].x, t[0].y, t[1].x, t[1].y,
                    t[2].x, t[2].y);
        return 0;
    }
    if (argc < 4) return Usage("a pattern and an origin are needed");
    const std::string kind = argv[1];
    engine::Vector3 origin;
    if (!Number(argv[2], &origin.x) || !Number(argv[3], &origin.z))
        return Usage("the origin must be two numbers");
    std::map<std::string, float> values;
    bool old = false;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--old") {
            old = true;
            continue;
        }
        float v = 0;
        if (!a.starts_with("--") || i + 1 >= argc || !Number(argv[i + 1], &v))
            return Usage(a + " needs a number");
        values[a.substr(2)] = v;
        ++i;
    }
    auto need = [&](const char* name, float* out) {
        auto it = values.find(name);
        if (it == values.end()) return false;
        *out = it->second;
        values.erase(it);
        return true;
    };
    std::vector<engine::Vector3> points;
    try {
        if (kind == "circle") {
            tools::CirclePlacement c;
            float resolution = 16, rings = 0;
            if (!need("radius", &c.radius) || !need("interval", &c.interval))
                return Usage("circle needs --radius and --interval");
            need("resolution", &resolution);
            if (need("rings", &rings)) {
                c.overrideRingCount = true;
                c.overridedRingCount = static_cast<int>(std::fmin(std::fmax(rings, 0.0f), 1e6f));
            }
            if (!values.empty()) return Usage("unknown option --" + values.begin()->first);
            if (resolution < 2 || resolution > 32) return Usage("--resolution must be 2 to 32");
            c.resolution = static_cast<int>(resolution);
            c.CalculateBoundaries(origin);
            points = old ? c.OldPlacement() : c.GetPlacement();
        } else if (kind == "rectangle") {
            tools::RectanglePlacement r;
            if (!need("width", &r.width) || !need("height", &r.height) ||
                !need("x-interval", &r.xInterval) || !need("y-interval", &r.yInterval))
                return Usage("rectangle needs --width, --height, --x-interval and --y-interval");
            if (!values.empty()) return Usage("unknown option --" + values.begin()->first);
            r.CalculateBoundaries(origin);
            points = r.GetPlacement();
        } else {
            return Usage("unknown pattern " + kind);
        }
    } catch (const std::exception& e) {
        return Usage(e.what());
    }
    std::printf("[");
    for (size_t i = 0; i < points.size(); ++i)
        // + 0 turns a -0 from a cosine into 0, so the output reads as written.
        std::printf("%s[%.4f, %.4f]", i ? ", " : "", static_cast<double>(points[i].x + 0.0f),
                    static_cast<double>(points[i].z + 0.0f));
    std::printf("]\n");
    return 0;
}
