// The column functions of each instruction set, for the dispatcher in
// escape_columns.cpp only. Each may run only on a processor that has its
// instruction set; each returns at once for n <= 0.
#pragma once

#include "escape_columns.h"

// Counts one column for ColumnsComputedWith; called by each form's own
// function, so that the count names the code that really ran.
void CountColumnOf(EscapeForm form);

void EscapeCountColumnSse2(double cx, const double* cy, int n, int* counts);
void EscapeCountColumnAvx2(double cx, const double* cy, int n, int* counts);
void EscapeCountColumnAvx512(double cx, const double* cy, int n, int* counts);
