#include "tools/font_bake/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/text/Utf8.h"

namespace fontbake {

// Declared outside the unnamed namespace so that it links to the definition in the other source
// file. The two signatures must stay the same.
bool WritePng(const std::string& path, int w, int h, const uint8_t* grey);  // PngWrite.cpp

namespace {

// Walks the JSON tree depth first. Iterating an object yields its values, so keys are not
// collected, and numbers, booleans and nulls add nothing.
void CollectStrings(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The loop has no increment of its own: DecodeUtf8 takes i by reference and moves it past
        // the bytes it read.
        for (size_t i = 0; i < s.size();) out.insert(engine::DecodeUtf8(s, i));
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j) CollectStrings(v, out);
    }
}

// The outline as straight segments in baked pixels (y up), curves split finely enough that
// the polyline never strays more than FlattenTolerance from them.
struct Segment {
    float x0, y0, x1, y1;
};
constexpr float FlattenTolerance = 0.004f;  // baked pixels, well below one step of the 8-bit field

struct Flattener {
    std::vector<Segment> segments;
    float x = 0, y = 0;  // the pen

    static float Px(FT_Pos v) { return static_cast<float>(v) / 64.0f; }  // 26.6 pixels
    void LineTo(float nx, float ny) {
        if (nx != x || ny != y) segments.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
    }
    // Pieces for a curve whose second difference (the control polygon's bend) is `bend` long:
    // the flattening error of n pieces is at most bend / (8 n^2).
    static int Pieces(float bend) {
        const float n = std::ceil(std::sqrt(bend / (8.0f * FlattenTolerance)));
        return std::clamp(static_cast<int>(n), 1, 256);
    }
    void ConicTo(float cx, float cy, float ex, float ey) {
        const float x0 = x, y0 = y;
        const int n = Pieces(std::hypot(x0 - 2 * cx + ex, y0 - 2 * cy + ey) * 2.0f);
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
            LineTo(u * u * x0 + 2 * u * t * cx + t * t * ex, u * u * y0 + 2 * u * t * cy + t * t * ey);
        }
    }
    void CubicTo(float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
        const float x0 = x, y0 = y;
        const float bend = std::max(std::hypot(x0 - 2 * c1x + c2x, y0 - 2 * c1y + c2y),
                                    std::hypot(c1x - 2 * c2x + ex, c1y - 2 * c2y + ey));
        const int n = Pieces(bend * 6.0f);
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
            const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            LineTo(a * x0 + b * c1x + c * c2x + d * ex, a * y0 + b * c1y + c * c2y + d * ey);
        }
    }
};

std::vector<Segment> Flatten(FT_Outline& outline) {
    Flattener f;
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto* fl = static_cast<Flattener*>(user);
        fl->x = Flattener::Px(to->x);
        fl->y = Flattener::Px(to->y);
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        static_cast<Flattener*>(user)->LineTo(Flattener::Px(to->x), Flattener::Px(to->y));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
        static_cast<Flattener*>(user)->ConicTo(Flattener::Px(c->x), Flattener::Px(c->y),
                                                Flattener::Px(to->x), Flattener::Px(to->y));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                        void* user) {
        static_cast<Flattener*>(user)->CubicTo(Flattener::Px(c1->x), Flattener::Px(c1->y),
                                                Flattener::Px(c2->x), Flattener::Px(c2->y),
                                                Flattener::Px(to->x), Flattener::Px(to->y));
        return 0;
    };
    // FreeType closes every contour with a line back to its start before the next move_to.
    FT_Outline_Decompose(&outline, &funcs, &f);
    return std::move(f.segments);
}

// Whether (px, py) is inside the outline: its winding number under the outline's fill rule.
bool Inside(const std::vector<Segment>& segments, float px, float py, bool evenOdd) {
    int winding = 0;
    for (const Segment& s : segments) {
        const float side = (s.x1 - s.x0) * (py - s.y0) - (px - s.x0) * (s.y1 - s.y0);
        if (s.y0 <= py) {
            if (s.y1 > py && side > 0) ++winding;
        } else if (s.y1 <= py && side < 0) {
            --winding;
        }
    }
    return evenOdd ? (winding & 1) != 0 : winding != 0;
}

