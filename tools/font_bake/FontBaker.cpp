#include "tools/font_bake/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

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

bool WritePng(const std::string& path, int w, int h, const uint8_t* grey);  // PngWrite.cpp

namespace {

void CollectStrings(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < s.size();) out.insert(engine::DecodeUtf8(s, i));
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j) CollectStrings(v, out);
    }
}

// Squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher's lower
// envelope of parabolas): f holds 0 at feature pixels and "infinity" elsewhere; d receives
// the squared distance to the nearest feature. v, z are scratch of n and n + 1 entries.
void Edt1d(const float* f, int n, float* d, int* v, float* z) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -Inf;
    z[1] = Inf;
    for (int q = 1; q < n; ++q) {
        if (f[q] == Inf) continue;  // a non-feature never lowers the envelope
        while (true) {
            const int p = v[k];
            if (f[p] == Inf) {  // the envelope so far holds nothing real: replace it
                v[k] = q;
                z[k] = -Inf;
                z[k + 1] = Inf;
                break;
            }
            const float s = ((f[q] + static_cast<float>(q) * static_cast<float>(q)) -
                             (f[p] + static_cast<float>(p) * static_cast<float>(p))) /
                            (2.0f * static_cast<float>(q - p));
            if (s <= z[k] && k > 0) {
                --k;
                continue;
            }
            if (s <= z[k]) {  // k == 0: q dominates everything to its left as well
                v[0] = q;
                z[0] = -Inf;
                z[1] = Inf;
                break;
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = Inf;
            break;
        }
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const int p = v[k];
        if (f[p] == Inf) {
            d[q] = Inf;
        } else {
            const float dq = static_cast<float>(q - p);
            d[q] = dq * dq + f[p];
        }
    }
}

// Squared distance from every pixel to the nearest pixel where `feature` is true.
void Edt2d(const std::vector<uint8_t>& feature, int w, int h, std::vector<float>& out) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    const int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    std::vector<float> z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Inf);
    for (size_t i = 0; i < out.size(); ++i) out[i] = feature[i] ? 0.0f : Inf;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[static_cast<size_t>(y)] = out[static_cast<size_t>(y * w + x)];
        Edt1d(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) out[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        std::copy(row, row + w, f.begin());
        Edt1d(f.data(), w, d.data(), v.data(), z.data());
        std::copy(d.begin(), d.begin() + w, row);
    }
}

struct Raster {
    BakedGlyph glyph;
    std::vector<uint8_t> sdf;  // glyph.w * glyph.h
};

// Distance field of one glyph at the baked size. The outline is rasterised `ss` times finer;
// each baked pixel averages the signed distances of its ss x ss block.
void RenderSdf(const FT_Bitmap& bm, int bitmapLeft, int bitmapTop, const Options& o, Raster& r) {
    const int ss = o.supersample;
    const int pad = o.spread * ss;
    // Baked-pixel box: the bitmap plus the spread on every side, rounded up to whole pixels.
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    const int ow = (bw + 2 * pad + ss - 1) / ss, oh = (bh + 2 * pad + ss - 1) / ss;
    const int hw = ow * ss, hh = oh * ss;
    std::vector<uint8_t> inside(static_cast<size_t>(hw) * static_cast<size_t>(hh), 0);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const uint8_t c =
                bm.buffer[static_cast<size_t>(y) * static_cast<size_t>(std::abs(bm.pitch)) +
                          static_cast<size_t>(x)];
            inside[static_cast<size_t>((y + pad) * hw + x + pad)] = c >= 128;
        }
    std::vector<uint8_t> outside(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) outside[i] = !inside[i];
    std::vector<float> toInside, toOutside;
    Edt2d(inside, hw, hh, toInside);
    Edt2d(outside, hw, hh, toOutside);

    r.sdf.assign(static_cast<size_t>(ow) * static_cast<size_t>(oh), 0);
    const float range = static_cast<float>(o.spread);
    const float cap = static_cast<float>(pad + ss);
    for (int oy = 0; oy < oh; ++oy)
        for (int ox = 0; ox < ow; ++ox) {
            double sum = 0;
            for (int y = oy * ss; y < (oy + 1) * ss; ++y)
                for (int x = ox * ss; x < (ox + 1) * ss; ++x) {
                    const size_t i = static_cast<size_t>(y * hw + x);
                    // The edge lies half a fine pixel beyond the last pixel of either side.
                    float d = inside[i] ? -(std::sqrt(toOutside[i]) - 0.5f)
                                        : std::sqrt(toInside[i]) - 0.5f;
                    d = std::clamp(d, -cap, cap);  // "no feature at all" is far, not infinite
                    sum += d;
                }
            const float dist = static_cast<float>(sum / (ss * ss)) / static_cast<float>(ss);
            const float v = std::clamp(0.5f - dist / (2.0f * range), 0.0f, 1.0f);
            r.sdf[static_cast<size_t>(oy * ow + ox)] =
                static_cast<uint8_t>(std::lround(v * 255.0f));
        }
    r.glyph.w = ow;
    r.glyph.h = oh;
    r.glyph.left = static_cast<float>(bitmapLeft - pad) / static_cast<float>(ss);
    r.glyph.top = static_cast<float>(bitmapTop + pad) / static_cast<float>(ss);
}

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
    const int ss = o.supersample;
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
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.emPixels * ss)) != 0) {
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
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            out.missing.push_back(cp);
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        Raster r;
        r.glyph.codepoint = cp;
        r.glyph.advance =
            Round3(static_cast<float>(g->linearHoriAdvance) / 65536.0f / static_cast<float>(ss));
        if (cp == U' ') spaceAdvance = r.glyph.advance;
        if (g->bitmap.width > 0 && g->bitmap.rows > 0 &&
            g->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            RenderSdf(g->bitmap, g->bitmap_left, g->bitmap_top, o, r);
            r.glyph.left = Round3(r.glyph.left);
            r.glyph.top = Round3(r.glyph.top);
        }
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
    std::filesystem::create_directories(dir, ec);
    const auto png = dir / (name + ".png");
    if (!WritePng(png.string(), f.width, f.height, f.pixels.data())) {
        error = png.string() + ": cannot write the atlas";
        return false;
    }
    const auto json = dir / (name + ".json");
    std::ofstream out(json, std::ios::binary);
    out << MetricsJson(f, contentPrefix + name + ".png");
    if (!out) {
        error = json.string() + ": cannot write the metrics";
        return false;
    }
    return true;
}

}  // namespace fontbake
