// Rectangle arithmetic of the exact pixel regions.
#include "region.h"

#include <algorithm>

namespace ws::core {

// Half-open bounds, so a zero-width or zero-height rectangle such as {5, 0, 5, 10} is empty, as is
// an inverted one.
bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Every empty result takes the one all-zero form: {0,0,4,4} and {6,0,9,4} give left 6 past
    // right 4, returned as {0,0,0,0}.
    if (IsEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty side is ignored, so Bounds can start from an all-zero box: {0,0,0,0} with
    // {10,10,20,20} gives {10,10,20,20}, not {0,0,20,20}.
    if (IsEmpty(a)) return IsEmpty(b) ? RECT{0, 0, 0, 0} : b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

namespace {

// Appends to `out` the parts of `a` outside `b`: at most four bands.
void AppendDifference(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    const RECT overlap = Intersection(a, b);
    if (IsEmpty(overlap)) {
        out.push_back(a);
        return;
    }
    // Top and bottom bands span all of a; side bands only the overlap's rows, so the pieces never
    // overlap: a {0,0,10,10} less b {3,3,6,6} gives {0,0,10,3}, {0,6,10,10}, {0,3,3,6},
    // {6,3,10,6}.
    if (a.top < overlap.top) out.push_back(RECT{a.left, a.top, a.right, overlap.top});
    if (overlap.bottom < a.bottom) out.push_back(RECT{a.left, overlap.bottom, a.right, a.bottom});
    if (a.left < overlap.left) out.push_back(RECT{a.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < a.right) out.push_back(RECT{overlap.right, overlap.top, a.right, overlap.bottom});
}

bool TryJoin(RECT& a, const RECT& b) {
    // Joins only along a whole shared edge, so the result stays one rectangle and disjoint from
    // the rest.
    if (a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left)) {
        a.left = std::min(a.left, b.left);
        a.right = std::max(a.right, b.right);
        return true;
    }
    if (a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top)) {
        a.top = std::min(a.top, b.top);
        a.bottom = std::max(a.bottom, b.bottom);
        return true;
    }
    return false;
}

}  // namespace

RECT Region::Bounds() const {
    RECT box{0, 0, 0, 0};
    for (const RECT& r : rects_) box = Union(box, r);
    return box;
}

bool Region::Contains(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

void Region::Add(const RECT& rect) {
    if (IsEmpty(rect)) return;
    // Only the parts not yet covered are added, which keeps the list disjoint.
    std::vector<RECT> pieces{rect};
    // Each existing rectangle cuts the remaining pieces further; rects_ is untouched until the
    // insert below, and a fully covered rect returns early.
    for (const RECT& existing : rects_) {
        std::vector<RECT> rest;
        for (const RECT& piece : pieces) AppendDifference(piece, existing, rest);
        pieces.swap(rest);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    Coalesce();
}

void Region::Set(const RECT& rect) {
    rects_.clear();
    if (!IsEmpty(rect)) rects_.push_back(rect);
}

void Region::Subtract(const RECT& rect) {
    if (IsEmpty(rect) || rects_.empty()) return;
    std::vector<RECT> rest;
    for (const RECT& r : rects_) AppendDifference(r, rect, rest);
    // Nothing is left when rect covered every rectangle.
    if (rest.empty()) {
        rects_.clear();  // keeps the room that the swap would give away
        return;
    }
    rects_.swap(rest);
    Coalesce();
}

void Region::IntersectWith(const RECT& rect) noexcept {
    // Each rectangle gives at most one part, so the parts fit in place.
    std::size_t kept = 0;
    for (const RECT& r : rects_) {
        const RECT part = Intersection(r, rect);
        // kept never passes the index being read, so no unread rectangle is overwritten.
        if (!IsEmpty(part)) rects_[kept++] = part;
    }
    rects_.resize(kept);
}

void Region::Coalesce() {
    bool joined = true;
    while (joined) {
        joined = false;
        // After each join the scan restarts, since the erase shifts indices and the widened
        // rectangle may now join one already passed.
        for (std::size_t i = 0; i < rects_.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                if (TryJoin(rects_[i], rects_[j])) {
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
}

}  // namespace ws::core