// The parts of the outline that separate inside from outside. A face may draw a glyph as
// overlapping contours (one stroke laid over another); their edges inside the ink are no edge
// at all, and a distance measured to them would draw as a faint line through the stroke. Each
// segment is cut where another crosses it, and a piece is kept when one side of it is inside
// and the other is not.
std::vector<Segment> BoundaryEdges(const std::vector<Segment>& segments, bool evenOdd) {
    std::vector<Segment> edges;
    std::vector<float> cuts;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& a = segments[i];
        const float rx = a.x1 - a.x0, ry = a.y1 - a.y0;
        const float len = std::hypot(rx, ry);
        if (len == 0) continue;
        cuts.assign({0.0f, 1.0f});
        for (size_t j = 0; j < segments.size(); ++j) {
            const Segment& b = segments[j];
            if (j == i || std::max(b.x0, b.x1) < std::min(a.x0, a.x1) ||
                std::min(b.x0, b.x1) > std::max(a.x0, a.x1) ||
                std::max(b.y0, b.y1) < std::min(a.y0, a.y1) ||
                std::min(b.y0, b.y1) > std::max(a.y0, a.y1))
                continue;
            const float sx = b.x1 - b.x0, sy = b.y1 - b.y0;
            const float denom = rx * sy - ry * sx;
            if (std::fabs(denom) < 1e-12f) continue;  // parallel: the pieces' own test decides
            const float qx = b.x0 - a.x0, qy = b.y0 - a.y0;
            const float t = (qx * sy - qy * sx) / denom, u = (qx * ry - qy * rx) / denom;
            if (t > 0 && t < 1 && u >= 0 && u <= 1) cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        // A step off the piece's middle, to either side, well inside one baked pixel.
        constexpr float Step = 1e-3f;
        const float nx = -ry / len * Step, ny = rx / len * Step;
        for (size_t k = 1; k < cuts.size(); ++k) {
            const float t0 = cuts[k - 1], t1 = cuts[k];
            if (t1 - t0 <= 1e-6f) continue;
            const float mx = a.x0 + rx * (t0 + t1) / 2, my = a.y0 + ry * (t0 + t1) / 2;
            if (Inside(segments, mx + nx, my + ny, evenOdd) ==
                Inside(segments, mx - nx, my - ny, evenOdd))
                continue;
            edges.push_back({a.x0 + rx * t0, a.y0 + ry * t0, a.x0 + rx * t1, a.y0 + ry * t1});
        }
    }
    return edges;
}

// Distance from (px, py) to the nearest edge.
float Distance(const std::vector<Segment>& edges, float px, float py) {
    float best = std::numeric_limits<float>::max();
    for (const Segment& s : edges) {
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float len2 = dx * dx + dy * dy;
        const float t =
            len2 > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
        best = std::min(best, ex * ex + ey * ey);
    }
    return std::sqrt(best);
}

// Holds a glyph's own pixels until packing has given it a place in the atlas. Blank glyphs keep w
// and h at 0 and an empty sdf.
struct Raster {
    BakedGlyph glyph;
    std::vector<uint8_t> sdf;  // glyph.w * glyph.h
};

// Distance field of one glyph at the baked size, from its outline (pixels of 26.6 units): the
// outline's whole-pixel box plus the spread on every side, each pixel holding the distance
// from its centre. Exact distances keep the field smooth along every stroke, which is what lets
// the atlas's row filters predict it and its PNG stay small.
void RenderSdf(FT_Outline& outline, const Options& o, Raster& r) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const int pad = o.spread;
    const int x0 = static_cast<int>(std::floor(static_cast<float>(box.xMin) / 64.0f)) - pad;
    const int x1 = static_cast<int>(std::ceil(static_cast<float>(box.xMax) / 64.0f)) + pad;
    const int y0 = static_cast<int>(std::floor(static_cast<float>(box.yMin) / 64.0f)) - pad;
    const int y1 = static_cast<int>(std::ceil(static_cast<float>(box.yMax) / 64.0f)) + pad;
    const std::vector<Segment> segments = Flatten(outline);
    const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    const std::vector<Segment> edges = BoundaryEdges(segments, evenOdd);
    const int ow = x1 - x0, oh = y1 - y0;
    const float range = static_cast<float>(o.spread);
    const long quantum = o.quantum;
    r.sdf.assign(static_cast<size_t>(ow) * static_cast<size_t>(oh), 0);
    for (int oy = 0; oy < oh; ++oy)
        for (int ox = 0; ox < ow; ++ox) {
            const float px = static_cast<float>(x0 + ox) + 0.5f;
            const float py = static_cast<float>(y1 - oy) - 0.5f;
            const float d = Distance(edges, px, py);
            const float dist = Inside(segments, px, py, evenOdd) ? -d : d;
            const float v = std::clamp(0.5f - dist / (2.0f * range), 0.0f, 1.0f);
            const long level = std::lround(v * 255.0f / static_cast<float>(quantum)) * quantum;
            r.sdf[static_cast<size_t>(oy * ow + ox)] = static_cast<uint8_t>(std::min(level, 255L));
        }
    r.glyph.w = ow;
    r.glyph.h = oh;
    r.glyph.left = static_cast<float>(x0);
    r.glyph.top = static_cast<float>(y1);
}

// Rounds to three decimals, the same precision MetricsJson prints, so the numbers in memory agree
// with those in the file.
float Round3(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}

}  // namespace

