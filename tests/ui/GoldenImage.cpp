/*
 * Looks up single pixels in a read-back picture and checks whole pictures against a stored PNG.
 * The caller's pixels are copied into a PixelImage, which either becomes the new reference or is
 * compared with the one read from disk. One pass over both buffers counts pixels beyond the
 * tolerance, remembers the worst and paints the difference image, which reaches the disk only when
 * that count is above zero.
 */
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/render/ImageIO.h"

namespace uitest {

// Screen y grows upwards but rows are stored from the top, so y is flipped: in a picture 1920
// high, y = 0 reads row 1919. Width and height must be at least 1, or the clamp bounds cross.
engine::Color Pixels::At(engine::Vector2 screen) const {
    const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void ExpectMatchesGolden(const Pixels& actual, const std::string& name, int tolerance) {
    const std::string ref = std::string(TW_SOURCE_DIR) + "/tests/ui/golden/" + name + ".png";
    std::string error;
    engine::PixelImage a{actual.width, actual.height, actual.rgba};
    if (const char* u = std::getenv("TW_UPDATE_GOLDEN"); u && *u == '1') {
        ASSERT_TRUE(engine::WritePng(ref, a, &error)) << error;
        GTEST_SKIP() << "rewrote " << ref;
    }
    engine::PixelImage expected;
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(engine::ReadPng(ref, expected, &error))
        << error << " (TW_UPDATE_GOLDEN=1 writes it)";
    // Equal sizes let one index address both buffers below.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // Unchanged pixels white, differences dark in proportion.
    engine::PixelImage diff{a.width, a.height, std::vector<uint8_t>(a.rgba.size(), 255)};
    int count = 0, worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int m = 0;
        for (size_t c = 0; c < 4; ++c)
            m = std::max(m, std::abs(int{a.rgba[i + c]} - int{expected.rgba[i + c]}));
        // Eightfold contrast: a difference of 4 gives shade 223, and 32 or more gives black.
        const auto shade = static_cast<uint8_t>(255 - std::min(255, m * 8));
        diff.rgba[i] = diff.rgba[i + 1] = diff.rgba[i + 2] = shade;
        if (m > tolerance) ++count;
        if (m > worst) {
            worst = m;
            worstAt = i / 4;
        }
    }
    if (count == 0) return;
    const std::filesystem::path out = std::filesystem::path(TW_BINARY_DIR) / "golden-failures";
    std::filesystem::create_directories(out);
    engine::WritePng((out / (name + ".actual.png")).string(), a, &error);
    engine::WritePng((out / (name + ".diff.png")).string(), diff, &error);
    const auto w = static_cast<size_t>(actual.width);
    ADD_FAILURE() << name << ": " << count << " pixel(s) differ by more than " << tolerance
                  << "/255; worst " << worst << " at (" << worstAt % w << ", " << worstAt / w
                  << " from the top); see " << out.string();
}

}  // namespace uitest
