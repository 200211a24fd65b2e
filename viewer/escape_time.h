// Escape-time iteration and colour bands: the colour of every pixel.
// Pure computations; the scalar EscapeCount is the reference that every
// faster form must equal point for point.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kStepLimit = 255;              // a step is taken while count <= 255
inline constexpr double kEscapeBound = 100000000.0;  // on x*x + y*y: a radius of 10000

// Steps of z -> z^2 + c from z = c before |z|^2 is no longer below the bound;
// 0 to 256. A NaN or infinite part stops at once with 0.
inline int EscapeCount(double cx, double cy) {
    double x = cx;
    double y = cy;
    int count = 0;
    while (count <= kStepLimit) {
        const double yy = y * y;
        const double xx = x * x;
        if (!(xx + yy < kEscapeBound)) {
            break;
        }
        const double x1 = (x * x - y * y) + cx;
        const double y1 = ((2.0 * x) * y) + cy;
        x = x1;
        y = y1;
        ++count;
    }
    return count;
}

// A packed colour: red in the lowest byte, green next, blue third.
using PackedColor = std::uint32_t;

// The colour of the band that holds `count`: dark red, red, yellow, green,
// cyan, blue, then black from 250 up.
constexpr PackedColor BandColorOf(int count) {
    int r = 0;
    int g = 0;
    int b = 0;
    if (count < 5) {
        r = 128;
    } else if (count < 10) {
        r = 255;
    } else if (count < 25) {
        r = 255;
        g = 255;
    } else if (count < 50) {
        g = 255;
    } else if (count < 100) {
        g = 255;
        b = 255;
    } else if (count < 250) {
        b = 255;
    }
    return static_cast<PackedColor>(r & 0xFF) + 256u * static_cast<PackedColor>(g & 0xFF) +
           65536u * static_cast<PackedColor>(b & 0xFF);
}

// The band colour of every count that EscapeCount gives, 0 to 256.
inline constexpr auto kBandColors = [] {
    std::array<PackedColor, kStepLimit + 2> colors{};
    for (int count = 0; count < static_cast<int>(colors.size()); ++count) colors[count] = BandColorOf(count);
    return colors;
}();

// Inline, and a lookup rather than a chain of branches: every pixel of a
// paint asks, and near the set's edge neighbouring counts differ at random.
inline PackedColor BandColor(int count) {
    if (static_cast<unsigned>(count) >= kBandColors.size()) [[unlikely]] return BandColorOf(count);
    return kBandColors[static_cast<unsigned>(count)];
}
