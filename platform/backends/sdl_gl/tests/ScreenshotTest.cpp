/*
 * Saves small pictures as PNG, reads them back and checks what is left on disk and in memory when
 * either step fails. Each test works in its own temporary directory, so looking for stray files
 * there is conclusive.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/testing/TempDir.h"

namespace Lumo::SdlGl {
namespace {

// Each channel follows its own formula, so swapped channels, rows or columns would show. Alpha
// varies too, which reveals a file that drops it. At 5x3 the largest values are 160 and 120, so
// nothing wraps.
Media::Texture Pattern(int width, int height) {
    Media::Texture t;
    t.width = width;
    t.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t.rgba.push_back(static_cast<std::uint8_t>(x * 40));
            t.rgba.push_back(static_cast<std::uint8_t>(y * 60));
            t.rgba.push_back(static_cast<std::uint8_t>(x + y));
            t.rgba.push_back(static_cast<std::uint8_t>(255 - x));
        }
    }
    return t;
}

TEST(ScreenshotTest, APngReadsBackPixelForPixel) {
    Lumo::Testing::TempDir dir;
    const std::string path = dir.Str() + "/shot.png";
    const Media::Texture picture = Pattern(5, 3);
    std::string error;
    ASSERT_TRUE(SavePng(picture, path, error)) << error;
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    Media::Texture read;
    ASSERT_TRUE(LoadPng(path, read, error)) << error;
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.rgba, picture.rgba);
}

TEST(ScreenshotTest, FailuresLeaveNoFileBehind) {
    Lumo::Testing::TempDir dir;
    std::string error;
    const std::string missing = dir.Str() + "/no/such/folder/shot.png";
    EXPECT_FALSE(SavePng(Pattern(2, 2), missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(missing + ".part"));

    const std::string empty = dir.Str() + "/empty.png";
    EXPECT_FALSE(SavePng(Media::Texture{}, empty, error));
    EXPECT_EQ(error, "the picture has no pixels");
    // Checking the whole directory covers the target as well as a partial file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // Starts with a 1x1 picture so that a reset by the failed read would be noticed.
    Media::Texture read = Pattern(1, 1);
    const std::string notPng = dir.Write("fake.png", "not a png at all");
    EXPECT_FALSE(LoadPng(notPng, read, error));
    EXPECT_EQ(read.width, 1) << "a failed read leaves the picture as it was";
}

}  // namespace
}  // namespace Lumo::SdlGl
