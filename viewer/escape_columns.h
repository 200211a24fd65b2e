// Escape counts of a whole column of the grid in one call, computed several
// points at a time on the vector units of the processor. Every count equals
// the scalar EscapeCount's for the same point, to the step.
#pragma once

#include <cstdint>
#include <vector>

// The ways of computing a column, narrowest first: the scalar loop and one
// vector form per instruction set.
enum class EscapeForm { kScalar, kSse2, kAvx2, kAvx512 };

// "scalar", "sse2", "avx2" or "avx512": a short name for lists and
// benchmark names. Throws std::invalid_argument for a value outside the enum.
const char* EscapeFormName(EscapeForm form);

// The forms this processor (and its operating system) can run, narrowest
// first; the scalar form is always among them.
const std::vector<EscapeForm>& SupportedEscapeForms();

// The widest supported form, decided on first use and kept from then on.
EscapeForm ChosenEscapeForm();

// counts[j] = EscapeCount(cx, cy[j]) for every j from 0 to n - 1, with the
// chosen form: the column of points that share the real part cx. Reads
// exactly n values and writes exactly n counts; n <= 0 does nothing.
void EscapeCountColumn(double cx, const double* cy, int n, int* counts);

// The same with a named form. Throws std::invalid_argument when this
// processor cannot run that form, rather than stopping on an illegal
// instruction.
void EscapeCountColumnWith(EscapeForm form, double cx, const double* cy, int n, int* counts);

// How many columns `form` has computed since the program started, however
// they were asked for: what painting actually runs, for tests and
// diagnostics. Each form's own code counts its columns; not synchronised, as
// columns are computed on one thread. 0 for a value outside the enum.
std::uint64_t ColumnsComputedWith(EscapeForm form);
