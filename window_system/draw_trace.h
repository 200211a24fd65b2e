// A record of the drawing calls, for tests: when enabled, every SetPixel and
// TextOutA call is kept in order, clipped ones included. Off by default, when
// it costs the drawing calls one test of a flag.
#pragma once

#include <string>
#include <vector>

#include "window_system.h"

namespace ws::trace {

struct DrawCall {
    enum class Kind { Pixel, Text };
    Kind kind;
    HWND hwnd;       // the window of the context; null for an unknown context
    int x;
    int y;
    COLORREF color;  // for a pixel: the colour asked for
    std::string text;  // for a text: the characters asked for
};

void Enable(bool on);
bool Enabled();
const std::vector<DrawCall>& Calls();
void Clear();

}  // namespace ws::trace
