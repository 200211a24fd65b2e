// The real viewer run again and again in one process (tests, benchmarks, the
// fuzzer): a fresh window system and the program's module state as it is
// before start-up.
#pragma once

#include "headless.h"
#include "main.h"
#include "view_history.h"

inline void FreshProgram() {
    ws::headless::Reset();
    windw = nullptr;
    thiss = nullptr;
    first = true;
    gMainApp.m_pMainWnd = nullptr;
    gMainApp.m_nCmdShow = ws::SW_SHOWNORMAL;
}
