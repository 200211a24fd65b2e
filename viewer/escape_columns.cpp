// Chooses and runs the way of computing a column of escape counts: the
// scalar reference loop or a vector form the processor has.
#include "escape_columns.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "escape_columns_forms.h"
#include "escape_time.h"

namespace {

using ColumnFunction = void (*)(double cx, const double* cy, int n, int* counts);

void EscapeCountColumnScalar(double cx, const double* cy, int n, int* counts) {
    CountColumnOf(EscapeForm::kScalar);
    for (int j = 0; j < n; ++j) {
        counts[j] = EscapeCount(cx, cy[j]);
    }
}

constexpr EscapeForm kAllForms[] = {EscapeForm::kScalar, EscapeForm::kSse2, EscapeForm::kAvx2, EscapeForm::kAvx512};

// Columns computed by each form, indexed by the enum's value.
std::uint64_t columns_computed[std::size(kAllForms)] = {};

// The column function of a form, and whether this processor can run it.
// The processor's report also covers the operating system: AVX-512 counts
// as present only where the system saves its registers.
struct FormEntry {
    const char* name;
    ColumnFunction function;
    bool runnable;
};

FormEntry EntryOf(EscapeForm form) {
    __builtin_cpu_init();
    switch (form) {
        case EscapeForm::kScalar:
            return {"scalar", EscapeCountColumnScalar, true};
        case EscapeForm::kSse2:
            return {"sse2", EscapeCountColumnSse2, __builtin_cpu_supports("sse2") != 0};
        case EscapeForm::kAvx2:
            return {"avx2", EscapeCountColumnAvx2, __builtin_cpu_supports("avx2") != 0};
        case EscapeForm::kAvx512:
            return {"avx512", EscapeCountColumnAvx512, __builtin_cpu_supports("avx512f") != 0};
    }
    throw std::invalid_argument("unknown escape count form " + std::to_string(static_cast<int>(form)));
}

ColumnFunction RunnableFunction(EscapeForm form) {
    const FormEntry entry = EntryOf(form);
    if (!entry.runnable) {
        throw std::invalid_argument(std::string("this processor cannot run the ") + entry.name +
                                    " form of the escape counts");
    }
    return entry.function;
}

}  // namespace

void CountColumnOf(EscapeForm form) { ++columns_computed[static_cast<int>(form)]; }

std::uint64_t ColumnsComputedWith(EscapeForm form) {
    const int index = static_cast<int>(form);
    return index >= 0 && index < static_cast<int>(std::size(kAllForms)) ? columns_computed[index] : 0;
}

const char* EscapeFormName(EscapeForm form) { return EntryOf(form).name; }

const std::vector<EscapeForm>& SupportedEscapeForms() {
    static const std::vector<EscapeForm> supported = [] {
        std::vector<EscapeForm> forms;
        for (EscapeForm form : kAllForms) {
            if (EntryOf(form).runnable) {
                forms.push_back(form);
            }
        }
        return forms;
    }();
    return supported;
}

// Allocates nothing, so that the first paint cannot fail for want of memory.
EscapeForm ChosenEscapeForm() {
    static const EscapeForm chosen = [] {
        EscapeForm widest = EscapeForm::kScalar;
        for (EscapeForm form : kAllForms) {
            if (EntryOf(form).runnable) {
                widest = form;
            }
        }
        return widest;
    }();
    return chosen;
}

void EscapeCountColumn(double cx, const double* cy, int n, int* counts) {
    static const ColumnFunction chosen = EntryOf(ChosenEscapeForm()).function;
    chosen(cx, cy, n, counts);
}

void EscapeCountColumnWith(EscapeForm form, double cx, const double* cy, int n, int* counts) {
    RunnableFunction(form)(cx, cy, n, counts);
}
