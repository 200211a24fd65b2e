// libFuzzer target: the real application object and main frame on the
// headless driver, fed arbitrary sequences of button presses and releases,
// exposures, resizes, minimising, paints, session-end queries and closes.
// After every step the view history must be sound and equal to what the
// double-clicks of the sequence give, and every paint must show exactly the
// colours of the current view.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "expected_picture.h"
#include "fresh_program.h"
#include "headless.h"
#include "main.h"
#include "view_history.h"

namespace {

using ws::input::Button;
namespace headless = ws::headless;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "viewer_fuzz: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

bool SameBits(const coord& a, const coord& b) {
    return std::bit_cast<std::uint64_t>(a.xmin) == std::bit_cast<std::uint64_t>(b.xmin) &&
           std::bit_cast<std::uint64_t>(a.xmax) == std::bit_cast<std::uint64_t>(b.xmax) &&
           std::bit_cast<std::uint64_t>(a.ymin) == std::bit_cast<std::uint64_t>(b.ymin) &&
           std::bit_cast<std::uint64_t>(a.ymax) == std::bit_cast<std::uint64_t>(b.ymax);
}

// Expected pictures are costly; views recur across inputs (the initial one
// in every input), so a few are kept.
const std::vector<PackedColor>& GridOf(const coord& view) {
    using Key = std::array<std::uint64_t, 4>;
    static std::map<Key, std::vector<PackedColor>> cache;
    const Key key{std::bit_cast<std::uint64_t>(view.xmin), std::bit_cast<std::uint64_t>(view.xmax),
                  std::bit_cast<std::uint64_t>(view.ymin), std::bit_cast<std::uint64_t>(view.ymax)};
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= 16) cache.clear();
        found = cache.emplace(key, expected::Grid(view)).first;
    }
    return found->second;
}

// The double-click rule as a user sees it, kept apart from the core's: a
// second press of the same button within 500 ms and within -2..+1 pixels of
// the first in each axis.
struct ClickModel {
    bool valid = false;
    Button button = Button::Left;
    int x = 0;
    int y = 0;
    ws::DWORD time = 0;

    bool Press(Button b, int px, int py, ws::DWORD t) {
        const auto near = [](int a, int c) {
            const long long d = static_cast<long long>(c) - a;
            return d >= -2 && d <= 1;
        };
        if (valid && button == b && static_cast<ws::DWORD>(t - time) < 500 && near(x, px) && near(y, py)) {
            valid = false;
            return true;
        }
        *this = ClickModel{true, b, px, py, t};
        return false;
    }
};

class Session {
public:
    Session() {
        FreshProgram();
        Check(gMainApp.InitInstance() != 0, "start-up failed");
        Check(gMainApp.m_pMainWnd != nullptr && gMainApp.m_pMainWnd->m_hWnd != nullptr, "no main window");
        hwnd_ = gMainApp.m_pMainWnd->m_hWnd;
        initial_ = windw;
        views_.push_back(expected::InitialView());
        CheckHistory();
        CheckPicture();
    }

    ~Session() {
        if (!closed_ && ws::IsWindow(hwnd_)) {
            gMainApp.m_pMainWnd->DestroyWindow();
            headless::RunUntilIdle();
        }
        // The program keeps its history until the process ends; here the
        // next input starts afresh, so give it back.
        for (coord* record = windw; record != nullptr;) {
            coord* next = record->next;
            ::operator delete(record);
            record = next;
        }
        windw = nullptr;
        thiss = nullptr;
        gMainApp.m_pMainWnd = nullptr;
        headless::Reset();
    }

    bool closed() const { return closed_; }

