// Visuals with an alpha channel (32 bits deep, colours in 24 or 30 of
// them): every pixel sent is opaque, through each way a pixel is made.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "pixel_format.h"

namespace {

using namespace ws;

struct AlphaCase {
    const char* name;
    int depth;
    PixelFormat format;  // without its alpha, which the depth gives
    std::vector<std::uint8_t> bytes;  // of RGB(0x12, 0x34, 0x56) in an image
};

const std::vector<AlphaCase>& AlphaCases() {
    static const std::vector<AlphaCase> cases{
        {"ARGB", 32, {0xFF0000, 0x00FF00, 0x0000FF, 32, false}, {0x56, 0x34, 0x12, 0xFF}},
        {"ARGB, most significant byte first", 32, {0xFF0000, 0x00FF00, 0x0000FF, 32, true}, {0xFF, 0x12, 0x34, 0x56}},
        {"ABGR", 32, {0x0000FF, 0x00FF00, 0xFF0000, 32, false}, {0x12, 0x34, 0x56, 0xFF}},
        {"2-10-10-10 RGB", 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 32, false}, {0x59, 0x45, 0x83, 0xC4}},
        {"2-10-10-10 BGR, most significant byte first", 32, {0x000003FF, 0x000FFC00, 0x3FF00000, 32, true},
         {0xD5, 0x93, 0x44, 0x48}},
        // At depth 24 the spare byte is padding: left clear.
        {"24-bit RGB in 32", 24, {0xFF0000, 0x00FF00, 0x0000FF, 32, false}, {0x56, 0x34, 0x12, 0x00}},
        {"30-bit RGB in 32", 30, {0x3FF00000, 0x000FFC00, 0x000003FF, 32, false}, {0x59, 0x45, 0x83, 0x04}},
    };
    return cases;
}

PixelFormat WithAlpha(const AlphaCase& c) {
    PixelFormat format = c.format;
    format.alphaMask = AlphaMask(c.depth, format.redMask, format.greenMask, format.blueMask);
    return format;
}

// Whether each of `count` pixels of `row` holds exactly `bytes`.
::testing::AssertionResult EveryPixelIs(const std::uint8_t* row, int count, const std::vector<std::uint8_t>& bytes) {
    for (int x = 0; x < count; ++x) {
        const std::vector<std::uint8_t> seen(row + x * bytes.size(), row + (x + 1) * bytes.size());
        if (seen != bytes) return ::testing::AssertionFailure() << "pixel " << x << " differs";
    }
    return ::testing::AssertionSuccess();
}

class AlphaFormat : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaFormat, ConvertedPixelsAreOpaqueOverPartAndWholeStrips) {
    const AlphaCase& c = GetParam();
    const PixelConverter converter(WithAlpha(c));
    // Past two whole strips, from inside the first: the run within a strip
    // and the whole-strip loop both. The top byte of a surface pixel means
    // nothing, and is set here to show that it is not what makes alpha.
    constexpr int kWidth = 3 * Surface::kStripWidth + 5;
    constexpr int kHeight = 3;
    std::vector<std::uint32_t> pixels(Surface::Size(kWidth, kHeight), 0xAB000000u | RGB(0x12, 0x34, 0x56));
    const Surface surface{kWidth, kHeight, pixels.data()};
    for (const bool streaming : {false, true}) {
        SCOPED_TRACE(streaming ? "streaming" : "cached");
        const RECT area{3, 0, kWidth, kHeight};
        const std::size_t bytesPerLine = static_cast<std::size_t>(kWidth) * 4;
        alignas(16) std::uint8_t image[kHeight][kWidth * 4] = {};
        converter.Convert(surface, area, &image[0][0], bytesPerLine, streaming);
        for (int y = 0; y < kHeight; ++y) EXPECT_TRUE(EveryPixelIs(image[y], kWidth - 3, c.bytes)) << "row " << y;
    }
}

TEST_P(AlphaFormat, FillsAndSinglePixelValuesAreOpaque) {
    const AlphaCase& c = GetParam();
    const PixelFormat format = WithAlpha(c);
    const PixelConverter converter(format);
    constexpr int kWidth = 300;  // wider than the piece a fill converts at a time
    std::vector<std::uint8_t> image(2 * kWidth * 4, 0);
    converter.Fill(RGB(0x12, 0x34, 0x56), kWidth, 2, image.data(), kWidth * 4);
    EXPECT_TRUE(EveryPixelIs(image.data(), 2 * kWidth, c.bytes));

    // The value that XSetForeground is given: the bytes read in the format's order.
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= std::uint32_t{c.bytes[format.msbFirst ? 3 - k : k]} << (8 * k);
    EXPECT_EQ(FormatPixel(format, RGB(0x12, 0x34, 0x56)), value);
}

INSTANTIATE_TEST_SUITE_P(Visuals, AlphaFormat, ::testing::ValuesIn(AlphaCases()),
                         [](const ::testing::TestParamInfo<AlphaCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST(AlphaMask, IsTheBitsOfTheDepthThatNoColourHas) {
    struct Case {
        int depth;
        std::uint32_t red, green, blue, alpha;
    };
    const Case cases[] = {
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
        {32, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000},
        {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
        {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
        {30, 0x3FF00000, 0x000FFC00, 0x000003FF, 0},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {16, 0xF800, 0x07E0, 0x001F, 0},
        {15, 0x7C00, 0x03E0, 0x001F, 0},
        {8, 0x07, 0x38, 0xC0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlphaMask(c.depth, c.red, c.green, c.blue), c.alpha) << "depth " << c.depth << std::hex
                                                                       << " red " << c.red;
    }
}

}  // namespace
