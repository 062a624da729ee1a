// A PNG decoded ahead of its first read: the read takes exactly what it would have read itself
// (pixels or the error naming the file), and takes it once, so a later read sees the file as it
// is by then.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Statics.h"
#include "engine/render/ImageIO.h"

namespace {

engine::PixelImage Checker(int w, int h, uint8_t shade) {
    engine::PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); ++i)
        img.rgba[i] = static_cast<uint8_t>((i / 4 + i / (4 * w)) % 2 ? shade : 255 - shade);
    return img;
}

TEST(ImageIO, APrefetchedPngReadsAsTheFileDidAndOnlyOnce) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("tw_prefetch_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.png").string();
    const std::string broken = (dir / "broken.png").string();
    std::string error;
    ASSERT_TRUE(engine::WritePng(good, Checker(7, 5, 40), &error)) << error;
    std::ofstream(broken, std::ios::binary) << "not a png at all";

    engine::PrefetchPng(good);
    engine::PrefetchPng(good);  // asked twice, decoded once and taken once
    engine::PrefetchPng(broken);
    engine::PixelImage got;
    ASSERT_TRUE(engine::ReadPng(good, got, &error)) << error;
    EXPECT_EQ(got.width, 7);
    EXPECT_EQ(got.height, 5);
    EXPECT_EQ(got.rgba, Checker(7, 5, 40).rgba);

    std::string prefetchedError, plainError;
    EXPECT_FALSE(engine::ReadPng(broken, got, &prefetchedError));
    EXPECT_FALSE(engine::ReadPng(broken, got, &plainError));
    EXPECT_EQ(prefetchedError, plainError);
    EXPECT_NE(prefetchedError.find(broken), std::string::npos) << prefetchedError;

    // The prefetched copy is gone: the changed file is read as it now is.
    ASSERT_TRUE(engine::WritePng(good, Checker(3, 2, 90), &error)) << error;
    ASSERT_TRUE(engine::ReadPng(good, got, &error)) << error;
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.rgba, Checker(3, 2, 90).rgba);

    // A prefetch nobody took is dropped by a reset, as a fresh process has none.
    engine::PrefetchPng(good);
    engine::Statics::ResetAll();
    ASSERT_TRUE(engine::WritePng(good, Checker(4, 6, 10), &error)) << error;
    ASSERT_TRUE(engine::ReadPng(good, got, &error)) << error;
    EXPECT_EQ(got.height, 6);
    std::filesystem::remove_all(dir);
}

}  // namespace
