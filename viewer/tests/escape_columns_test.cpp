// Every column form this processor has against the scalar EscapeCount, point
// for point: whole grids of several views, columns of extreme points, and
// every short length, read and written between guard pages.
#include "escape_columns.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chosen_points.h"
#include "escape_time.h"
#include "escape_forms.h"
#include "plane_mapping.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The start view, built from the kInitial bounds, with no next record.
coord InitialView() { return coord{kInitialXmin, kInitialXmax, kInitialYmin, kInitialYmax, nullptr}; }

// The clicks are applied in order, and each one is mapped in the view that the one before
// produced. An empty list gives the initial view.
coord ViewAfter(const std::vector<std::pair<int, int>>& clicks) {
    coord view = InitialView();
    for (auto [x, y] : clicks) {
        view = ZoomBox(view, x, y);
    }
    return view;
}

// Counts `cy` with `form` and compares each count with EscapeCount's. Returns
// a description of the first few differences, empty when there are none.
std::string Differences(EscapeForm form, double cx, const std::vector<double>& cy, const std::string& where) {
    // Every count starts at -1, a value EscapeCount never returns because its range is 0 to 256,
    // so a row the form leaves unwritten shows up as a difference.
    std::vector<int> counts(cy.size(), -1);
    EscapeCountColumnWith(form, cx, cy.data(), static_cast<int>(cy.size()), counts.data());
    std::ostringstream out;
    // Seventeen significant digits are enough to tell any two doubles apart in the report.
    out.precision(17);
    int shown = 0;
    for (std::size_t j = 0; j < cy.size(); ++j) {
        const int expected = EscapeCount(cx, cy[j]);
        // shown++ is evaluated only after a mismatch. Every row is still compared, but only the
        // first five mismatches are described, and the string is non-empty exactly when some row
        // differs.
        if (counts[j] != expected && shown++ < 5) {
            out << where << " row " << j << " (" << cx << ", " << cy[j] << "): " << counts[j] << " instead of "
                << expected << "\n";
        }
    }
    return out.str();
}

class EscapeColumns : public ::testing::TestWithParam<EscapeForm> {};

std::string FormName(const ::testing::TestParamInfo<EscapeForm>& info) { return EscapeFormName(info.param); }

// The suite gets one instance per form that SupportedEscapeForms reports, each named with
// EscapeFormName.
INSTANTIATE_TEST_SUITE_P(EveryForm, EscapeColumns, ::testing::ValuesIn(SupportedEscapeForms()), FormName);

TEST_P(EscapeColumns, WholeGridsEqualTheScalarCounts) {
    struct ViewCase {
        const char* name;
        coord view;
    };
    std::vector<std::pair<int, int>> thirty_zooms(30, {123, 456});
    const std::vector<ViewCase> views = {
        {"initial", InitialView()},
        {"interior", ViewAfter({{540, 270}, {360, 270}})},
        {"edge", ViewAfter({{360, 270}, {123, 456}})},
        // Neighbouring pixels share a value once the doubles run out.
        {"thirty zooms at (123, 456)", ViewAfter(thirty_zooms)},
        // The box lies beyond the grid, outside the old view.
        {"zoom at (1000, 700)", ViewAfter({{1000, 700}})},
    };
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.name);
        std::vector<double> cy(kGridHeight);
        for (int j = 0; j < kGridHeight; ++j) {
            cy[j] = RowToImag(v.view, j);
        }
        std::string differences;
        // The loop stops at the first column that differs, so a broken form produces one column's
        // report per view instead of 720.
        for (int i = 0; i < kGridWidth && differences.empty(); ++i) {
            differences = Differences(GetParam(), ColumnToReal(v.view, i), cy, "column " + std::to_string(i));
        }
        EXPECT_EQ(differences, "");
    }
}

TEST_P(EscapeColumns, ExtremePointsBesideLongRunningOnes) {
    // These values cover NaN with both signs, both infinities, values whose squares reach or pass
    // the top of the double range, the points on and just inside the bound, signed zeros, and tiny
    // and subnormal values.
    const std::vector<double> extremes = {kNaN,   -kNaN,  kInf,    -kInf, 1e300, -1e300, 1e154, -1e154, 9999.0,
                                          10000., -1e4,   -2.0,    0.0,   -0.0,  2.0,    1e-160, 5e-324};
    // Each extreme value in every lane position of a group, the other rows 0:
    // with a real part like 0 or -2 they run all 256 steps beside it.
    std::vector<double> cy;
    for (double v : extremes) {
        // Each of the 17 values takes 8 positions, with 8 rows per position, which makes 17 * 8 *
        // 8 = 1088 rows. Any group of up to 8 lanes that starts on a multiple of 8 has the value
        // in each of its lanes in turn.
        for (int position = 0; position < 8; ++position) {
            for (int lane = 0; lane < 8; ++lane) {
                cy.push_back(lane == position ? v : 0.0);
            }
        }
    }
    std::vector<double> real_parts = extremes;
    // These real parts are added to the extremes and put the rows of 0 in the interior or on the
    // edge of the set, so that they run long or escape beside the extreme lane.
    real_parts.insert(real_parts.end(), {-1.0, -0.75, 0.25, -1.5});
    for (double cx : real_parts) {
        std::ostringstream where;
        where << "cx " << cx;
        EXPECT_EQ(Differences(GetParam(), cx, cy, where.str()), "");
    }
}