std::vector<char32_t> StringTableCharacters(const std::filesystem::path& contentDir,
                                            std::vector<std::string>* errors) {
    std::set<char32_t> chars;
    const std::filesystem::path dir = contentDir / "strings";
    auto read = [&](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (!in || j.is_discarded()) {
            if (errors)
                errors->push_back(p.string() +
                                  ": missing or not valid JSON, its text is not baked");
            return nlohmann::json();
        }
        return j;
    };
    const auto index = read(dir / "languages.json");
    if (!index.is_object() || !index.contains("languages") || !index["languages"].is_array()) {
        if (errors && !index.is_null())
            errors->push_back((dir / "languages.json").string() + ": lists no languages");
        return {};
    }
    for (const auto& tag : index["languages"]) {
        if (!tag.is_string()) continue;
        const auto table = read(dir / (tag.get<std::string>() + ".json"));
        if (!table.is_object()) continue;
        for (const auto& text : table) {  // the texts, not the keys
            if (!text.is_string()) continue;
            std::string s = text.get<std::string>();
            // A number's place draws as digits, never as its braces.
            for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at))
                s.erase(at, 3);
            CollectStrings(s, chars);
        }
    }
    return {chars.begin(), chars.end()};
}

std::vector<char32_t> RequiredCharacters(const std::filesystem::path& contentDir,
                                         std::vector<std::string>* errors) {
    // What the game writes without the table: numbers in plain digits or with the group
    // separators of any locale's "N0" (comma, point, no-break and narrow no-break space,
    // apostrophe), and the '?' that stands in for a character the atlas lacks.
    std::set<char32_t> chars{
        U' ', U'?', U',', U'.', char32_t{0x00A0}, char32_t{0x202F}, char32_t{0x2019}};
    for (char32_t c = U'0'; c <= U'9'; ++c) chars.insert(c);
    for (char32_t c : StringTableCharacters(contentDir, errors))
        if (c >= 0x20 && c != 0x7F && c != engine::ReplacementChar) chars.insert(c);
    return {chars.begin(), chars.end()};
}

bool Bake(const Options& o, const std::vector<char32_t>& characters, BakedFont& out,
          std::string& error) {
    out = BakedFont{};
    if (o.emPixels < 1 || o.spread < 1 || o.quantum < 1 || o.quantum > 255) {
        error = "the baked size and spread must be at least 1 pixel and the quantum 1 to 255 levels";
        return false;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    struct LibGuard {
        FT_Library l;
        ~LibGuard() { FT_Done_FreeType(l); }
    } libGuard{lib};
    struct Faces {
        std::vector<FT_Face> list;
        ~Faces() {
            for (FT_Face f : list) FT_Done_Face(f);
        }
    } faces;
    for (const std::string& file : o.fontFiles) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            error = file + ": cannot open the font file (is its Debian package installed?)";
            return false;
        }
        faces.list.push_back(face);
        if (!FT_IS_SCALABLE(face)) {
            error = file + ": not a scalable font";
            return false;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.emPixels)) != 0) {
            error = file + ": cannot set the pixel size";
            return false;
        }
        out.source +=
            (out.source.empty() ? "" : " + ") + std::filesystem::path(file).filename().string();
    }
    if (faces.list.empty()) {
        error = "no font file given";
        return false;
    }
    const FT_Face primary = faces.list.front();
    const float unitsToPx =
        static_cast<float>(o.emPixels) / static_cast<float>(primary->units_per_EM);
    out.size = static_cast<float>(o.emPixels);
    out.spread = static_cast<float>(o.spread);
    out.ascent = Round3(static_cast<float>(primary->ascender) * unitsToPx);
    out.descent = Round3(static_cast<float>(primary->descender) * unitsToPx);
    out.lineHeight = Round3(static_cast<float>(primary->height) * unitsToPx);

    std::vector<Raster> rasters;
    float spaceAdvance = 0;
    std::vector<char32_t> synthesise;  // space-like characters the font lacks
    for (char32_t cp : characters) {
        FT_Face face = nullptr;
        FT_UInt index = 0;
        for (FT_Face f : faces.list) {
            index = FT_Get_Char_Index(f, cp);
            if (index != 0) {
                face = f;
                break;
            }
        }
        if (index == 0) {
            if (cp == 0x00A0 || cp == 0x202F || cp == 0x2009 || cp == 0x3000)
                synthesise.push_back(cp);
            else
                out.missing.push_back(cp);
            continue;
        }
        // Unhinted outlines: the field is scaled freely at run time, so hinting for the baked
        // size would only distort it.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            out.missing.push_back(cp);
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        Raster r;
        r.glyph.codepoint = cp;
        r.glyph.advance = Round3(static_cast<float>(g->linearHoriAdvance) / 65536.0f);
        if (cp == U' ') spaceAdvance = r.glyph.advance;
        if (g->outline.n_points > 0) RenderSdf(g->outline, o, r);
        rasters.push_back(std::move(r));
    }
    for (char32_t cp : synthesise) {
        // A no-break space the font lacks is drawn as empty space of the usual width.
        Raster r;
        r.glyph.codepoint = cp;
        const float factor = cp == 0x202F || cp == 0x2009 ? 0.6f : (cp == 0x3000 ? 4.0f : 1.0f);
        r.glyph.advance = Round3(cp == 0x3000 ? out.size : spaceAdvance * factor);
        rasters.push_back(std::move(r));
    }

    // Shelf packing, tallest first, so rows waste little height; ties by code point keep the
    // layout identical from run to run.
    std::vector<size_t> order(rasters.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rasters[a].glyph.h != rasters[b].glyph.h)
            return rasters[a].glyph.h > rasters[b].glyph.h;
        return rasters[a].glyph.codepoint < rasters[b].glyph.codepoint;
    });
    int x = o.gap, y = o.gap, rowHeight = 0;
    for (size_t i : order) {
        BakedGlyph& g = rasters[i].glyph;
        if (g.w == 0 || g.h == 0) continue;
        if (g.w + 2 * o.gap > o.atlasWidth) {
            error = "a glyph is wider than the atlas";
            return false;
        }
        if (x + g.w + o.gap > o.atlasWidth) {
            x = o.gap;
            y += rowHeight + o.gap;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + o.gap;
        rowHeight = std::max(rowHeight, g.h);
    }
    out.width = o.atlasWidth;
    out.height = (y + rowHeight + o.gap + 3) / 4 * 4;
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (const Raster& r : rasters) {
        const BakedGlyph& g = r.glyph;
        for (int row = 0; row < g.h; ++row)
            std::copy_n(r.sdf.data() + static_cast<size_t>(row * g.w), g.w,
                        out.pixels.data() + static_cast<size_t>((g.y + row) * out.width + g.x));
        out.glyphs.push_back(g);
    }
    std::sort(out.glyphs.begin(), out.glyphs.end(),
              [](const BakedGlyph& a, const BakedGlyph& b) { return a.codepoint < b.codepoint; });
    return true;
}

