// What the X11 probe program paints and is called, shared by the probe and
// the tests that check its window on screen.
#pragma once

#include <cstdint>

#include "window_system.h"

namespace probe {

inline constexpr const char* kCaption = "X11 Probe";

// A colour that differs between neighbouring pixels in every channel, so a
// shifted, mirrored or stretched picture never matches; never the white of
// the window background.
constexpr ws::COLORREF PatternColor(int x, int y) {
    return ws::RGB((x * 7 + y) & 0xFF, (y * 5 + (x >> 3)) & 0x7F, (x + y * 3) & 0xFF);
}

// The same colour as the screen holds it: 0xRRGGBB.
constexpr std::uint32_t ScreenColor(int x, int y) {
    const ws::COLORREF c = PatternColor(x, y);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace probe