TEST_P(EscapeColumns, ChosenPointsHaveTheirCountsInEveryLane) {
    // Each point fills a column long enough for whole vectors of every form
    // and a shorter last one.
    constexpr int kRows = 8 * 3 + 5;
    for (const ChosenPoint& point : ChosenPoints()) {
        SCOPED_TRACE(point.name);
        const std::vector<double> cy(kRows, point.cy);
        std::vector<int> counts(kRows, -1);
        EscapeCountColumnWith(GetParam(), point.cx, cy.data(), kRows, counts.data());
        EXPECT_EQ(counts, std::vector<int>(kRows, point.count));
    }
}

// An array that ends where an inaccessible page begins, so that reading or
// writing one element past it stops the test.
template <class T>
class GuardedArray {
public:
    explicit GuardedArray(int n) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // One page more than the elements need leaves room before them for element -1. With n = 40
        // ints and 4096-byte pages, that is 160 bytes, so 1 + 1 = 2 data pages and 3 pages in all.
        // With n = 0 there is still one data page.
        data_pages_ = (n * sizeof(T) + page - 1) / page + 1;  // one more page for the element before
        size_ = (data_pages_ + 1) * page;
        void* area = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        area_ = static_cast<char*>(area);
        // Only the last page is protected, so any access at or past data_[n] faults.
        if (mprotect(area_ + data_pages_ * page, page, PROT_NONE) != 0) {
            throw std::runtime_error("mprotect failed");
        }
        // The elements end exactly where the guard page begins. The page start is aligned, and
        // stepping back n elements keeps T's alignment.
        data_ = reinterpret_cast<T*>(area_ + data_pages_ * page) - n;
    }
    // The whole mapping is released, guard page included.
    ~GuardedArray() { munmap(area_, size_); }
    GuardedArray(const GuardedArray&) = delete;
    GuardedArray& operator=(const GuardedArray&) = delete;

    T* data() { return data_; }
    T& operator[](int i) { return data_[i]; }  // i from -1 to n - 1

private:
    char* area_ = nullptr;
    std::size_t size_ = 0;
    std::size_t data_pages_ = 0;
    T* data_ = nullptr;
};

TEST_P(EscapeColumns, EveryLengthFromNoneToForty) {
    // Rows of the edge view whose counts differ from neighbour to neighbour.
    const coord view = ViewAfter({{360, 270}, {123, 456}});
    const double cx = ColumnToReal(view, 123);
    constexpr int kSentinel = -7;
    for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        GuardedArray<double> cy(n);
        GuardedArray<int> counts(n);
        // The sentinel before the array catches a write to the element before the start, which the
        // guard page cannot catch.
        counts[-1] = kSentinel;
        for (int j = 0; j < n; ++j) {
            // Rows 400 to 400 + n - 1 of the view.
            cy[j] = RowToImag(view, 400 + j);
            counts[j] = kSentinel;
        }
        EscapeCountColumnWith(GetParam(), cx, cy.data(), n, counts.data());
        EXPECT_EQ(counts[-1], kSentinel);
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(counts[j], EscapeCount(cx, cy[j])) << "row " << j;
        }
    }
}

TEST_P(EscapeColumns, NegativeLengthWritesNothing) {
    std::vector<int> counts(4, -7);
    const double cy[4] = {0.0, 0.0, 0.0, 0.0};
    // A length of -3 must be taken as nothing to do, with neither cy nor counts touched.
    EscapeCountColumnWith(GetParam(), 0.0, cy, -3, counts.data());
    EXPECT_EQ(counts, std::vector<int>(4, -7));
}

TEST(EscapeForms, ScalarAndSse2AreAlwaysThereAndTheWidestIsChosen) {
    const std::vector<EscapeForm>& forms = SupportedEscapeForms();
    ASSERT_GE(forms.size(), 2u);
    EXPECT_EQ(forms[0], EscapeForm::kScalar);
    EXPECT_EQ(forms[1], EscapeForm::kSse2);
    // Strictly increasing enumerator values, so that the list is ordered from narrowest to widest.
    for (std::size_t i = 1; i < forms.size(); ++i) {
        EXPECT_LT(static_cast<int>(forms[i - 1]), static_cast<int>(forms[i]));
    }
    // The plain column call uses the last form in the list, which is the widest this processor
    // supports.
    EXPECT_EQ(ChosenEscapeForm(), forms.back());
}

