// Control of the window system core for its drivers and tests: start afresh,
// read a surface back, and choose the clock that paces presents during a
// long paint.
#pragma once

#include <cstdint>
#include <functional>

#include "window_system.h"

namespace ws::core {

// Forgets every window, class, context, queued message, click and error, as
// at program start, and clears and stops the draw trace. Calls no window
// procedure and no driver function.
void Reset();

// The clock, in milliseconds, by which a long paint presents its progress;
// an empty function means the steady clock.
void SetClock(std::function<std::uint64_t()> milliseconds);

// A pixel of a window's surface as a COLORREF; CLR_INVALID outside it.
COLORREF SurfacePixel(HWND hwnd, int x, int y);

}  // namespace ws::core