    void Press(Button button, int x, int y, ws::DWORD time, ws::WPARAM keys) {
        headless::Press(hwnd_, button, x, y, time, keys);
        if (clicks_.Press(button, x, y, time)) {
            // The handler gets the position as the message carries it: 16
            // bits each, signed.
            const int cx = static_cast<std::int16_t>(x);
            const int cy = static_cast<std::int16_t>(y);
            if (button == Button::Left) {
                views_.push_back(ZoomBox(views_.back(), cx, cy));
                first_ = false;
            } else if (button == Button::Right && views_.size() > 1) {
                views_.pop_back();
            }
        }
    }
    void Release(Button button, int x, int y, ws::DWORD time, ws::WPARAM keys) {
        headless::Release(hwnd_, button, x, y, time, keys);
    }
    void Expose(const ws::RECT& area) { headless::Expose(hwnd_, area); }
    void Resize(int width, int height) { headless::Resize(hwnd_, width, height); }
    void Minimize(bool minimized) { headless::Minimize(hwnd_, minimized); }
    void Close() { headless::Close(hwnd_); }

    // The session end asks the frame first; the driver would end the
    // process on agreement, so only the answer is checked.
    void QueryEndSession() {
        Check(ws::SendMessageA(hwnd_, ws::WM_QUERYENDSESSION, 0, 0) != ws::FALSE, "the session end was refused");
    }

    // Everything that has arrived is handled; paints only when asked for,
    // since each costs a full picture.
    void Pump(bool paint) {
        ws::MSG msg{};
        for (int taken = 0; taken < 100000; ++taken) {
            const bool got = paint ? ws::PeekMessageA(&msg, nullptr, 0, 0, ws::PM_REMOVE) != 0
                                   : ws::PeekMessageA(&msg, nullptr, 0, ws::WM_PAINT - 1, ws::PM_REMOVE) != 0 ||
                                         ws::PeekMessageA(&msg, nullptr, ws::WM_PAINT + 1, 0xFFFFFFFFu,
                                                          ws::PM_REMOVE) != 0;
            if (!got) return;
            if (msg.message == ws::WM_QUIT) {
                Check(msg.wParam == 0, "the quit code is not 0");
                Check(closeAsked_ && !ws::IsWindow(hwnd_) && gMainApp.m_pMainWnd == nullptr,
                      "quit without the window closed");
                closed_ = true;
                return;
            }
            ws::DispatchMessageA(&msg);
        }
        Fail("the message queue never empties");
    }

    void NoteClose() { closeAsked_ = true; }

    void CheckHistory() {
        Check(windw != nullptr && windw == initial_, "windw changed");
        std::vector<coord*> records;
        for (coord* record = windw; record != nullptr; record = record->next) {
            records.push_back(record);
            Check(records.size() <= views_.size(), "more records than views");
        }
        Check(!records.empty() && records.back() == thiss, "the newest record is not thiss");
        Check(records.size() == views_.size(), "fewer records than views");
        std::map<const coord*, coord> bounds;
        for (std::size_t k = 0; k < records.size(); ++k) {
            Check(SameBits(*records[k], views_[k]), "a record's bounds differ from the double-clicks' views");
            const auto before = created_.find(records[k]);
            Check(before == created_.end() || SameBits(before->second, *records[k]),
                  "a record's bounds changed after its creation");
            bounds.emplace(records[k], *records[k]);
        }
        created_ = std::move(bounds);
        Check(first == first_, "first does not follow the zooms");
    }

    // What a paint left on screen is the current view's picture, below the
    // help text while it shows.
    void CheckPicture() {
        if (closed_ || ws::IsIconic(hwnd_) || !ws::IsWindowVisible(hwnd_)) return;
        ws::RECT client{};
        ws::GetClientRect(hwnd_, &client);
        const int width = std::min<int>(client.right, kGridWidth);
        const int height = std::min<int>(client.bottom, kGridHeight);
        const std::vector<PackedColor>& grid = GridOf(views_.back());
        for (int j = first_ ? 60 : 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                if (headless::ShownPixel(hwnd_, i, j) != grid[static_cast<std::size_t>(j) * kGridWidth + i]) {
                    std::fprintf(stderr, "viewer_fuzz: pixel (%d, %d) of a %d x %d client\n", i, j,
                                 static_cast<int>(client.right), static_cast<int>(client.bottom));
                    Fail("a paint does not show the current view");
                }
            }
        }
    }

