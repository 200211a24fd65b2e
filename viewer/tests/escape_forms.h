// The column forms as the tests see them: every form, the tally of columns
// each has computed, and the form that a test run expects the processor to
// get, named by the environment variable MANDELBROT_EXPECTED_FORM ("scalar",
// "sse2", "avx2" or "avx512"): the runs under emulation of other processors
// say which form each must choose. Natively it is usually unset.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "escape_columns.h"

inline constexpr EscapeForm kEveryForm[] = {EscapeForm::kScalar, EscapeForm::kSse2, EscapeForm::kAvx2,
                                            EscapeForm::kAvx512};

// The form named by MANDELBROT_EXPECTED_FORM, or nothing when it is unset.
// Throws std::invalid_argument for a name that is no form's.
inline std::optional<EscapeForm> ExpectedEscapeForm() {
    const char* name = std::getenv("MANDELBROT_EXPECTED_FORM");
    if (name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    for (EscapeForm form : kEveryForm) {
        if (std::string(EscapeFormName(form)) == name) {
            return form;
        }
    }
    throw std::invalid_argument(std::string("MANDELBROT_EXPECTED_FORM names no form: ") + name);
}

// ColumnsComputedWith of every form, in the enum's order.
inline std::vector<std::uint64_t> ColumnTally() {
    std::vector<std::uint64_t> tally;
    for (EscapeForm form : kEveryForm) {
        tally.push_back(ColumnsComputedWith(form));
    }
    return tally;
}
