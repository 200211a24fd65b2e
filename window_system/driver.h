// The one interface between the window system core and a driver. The core
// calls the driver to show windows and their pixels; the driver translates
// native events into the core's input calls (ws::input) and never calls a
// window procedure itself. Exactly one driver is linked into a program:
// headless (in memory, for tests) or X11 (the real desktop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "window_system.h"

namespace ws {

// A window's client area: each pixel a COLORREF (red in the lowest byte; the
// top byte means nothing), kept in vertical strips kStripWidth columns wide, each strip
// row after row. A paint writes column after column, so its stores stay within
// one strip's few cache lines; and each row of a strip is a short contiguous
// run for the conversion into the display's rows when the pixels are
// presented. Owned by the core, read by the driver when presenting.
struct Surface {
    static constexpr int kStripWidth = core::kStripWidth;

    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;  // Size(width, height) of them

    // Pixels a surface of this size holds: its columns rounded up to whole strips.
    static std::size_t Size(int width, int height) {
        const std::size_t strips = (static_cast<std::size_t>(width) + kStripWidth - 1) / kStripWidth;
        return strips * kStripWidth * static_cast<std::size_t>(height);
    }
    // Where pixel (x, y) is kept; the next row of its column is kStripWidth further.
    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(x / kStripWidth) * static_cast<std::size_t>(height) +
                static_cast<std::size_t>(y)) * kStripWidth +
               static_cast<std::size_t>(x % kStripWidth);
    }
};

namespace driver {

struct NativeWindow;  // the driver's own record of a top-level window

struct CreateRequest {
    const char* caption;
    DWORD style;
    DWORD exStyle;
    int x, y, width, height;  // outer rectangle; any of them may be CW_USEDEFAULT
};

// Makes the connection to the display on first use. False, with a message
// naming the display in *error, when there is none.
bool Open(std::string* error);

// Creates the native top-level window for `hwnd`, hidden, and reports the
// size of its client area. Null, with a message in *error, when refused.
NativeWindow* CreateTopLevel(HWND hwnd, const CreateRequest& request, int* clientWidth, int* clientHeight,
                             std::string* error);
void DestroyTopLevel(NativeWindow* window);

// Shows the window in a show state (SW_*); returns once it is on screen
// (bounded wait), so that a following paint is seen.
void Show(NativeWindow* window, int cmdShow);
void Hide(NativeWindow* window);

// The rectangle `changed` of the surface has new pixels: show them.
void Present(NativeWindow* window, const Surface& surface, const RECT& changed);
// The same when they are all of one colour (an erased background): shown
// without converting each pixel, and over all of `changed` that lies within
// the client area, even beyond the surface (smaller than the client area
// when a resize found no memory for a new one).
void PresentFill(NativeWindow* window, const Surface& surface, const RECT& changed, COLORREF color);

// Makes sure everything presented so far reaches the screen; a fill alone
// may be left on its way.
void Flush();

// Hands pending native events to the core's input calls. With `wait`, blocks
// until at least one arrives. Returns false when no event can ever come
// (the headless script is exhausted, or the display connection is lost).
bool PumpEvents(bool wait);

// The show state that the program was started with.
int StartupShowState();

}  // namespace driver

// What drivers call when native events arrive. Positions are client pixels,
// times are milliseconds on the driver's clock.
namespace input {

enum class Button { Left, Right, Middle };

// keyState holds MK_* flags; a press's message carries its own button's
// flag and a release's does not, whatever the driver passes.
void ButtonPress(HWND hwnd, Button button, int x, int y, DWORD time, WPARAM keyState);
void ButtonRelease(HWND hwnd, Button button, int x, int y, DWORD time, WPARAM keyState);
// Part of the client area was uncovered and must be repainted.
void Expose(HWND hwnd, const RECT& area);
// The client area has this size now.
void Resize(HWND hwnd, int clientWidth, int clientHeight);
// The window was minimised (true) or brought back from its icon (false) by
// the user or the window manager: no paints while minimised, and the whole
// client area is repainted on return.
void Minimized(HWND hwnd, bool minimized);
// The user asked to close the window (close box, window manager).
void CloseRequest(HWND hwnd);
// Another program destroyed the native window: the core says so on stderr
// and destroys the window in turn, as DestroyWindow does, when the program
// next asks for a message (not inside the driver's call); until then and
// after, the driver is asked nothing more of it but DestroyTopLevel, which
// only forgets the driver's record.
void Destroyed(HWND hwnd);
// The session is ending: every top-level window is asked and told; returns
// true when all agreed, after which the driver ends the process.
bool SessionEnd();
// The display is gone: GetMessageA returns -1 from now on.
void DisplayLost(const char* why);

}  // namespace input

}  // namespace ws