private:
    ws::HWND hwnd_ = nullptr;
    coord* initial_ = nullptr;
    std::vector<coord> views_;
    std::map<const coord*, coord> created_;
    ClickModel clicks_;
    bool first_ = true;
    bool closeAsked_ = false;
    bool closed_ = false;
};

// Positions mostly near the grid, where zooms are interesting, and sometimes
// anything an int holds.
int Position(FuzzedDataProvider& in, int span) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return in.ConsumeIntegral<int>();
        case 1:
            return in.ConsumeIntegralInRange<int>(-70000, 70000);
        default:
            return in.ConsumeIntegralInRange<int>(-150, span + 150);
    }
}

int Side(FuzzedDataProvider& in, int usual) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            return 0;
        case 1:
            return in.ConsumeIntegral<int>();
        case 2:
            return usual;
        case 3:
            return in.ConsumeIntegralInRange<int>(-5, 5);
        default:
            return in.ConsumeIntegralInRange<int>(0, 1400);
    }
}

Button AnyButton(FuzzedDataProvider& in) {
    return static_cast<Button>(in.ConsumeIntegralInRange<int>(0, 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Session session;
    ws::DWORD clock = in.ConsumeIntegral<ws::DWORD>();
    int paints = 0;
    while (in.remaining_bytes() > 0 && !session.closed()) {
        bool paint = false;
        // Time moves on by a little most of the time, so that presses pair
        // up, and sometimes by anything, wrapping round included.
        clock += in.ConsumeBool() ? in.ConsumeIntegralInRange<ws::DWORD>(0, 600) : in.ConsumeIntegral<ws::DWORD>();
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0:
            case 1: {
                const Button button = AnyButton(in);
                const int x = Position(in, kGridWidth);
                const int y = Position(in, kGridHeight);
                session.Press(button, x, y, clock, in.ConsumeIntegral<std::uint8_t>());
                break;
            }
            case 2: {
                const Button button = AnyButton(in);
                const int x = Position(in, kGridWidth);
                const int y = Position(in, kGridHeight);
                session.Release(button, x, y, clock, in.ConsumeIntegral<std::uint8_t>());
                break;
            }
            case 3: {
                // A whole double-click, as a hand makes it.
                const Button button = AnyButton(in);
                const int x = Position(in, kGridWidth);
                const int y = Position(in, kGridHeight);
                for (ws::DWORD step = 0; step < 2; ++step) {
                    session.Press(button, x, y, clock + 20 * step, 0);
                    session.Release(button, x, y, clock + 20 * step + 10, 0);
                }
                clock += 30;
                break;
            }
            case 4: {
                const int left = Position(in, kGridWidth);
                const int top = Position(in, kGridHeight);
                const int right = Position(in, kGridWidth);
                const int bottom = Position(in, kGridHeight);
                session.Expose(ws::RECT{left, top, right, bottom});
                break;
            }
            case 5: {
                const int width = Side(in, kGridWidth);
                const int height = Side(in, kGridHeight);
                session.Resize(width, height);
                break;
            }
            case 6:
                session.Minimize(in.ConsumeBool());
                break;
            case 7:
                session.QueryEndSession();
                break;
            case 8:
                session.NoteClose();
                session.Close();
                break;
            default:
                // A full picture is costly; a few per sequence are enough.
                paint = paints < 4;
                paints += paint;
                break;
        }
        session.Pump(paint);
        session.CheckHistory();
        if (paint) session.CheckPicture();
    }
    if (!session.closed()) {
        session.Pump(true);
        session.CheckHistory();
        session.CheckPicture();
    }
    return 0;
}
