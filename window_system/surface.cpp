// Whole-surface pixel loops: filling an area, and keeping the pixels that a
// resized surface shares with the old one.
#include <algorithm>

#include "core.h"

namespace ws::core {

void FillSurface(const Surface& surface, const RECT& area, std::uint32_t pixel) {
    for (int left = area.left; left < area.right;) {
        const int right = std::min(area.right, left - left % kStripWidth + kStripWidth);
        std::uint32_t* first = surface.pixels + surface.Index(left, area.top);
        if (right - left == kStripWidth) {
            // Whole rows of the strip lie one after the other.
            std::fill_n(first, static_cast<std::size_t>(area.bottom - area.top) * kStripWidth, pixel);
        } else {
            for (int y = area.top; y < area.bottom; ++y) {
                std::fill_n(first + static_cast<std::size_t>(y - area.top) * kStripWidth, right - left, pixel);
            }
        }
        left = right;
    }
}

void CopySurface(const Surface& from, const Surface& to, int width, int height) {
    for (int left = 0; left < width; left += kStripWidth) {
        const int columns = std::min(kStripWidth, width - left);
        if (columns == kStripWidth && from.height == to.height) {
            std::copy_n(from.pixels + from.Index(left, 0), static_cast<std::size_t>(height) * kStripWidth,
                        to.pixels + to.Index(left, 0));
            continue;
        }
        for (int y = 0; y < height; ++y) {
            std::copy_n(from.pixels + from.Index(left, y), columns, to.pixels + to.Index(left, y));
        }
    }
}

}  // namespace ws::core
