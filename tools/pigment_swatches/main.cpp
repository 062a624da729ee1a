// Writes a swatch chart of the palette (pigment/Palette.h) mixed like paint, for designers choosing
// recipe colours. Top: the table of 1:1 mixes of every pair (the palette along the top row and the
// left column). Middle: for each pair of primaries, a ramp from one to the other in tenths. Bottom:
// each triple of primaries as three chips and their equal mix. No labels: rows and columns follow
// the order of palette::All and palette::Primaries.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pigment/Palette.h"
#include "pigment/Pigment.h"

namespace {

using pigment::PaletteColour;
using pigment::Rgb;

constexpr int Cell = 64;
constexpr int Gap = 8;
constexpr std::uint8_t Paper = 236;

class Canvas {
public:
    Canvas(int w, int h) : _w(w), _h(h), _rgb(static_cast<std::size_t>(w) * h * 3, Paper) {}

    void Fill(int x, int y, int w, int h, const Rgb& c) {
        for (int yy = y; yy < y + h && yy < _h; ++yy) {
            for (int xx = x; xx < x + w && xx < _w; ++xx) {
                std::uint8_t* p = &_rgb[(static_cast<std::size_t>(yy) * _w + xx) * 3];
                for (int i = 0; i < 3; ++i) {
                    p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
                }
            }
        }
    }
    bool Write(const std::string& path) const {
        return stbi_write_png(path.c_str(), _w, _h, 3, _rgb.data(), _w * 3) != 0;
    }

private:
    int _w;
    int _h;
    std::vector<std::uint8_t> _rgb;
};

Rgb Mix(const std::vector<PaletteColour>& colours, const std::vector<float>& weights) {
    std::vector<Rgb> rgb;
    for (const PaletteColour& c : colours) rgb.push_back(c.ToRgb());
    return pigment::Mix(rgb, weights);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: pigment_swatches [OUT.png]\n");
        return 2;
    }
    const std::string out = argc == 2 ? argv[1] : "pigment_swatches.png";
    const auto& all = pigment::palette::All;
    const auto& primaries = pigment::palette::Primaries;
    const int n = static_cast<int>(all.size());
    const int np = static_cast<int>(primaries.size());
    constexpr int RampSteps = 11;
    const int pairs = np * (np - 1) / 2;
    const int triples = np * (np - 1) * (np - 2) / 6;

    const int tableSize = (n + 1) * Cell;
    const int rampWidth = RampSteps * Cell / 2;
    const int width = Gap * 2 + std::max(tableSize, rampWidth);
    const int tableTop = Gap;
    const int rampTop = tableTop + tableSize + Gap * 3;
    const int rampHeight = Cell / 2;
    const int tripleTop = rampTop + pairs * (rampHeight + Gap / 2) + Gap * 3;
    const int triplesPerRow = std::max(1, (width - Gap) / (Cell * 2 + Gap));
    const int tripleRows = (triples + triplesPerRow - 1) / triplesPerRow;
    const int height = tripleTop + tripleRows * (Cell + Gap) + Gap;
    Canvas canvas(width, height);

    // Pair table; the header cells are inset so they read as labels.
    for (int i = 0; i < n; ++i) {
        canvas.Fill(Gap + (i + 1) * Cell + 6, tableTop + 6, Cell - 12, Cell - 12, all[i].ToRgb());
        canvas.Fill(Gap + 6, tableTop + (i + 1) * Cell + 6, Cell - 12, Cell - 12, all[i].ToRgb());
        for (int j = 0; j < n; ++j) {
            canvas.Fill(Gap + (j + 1) * Cell, tableTop + (i + 1) * Cell, Cell, Cell,
                        Mix({all[i], all[j]}, {1, 1}));
        }
    }
    // Ramps between primaries.
    int row = 0;
    for (int a = 0; a < np; ++a) {
        for (int b = a + 1; b < np; ++b, ++row) {
            const int y = rampTop + row * (rampHeight + Gap / 2);
            for (int k = 0; k < RampSteps; ++k) {
                const float t = float(k) / (RampSteps - 1);
                canvas.Fill(Gap + k * Cell / 2, y, Cell / 2, rampHeight,
                            Mix({primaries[a], primaries[b]}, {1.0f - t, t}));
            }
        }
    }
    // Triples: three chips stacked on the left, their equal mix on the right.
    int t = 0;
    for (int a = 0; a < np; ++a) {
        for (int b = a + 1; b < np; ++b) {
            for (int c = b + 1; c < np; ++c, ++t) {
                const int x = Gap + (t % triplesPerRow) * (Cell * 2 + Gap);
                const int y = tripleTop + (t / triplesPerRow) * (Cell + Gap);
                const int chip = Cell / 3;
                canvas.Fill(x, y, Cell / 2, chip, primaries[a].ToRgb());
                canvas.Fill(x, y + chip, Cell / 2, chip, primaries[b].ToRgb());
                canvas.Fill(x, y + 2 * chip, Cell / 2, Cell - 2 * chip, primaries[c].ToRgb());
                canvas.Fill(x + Cell / 2, y, Cell + Cell / 2 - Gap, Cell,
                            Mix({primaries[a], primaries[b], primaries[c]}, {1, 1, 1}));
            }
        }
    }
    if (!canvas.Write(out)) {
        std::fprintf(stderr, "pigment_swatches: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("pigment_swatches: wrote %s (%dx%d)\n", out.c_str(), width, height);
    return 0;
}
