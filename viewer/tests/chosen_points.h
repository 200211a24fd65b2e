// Points whose escape counts are known by other means than the program: the
// scalar EscapeCount and every column form are held to the same counts.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

struct ChosenPoint {
    const char* name;
    double cx, cy;
    int count;
};

inline const std::vector<ChosenPoint>& ChosenPoints() {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    static const std::vector<ChosenPoint> points = {
        {"origin stays put", 0.0, 0.0, 256},
        {"two escapes on the fourth step", 2.0, 0.0, 4},
        {"on the bound counts as escaped", 10000.0, 0.0, 0},
        {"on the bound, imaginary", 0.0, -10000.0, 0},
        {"just inside takes one step", 9999.0, 0.0, 1},
        {"minus two is a fixed point's preimage", -2.0, 0.0, 256},
        {"i cycles", 0.0, 1.0, 256},
        // The real part's step as (x*x - y*y) + cx; the same sum formed as
        // (x - y)(x + y) + cx rounds differently here and gives 32.
        {"minus two, a hair below the axis", -2.0, -std::ldexp(1.0, -54), 31},
        {"NaN real part", kNaN, 0.0, 0},
        {"NaN imaginary part", 0.0, kNaN, 0},
        {"infinite real part", kInf, 0.0, 0},
        {"negative infinite imaginary part", 0.0, -kInf, 0},
        {"huge", 1e300, 1e300, 0},
    };
    return points;
}
