// An exact region of pixels as a list of disjoint rectangles: the update
// region of a window and the clip of a paint context. Exact, because a paint
// may only change pixels that were really invalidated. Once a region has room
// for one rectangle it keeps that room, so that making it one rectangle (a
// whole client area) can never fail for lack of memory.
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

    // Room for one rectangle, kept from then on: Clear, Set, Subtract and
    // IntersectWith never give it back. May throw when memory is short.
    void ReserveOne() { rects_.reserve(1); }

    void Clear() noexcept { rects_.clear(); }
    // Exactly `rect`, or nothing when it is empty. Allocates nothing when the
    // region has room for one rectangle.
    void Set(const RECT& rect);
    // Either done or, when memory is short, throw whatever the allocation
    // throws and leave the region as it was.
    void Add(const RECT& rect);
    void Subtract(const RECT& rect);
    void IntersectWith(const RECT& rect) noexcept;  // allocates nothing

private:
    // Joins neighbours that together form one rectangle, so that a region
    // built up piece by piece stays short.
    void Coalesce();

    std::vector<RECT> rects_;
};

}  // namespace ws::core