TEST(EscapeForms, TheChosenFormEqualsTheScalarCounts) {
    const coord view = ViewAfter({{360, 270}, {123, 456}});
    std::vector<double> cy(kGridHeight);
    for (int j = 0; j < kGridHeight; ++j) {
        cy[j] = RowToImag(view, j);
    }
    std::vector<int> counts(kGridHeight);
    // Every 37th column: 0, 37, …, 703, which makes 20 columns.
    for (int i = 0; i < kGridWidth; i += 37) {
        const double cx = ColumnToReal(view, i);
        EscapeCountColumn(cx, cy.data(), kGridHeight, counts.data());
        for (int j = 0; j < kGridHeight; ++j) {
            ASSERT_EQ(counts[j], EscapeCount(cx, cy[j])) << "column " << i << " row " << j;
        }
    }
}

TEST(EscapeForms, AnUnknownFormIsRefused) {
    // 42 is none of the enumerators this test names.
    const auto unknown = static_cast<EscapeForm>(42);
    int count = -7;
    const double cy = 0.0;
    EXPECT_THROW(EscapeFormName(unknown), std::invalid_argument);
    EXPECT_THROW(EscapeCountColumnWith(unknown, 0.0, &cy, 1, &count), std::invalid_argument);
    // The refusal comes before anything is written.
    EXPECT_EQ(count, -7);
}

TEST(EscapeForms, AFormThisProcessorLacksIsRefused) {
    const std::vector<EscapeForm>& forms = SupportedEscapeForms();
    // kAvx512 being the last supported form means no enumerator lies beyond it for this test to
    // try.
    if (forms.back() == EscapeForm::kAvx512) {
        GTEST_SKIP() << "this processor runs every form";
    }
    const double cy = 0.0;
    for (EscapeForm form : kEveryForm) {
        // Only forms above the widest supported one are tried, because every form up to it is
        // supported.
        if (static_cast<int>(form) <= static_cast<int>(forms.back())) {
            continue;
        }
        SCOPED_TRACE(EscapeFormName(form));
        int count = -7;
        EXPECT_THROW(EscapeCountColumnWith(form, 0.0, &cy, 1, &count), std::invalid_argument);
        EXPECT_EQ(count, -7);
    }
}

// Under emulation of another processor the run names the form that
// processor must get; each form needs all the narrower ones.
TEST(EscapeForms, TheFormsAreThoseExpectedOnThisProcessor) {
    // An empty result means that MANDELBROT_EXPECTED_FORM names no form for this run.
    const std::optional<EscapeForm> expected = ExpectedEscapeForm();
    if (!expected) {
        GTEST_SKIP() << "MANDELBROT_EXPECTED_FORM names no form for this processor";
    }
    std::vector<std::string> want;
    for (EscapeForm form : kEveryForm) {
        // All forms up to the expected one, in kEveryForm's order, because each form needs the
        // narrower ones.
        if (static_cast<int>(form) <= static_cast<int>(*expected)) {
            want.push_back(EscapeFormName(form));
        }
    }
    std::vector<std::string> have;
    for (EscapeForm form : SupportedEscapeForms()) {
        have.push_back(EscapeFormName(form));
    }
    EXPECT_EQ(have, want);
    EXPECT_STREQ(EscapeFormName(ChosenEscapeForm()), EscapeFormName(*expected));
}

TEST(EscapeForms, EachColumnIsCountedToTheFormThatComputedIt) {
    const double cy[3] = {0.0, 0.5, 2.0};
    int counts[3];
    for (EscapeForm form : SupportedEscapeForms()) {
        SCOPED_TRACE(EscapeFormName(form));
        // ColumnTally is indexed by the form's value. One column call must raise only its own
        // form's entry, and only by one.
        std::vector<std::uint64_t> want = ColumnTally();
        ++want[static_cast<std::size_t>(form)];
        EscapeCountColumnWith(form, -0.5, cy, 3, counts);
        EXPECT_EQ(ColumnTally(), want);
    }
    std::vector<std::uint64_t> want = ColumnTally();
    ++want[static_cast<std::size_t>(ChosenEscapeForm())];
    EscapeCountColumn(-0.5, cy, 3, counts);
    EXPECT_EQ(ColumnTally(), want) << "the plain column call runs the chosen form";
    // A form that is not known has no count, so the result is 0 rather than a refusal.
    EXPECT_EQ(ColumnsComputedWith(static_cast<EscapeForm>(42)), 0u);
}

}  // namespace
