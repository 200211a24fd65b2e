// Compares doubles by their bits: the plane arithmetic is exact, so a test
// that allowed a tolerance would hide a wrong order of operations.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

namespace test_support {

inline std::string Describe(double value) {
    std::ostringstream out;
    out << std::setprecision(17) << value << " (0x" << std::hex << std::bit_cast<std::uint64_t>(value) << ")";
    return out.str();
}

inline ::testing::AssertionResult SameDouble(const char* actual_expr, const char* expected_expr, double actual,
                                             double expected) {
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual_expr << " is " << Describe(actual) << ", but " << expected_expr
                                         << " is " << Describe(expected);
}

}  // namespace test_support

#define EXPECT_SAME_DOUBLE(actual, expected) EXPECT_PRED_FORMAT2(::test_support::SameDouble, actual, expected)
