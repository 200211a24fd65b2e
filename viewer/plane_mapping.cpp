// The zoom box: the region of the plane under 200 x 150 pixels around a click.
#include "plane_mapping.h"

coord ZoomBox(const coord& view, int x, int y) {
    // Edges as integer positions first, all four mapped in the view as it was
    // when the click arrived.
    const double dx = ColumnToReal(view, x - kZoomHalfWidth);
    const double dy = RowToImag(view, y - kZoomHalfHeight);
    const double dx2 = ColumnToReal(view, x + kZoomHalfWidth);
    const double dy2 = RowToImag(view, y + kZoomHalfHeight);
    return coord{dx, dx2, dy2, dy, nullptr};
}
