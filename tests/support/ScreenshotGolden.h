// Screenshots of the real executable against committed reference PNGs: the board's and the
// end-to-end tests' shared check. A picture agrees when at most `outliers` pixels differ by more
// than `tolerance` in some colour channel (alpha is not compared: screenshots are opaque).
// TW_UPDATE_GOLDEN=1 re-bakes the reference after a deliberate change of the look.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/ImageIO.h"

namespace testsupport {

inline ::testing::AssertionResult ImagesAgree(const engine::PixelImage& got,
                                              const engine::PixelImage& want, int tolerance,
                                              int outliers) {
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height
                                             << ", reference " << want.width << "x" << want.height;
    int off = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(got.width) + static_cast<size_t>(x)) *
                4;
            int d = 0;
            for (size_t k = 0; k < 3; ++k)
                d = std::max(d, std::abs(got.rgba[i + k] - want.rgba[i + k]));
            worst = std::max(worst, d);
            if (d > tolerance && off++ == 0) firstX = x, firstY = y;
        }
    if (off <= outliers) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << off << " pixels differ by more than " << tolerance << " (worst " << worst
           << ", first at " << firstX << "," << firstY << ")";
}

// The screenshot file `shot` against `reference`: within 3 levels per channel, with one pixel in
// 500 allowed to differ more (anti-aliased edges of a software rasteriser).
inline void ExpectScreenshotMatches(const std::string& shot, const std::string& reference) {
    if (const char* update = std::getenv("TW_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::filesystem::copy_file(shot, reference,
                                   std::filesystem::copy_options::overwrite_existing);
    engine::PixelImage got, want;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(shot, got, &error)) << error;
    ASSERT_TRUE(engine::ReadPng(reference, want, &error)) << error;
    EXPECT_TRUE(ImagesAgree(got, want, 3, got.width * got.height / 500));
}

}  // namespace testsupport
