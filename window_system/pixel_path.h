// The way of SetPixel, inline in every caller, because a full paint makes one
// call per pixel. While a pixel falls into the armed column (the rows of one
// column that a rectangle of the context's clip holds) it is stored at once:
// one comparison of the context, one of the place, one store. Every other
// call goes the full way through the core, which finds the context, clips
// exactly, and arms the pixel's column for the calls that follow, counting
// all of it as changed; a paint column after column arms once per column.
// While drawing calls are traced, nothing is armed and every call is traced.
// The surface keeps what SetPixel stores as it is; its top byte means nothing.
#pragma once

#include <cstdint>

#include "window_system.h"

namespace ws::core {

// Columns of one strip of a surface (see Surface in driver.h).
inline constexpr int kStripWidth = 8;

// A pixel's place as one number, its column above its row: a pixel lies in
// the armed column's rows top .. top + rows - 1 exactly when its place less
// `first` (the place of (column, top)) is below `rows`, one comparison;
// anything else, a negative coordinate too, differs by 2^32 or more. Wider
// than a pixel, so that a pixel's store cannot alias these fields.
inline std::uint64_t Place(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

struct PixelPath {
    HDC hdc = nullptr;  // the context that the column belongs to; null: none armed
    std::uint64_t first = 0;
    std::uint64_t rows = 0;
    std::uint32_t* origin = nullptr;  // the pixel (column, top); the next row is kStripWidth on
};
inline PixelPath pixelPath;

COLORREF SetPixelThroughCore(HDC hdc, int x, int y, COLORREF color);

}  // namespace ws::core

namespace ws {

// CLR_INVALID outside the clip; otherwise the colour as set.
inline COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    const core::PixelPath& path = core::pixelPath;
    const std::uint64_t row = core::Place(x, y) - path.first;
    if (hdc == path.hdc && row < path.rows) [[likely]] {
        path.origin[row * core::kStripWidth] = color;
        return color & 0x00FFFFFFu;
    }
    return core::SetPixelThroughCore(hdc, x, y, color);
}

}  // namespace ws
