// The window system core's internal state, shared by its source files: the
// window classes, the live windows and paint contexts, the message queue and
// the click memory. Handles are numbers looked up here, never addresses, so a
// stale handle is recognised instead of being followed into freed memory.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "region.h"
#include "window_system.h"

namespace ws::core {

// How long a window whose paint could not be finished waits before it is
// asked to paint again.
inline constexpr std::uint64_t kRepaintPauseMs = 100;
// How often the loop looks for input while such a paint waits.
inline constexpr std::chrono::milliseconds kHeldPaintPoll{10};

// A client area is taken as at most this many pixels a side; a larger native
// window shows nothing beyond. Keeps one surface within 256 MiB.
inline constexpr int kMaxClientSide = 8192;

struct WindowClass {
    std::string name;
    WNDCLASSA info;  // lpszClassName points at `name`
    ATOM atom;
};

struct WindowRecord {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    std::string caption;
    DWORD style = 0;  // without WS_VISIBLE, which `visible` holds
    DWORD exStyle = 0;
    driver::NativeWindow* native = nullptr;

    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<std::uint32_t> pixels;
    Surface surface;  // over `pixels`

    Region update;
    bool erasePending = false;

    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool destroying = false;
    bool nativeGone = false;  // destroyed by another program: never shown or presented again

    // After a paint that could not be finished, no paint is asked for before
    // this time (NowMilliseconds), so that a shortage is not spun on.
    std::uint64_t paintHeldUntil = 0;
};

struct ContextRecord {
    HDC handle = nullptr;
    HWND hwnd = nullptr;

    Region region;            // what the context may draw on, before the surface's bounds
    std::vector<RECT> clip;   // region within the surface
    RECT box{0, 0, 0, 0};     // bounding box of `clip`
    unsigned boxWidth = 0;
    unsigned boxHeight = 0;
    bool singleRect = false;

    Surface surface;  // the window's, as of the last fit

    // Changed pixels not yet presented, inclusive; empty while right < left.
    int dirtyLeft = INT_MAX;
    int dirtyTop = INT_MAX;
    int dirtyRight = -1;
    int dirtyBottom = -1;
    bool dirtyIsFill = false;  // all of them `fillPixel`
    std::uint32_t fillPixel = 0;
    unsigned drawsSinceCheck = 0;
    std::uint64_t lastPresent = 0;

    COLORREF textColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;

    bool Inside(int x, int y) const {
        // Unsigned differences: one comparison per axis, no signed overflow.
        if (static_cast<unsigned>(x) - static_cast<unsigned>(box.left) >= boxWidth ||
            static_cast<unsigned>(y) - static_cast<unsigned>(box.top) >= boxHeight) {
            return false;
        }
        return singleRect || InClip(x, y);
    }
    bool InClip(int x, int y) const;

    void MarkChanged(const RECT& area) {
        dirtyIsFill = false;
        dirtyLeft = std::min(dirtyLeft, area.left);
        dirtyTop = std::min(dirtyTop, area.top);
        dirtyRight = std::max(dirtyRight, area.right - 1);
        dirtyBottom = std::max(dirtyBottom, area.bottom - 1);
        ForgetOtherFills();
    }
    // Another context of the window, drawing over a fill of this one that
    // is not yet presented, would be hidden again by presenting the fill as
    // such: its area is then presented from the surface, which is right.
    void ForgetOtherFills() const;

    // A pixel inside the clip.
    void Put(int x, int y, std::uint32_t pixel) {
        surface.pixels[surface.Index(x, y)] = pixel;
        MarkChanged(RECT{x, y, x + 1, y + 1});
    }
};

struct Click {
    bool valid = false;
    HWND hwnd = nullptr;
    input::Button button = input::Button::Left;
    int x = 0;
    int y = 0;
    DWORD time = 0;
};

struct State {
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;

    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;  // in order of creation
    std::vector<std::unique_ptr<ContextRecord>> contexts;

    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    bool displayLost = false;
    DWORD lastMessageTime = 0;

    Click lastClick;
    // What the user has been told is not done for lack of memory, until it
    // works again.
    struct {
        bool surface = false;
        bool region = false;
        bool message = false;
    } shortage;
    std::string lastError;
    bool textWarningGiven = false;
    std::function<std::uint64_t()> clock;  // milliseconds; empty: the steady clock
};

State& Core();

// Whether the driver may be asked to show, hide or present a window: the
// display is there and the native window still exists.
inline bool Reachable(const WindowRecord& window) { return !Core().displayLost && !window.nativeGone; }

// What the drawing calls test on every call, kept apart and small.
struct HotPath {
    bool tracing = false;
    HDC cachedHandle = nullptr;
    ContextRecord* cachedContext = nullptr;
};
inline HotPath hot;

const WindowClass* FindClass(const char* name);  // without regard to case
std::uintptr_t NewHandleValue();
WindowRecord* WindowOf(HWND hwnd);
ContextRecord* FindContextSlow(HDC hdc);
inline ContextRecord* FindContext(HDC hdc) {
    if (hdc == hot.cachedHandle) return hot.cachedContext;
    return FindContextSlow(hdc);
}

void SetError(std::string text);
// The name the program's messages start with.
const char* ProgramName();
// True the first time a step fails for lack of memory since it last worked,
// so that the user is told once rather than at every retry.
inline bool FirstShortage(bool& said) {
    const bool first = !said;
    said = true;
    return first;
}
inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::uint64_t NowMilliseconds();
inline std::uint32_t ToSurfacePixel(COLORREF color) { return color & 0x00FFFFFFu; }
// The colour of a brush (a system colour index plus one); false for none.
bool BrushColor(HBRUSH brush, COLORREF* color);
// Surfaces (surface.cpp). Sets every pixel of `area`, which lies inside the surface.
void FillSurface(const Surface& surface, const RECT& area, std::uint32_t pixel);
// The pixels of the top-left width x height, which both surfaces hold.
void CopySurface(const Surface& from, const Surface& to, int width, int height);
// Nothing armed for SetPixel's direct stores (pixel_path.h): after any change
// of the armed context, its clip or its surface.
inline void DisarmPixelPath() { pixelPath = PixelPath{}; }

// Contexts (painting.cpp).
HDC OpenContext(WindowRecord& window, Region region);
void CloseContext(HDC hdc);
void DiscardContext(HDC hdc);  // forgets it, presenting nothing
void RefitContexts(const WindowRecord& window);  // after the surface changed
void DropContexts(HWND hwnd);
void PresentChanges(ContextRecord& context);
bool NeedsPaint(const WindowRecord& window);
// Whether the window's paints are held back for now (see paintHeldUntil).
bool PaintHeld(const WindowRecord& window);
// Whether a window needs a paint that is held back: the loop then looks
// again shortly instead of waiting for an event.
bool AnyPaintHeld();
void InvalidateWhole(WindowRecord& window);

// Surfaces (windows.cpp). The client area takes the new size; false when
// there was no memory for a surface of that size, which leaves the old one.
bool SetClientSize(WindowRecord& window, int width, int height);

// Destroys the windows whose native windows another program destroyed
// (input.cpp); done where messages are taken, as messages sent from outside
// the program are delivered there.
void DestroyOrphans();

// Queue (messages.cpp). False when there was no memory to queue the message.
bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt) noexcept;
void DropQueuedFor(HWND hwnd);

// Trace (draw_trace.cpp).
void TracePixel(HDC hdc, int x, int y, COLORREF color);
void TraceText(HDC hdc, int x, int y, const char* text, int length);

}  // namespace ws::core
