// An exact region of pixels as a list of disjoint rectangles: the update
// region of a window and the clip of a paint context. Exact, because a paint
// may only change pixels that were really invalidated.
#pragma once

#include <vector>

#include "window_system.h"

namespace ws::core {

bool IsEmpty(const RECT& rect);
RECT Intersection(const RECT& a, const RECT& b);
// The smallest rectangle holding both; an empty one counts as nothing.
RECT Union(const RECT& a, const RECT& b);

class Region {
public:
    bool Empty() const { return rects_.empty(); }
    // Disjoint, non-empty rectangles; their order means nothing.
    const std::vector<RECT>& Rects() const { return rects_; }
    // The bounding box; all zero when empty.
    RECT Bounds() const;
    bool Contains(int x, int y) const;

    void Clear() { rects_.clear(); }
    void Add(const RECT& rect);
    void Subtract(const RECT& rect);
    void IntersectWith(const RECT& rect);

private:
    // Joins neighbours that together form one rectangle, so that a region
    // built up piece by piece stays short.
    void Coalesce();

    std::vector<RECT> rects_;
};

}  // namespace ws::core