std::string MetricsJson(const BakedFont& f, const std::string& atlasPath) {
    // Prints the shortest form with up to three decimals: 44.500 becomes 44.5 and 48.000 becomes
    // 48. A tiny negative such as -0.0001 is stripped to -0 and then written as 0.
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::ostringstream o;
    o << "{\n";
    o << "  \"type\": \"Font\",\n";
    // Strings go through the JSON library so that quotes and backslashes in them are escaped.
    o << "  \"source\": " << nlohmann::json(f.source).dump() << ",\n";
    o << "  \"atlas\": " << nlohmann::json(atlasPath).dump() << ",\n";
    o << "  \"atlasWidth\": " << f.width << ",\n";
    o << "  \"atlasHeight\": " << f.height << ",\n";
    o << "  \"size\": " << num(f.size) << ",\n";
    o << "  \"spread\": " << num(f.spread) << ",\n";
    o << "  \"ascent\": " << num(f.ascent) << ",\n";
    o << "  \"descent\": " << num(f.descent) << ",\n";
    o << "  \"lineHeight\": " << num(f.lineHeight) << ",\n";
    o << "  \"glyphs\": [\n";
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        const BakedGlyph& g = f.glyphs[i];
        // A glyph is a bare array, so its meaning lies in the order: code point, x, y, w, h, left,
        // top, advance. The cast makes the code point print as a number.
        o << "    [" << static_cast<uint32_t>(g.codepoint) << ", " << g.x << ", " << g.y << ", "
          << g.w << ", " << g.h << ", " << num(g.left) << ", " << num(g.top) << ", "
          << num(g.advance) << "]" << (i + 1 < f.glyphs.size() ? "," : "") << "\n";
    }
    o << "  ]\n}\n";
    return o.str();
}

bool Write(const BakedFont& f, const std::filesystem::path& dir, const std::string& name,
           const std::string& contentPrefix, std::string& error) {
    std::error_code ec;
    // The error code is not examined here. A folder that could not be made shows up as a failure
    // to write the atlas.
    std::filesystem::create_directories(dir, ec);
    const auto png = dir / (name + ".png");
    if (!WritePng(png.string(), f.width, f.height, f.pixels.data())) {
        error = png.string() + ": cannot write the atlas";
        return false;
    }
    const auto json = dir / (name + ".json");
    // Binary mode keeps the line ends as they are, so the bytes do not depend on the platform.
    std::ofstream out(json, std::ios::binary);
    out << MetricsJson(f, contentPrefix + name + ".png");
    if (!out) {
        error = json.string() + ": cannot write the metrics";
        return false;
    }
    return true;
}

}  // namespace fontbake
