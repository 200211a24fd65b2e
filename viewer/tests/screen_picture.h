// The viewer's picture as an X server shows it, and the wait until the screen
// shows exactly that: shared by the tests of the real program on X11.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "expected_picture.h"
#include "text.h"
#include "x11_session.h"

namespace expected {

// The view's grid as screen pixels (0xRRGGBB), row after row.
inline std::vector<std::uint32_t> ScreenGrid(const coord& view) {
    const std::vector<PackedColor> grid = Grid(view);
    std::vector<std::uint32_t> screen(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) {
        screen[k] = ScreenPixel(grid[k]);
    }
    return screen;
}

// The viewer's help lines.
inline const char* const kHelpTexts[] = {"To zoom in, double-click left mouse button",
                                         "on the place that you want to magnify.",
                                         "To zoom out, double-click right mouse button."};

// Pixels of the 720 x 540 grid as a person would see them on a 24-bit
// display: the picture, and while the help is shown, the three lines drawn
// over it.

inline std::vector<std::uint32_t> ScreenFor(const coord& view, bool help) {
    std::vector<std::uint32_t> screen = ScreenGrid(view);
    if (help) {
        for (int n = 0; n < 3; ++n) {
            const ws::text::LineBitmap text = ws::text::RenderLine(kHelpTexts[n]);
            for (int y = 0; y < text.height; ++y) {
                for (int x = 0; x < text.width && x < kGridWidth; ++x) {
                    const std::uint32_t level = 255u - text.coverage[static_cast<std::size_t>(y) * text.width + x];
                    screen[static_cast<std::size_t>(n * 20 + y) * kGridWidth + x] = level * 0x010101u;
                }
            }
        }
    }
    return screen;
}

// Waits until the 720 x 540 grid at (x, y) on the screen is exactly `want`;
// otherwise reports the first pixel that differs.
inline void ExpectScreenShows(test_support::XScreen& screen, int x, int y, const std::vector<std::uint32_t>& want,
                              std::chrono::milliseconds timeout) {
    std::vector<std::uint32_t> seen;
    const bool same = test_support::Eventually(
        [&] {
            seen = screen.Grab(x, y, kGridWidth, kGridHeight);
            return seen == want;
        },
        timeout);
    if (same) {
        return;
    }
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        if (seen[k] != want[k]) {
            FAIL() << "pixel (" << k % kGridWidth << ", " << k / kGridWidth << ") is " << std::hex << seen[k]
                   << ", want " << want[k];
        }
    }
}

}  // namespace expected
