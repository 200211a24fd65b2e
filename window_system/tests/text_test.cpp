// Tests of the text renderer: the box each line gets, where its ink falls,
// Latin-1 bytes, and the message when no font can be found.
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ws::text {
namespace {

constexpr int kGridWidth = 720;
constexpr int kLineSpacing = 20;

const char* const kHelpLines[] = {
    "To zoom in, double-click left mouse button",
    "on the place that you want to magnify.",
    "To zoom out, double-click right mouse button.",
};

struct InkBounds {
    int left = -1, right = -1, top = -1, bottom = -1;  // inclusive; -1 when no ink
    int blank = 0;
};

InkBounds FindInk(const LineBitmap& line) {
    InkBounds ink;
    for (int y = 0; y < line.height; ++y) {
        for (int x = 0; x < line.width; ++x) {
            if (line.coverage[static_cast<std::size_t>(y) * line.width + x] == 0) {
                ++ink.blank;
                continue;
            }
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    }
    return ink;
}

TEST(TextTest, FontIsReadyOnThisMachine) {
    EXPECT_EQ(FontProblem(), "");
    EXPECT_NE(FontDescription().find("DejaVu Sans"), std::string::npos) << FontDescription();
}

TEST(TextTest, HelpLinesFitTheirSpacingAndTheGrid) {
    for (const char* text : kHelpLines) {
        SCOPED_TRACE(text);
        const LineBitmap line = RenderLine(text);
        ASSERT_EQ(line.coverage.size(), static_cast<std::size_t>(line.width) * line.height);
        EXPECT_GT(line.height, 0);
        EXPECT_LE(line.height, kLineSpacing);
        EXPECT_GT(line.width, 0);
        EXPECT_LE(line.width, kGridWidth);

        // The ink spans the line from its first letter to its last, with blank
        // pixels between the strokes; pen start or clipping faults show here.
        const InkBounds ink = FindInk(line);
        ASSERT_GE(ink.left, 0);
        EXPECT_LE(ink.left, 3);
        EXPECT_GE(ink.right, line.width - 4);
        EXPECT_GT(ink.blank, 0);
        EXPECT_LT(ink.bottom - ink.top, line.height);
        // Full ink somewhere: a line anti-aliased down to a grey smear is unreadable.
        EXPECT_EQ(*std::max_element(line.coverage.begin(), line.coverage.end()), 255);
    }
}

TEST(TextTest, EveryLineHasTheSameHeightAndBaseline) {
    const LineBitmap x = RenderLine("x");
    const LineBitmap tall = RenderLine("\xc9g|");  // accented capital, descender, bar
    EXPECT_EQ(x.height, tall.height);
    EXPECT_EQ(x.height, RenderLine("").height);
    // The bottom of an x sits on the baseline, above the descender of the g.
    EXPECT_LT(FindInk(x).bottom, FindInk(tall).bottom);
    EXPECT_LT(FindInk(tall).top, FindInk(x).top);
}

TEST(TextTest, LongerTextIsWider) {
    const int shorter = RenderLine("To zoom").width;
    const int longer = RenderLine("To zoom in").width;
    EXPECT_GT(shorter, 0);
    EXPECT_GT(longer, shorter);
}

TEST(TextTest, EmptyTextHasNoWidth) {
    const LineBitmap line = RenderLine("");
    EXPECT_EQ(line.width, 0);
    EXPECT_TRUE(line.coverage.empty());
}

TEST(TextTest, SpacesTakeRoomButLeaveNoInk) {
    const LineBitmap spaces = RenderLine("   ");
    EXPECT_GT(spaces.width, 0);
    EXPECT_EQ(FindInk(spaces).left, -1);
    EXPECT_GT(RenderLine("a b").width, RenderLine("ab").width);
}

TEST(TextTest, GlyphsKeepTheirSideBearings) {
    // An l stands off both edges of its advance, so that letters do not touch.
    const LineBitmap l = RenderLine("l");
    const InkBounds ink = FindInk(l);
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, l.width - 1);
}

TEST(TextTest, SameTextGivesTheSameBitmap) {
    const LineBitmap first = RenderLine(kHelpLines[0]);
    RenderLine(kHelpLines[1]);  // the glyph slot is reused between calls
    const LineBitmap second = RenderLine(kHelpLines[0]);
    EXPECT_EQ(first.width, second.width);
    EXPECT_EQ(first.height, second.height);
    EXPECT_EQ(first.coverage, second.coverage);
}

TEST(TextTest, HighBytesAreLatin1Letters) {
    // 0xE9 is e-acute: an e with a mark above it, not the missing-glyph box
    // that a sign-extended byte would select.
    const LineBitmap plain = RenderLine("e");
    const LineBitmap acute = RenderLine("\xe9");
    const LineBitmap missing = RenderLine("\x01");
    EXPECT_EQ(acute.width, plain.width);
    EXPECT_LT(FindInk(acute).top, FindInk(plain).top);
    EXPECT_EQ(FindInk(acute).bottom, FindInk(plain).bottom);
    EXPECT_NE(acute.coverage, missing.coverage);
}

// Machines without a font that can draw the text: none at all, or only a
// symbol font as fontconfig's best match. Each in a fresh process, so that
// the font is looked up again, with a fontconfig setup of these tests' own.
struct MissingFontCase {
    const char* config;
    const char* said;  // how the problem starts
};

class TextWithoutAFont : public ::testing::TestWithParam<MissingFontCase> {};

TEST_P(TextWithoutAFont, GivesAnEmptyBoxAndSaysWhatToInstall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string config = std::string(FONTCONFIG_TEST_DIR) + "/" + GetParam().config;
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            const LineBitmap line = RenderLine("To zoom in");
            const std::string problem = FontProblem();
            std::fprintf(stderr, "%s\n", problem.c_str());
            const bool ok = line.width == 0 && line.height == 0 && line.coverage.empty() &&
                            FontDescription().empty() &&
                            problem.find("\"DejaVu Sans\"") != std::string::npos &&
                            problem.find("fonts-dejavu-core") != std::string::npos;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, TextWithoutAFont,
    ::testing::Values(MissingFontCase{"no_fonts.conf", "^no font found by fontconfig"},
                      MissingFontCase{"only_D050000L.conf", "^the font D050000L .*, fontconfig's best match"},
                      MissingFontCase{"only_StandardSymbolsPS.conf",
                                      "^the font Standard Symbols PS .*, fontconfig's best match"}),
    [](const ::testing::TestParamInfo<MissingFontCase>& info) {
        std::string name = info.param.config;
        name = name.substr(0, name.find('.'));
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

}  // namespace
}  // namespace ws::text
