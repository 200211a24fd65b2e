// What the viewer must show for a view, computed with the picture logic
// alone: the reference that painted and on-screen pixels are compared with.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "escape_time.h"
#include "plane_mapping.h"

namespace expected {

inline coord InitialView() { return coord{kInitialXmin, kInitialXmax, kInitialYmin, kInitialYmax, nullptr}; }

// The view after left double-clicks at each client position in turn.
inline coord ViewAfter(std::initializer_list<std::pair<int, int>> clicks, coord view = InitialView()) {
    for (auto [x, y] : clicks) {
        view = ZoomBox(view, x, y);
    }
    return view;
}

// Colours of the 720 x 540 grid, row after row, as packed colours (red in the
// lowest byte).
inline std::vector<PackedColor> Grid(const coord& view) {
    std::vector<PackedColor> grid(static_cast<std::size_t>(kGridWidth) * kGridHeight);
    for (int i = 0; i < kGridWidth; ++i) {
        const double cx = ColumnToReal(view, i);
        for (int j = 0; j < kGridHeight; ++j) {
            grid[static_cast<std::size_t>(j) * kGridWidth + i] = BandColor(EscapeCount(cx, RowToImag(view, j)));
        }
    }
    return grid;
}

// A packed colour as a screen pixel, 0xRRGGBB.
inline std::uint32_t ScreenPixel(PackedColor color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

}  // namespace expected
