// The conversion of surface pixels into display formats: channel masks of
// every width, 8- to 32-bit pixels, both byte orders, and the strips of the
// surface put back into rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pixel_format.h"

namespace {

using namespace ws;

// One expected conversion: the format's channel masks, bits per pixel and byte-order flag, and the
// exact bytes the image must hold for RGB(0x12, 0x34, 0x56). The byte count doubles as the bytes
// per pixel the converter must report.
struct Case {
    const char* name;
    PixelFormat format;
    std::vector<std::uint8_t> bytes;  // of RGB(0x12, 0x34, 0x56) in an image
};

// The table is a function-local static, built on first call and shared by the three tests that
// loop over it.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"24-bit RGB", {0xFF0000, 0x00FF00, 0x0000FF, 32, false}, {0x56, 0x34, 0x12, 0x00}},
        {"24-bit RGB, most significant byte first", {0xFF0000, 0x00FF00, 0x0000FF, 32, true}, {0x00, 0x12, 0x34, 0x56}},
        {"24-bit BGR", {0x0000FF, 0x00FF00, 0xFF0000, 32, false}, {0x12, 0x34, 0x56, 0x00}},
        {"24-bit RGB in 3 bytes", {0xFF0000, 0x00FF00, 0x0000FF, 24, false}, {0x56, 0x34, 0x12}},
        {"24-bit RGB in 3 bytes, most significant first", {0xFF0000, 0x00FF00, 0x0000FF, 24, true}, {0x12, 0x34, 0x56}},
        {"30-bit RGB", {0x3FF00000, 0x000FFC00, 0x000003FF, 32, false}, {0x59, 0x45, 0x83, 0x04}},
        {"30-bit BGR, most significant byte first", {0x000003FF, 0x000FFC00, 0x3FF00000, 32, true},
         {0x15, 0x93, 0x44, 0x48}},
        {"16-bit 5-6-5", {0xF800, 0x07E0, 0x001F, 16, false}, {0xAA, 0x11}},
        {"16-bit 5-6-5, most significant byte first", {0xF800, 0x07E0, 0x001F, 16, true}, {0x11, 0xAA}},
        {"15-bit 5-5-5", {0x7C00, 0x03E0, 0x001F, 16, false}, {0xCA, 0x08}},
        {"8-bit 3-3-2", {0x07, 0x38, 0xC0, 8, false}, {0x48}},
    };
    return cases;
}

// A surface of `width` x `height` whose pixel (x, y) is `color(x, y)`.
struct TestSurface {
    std::vector<std::uint32_t> pixels;
    Surface surface;

    template <typename Color>
    TestSurface(int width, int height, Color color) : pixels(Surface::Size(width, height), 0) {
        // The surface is pointed at the vector only after the vector has its final size, so data()
        // stays valid while the TestSurface lives.
        surface = Surface{width, height, pixels.data()};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) pixels[surface.Index(x, y)] = color(x, y);
        }
    }
};

TEST(PixelFormat, EachFormatGetsTheBytesOfItsMasksAndByteOrder) {
    // The top byte of a surface pixel means nothing.
    const TestSurface one(1, 1, [](int, int) { return 0xAB000000u | RGB(0x12, 0x34, 0x56); });
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const PixelConverter converter(c.format);
        ASSERT_EQ(static_cast<std::size_t>(converter.BytesPerPixel()), c.bytes.size());
        // The image is exactly one pixel long and starts as 0xEE, so a byte the converter skips,
        // or a short write, shows up as a mismatch.
        std::vector<std::uint8_t> image(c.bytes.size(), 0xEE);
        converter.Convert(one.surface, RECT{0, 0, 1, 1}, image.data(), image.size());
        EXPECT_EQ(image, c.bytes);
    }
}

