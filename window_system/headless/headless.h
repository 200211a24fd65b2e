// The headless driver's test interface: a fresh core and screen, native
// events injected in order (they wait until the core pumps them), what the
// screen shows per window, and a log of what the core asked of the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "draw_trace.h"
#include "window_system.h"

namespace ws::headless {

struct Config {
    int screenWidth = 1280;
    int screenHeight = 1024;
    int showState = SW_SHOWNORMAL;  // what StartupShowState reports
    bool displayAvailable = true;   // false: Open fails, as without a display
    bool refuseWindows = false;     // true: CreateTopLevel fails
    // The core's clock for the progress of long paints, in milliseconds;
    // empty: the steady clock.
    std::function<std::uint64_t()> clock;
};

// What a frame takes around a client area: a window of outer size w x h has
// a client area of (w - kFrameWidth) x (h - kFrameHeight).
inline constexpr int kFrameWidth = 16;
inline constexpr int kFrameHeight = 48;
// The client size chosen for CW_USEDEFAULT when the screen has room for it;
// otherwise three quarters of the screen in each direction.
inline constexpr int kDefaultClientWidth = 720;
inline constexpr int kDefaultClientHeight = 540;

// A fresh core and driver: no windows, classes, queued messages or events,
// no click memory, an empty log and a stopped, empty draw trace.
void Reset(const Config& config = Config{});

// Native events, delivered in order when the core next pumps.
void Press(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys = 0);
void Release(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys = 0);
// Press and release twice at one place, at time, +10, +20 and +30 ms.
void DoubleClick(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys = 0);
void Expose(HWND hwnd, const RECT& area);
void Resize(HWND hwnd, int clientWidth, int clientHeight);
void Minimize(HWND hwnd, bool minimized);
void Close(HWND hwnd);
// Another program destroys the native window: it leaves the screen at once.
void DestroyNative(HWND hwnd);
// Asks the windows to agree to the end of the session; when all agree, the
// process ends with std::exit(0), as the session would end it.
void EndSession();
// The display goes away: the driver says why on stderr, and nothing comes
// any more.
void LoseDisplay(const std::string& why);
std::size_t PendingEvents();

// Pumps and dispatches, paints included, until nothing is left. The quit
// code when WM_QUIT was taken; nothing otherwise.
std::optional<int> RunUntilIdle();

// What the screen shows of a window's client area, as presented to it; what
// its surface holds. CLR_INVALID outside, or for no window.
COLORREF ShownPixel(HWND hwnd, int x, int y);
COLORREF SurfacePixel(HWND hwnd, int x, int y);
// Whether the screen shows the window (between Show and Hide).
bool OnScreen(HWND hwnd);

struct DriverCall {
    enum class Kind { Open, Create, Show, Hide, Destroy, Present, Flush };
    Kind kind;
    HWND hwnd;         // null for Open and Flush
    int showState;     // for Show
    RECT rect;         // for Present: what changed
};
const std::vector<DriverCall>& Calls();
void ClearCalls();
// The log as words, e.g. "create", "show 1", "hide", "destroy"; presents and
// flushes only when asked for ("present 0 0 720 540", "flush").
std::vector<std::string> CallNames(HWND hwnd, bool withPresents = false);

}  // namespace ws::headless
