// The headless driver: windows and a screen in memory, and native events
// that tests script, for running the window system and what is built on it
// without a display.
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "core.h"
#include "core_control.h"
#include "pixel_format.h"

namespace ws::driver {

// The screen's memory is the display's, not the program's: it is had from
// malloc, past the program's operator new, as a display server's would be
// past the program's heap, so that a program short of memory still sees
// its presents shown.
template <typename T>
struct ScreenMemory {
    using value_type = T;
    ScreenMemory() = default;
    template <typename U>
    ScreenMemory(const ScreenMemory<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    friend bool operator==(const ScreenMemory&, const ScreenMemory&) { return true; }
};

struct NativeWindow {
    HWND hwnd = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    int normalWidth = 0;  // the size to go back to from maximised
    int normalHeight = 0;
    bool maximized = false;
    bool onScreen = false;
    // What the screen shows of the client area: 0x00RRGGBB, as presented.
    int shownWidth = 0;
    int shownHeight = 0;
    std::vector<std::uint32_t, ScreenMemory<std::uint32_t>> shown;
};

}  // namespace ws::driver

namespace ws::headless {

namespace {

using driver::NativeWindow;

struct Driver {
    Config config;
    bool opened = false;
    bool lost = false;
    std::map<HWND, std::unique_ptr<NativeWindow>> windows;
    // A vector, so that a pump that takes them allocates nothing: it runs
    // when memory is short as well.
    std::vector<std::function<void()>> events;
    std::vector<DriverCall> calls;
};

Driver& TheDriver() {
    static Driver driver;
    return driver;
}

NativeWindow* NativeOf(HWND hwnd) {
    auto& windows = TheDriver().windows;
    const auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

// A present must not fail, so a call that finds no memory for its entry
// goes unlogged rather than raising out of it.
void Log(DriverCall::Kind kind, HWND hwnd, int showState = 0, RECT rect = RECT{0, 0, 0, 0}) noexcept {
    try {
        TheDriver().calls.push_back(DriverCall{kind, hwnd, showState, rect});
    } catch (...) {
    }
}

void Queue(std::function<void()> event) { TheDriver().events.push_back(std::move(event)); }

// A native resize: the driver's record first, then the core, as a real
// display reports a size it has already given the window.
void ResizeNow(HWND hwnd, int width, int height) {
    if (NativeWindow* native = NativeOf(hwnd)) {
        native->clientWidth = width;
        native->clientHeight = height;
    }
    input::Resize(hwnd, width, height);
}

}  // namespace

void Reset(const Config& config) {
    core::Reset();
    core::SetClock(config.clock);
    Driver& driver = TheDriver();
    driver = Driver{};
    driver.config = config;
}

void Press(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys) {
    Queue([=] { input::ButtonPress(hwnd, button, x, y, time, keys); });
}

void Release(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys) {
    Queue([=] { input::ButtonRelease(hwnd, button, x, y, time, keys); });
}

void DoubleClick(HWND hwnd, input::Button button, int x, int y, DWORD time, WPARAM keys) {
    for (DWORD step = 0; step < 2; ++step) {
        Press(hwnd, button, x, y, time + 20 * step, keys);
        Release(hwnd, button, x, y, time + 20 * step + 10, keys);
    }
}

void Expose(HWND hwnd, const RECT& area) {
    Queue([=] { input::Expose(hwnd, area); });
}

void Resize(HWND hwnd, int clientWidth, int clientHeight) {
    Queue([=] { ResizeNow(hwnd, clientWidth, clientHeight); });
}

void Minimize(HWND hwnd, bool minimized) {
    Queue([=] { input::Minimized(hwnd, minimized); });
}

void Close(HWND hwnd) {
    Queue([=] { input::CloseRequest(hwnd); });
}

void DestroyNative(HWND hwnd) {
    Queue([=] {
        if (NativeWindow* native = NativeOf(hwnd)) native->onScreen = false;
        input::Destroyed(hwnd);
    });
}

void EndSession() {
    Queue([] {
        if (input::SessionEnd()) std::exit(0);
    });
}

void LoseDisplay(const std::string& why) {
    Queue([why] {
        std::fprintf(stderr, "headless: the display is gone: %s\n", why.c_str());
        TheDriver().lost = true;
        TheDriver().events.clear();
        input::DisplayLost(why.c_str());
    });
}

std::size_t PendingEvents() { return TheDriver().events.size(); }

std::optional<int> RunUntilIdle() {
    // A procedure that never validates its window would be painted for ever;
    // a test is better told so than left hanging.
    constexpr int kMaxMessages = 1000000;
    MSG msg{};
    for (int taken = 0; taken < kMaxMessages; ++taken) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::fprintf(stderr, "headless: RunUntilIdle gave up after %d messages; is a paint never validated?\n",
                 kMaxMessages);
    return std::nullopt;
}

COLORREF ShownPixel(HWND hwnd, int x, int y) {
    const NativeWindow* native = NativeOf(hwnd);
    if (native == nullptr || x < 0 || y < 0 || x >= native->shownWidth || y >= native->shownHeight) {
        return CLR_INVALID;
    }
    const std::uint32_t pixel = native->shown[static_cast<std::size_t>(y) * native->shownWidth + x];
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

COLORREF SurfacePixel(HWND hwnd, int x, int y) { return core::SurfacePixel(hwnd, x, y); }

bool OnScreen(HWND hwnd) {
    const NativeWindow* native = NativeOf(hwnd);
    return native != nullptr && native->onScreen;
}

const std::vector<DriverCall>& Calls() { return TheDriver().calls; }

void ClearCalls() { TheDriver().calls.clear(); }

std::vector<std::string> CallNames(HWND hwnd, bool withPresents) {
    std::vector<std::string> names;
    for (const DriverCall& call : TheDriver().calls) {
        if (hwnd != nullptr && call.hwnd != hwnd) continue;
        switch (call.kind) {
            case DriverCall::Kind::Open:
                names.push_back("open");
                break;
            case DriverCall::Kind::Create:
                names.push_back("create");
                break;
            case DriverCall::Kind::Show:
                names.push_back("show " + std::to_string(call.showState));
                break;
            case DriverCall::Kind::Hide:
                names.push_back("hide");
                break;
            case DriverCall::Kind::Destroy:
                names.push_back("destroy");
                break;
            case DriverCall::Kind::Present:
                if (withPresents) {
                    names.push_back("present " + std::to_string(call.rect.left) + " " + std::to_string(call.rect.top) +
                                    " " + std::to_string(call.rect.right) + " " + std::to_string(call.rect.bottom));
                }
                break;
            case DriverCall::Kind::Flush:
                if (withPresents) names.push_back("flush");
                break;
        }
    }
    return names;
}

}  // namespace ws::headless

namespace ws::driver {

using headless::DriverCall;
using headless::TheDriver;

bool Open(std::string* error) {
    auto& driver = TheDriver();
    if (!driver.config.displayAvailable || driver.lost) {
        if (error != nullptr) *error = "cannot open display \"headless\": it is switched off for this test";
        return false;
    }
    if (!driver.opened) {
        driver.opened = true;
        headless::Log(DriverCall::Kind::Open, nullptr);
    }
    return true;
}

NativeWindow* CreateTopLevel(HWND hwnd, const CreateRequest& request, int* clientWidth, int* clientHeight,
                             std::string* error) {
    auto& driver = TheDriver();
    if (driver.config.refuseWindows) {
        if (error != nullptr) *error = "the headless display refuses windows in this test";
        return nullptr;
    }
    const int screenWidth = driver.config.screenWidth;
    const int screenHeight = driver.config.screenHeight;
    auto native = std::make_unique<NativeWindow>();
    native->hwnd = hwnd;
    if (request.width == CW_USEDEFAULT) {
        const bool room = headless::kDefaultClientWidth + headless::kFrameWidth <= screenWidth &&
                          headless::kDefaultClientHeight + headless::kFrameHeight <= screenHeight;
        native->clientWidth = room ? headless::kDefaultClientWidth : screenWidth * 3 / 4;
        native->clientHeight = room ? headless::kDefaultClientHeight : screenHeight * 3 / 4;
    } else {
        native->clientWidth = std::max(0, request.width - headless::kFrameWidth);
        native->clientHeight = std::max(0, request.height == CW_USEDEFAULT ? 0 : request.height - headless::kFrameHeight);
    }
    native->normalWidth = native->clientWidth;
    native->normalHeight = native->clientHeight;
    *clientWidth = native->clientWidth;
    *clientHeight = native->clientHeight;
    NativeWindow* result = native.get();
    driver.windows[hwnd] = std::move(native);
    headless::Log(DriverCall::Kind::Create, hwnd);
    return result;
}

void DestroyTopLevel(NativeWindow* window) {
    if (window == nullptr) return;
    const HWND hwnd = window->hwnd;
    headless::Log(DriverCall::Kind::Destroy, hwnd);
    TheDriver().windows.erase(hwnd);
}

void Show(NativeWindow* window, int cmdShow) {
    const HWND hwnd = window->hwnd;
    headless::Log(DriverCall::Kind::Show, hwnd, cmdShow);
    window->onScreen = true;
    if (cmdShow == SW_SHOWMAXIMIZED && !window->maximized) {
        window->maximized = true;
        window->normalWidth = window->clientWidth;
        window->normalHeight = window->clientHeight;
        headless::ResizeNow(hwnd, TheDriver().config.screenWidth, TheDriver().config.screenHeight);
    } else if (window->maximized &&
               (cmdShow == SW_SHOWNORMAL || cmdShow == SW_RESTORE || cmdShow == SW_SHOWNOACTIVATE)) {
        window->maximized = false;
        headless::ResizeNow(hwnd, window->normalWidth, window->normalHeight);
    }
}

void Hide(NativeWindow* window) {
    headless::Log(DriverCall::Kind::Hide, window->hwnd);
    window->onScreen = false;
}

namespace {

// The part of `changed` on the screen's copy and within `limit`; false when
// that is empty.
bool Within(const NativeWindow* window, const RECT& changed, int limitWidth, int limitHeight, RECT* area) {
    *area = RECT{std::max(0, changed.left), std::max(0, changed.top),
                 std::min({window->shownWidth, limitWidth, changed.right}),
                 std::min({window->shownHeight, limitHeight, changed.bottom})};
    return area->left < area->right && area->top < area->bottom;
}

// The screen's copy of a window, at its client area's size (which the
// surface may fall short of when a resize found no memory for a new one),
// and the part of `changed` on it and within `limit`; false when that is
// empty. What was never presented reads as black.
bool ShownArea(NativeWindow* window, const RECT& changed, int limitWidth, int limitHeight, RECT* area) {
    headless::Log(DriverCall::Kind::Present, window->hwnd, 0, changed);
    // A native size past what the core takes is shown only as far as it goes.
    const int width = std::clamp(window->clientWidth, 0, core::kMaxClientSide);
    const int height = std::clamp(window->clientHeight, 0, core::kMaxClientSide);
    if (window->shownWidth != width || window->shownHeight != height) {
        // The screen keeps what it showed where the old and new sizes
        // overlap; without memory for the new size it keeps its old copy and
        // shows what fits, as a present must not fail.
        std::vector<std::uint32_t, ScreenMemory<std::uint32_t>> shown;
        try {
            shown.assign(static_cast<std::size_t>(width) * height, 0);
        } catch (...) {
            // Whatever the allocation raised: the framework's new-handler
            // raises its own exception.
            return Within(window, changed, limitWidth, limitHeight, area);
        }
        for (int y = 0; y < std::min(height, window->shownHeight); ++y) {
            for (int x = 0; x < std::min(width, window->shownWidth); ++x) {
                shown[static_cast<std::size_t>(y) * width + x] =
                    window->shown[static_cast<std::size_t>(y) * window->shownWidth + x];
            }
        }
        window->shown.swap(shown);
        window->shownWidth = width;
        window->shownHeight = height;
    }
    return Within(window, changed, limitWidth, limitHeight, area);
}

std::uint8_t* ShownAt(NativeWindow* window, const RECT& area) {
    return reinterpret_cast<std::uint8_t*>(window->shown.data()) +
           (static_cast<std::size_t>(area.top) * window->shownWidth + static_cast<std::size_t>(area.left)) * 4;
}

// Converted as a 24-bit true-colour display's image would be.
const PixelConverter& Converter() {
    static const PixelConverter converter;
    return converter;
}

}  // namespace

void Present(NativeWindow* window, const Surface& surface, const RECT& changed) {
    RECT area{};
    if (!ShownArea(window, changed, surface.width, surface.height, &area)) return;
    Converter().Convert(surface, area, ShownAt(window, area), static_cast<std::size_t>(window->shownWidth) * 4);
}

void PresentFill(NativeWindow* window, const Surface& /*surface*/, const RECT& changed, COLORREF color) {
    RECT area{};
    if (!ShownArea(window, changed, window->clientWidth, window->clientHeight, &area)) return;
    Converter().Fill(color, area.right - area.left, area.bottom - area.top, ShownAt(window, area),
                     static_cast<std::size_t>(window->shownWidth) * 4);
}

void Flush() { headless::Log(DriverCall::Kind::Flush, nullptr); }

bool PumpEvents(bool /*wait*/) {
    auto& driver = TheDriver();
    if (driver.lost || driver.events.empty()) return false;
    // Everything that has arrived, in order; events that these add wait
    // for the next pump.
    std::vector<std::function<void()>> batch;
    batch.swap(driver.events);
    for (auto& event : batch) {
        event();
        if (driver.lost) break;
    }
    return true;
}

int StartupShowState() { return TheDriver().config.showState; }

}  // namespace ws::driver
