// The tests' own application and frame.
#include "test_frame.h"

#include <algorithm>
#include <cstdio>

namespace fwtest {

std::vector<std::string>& Events() {
    // Created on first use and shared by every test; Restart clears it.
    static std::vector<std::string> events;
    return events;
}

void Note(const std::string& what) { Events().push_back(what); }

// Keeps order and repeats from Events(); duplicates in `kept` change nothing.
std::vector<std::string> EventsAmong(const std::vector<std::string>& kept) {
    std::vector<std::string> result;
    for (const std::string& event : Events()) {
        if (std::find(kept.begin(), kept.end(), event) != kept.end()) {
            result.push_back(event);
        }
    }
    return result;
}

std::string MessageName(UINT message, WPARAM wParam) {
    switch (message) {
        case ws::WM_NCCREATE: return "WM_NCCREATE";
        case ws::WM_CREATE: return "WM_CREATE";
        case ws::WM_DESTROY: return "WM_DESTROY";
        case ws::WM_NCDESTROY: return "WM_NCDESTROY";
        case ws::WM_CLOSE: return "WM_CLOSE";
        case ws::WM_PAINT: return "WM_PAINT";
        case ws::WM_ERASEBKGND: return "WM_ERASEBKGND";
        // Split on wParam, so a show and a hide can be told apart.
        case ws::WM_SHOWWINDOW: return wParam != 0 ? "WM_SHOWWINDOW show" : "WM_SHOWWINDOW hide";
        case ws::WM_QUERYENDSESSION: return "WM_QUERYENDSESSION";
        case ws::WM_ENDSESSION: return "WM_ENDSESSION";
        default: break;
    }
    char text[32];
    // Four hex digits at least, in upper case, e.g. 0x1A gives "message 0x001A"; 32 bytes hold the
    // prefix and a full 32-bit value.
    std::snprintf(text, sizeof text, "message 0x%04X", message);
    return text;
}

namespace {
void* volatile g_heapSink = nullptr;
}  // namespace

void UseHeap(std::size_t bytes) {
    void* block = ::operator new(bytes);
    // Stored through a volatile pointer so the allocation cannot be removed; when allocations are
    // made to fail, the throw comes before any of this.
    g_heapSink = block;
    ::operator delete(g_heapSink);
}

int TestFrame::deletions = 0;
int TestFrame::paints = 0;

TestFrame::TestFrame(bool create) {
    if (create) {
        Create(nullptr, "Test frame", WS_OVERLAPPEDWINDOW, rectDefault);
    }
}

TestFrame::~TestFrame() {
    CWinApp* app = AfxGetApp();
    // Counts every destruction, whether from delete or from unwinding a failed construction, and
    // notes whether the application's main window was already cleared.
    Note(app != nullptr && app->m_pMainWnd == nullptr ? "deleted, no main window" : "deleted");
    ++deletions;
}

LRESULT TestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message is noted before any special case, so even refused or throwing messages appear
    // in Events().
    Note(MessageName(message, wParam));
    if (message == ws::WM_NCCREATE) {
        // Attached from the first message on.
        EXPECT_NE(m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(m_hWnd), this);
    }
    if (message == ws::WM_CREATE && throwOnCreate) {
        AfxThrowMemoryException();
    }
    // The message != 0 check keeps the default refuseMessage of 0 from matching message 0;
    // WM_NCCREATE refuses with FALSE and WM_CREATE with -1.
    if (message != 0 && message == refuseMessage) {
        return message == ws::WM_NCCREATE ? ws::FALSE : -1;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT TestFrame::DefWindowProcA(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages the framework passes to the default procedure are noted with a "default " prefix.
    Note("default " + MessageName(message, wParam));
    return CFrameWnd::DefWindowProcA(message, wParam, lParam);
}

void TestFrame::PostNcDestroy() {
    Note("PostNcDestroy");
    CFrameWnd::PostNcDestroy();
}

void TestFrame::OnPaint() {
    // Counted before beforePaint, so a paint that fails there still counts; the context is made
    // afterwards, so such a failure leaves the update region untouched.
    ++paints;
    if (beforePaint) {
        beforePaint();
    }
    CPaintDC dc(this);
    if (paintHook) {
        paintHook(dc);
    }
}

void TestFrame::OnLButtonDblClk(UINT nFlags, CPoint point) {
    clicks.push_back({"left", nFlags, point});
    if (clickHook) {
        clickHook();
    }
}

void TestFrame::OnRButtonDblClk(UINT nFlags, CPoint point) {
    clicks.push_back({"right", nFlags, point});
    if (clickHook) {
        clickHook();
    }
}

// Everything not named here is looked up in CFrameWnd's map.
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL TestApp::InitApplication() {
    Note("InitApplication");
    cmdShowSeen = m_nCmdShow;
    // Null pointers are recorded as "(none)" so that tests can compare plain strings.
    nameSeen = m_pszAppName != nullptr ? m_pszAppName : "(none)";
    commandLineSeen = m_lpCmdLine != nullptr ? m_lpCmdLine : "(none)";
    return CWinApp::InitApplication();
}

BOOL TestApp::InitInstance() {
    Note("InitInstance");
    // The test's hook, when set, replaces the framework's InitInstance entirely.
    return initInstance ? initInstance(*this) : CWinApp::InitInstance();
}

int TestApp::Run() {
    Note("Run");
    return CWinApp::Run();
}

int TestApp::ExitInstance() {
    Note("ExitInstance");
    const int result = CWinApp::ExitInstance();
    // The framework's ExitInstance always runs; a non-negative exitCode only replaces its answer.
    return exitCode >= 0 ? exitCode : result;
}

void FrameworkTest::SetUp() { Restart(ws::headless::Config{}); }

void FrameworkTest::Restart(const ws::headless::Config& config) {
    // A copy, so the caller's config is left as given when a clock is filled in.
    ws::headless::Config quiet = config;
    if (!quiet.clock) {
        quiet.clock = [] { return std::uint64_t{0}; };  // no progress presents in the middle of a paint
    }
    ws::headless::Reset(quiet);
    Events().clear();
    // The counters are static, so every restart sets them back to zero for the next test.
    TestFrame::deletions = 0;
    TestFrame::paints = 0;
}

}  // namespace fwtest
