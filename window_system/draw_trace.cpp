// The record of drawing calls kept for tests.
#include "draw_trace.h"

#include "core.h"

namespace ws::trace {

namespace {

// Built on first use and shared by Calls, Clear and the core's two trace calls, so every recorded
// call lands in one ordered list.
std::vector<DrawCall>& Log() {
    static std::vector<DrawCall> log;
    return log;
}

// An unknown context gives a null window, so its call is still recorded.
HWND WindowOfContext(HDC hdc) {
    const core::ContextRecord* context = core::FindContext(hdc);
    return context == nullptr ? nullptr : context->hwnd;
}

}  // namespace

void Enable(bool on) {
    core::hot.tracing = on;
    core::DisarmPixelPath();  // traced calls all take the core's way
}
bool Enabled() { return core::hot.tracing; }
const std::vector<DrawCall>& Calls() { return Log(); }
void Clear() { Log().clear(); }

}  // namespace ws::trace

namespace ws::core {

void TracePixel(HDC hdc, int x, int y, COLORREF color) {
    // The colour recorded is the one asked for, not the converted surface pixel.
    trace::Log().push_back(trace::DrawCall{trace::DrawCall::Kind::Pixel, trace::WindowOfContext(hdc), x, y, color, {}});
}

void TraceText(HDC hdc, int x, int y, const char* text, int length) {
    // A null text is kept as empty; otherwise exactly length characters are copied.
    trace::Log().push_back(trace::DrawCall{trace::DrawCall::Kind::Text, trace::WindowOfContext(hdc), x, y, 0,
                                           std::string(text == nullptr ? "" : text, static_cast<std::size_t>(length))});
}

}  // namespace ws::core
