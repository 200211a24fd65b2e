// The core's state, its handles, its clock and colour layouts, and its last
// error text.
#include <cerrno>
#include <chrono>
#include <utility>

#include "core.h"
#include "core_control.h"
#include "draw_trace.h"

namespace ws::core {

namespace {

std::unique_ptr<State>& StateSlot() {
    static std::unique_ptr<State> state = std::make_unique<State>();
    return state;
}

}  // namespace

State& Core() { return *StateSlot(); }

void Reset() {
    StateSlot() = std::make_unique<State>();
    hot = HotPath{};
    DisarmPixelPath();
    trace::Clear();
}

void SetClock(std::function<std::uint64_t()> milliseconds) { Core().clock = std::move(milliseconds); }

std::uint64_t NowMilliseconds() {
    State& state = Core();
    if (state.clock) return state.clock();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uintptr_t NewHandleValue() {
    // Never reset, so that a handle from before a Reset is not mistaken for
    // a new window; steps of 4 keep the values looking like aligned handles.
    static std::uintptr_t next = 0x10000;
    next += 4;
    return next;
}

WindowRecord* WindowOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    State& state = Core();
    const auto found = state.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return found == state.windows.end() ? nullptr : found->second.get();
}

ContextRecord* FindContextSlow(HDC hdc) {
    if (hdc == nullptr) return nullptr;
    for (const auto& context : Core().contexts) {
        if (context->handle == hdc) {
            hot.cachedHandle = hdc;
            hot.cachedContext = context.get();
            return context.get();
        }
    }
    return nullptr;
}

void SetError(std::string text) { Core().lastError = std::move(text); }

const char* ProgramName() {
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? name : "program";
}


COLORREF SurfacePixel(HWND hwnd, int x, int y) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr || x < 0 || y < 0 || x >= window->surface.width || y >= window->surface.height) {
        return CLR_INVALID;
    }
    return window->surface.pixels[window->surface.Index(x, y)] & 0x00FFFFFFu;  // the top byte means nothing
}

}  // namespace ws::core

namespace ws {

const char* GetLastErrorText() { return core::Core().lastError.c_str(); }

}  // namespace ws
