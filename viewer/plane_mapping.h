// The 720 x 540 pixel grid and the one rule that turns a pixel position into a
// point of the plane, shared by painting and zooming so that a new view is
// exactly the region that was painted under the zoom box.
#pragma once

#include "view_history.h"

inline constexpr int kGridWidth = 720;
inline constexpr int kGridHeight = 540;

// The doubles nearest 1/720 and 1/540. The mapping multiplies by them and
// never divides, which fixes every result to the last bit.
inline constexpr double kReciprocal720 = 0x1.6c16c16c16c17p-10;
inline constexpr double kReciprocal540 = 0x1.e573ac901e574p-10;

// Column step of a view: its width times the double nearest 1/720.
inline double ColumnStep(const coord& view) { return (view.xmax - view.xmin) * kReciprocal720; }

// Row step of a view: its height times the double nearest 1/540.
inline double RowStep(const coord& view) { return (view.ymax - view.ymin) * kReciprocal540; }

// Real part at horizontal position x: xmin + step * x, in that order.
inline double ColumnToReal(const coord& view, int x) {
    return view.xmin + ColumnStep(view) * static_cast<double>(x);
}

// Imaginary part at vertical position y: ymax - step * y, falling downwards.
inline double RowToImag(const coord& view, int y) {
    return view.ymax - RowStep(view) * static_cast<double>(y);
}

// Half-width and half-height of the zoom box around a click.
inline constexpr int kZoomHalfWidth = 100;
inline constexpr int kZoomHalfHeight = 75;

// The view under the 200 x 150 box centred on (x, y) in `view`; its `next` is
// null. Edges are formed as integers first, then mapped.
coord ZoomBox(const coord& view, int x, int y);
