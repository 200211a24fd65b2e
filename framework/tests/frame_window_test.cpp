// The frame window: its default class and placement, attachment from the
// first message, failed creation, the default frame handling of closing,
// erasing and the end of a session, and the object's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "test_frame.h"

namespace fwtest {
namespace {

// Linear search over the whole list; true when `name` appears at least once, so repeated events
// still count as present.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The constructor of TestFrame has already called Create with WS_OVERLAPPEDWINDOW and rectDefault,
// so this checks what the framework adds on its own: the class it registers and the extended
// style.
TEST_F(FrameworkTest, FramesUseTheDefaultFrameWindowClassWithASunkenEdge) {
    auto* frame = new TestFrame;
    ASSERT_NE(frame->m_hWnd, nullptr);

    ws::WNDCLASSA wc{};
    // The class is looked up by the name the window actually got, not by a name the test assumes.
    ASSERT_TRUE(ws::GetClassInfoA(ws::GetWindowClassName(frame->m_hWnd), &wc));
    EXPECT_EQ(wc.style, ws::CS_DBLCLKS | ws::CS_HREDRAW | ws::CS_VREDRAW);
    // A system colour index plus one is the usual way of naming a system colour as a class brush.
    EXPECT_EQ(wc.hbrBackground, static_cast<ws::HBRUSH>(ws::COLOR_WINDOW + 1));
    EXPECT_EQ(wc.hCursor, ws::LoadCursorA(ws::IDC_ARROW));
    EXPECT_EQ(wc.hIcon, ws::LoadIconA(ws::IDI_APPLICATION));
    EXPECT_EQ(wc.lpfnWndProc, &AfxWndProc);
    EXPECT_EQ(ws::GetWindowStyle(frame->m_hWnd), WS_OVERLAPPEDWINDOW);
    // TestFrame passes no extended style, so WS_EX_CLIENTEDGE comes from the framework.
    EXPECT_EQ(ws::GetWindowExStyle(frame->m_hWnd), WS_EX_CLIENTEDGE);
    // The style carries no WS_VISIBLE and nothing has shown the window yet.
    EXPECT_FALSE(ws::IsWindowVisible(frame->m_hWnd));
    // GetWindowTextA truncates to the 32-byte buffer; the expected caption fits well within it.
    char caption[32] = {};
    ws::GetWindowTextA(frame->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Test frame");

    // The first message of the window already reached the object.
    ASSERT_FALSE(Events().empty());
    // SetUp cleared the events and TestFrame::WindowProc notes every message before anything else,
    // so the front entry is the first message the object saw.
    EXPECT_EQ(Events().front(), "WM_NCCREATE");
    frame->DestroyWindow();
}

// A rectangle handed to Create, and the client size the headless screen should then report.
struct PlacementCase {
    RECT rect;
    int clientWidth;
    int clientHeight;
};

class PlacementTest : public FrameworkTest, public ::testing::WithParamInterface<PlacementCase> {};

// Width and height are right - left and bottom - top; for rectDefault that is
// CW_USEDEFAULT again, and the window system chooses.
TEST_P(PlacementTest, CreateHandsOnThePositionAndTheSize) {
    // Built without a window, so that Create is called here with the case's rectangle.
    TestFrame frame(false);
    ASSERT_TRUE(frame.Create(nullptr, "Placed", WS_OVERLAPPEDWINDOW, GetParam().rect));
    RECT client{};
    ws::GetClientRect(frame.m_hWnd, &client);
    EXPECT_EQ(client.right - client.left, GetParam().clientWidth);
    EXPECT_EQ(client.bottom - client.top, GetParam().clientHeight);
    frame.Detach();  // a stack object: keep the framework's hands off it
}

// For RECT{10, 20, 410, 320} the outer size is 410 - 10 = 400 by 320 - 20 = 300, and the client is
// that less the headless frame; the negative origin in the third case gives the same size, so the
// position does not change the size.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, PlacementTest,
    ::testing::Values(PlacementCase{CFrameWnd::rectDefault, ws::headless::kDefaultClientWidth,
                                    ws::headless::kDefaultClientHeight},
                      PlacementCase{RECT{10, 20, 410, 320}, 400 - ws::headless::kFrameWidth,
                                    300 - ws::headless::kFrameHeight},
                      PlacementCase{RECT{-50, -60, 350, 240}, 400 - ws::headless::kFrameWidth,
                                    300 - ws::headless::kFrameHeight}));

// Five ways for Create to fail: no display, the window system refusing, WM_NCCREATE answered
// FALSE, WM_CREATE answered -1, and WM_CREATE's handling throwing.
enum class Refusal { NoDisplay, DriverRefuses, NcCreateRefused, CreateRefused, CreateHandlerThrows };

class RefusedWindowTest : public FrameworkTest, public ::testing::WithParamInterface<Refusal> {};

// The object is still being made when its window fails: it is left to its
// maker, never deleted, and its window operations do nothing.
TEST_P(RefusedWindowTest, CreateReportsFailureAndLeavesTheObjectAlone) {
    // The screen is restarted before the object is made; only NoDisplay takes the display away and
    // only DriverRefuses makes the window system refuse.
    ws::headless::Config config;
    config.displayAvailable = GetParam() != Refusal::NoDisplay;
    config.refuseWindows = GetParam() == Refusal::DriverRefuses;
    Restart(config);
    testing::internal::CaptureStderr();

    TestFrame frame(false);
    // 0 in the other three cases, which TestFrame::WindowProc never treats as a refusal.
    frame.refuseMessage = GetParam() == Refusal::NcCreateRefused ? WM_NCCREATE
                          : GetParam() == Refusal::CreateRefused ? WM_CREATE
                                                                 : 0;
    // The throw happens in TestFrame::WindowProc before the framework sees WM_CREATE.
    frame.throwOnCreate = GetParam() == Refusal::CreateHandlerThrows;

    EXPECT_FALSE(frame.Create(nullptr, "Refused", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault));
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(TestFrame::deletions, 0);
    EXPECT_FALSE(Contains(Events(), "PostNcDestroy"));
    EXPECT_FALSE(frame.ShowWindow(SW_SHOWNORMAL));
    frame.UpdateWindow();
    frame.InvalidateRect(nullptr, TRUE);
    EXPECT_EQ(TestFrame::paints, 0);
    // Only the throwing case prints; the framework catches the exception from the handler and
    // reports it like any failed action.
    if (GetParam() == Refusal::CreateHandlerThrows) {
        EXPECT_NE(err.find("out of memory; the last action was not carried out"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedWindowTest,
                         ::testing::Values(Refusal::NoDisplay, Refusal::DriverRefuses, Refusal::NcCreateRefused,
                                           Refusal::CreateRefused, Refusal::CreateHandlerThrows));

TEST_F(FrameworkTest, ClosingAFrameThatIsNotTheMainWindowDestroysItWithoutEndingTheLoop) {
    TestApp app;
    auto* main = new TestFrame;
    app.m_pMainWnd = main;
    auto* other = new TestFrame;
    other->ShowWindow(SW_SHOWNORMAL);
    const HWND otherWindow = other->m_hWnd;
    // Cleared so that the check below sees only what the close caused.
    Events().clear();

    ws::headless::Close(otherWindow);
    EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);  // no quit message

    EXPECT_FALSE(ws::IsWindow(otherWindow));
    // The framework deletes the heap object of the other frame once its window is gone.
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_EQ(app.m_pMainWnd, main);
    EXPECT_FALSE(Contains(Events(), "WM_SHOWWINDOW hide"));  // only the main window hides first
    // Destroying the main window clears m_pMainWnd and leaves a quit message with code 0 for the
    // loop.
    main->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(ws::headless::RunUntilIdle(), std::optional<int>(0));
}

TEST_F(FrameworkTest, DeletingAFrameThatHasAWindowDestroysTheWindowButNotTheObjectAgain) {
    auto* frame = new TestFrame;
    const HWND window = frame->m_hWnd;
    // The destructor destroys the window itself; the window system is told to destroy it, yet no
    // PostNcDestroy runs, so the object is not deleted a second time, and the handle is no longer
    // mapped to any object.
    delete frame;

    EXPECT_FALSE(ws::IsWindow(window));
    EXPECT_TRUE(Contains(ws::headless::CallNames(window), "destroy"));
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_FALSE(Contains(Events(), "PostNcDestroy"));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST_F(FrameworkTest, DeletingTheMainWindowByHandLeavesNoDanglingMainWindowAndEndsTheLoop) {
    TestApp app;
    auto* frame = new TestFrame;
    app.m_pMainWnd = frame;
    // Deleting by hand must clear the application's pointer just as DestroyWindow does, and end
    // the loop with code 0.
    delete frame;

    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(ws::headless::RunUntilIdle(), std::optional<int>(0));
}

// A frame whose construction fails after its window exists, as when its
// program runs out of memory building what comes after the window.
class AbandonedFrame : public TestFrame {
public:
    // Kept in a static because the object never finishes construction and the test cannot reach
    // it.
    static HWND window;
    // The base constructor has already created the window, so m_hWnd is set when the throw comes;
    // unwinding then runs the TestFrame destructor for the part already made.
    AbandonedFrame() {
        window = m_hWnd;
        AfxThrowMemoryException();
    }
};
HWND AbandonedFrame::window = nullptr;

TEST_F(FrameworkTest, AnAbandonedConstructionTakesItsWindowWithItAndDeletesNothingTwice) {
    EXPECT_THROW(new AbandonedFrame, CMemoryException);

    ASSERT_NE(AbandonedFrame::window, nullptr);
    EXPECT_FALSE(ws::IsWindow(AbandonedFrame::window));
    EXPECT_FALSE(Contains(Events(), "PostNcDestroy"));
    // Only the part that was made is destroyed, once; no deletion path ran.
    EXPECT_EQ(TestFrame::deletions, 1);
}

TEST_F(FrameworkTest, TheBackgroundIsErasedWithTheClassBrushBeforeThePaint) {
    auto* frame = new TestFrame;
    BOOL eraseLeft = TRUE;
    // fErase is read inside the paint; FALSE there means the background was already erased before
    // the handler ran.
    frame->paintHook = [&](CPaintDC& dc) {
        eraseLeft = dc.m_ps.fErase;
        dc.SetPixel(5, 5, RGB(10, 20, 30));
    };
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->UpdateWindow();

    EXPECT_EQ(TestFrame::paints, 1);
    EXPECT_FALSE(eraseLeft);
    EXPECT_EQ(ws::headless::ShownPixel(frame->m_hWnd, 5, 5), RGB(10, 20, 30));
    // A pixel the handler never drew shows the class brush's colour.
    EXPECT_EQ(ws::headless::ShownPixel(frame->m_hWnd, 600, 400), ws::GetSysColor(ws::COLOR_WINDOW));
    EXPECT_TRUE(Contains(Events(), "default WM_ERASEBKGND"));
    frame->DestroyWindow();
}

TEST_F(FrameworkTest, TheSessionMayEndAtOnceAndItsEndRunsTheExitHandlingOfTheMainWindow) {
    TestApp app;
    auto* frame = new TestFrame;
    app.m_pMainWnd = frame;
    auto* other = new TestFrame;

    // WM_QUERYENDSESSION is answered TRUE by the frame itself; the default procedure never sees
    // it.
    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    // An end that is not agreed (wParam FALSE), and an agreed end sent to a frame that is not the
    // main window, both leave ExitInstance alone.
    ws::SendMessageA(frame->m_hWnd, WM_ENDSESSION, FALSE, 0);
    ws::SendMessageA(other->m_hWnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(Contains(Events(), "ExitInstance"));

    // Only an agreed end sent to the main window runs the exit handling, exactly once; the window
    // and the object both survive it.
    ws::SendMessageA(frame->m_hWnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(EventsAmong({"ExitInstance"}), std::vector<std::string>{"ExitInstance"});
    EXPECT_TRUE(ws::IsWindow(frame->m_hWnd));
    EXPECT_EQ(TestFrame::deletions, 0);
    EXPECT_FALSE(Contains(Events(), "default WM_QUERYENDSESSION"));
    other->DestroyWindow();
    frame->DestroyWindow();
}

// The application of a session that ends: it says so on stderr, where the
// surviving test can read it.
class SessionApp : public TestApp {
public:
    // Prints before deferring, so the marker is on stderr before the process ends.
    int ExitInstance() override {
        std::fprintf(stderr, "exit handling ran\n");
        return TestApp::ExitInstance();
    }
};

// EXPECT_EXIT runs the block in a child process; reaching the end of the block means the loop came
// back, which prints a different line and exits with 3, failing the test.
TEST_F(FrameworkTest, AnAgreedEndOfTheSessionEndsTheProcessAfterTheExitHandling) {
    EXPECT_EXIT(
        {
            SessionApp app;
            auto* frame = new TestFrame;
            app.m_pMainWnd = frame;
            frame->ShowWindow(SW_SHOWNORMAL);
            ws::headless::EndSession();
            ws::headless::RunUntilIdle();
            std::fprintf(stderr, "the session did not end\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "exit handling ran");
}

}  // namespace
}  // namespace fwtest
