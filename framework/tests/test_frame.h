// A small application and frame of the tests' own, which record what reaches
// them, and a fixture that starts each test with a fresh headless screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "headless.h"

namespace fwtest {

// What happened, in order: messages as their names, and the notes of the
// test classes.
std::vector<std::string>& Events();
void Note(const std::string& what);
// The events that are among `kept`, in order.
std::vector<std::string> EventsAmong(const std::vector<std::string>& kept);
std::string MessageName(UINT message, WPARAM wParam);

// Takes and gives back `bytes` of the heap, in a way the compiler cannot
// leave out, as a handler's work would.
void UseHeap(std::size_t bytes);

struct Click {
    std::string button;
    UINT nFlags;
    CPoint point;
};

// A frame whose window is created at once, like a program's; its handlers
// record their calls and run the test's hooks.
class TestFrame : public CFrameWnd {
public:
    explicit TestFrame(bool create = true);
    ~TestFrame() override;

    static int deletions;
    static int paints;

    std::function<void()> beforePaint;  // runs before the paint context is made
    std::function<void(CPaintDC&)> paintHook;
    std::function<void()> clickHook;
    std::vector<Click> clicks;
    // The answer to give to WM_NCCREATE or WM_CREATE instead of the
    // framework's, to refuse the window; 0 to leave them alone.
    UINT refuseMessage = 0;
    bool throwOnCreate = false;  // WM_CREATE's handling runs out of memory

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProcA(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void OnPaint();
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

// An application whose steps are recorded; InitInstance runs the test's hook.
class TestApp : public CWinApp {
public:
    explicit TestApp(const char* name = nullptr) : CWinApp(name) {}

    std::function<BOOL(TestApp&)> initInstance;
    int exitCode = -1;  // what ExitInstance answers; -1: the framework's answer
    // What InitApplication found, which AfxWinInit stores before it.
    int cmdShowSeen = -1;
    std::string nameSeen;
    std::string commandLineSeen;

    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A fresh screen with a display that fails, windows that are refused, or
    // a clock of its own.
    static void Restart(const ws::headless::Config& config);
};

}  // namespace fwtest
