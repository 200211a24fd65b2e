// The headless driver's screen, driven through the driver interface itself,
// as the core drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "headless.h"

namespace ws {
namespace {

// The surface is filled with this colour and presented whole before each test, so red marks client
// pixels the surface reaches.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Client pixels that neither the surface nor the fill covers are expected to read as this colour.
constexpr COLORREF kNeverPresented = RGB(0, 0, 0);
constexpr int kClientWidth = 40;
constexpr int kClientHeight = 30;

struct FillCase {
    const char* name;
    RECT fill;
};

// Half-open like RECT: right and bottom are outside, so {25,15,40,30} covers x 25 to 39 and y 15
// to 29.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A window whose surface is smaller than its client area, as after a resize
// that found no memory for a new surface, with all of the surface presented.
class SmallSurface : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override {
        headless::Reset();
        // The outer size is the client size plus the frame, so the driver reports a client area of
        // exactly 40 x 30.
        const driver::CreateRequest request{"test", WS_OVERLAPPEDWINDOW, 0, 0, 0,
                                            kClientWidth + headless::kFrameWidth,
                                            kClientHeight + headless::kFrameHeight};
        int w = 0;
        int h = 0;
        std::string error;
        native_ = driver::CreateTopLevel(hwnd_, request, &w, &h, &error);
        ASSERT_NE(native_, nullptr) << error;
        ASSERT_EQ(w, kClientWidth);
        ASSERT_EQ(h, kClientHeight);
        // The surface is 20 x 10, smaller than the 40 x 30 client area. Presenting the whole
        // client rectangle can show red only where the surface reaches.
        pixels_.assign(Surface::Size(surface_.width, surface_.height), kRed);
        surface_.pixels = pixels_.data();
        driver::Present(native_, surface_, RECT{0, 0, kClientWidth, kClientHeight});
    }
    void TearDown() override { driver::DestroyTopLevel(native_); }

    // ShownPixel looks the window up by this handle value, which CreateTopLevel was given.
    HWND hwnd_ = reinterpret_cast<HWND>(0x1000);
    driver::NativeWindow* native_ = nullptr;
    Surface surface_{20, 10, nullptr};
    std::vector<std::uint32_t> pixels_;
};

TEST_P(SmallSurface, AFillShowsItsColourOverTheClientAreaBeyondTheSurface) {
    const RECT fill = GetParam().fill;
    driver::PresentFill(native_, surface_, fill, kBlue);
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            // The fill shows anywhere inside the client area, even beyond the surface. For
            // WhollyBeyondTheSurface, (30,20) is blue, (5,5) red and (30,5) black.
            const COLORREF expected = Inside(fill, x, y)                    ? kBlue
                                      : x < surface_.width && y < surface_.height ? kRed
                                                                                  : kNeverPresented;
            ASSERT_EQ(headless::ShownPixel(hwnd_, x, y), expected) << x << ", " << y;
        }
    }
    // One past the client edge is outside even when the fill reaches 90 or 100, so the fill is
    // clipped to the client area.
    EXPECT_EQ(headless::ShownPixel(hwnd_, kClientWidth, 0), CLR_INVALID);
    EXPECT_EQ(headless::ShownPixel(hwnd_, 0, kClientHeight), CLR_INVALID);
}

// Each case is named after FillCase::name, so a failure names its fill.
INSTANTIATE_TEST_SUITE_P(Fills, SmallSurface,
                         ::testing::Values(FillCase{"AcrossTheSurfacesEdge", RECT{10, 5, 35, 25}},
                                           FillCase{"WhollyBeyondTheSurface", RECT{25, 15, 40, 30}},
                                           FillCase{"OutPastTheClientArea", RECT{30, 20, 90, 70}},
                                           FillCase{"AllOfIt", RECT{-5, -5, 100, 100}},
                                           FillCase{"WithinTheSurface", RECT{5, 2, 15, 8}}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ws