TEST(PixelFormat, BlackAndWhiteAreExactAndTenBitChannelsKeepEveryLevelApart) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const PixelFormat& f = c.format;
        EXPECT_EQ(FormatPixel(f, RGB(0, 0, 0)), 0u);
        EXPECT_EQ(FormatPixel(f, RGB(255, 255, 255)), f.redMask | f.greenMask | f.blueMask);
    }
    const PixelFormat deep{0x3FF00000, 0x000FFC00, 0x000003FF, 32, false};
    for (int level = 0; level < 256; ++level) {
        // A red of 10 bits sits in bits 20 to 29 of the deep format, so shifting by 20 leaves its
        // level from 0 to 1023.
        const std::uint32_t red = FormatPixel(deep, RGB(level, 0, 0)) >> 20;
        // Scaling back by 255/1023 must give the same 8-bit level. For example, 255 must become
        // 1023 and 0 must stay 0. No two levels may share a 10-bit value.
        ASSERT_EQ(std::lround(red * 255.0 / 1023.0), level) << level;
    }
}

TEST(PixelFormat, ConvertingAnAreaPutsTheStripsBackIntoRowsAndNothingElse) {
    // Odd sizes, and an area that starts and ends inside strips.
    const int width = 29;
    const int height = 7;
    const TestSurface source(width, height, [](int x, int y) { return RGB(x, y, x ^ y); });
    for (const RECT area : {RECT{0, 0, width, height}, RECT{3, 2, 21, 6}, RECT{8, 0, 16, 1}, RECT{27, 6, 29, 7}}) {
        SCOPED_TRACE(std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.right) +
                     "," + std::to_string(area.bottom));
        for (const bool streaming : {false, true}) {
            // Rows of the whole surface, with a pad byte at each end of a row.
            const PixelConverter converter;
            // The test assumes the default converter writes 4 bytes per pixel. The 16 extra bytes
            // after each row are four pixels' worth of padding that must stay untouched.
            const std::size_t bytesPerLine = width * 4 + 16;
            std::vector<std::uint8_t> image(bytesPerLine * height, 0xEE);
            // The destination points at the area's top-left pixel inside a whole-surface image,
            // and bytesPerLine is the stride. Both the streaming and the non-streaming path must
            // give the same rows.
            converter.Convert(source.surface, area, image.data() + area.top * bytesPerLine + area.left * 4,
                              bytesPerLine, streaming);
            for (int y = 0; y < height; ++y) {
                // Reading up to width + 4 also checks the four pad pixels past the end of every
                // row.
                for (int x = 0; x < width + 4; ++x) {
                    std::uint32_t word = 0;
                    // The word is assembled from the highest byte down, so the first byte in
                    // memory becomes the low byte.
                    for (int b = 3; b >= 0; --b) word = word << 8 | image[y * bytesPerLine + x * 4 + b];
                    const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                    // RECT right and bottom are exclusive here. Every pixel outside the area must
                    // still read as the 0xEEEEEEEE fill.
                    const std::uint32_t want = inside ? FormatPixel(converter.format(), RGB(x, y, x ^ y)) : 0xEEEEEEEEu;
                    ASSERT_EQ(word, want) << x << "," << y;
                }
            }
        }
    }
}

TEST(PixelFormat, AFillIsTheColourInTheFormat) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const PixelConverter converter(c.format);
        // Three pixels plus one spare byte, so the rows do not line up with the pixel size. The
        // last byte of each row must stay 0xEE.
        const std::size_t bytesPerLine = 3 * c.bytes.size() + 1;
        std::vector<std::uint8_t> image(bytesPerLine * 2, 0xEE);
        converter.Fill(RGB(0x12, 0x34, 0x56), 3, 2, image.data(), bytesPerLine);
        for (std::size_t k = 0; k < image.size(); ++k) {
            const std::size_t column = k % bytesPerLine;
            // column % size picks the byte within the repeated pixel. For example, a 3-byte format
            // has a stride of 10, so columns 0 to 8 hold the pixel three times and column 9 keeps
            // 0xEE.
            ASSERT_EQ(image[k], column < 3 * c.bytes.size() ? c.bytes[column % c.bytes.size()] : 0xEE) << k;
        }
    }
}

}  // namespace
