// Update regions and painting: what waits to be repainted, the paint
// contexts clipped to it, and the presents that bring their pixels to the
// screen, at the end of a paint and along the way of a long one.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "core.h"

namespace ws::core {

namespace {

RECT ClientRect(const WindowRecord& window) { return RECT{0, 0, window.clientWidth, window.clientHeight}; }

// Something of the window is invalid and could be seen, its paint held back
// or not.
bool Invalid(const WindowRecord& window) {
    return window.visible && !window.iconic && !window.destroying && !window.update.Empty();
}

void FlushDisplay() {
    if (!Core().displayLost) driver::Flush();
}

void Fit(ContextRecord& context, const WindowRecord& window) {
    const RECT surface{0, 0, window.surface.width, window.surface.height};
    context.clip.clear();
    for (const RECT& r : context.region.Rects()) {
        const RECT part = Intersection(r, surface);
        if (!IsEmpty(part)) context.clip.push_back(part);
    }
    RECT box{0, 0, 0, 0};
    for (const RECT& r : context.clip) box = Union(box, r);
    context.box = box;
    context.boxWidth = static_cast<unsigned>(box.right - box.left);
    context.boxHeight = static_cast<unsigned>(box.bottom - box.top);
    context.singleRect = context.clip.size() == 1;
    context.surface = window.surface;
    if (pixelPath.hdc == context.handle) DisarmPixelPath();

    // What was drawn but not yet presented, as far as it is still there.
    if (context.dirtyRight >= context.dirtyLeft) {
        context.dirtyRight = std::min(context.dirtyRight, window.surface.width - 1);
        context.dirtyBottom = std::min(context.dirtyBottom, window.surface.height - 1);
        if (context.dirtyRight < context.dirtyLeft || context.dirtyBottom < context.dirtyTop) {
            context.dirtyLeft = context.dirtyTop = INT_MAX;
            context.dirtyRight = context.dirtyBottom = -1;
        }
    }
}

std::vector<std::unique_ptr<ContextRecord>>::iterator OpenContextOf(HDC hdc) {
    auto& contexts = Core().contexts;
    return std::find_if(contexts.begin(), contexts.end(), [&](const auto& context) { return context->handle == hdc; });
}

// The next context, as erase gives it.
std::vector<std::unique_ptr<ContextRecord>>::iterator Forget(std::vector<std::unique_ptr<ContextRecord>>::iterator position) {
    if (hot.cachedContext == position->get()) hot = HotPath{hot.tracing, nullptr, nullptr};
    if (pixelPath.hdc == (*position)->handle) DisarmPixelPath();
    return Core().contexts.erase(position);
}

// The parts of `area` beyond the surface (right of it, and below it within
// its columns): the client area there has no pixels of its own.
template <typename Each>
void ForEachPartBeyond(const RECT& area, const Surface& surface, Each each) {
    const RECT right{std::max(area.left, surface.width), area.top, area.right, area.bottom};
    const RECT below{area.left, std::max(area.top, surface.height), std::min(area.right, surface.width), area.bottom};
    if (!IsEmpty(right)) each(right);
    if (!IsEmpty(below)) each(below);
}

// Where a resize found no memory for the surface, the part of the client
// area beyond it shows the window's background colour rather than whatever
// the screen held there; the next paint tries for the surface again.
void CoverBeyondSurface(WindowRecord& window, const Region& region) {
    if (window.surface.width >= window.clientWidth && window.surface.height >= window.clientHeight) return;
    bool& said = Core().shortage.surface;
    if (SetClientSize(window, window.clientWidth, window.clientHeight)) {
        said = false;
        return;
    }
    COLORREF background = 0;
    if (!BrushColor(window.windowClass->info.hbrBackground, &background) || window.native == nullptr ||
        !Reachable(window)) {
        return;
    }
    for (const RECT& r : region.Rects()) {
        ForEachPartBeyond(r, window.surface, [&](const RECT& part) {
            driver::PresentFill(window.native, window.surface, part, background);
        });
    }
    FlushDisplay();
}

}  // namespace

void ContextRecord::ForgetOtherFills() const {
    for (const auto& other : Core().contexts) {
        if (other.get() != this && other->hwnd == hwnd) other->dirtyIsFill = false;
    }
}

bool ContextRecord::InClip(int x, int y) const {
    return std::any_of(clip.begin(), clip.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

HDC OpenContext(WindowRecord& window, Region region) {
    auto context = std::make_unique<ContextRecord>();
    context->handle = reinterpret_cast<HDC>(NewHandleValue());
    context->hwnd = window.handle;
    context->region = std::move(region);
    // The clip never has more rectangles than the region, so that refitting
    // it to a resized surface needs no memory.
    context->clip.reserve(context->region.Rects().size());
    context->lastPresent = NowMilliseconds();
    Fit(*context, window);
    const HDC hdc = context->handle;
    Core().contexts.push_back(std::move(context));
    return hdc;
}

void CloseContext(HDC hdc) {
    const auto found = OpenContextOf(hdc);
    if (found == Core().contexts.end()) return;
    PresentChanges(**found);
    FlushDisplay();
    Forget(found);
}

void DiscardContext(HDC hdc) {
    const auto found = OpenContextOf(hdc);
    if (found != Core().contexts.end()) Forget(found);
}

void RefitContexts(const WindowRecord& window) {
    for (const auto& context : Core().contexts) {
        if (context->hwnd == window.handle) Fit(*context, window);
    }
}

void DropContexts(HWND hwnd) {
    auto& contexts = Core().contexts;
    for (auto it = contexts.begin(); it != contexts.end();) {
        if ((*it)->hwnd == hwnd) {
            it = Forget(it);
        } else {
            ++it;
        }
    }
}

void PresentChanges(ContextRecord& context) {
    // What SetPixel stores from here on must count as changed again.
    if (pixelPath.hdc == context.handle) DisarmPixelPath();
    if (context.dirtyRight < context.dirtyLeft) return;
    const RECT changed{context.dirtyLeft, context.dirtyTop, context.dirtyRight + 1, context.dirtyBottom + 1};
    const bool fill = context.dirtyIsFill;
    context.dirtyLeft = context.dirtyTop = INT_MAX;
    context.dirtyRight = context.dirtyBottom = -1;
    context.dirtyIsFill = false;
    const WindowRecord* window = WindowOf(context.hwnd);
    if (window == nullptr || window->native == nullptr || !Reachable(*window)) return;
    if (fill) {
        driver::PresentFill(window->native, window->surface, changed, context.fillPixel);
    } else {
        driver::Present(window->native, window->surface, changed);
    }
}

bool NeedsPaint(const WindowRecord& window) { return Invalid(window) && !PaintHeld(window); }

bool PaintHeld(const WindowRecord& window) {
    return window.paintHeldUntil != 0 && NowMilliseconds() < window.paintHeldUntil;
}

bool AnyPaintHeld() {
    return std::any_of(Core().windows.begin(), Core().windows.end(), [](const auto& entry) {
        return Invalid(*entry.second) && PaintHeld(*entry.second);
    });
}

void InvalidateWhole(WindowRecord& window) {
    // Everything invalid is inside the client area, so the whole of it is
    // the new region: one rectangle, which the region always has room for.
    window.update.Set(ClientRect(window));
    if (!window.update.Empty()) window.erasePending = true;
}

}  // namespace ws::core

namespace ws {

using core::WindowOf;
using core::WindowRecord;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return FALSE;
    const RECT client = core::ClientRect(*window);
    const RECT part = rect == nullptr ? client : core::Intersection(*rect, client);
    // The whole client area holds everything invalid, so it becomes the
    // region as it stands: one rectangle, for which there is always room.
    if (core::SameRect(part, client)) {
        window->update.Set(client);
    } else {
        bool& said = core::Core().shortage.region;
        try {
            window->update.Add(part);
            said = false;
        } catch (...) {
            // Whatever the allocation raised, the region is as it was; all of
            // it repainted is more work but never wrong.
            if (core::FirstShortage(said)) {
                std::fprintf(stderr, "%s: out of memory; the whole window is repainted instead of a part of it\n",
                             core::ProgramName());
            }
            window->update.Set(client);
        }
    }
    if (erase && !window->update.Empty()) window->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return FALSE;
    if (rect == nullptr) {
        window->update.Clear();
    } else {
        window->update.Subtract(*rect);
    }
    if (window->update.Empty()) window->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) {
        if (rect != nullptr) *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (erase && window->erasePending && !window->update.Empty()) {
        // Erased now, in place of the erase that the paint would have done.
        const HDC hdc = core::OpenContext(*window, window->update);
        if (SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0) {
            if (WindowRecord* still = WindowOf(hwnd)) still->erasePending = false;
        }
        core::CloseContext(hdc);
        window = WindowOf(hwnd);
        if (window == nullptr) {
            if (rect != nullptr) *rect = RECT{0, 0, 0, 0};
            return FALSE;
        }
    }
    if (rect != nullptr) *rect = window->update.Bounds();
    return window->update.Empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr || ps == nullptr) return nullptr;
    window->paintHeldUntil = 0;
    core::CoverBeyondSurface(*window, window->update);
    // The context holds a copy, so that the update region keeps its room for
    // the whole area; made before anything changes, so that a paint that
    // cannot begin for lack of memory leaves the region as it was.
    ps->hdc = core::OpenContext(*window, window->update);
    // Valid from here on: what is invalidated during the paint waits for
    // the next one.
    ps->rcPaint = window->update.Bounds();
    window->update.Clear();
    const bool erase = window->erasePending;
    window->erasePending = false;
    ps->fErase = FALSE;
    if (erase) {
        try {
            const LRESULT erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
            ps->fErase = erased == 0 ? TRUE : FALSE;
            // The old picture gives way to the background at once, before a
            // long paint has shown anything of the new one.
            if (core::ContextRecord* context = core::FindContext(ps->hdc)) {
                core::PresentChanges(*context);
                core::FlushDisplay();
            }
        } catch (...) {
            // No paint follows a BeginPaint that fails: nothing may keep its
            // context open.
            core::DiscardContext(ps->hdc);
            ps->hdc = nullptr;
            throw;
        }
    }
    return ps->hdc;
}

BOOL RepaintLater(HWND hwnd) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return FALSE;
    // The whole client area, for which the region always has room, and
    // erased: what the paint did draw is drawn again, and whatever it left
    // half done (its erase among it) gives way to the background.
    core::InvalidateWhole(*window);
    window->paintHeldUntil = core::NowMilliseconds() + core::kRepaintPauseMs;
    return TRUE;
}

BOOL EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* ps) {
    if (ps == nullptr || core::FindContext(ps->hdc) == nullptr) return FALSE;
    core::CloseContext(ps->hdc);
    return TRUE;
}

}  // namespace ws
