// Start-up and shut-down: the one application object, AfxWinMain's steps and
// exit status on the way through and on each way of failing, and the close
// of the main window ending the loop.
#include <gtest/gtest.h>

#include <string>

#include "failing_allocator.h"
#include "test_frame.h"

namespace fwtest {
namespace {

std::string Captured(const std::function<void()>& run) {
    // gtest's internal capture collects everything written to stderr while run executes, including
    // the framework's fprintf messages.
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Makes the main window as a program does: stored, shown in the start-up
// state and painted.
BOOL ShowMainFrame(TestApp& app) {
    // The frame is made on the heap because CFrameWnd's PostNcDestroy deletes it when its window
    // ends.
    auto* frame = new TestFrame;
    app.m_pMainWnd = frame;
    // The show state is read from m_nCmdShow, which AfxWinInit stored from AfxWinMain's nCmdShow.
    frame->ShowWindow(app.m_nCmdShow);
    frame->UpdateWindow();
    return TRUE;
}

TEST_F(FrameworkTest, ClosingTheMainWindowEndsTheProgramInOrderWithStatusZero) {
    TestApp app;
    HWND window = nullptr;
    app.initInstance = [&](TestApp& self) {
        ShowMainFrame(self);
        window = self.m_pMainWnd->m_hWnd;
        // The close is queued now but handled only inside Run's loop, which is why WM_CLOSE
        // follows "Run" in the events.
        ws::headless::Close(window);  // the user closes it once the loop runs
        return TRUE;
    };

    const int status = AfxWinMain("/usr/local/bin/tolvex.bin", "-x file", SW_SHOWMAXIMIZED);

    EXPECT_EQ(status, 0);
    // The filter names both deletion events, but only "deleted, no main window" is expected. The
    // frame is deleted once, after it stopped being the main window.
    EXPECT_EQ(EventsAmong({"InitApplication", "InitInstance", "Run", "WM_CLOSE", "WM_SHOWWINDOW hide", "WM_DESTROY",
                           "WM_NCDESTROY", "PostNcDestroy", "deleted, no main window", "deleted", "ExitInstance"}),
              (std::vector<std::string>{"InitApplication", "InitInstance", "Run", "WM_CLOSE", "WM_SHOWWINDOW hide",
                                        "WM_DESTROY", "WM_NCDESTROY", "PostNcDestroy", "deleted, no main window",
                                        "ExitInstance"}));
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_EQ(TestFrame::paints, 1);  // painted inside InitInstance, before the loop
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(ws::IsWindow(window));
    // AfxWinInit had stored the start-up state before InitApplication ...
    EXPECT_EQ(app.cmdShowSeen, SW_SHOWMAXIMIZED);
    // "/usr/local/bin/tolvex.bin" loses its folder to give "tolvex.bin", then everything from the
    // last dot, giving "tolvex".
    EXPECT_EQ(app.nameSeen, "tolvex");
    EXPECT_EQ(app.commandLineSeen, "-x file");
    // The window's second recorded call is the show with the state that was passed to AfxWinMain.
    EXPECT_EQ(ws::headless::CallNames(window).at(1), "show 3");
    // ... and AfxWinTerm has released it since.
    EXPECT_EQ(app.m_lpCmdLine, nullptr);
}

// given is the name passed to the constructor, or null for none. path is the program path, and
// name is the expected result.
struct NameCase {
    const char* given;
    const char* path;
    const char* name;
};

class ApplicationNameTest : public FrameworkTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ApplicationNameTest, TheApplicationIsNamedAfterTheExecutableUnlessItHasAName) {
    TestApp app(GetParam().given);
    ASSERT_TRUE(AfxWinInit(GetParam().path, "", SW_SHOWDEFAULT));
    EXPECT_STREQ(app.m_pszAppName, GetParam().name);
    EXPECT_STREQ(AfxGetAppName(), GetParam().name);
}

// The cases cover a plain path, a relative one with an extension, no folder, dots in a folder
// name, a hidden file whose leading dot is kept, and a given name that wins over the path.
INSTANTIATE_TEST_SUITE_P(Paths, ApplicationNameTest,
                         ::testing::Values(NameCase{nullptr, "/usr/local/bin/mandelbrot_tolvex", "mandelbrot_tolvex"},
                                           NameCase{nullptr, "./viewer.bin", "viewer"},
                                           NameCase{nullptr, "viewer", "viewer"},
                                           NameCase{nullptr, "/opt/x.y/tool.tar.gz", "tool.tar"},
                                           NameCase{nullptr, "/home/u/.hidden", ".hidden"},
                                           NameCase{"Given", "/usr/bin/other", "Given"}));

class FailedInitInstanceTest : public FrameworkTest, public ::testing::WithParamInterface<int> {};

// FALSE from InitInstance: a stored main window goes, and ExitInstance's
// answer is the status; the framework's own answer before any loop is 1.
TEST_P(FailedInitInstanceTest, TheMainWindowIsDestroyedAndExitInstanceGivesTheStatus) {
    TestApp app;
    app.exitCode = GetParam();
    HWND window = nullptr;
    app.initInstance = [&](TestApp& self) {
        ShowMainFrame(self);
        window = self.m_pMainWnd->m_hWnd;
        return FALSE;
    };

    const int status = AfxWinMain("/bin/t", "", SW_SHOWNORMAL);

    // A negative parameter expects status 1, the framework's answer before any loop; 7 expects 7.
    EXPECT_EQ(status, GetParam() >= 0 ? GetParam() : 1);
    // Only ExitInstance is recorded; Run is never reached after a FALSE from InitInstance.
    EXPECT_EQ(EventsAmong({"Run", "ExitInstance"}), std::vector<std::string>{"ExitInstance"});
    EXPECT_FALSE(ws::IsWindow(window));
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ExitCodes, FailedInitInstanceTest, ::testing::Values(-1, 7));

TEST_F(FrameworkTest, AMainWindowThatCouldNotBeCreatedIsAFailedStartWithAReason) {
    ws::headless::Config config;
    config.displayAvailable = false;
    Restart(config);
    TestApp app;
    // With no display, the frame is stored but has no window, which StartAndRun treats as a failed
    // creation.
    app.initInstance = ShowMainFrame;

    int status = -1;
    const std::string err = Captured([&] { status = AfxWinMain("/bin/tolvex", "", SW_SHOWNORMAL); });

    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Has(err, "tolvex: the main window could not be created: ")) << err;
    // 9 is the length of "created: ", so reason is whatever follows that text.
    const std::string reason = err.substr(err.find("created: ") + 9);
    EXPECT_GT(reason.size(), 1u) << err;  // the window system's reason, naming the display
    EXPECT_EQ(EventsAmong({"Run", "ExitInstance"}), std::vector<std::string>{"ExitInstance"});
    // The frame without a window is disposed of through PostNcDestroy, which deletes it once.
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

enum class Throws { MakingTheFrame, AfterStoringTheFrame };

class ExceptionInInitInstanceTest : public FrameworkTest, public ::testing::WithParamInterface<Throws> {};

TEST_P(ExceptionInInitInstanceTest, OutOfMemoryDuringStartUpIsAClearFailure) {
    TestApp app;
    HWND window = nullptr;
    app.initInstance = [&](TestApp& self) {
        if (GetParam() == Throws::MakingTheFrame) {
            // The frame's allocation fails, so nothing is stored in m_pMainWnd and no frame exists
            // to delete.
            test_support::FailingAllocations failing(sizeof(TestFrame));
            self.m_pMainWnd = new TestFrame;
        } else {
            ShowMainFrame(self);
            window = self.m_pMainWnd->m_hWnd;
            // The frame is stored and has a window when this is thrown. Because the loop has not
            // started, AfxWinMain discards it.
            AfxThrowMemoryException();
        }
        return TRUE;
    };

    int status = -1;
    const std::string err = Captured([&] { status = AfxWinMain("/bin/tolvex", "", SW_SHOWNORMAL); });

    EXPECT_EQ(status, 1);
    // CMemoryException's message joined with the failed-start wording, which comes from started
    // still being false.
    EXPECT_TRUE(Has(err, "tolvex: out of memory; the program could not start")) << err;
    EXPECT_EQ(EventsAmong({"Run"}), std::vector<std::string>{});
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestFrame::deletions, GetParam() == Throws::MakingTheFrame ? 0 : 1);
    if (window != nullptr) {
        EXPECT_FALSE(ws::IsWindow(window));
    }
}

INSTANTIATE_TEST_SUITE_P(Where, ExceptionInInitInstanceTest,
                         ::testing::Values(Throws::MakingTheFrame, Throws::AfterStoringTheFrame));

// The main window destroyed by another program ends the program as closing
// it does: the frame is deleted, the loop ends and the status is 0.
TEST_F(FrameworkTest, TheMainWindowDestroyedFromOutsideEndsTheProgramWithStatusZero) {
    TestApp app;
    HWND window = nullptr;
    app.initInstance = [&](TestApp& self) {
        ShowMainFrame(self);
        window = self.m_pMainWnd->m_hWnd;
        // The window is gone before the loop starts, so WM_CLOSE is never sent; the expected
        // events show only the destruction messages.
        ws::headless::DestroyNative(window);
        return TRUE;
    };

    int status = -1;
    const std::string err = Captured([&] { status = AfxWinMain("/bin/tolvex", "", SW_SHOWNORMAL); });

    // Status 0 means the loop ended through the quit message, not through the branch taken when no
    // message can come.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(EventsAmong({"Run", "WM_CLOSE", "WM_DESTROY", "WM_NCDESTROY", "PostNcDestroy", "ExitInstance"}),
              (std::vector<std::string>{"Run", "WM_DESTROY", "WM_NCDESTROY", "PostNcDestroy", "ExitInstance"}));
    EXPECT_EQ(TestFrame::deletions, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(ws::IsWindow(window));
    EXPECT_TRUE(Has(err, "was destroyed by another program")) << err;
}

enum class NoMoreMessages { ScriptExhausted, DisplayLost };

class LostLoopTest : public FrameworkTest, public ::testing::WithParamInterface<NoMoreMessages> {};

// When no message can come any more, the loop ends rather than waits for
// ever, runs the exit handling and reports failure.
TEST_P(LostLoopTest, TheLoopEndsWithStatusOne) {
    TestApp app;
    app.initInstance = [](TestApp& self) {
        ShowMainFrame(self);
        if (GetParam() == NoMoreMessages::DisplayLost) {
            // After this, GetMessageA can only return -1, which gives Run's status 1.
            ws::headless::LoseDisplay("the display :9 went away");
        }
        return TRUE;
    };

    int status = -1;
    Captured([&] { status = AfxWinMain("/bin/tolvex", "", SW_SHOWNORMAL); });

    EXPECT_EQ(status, 1);
    EXPECT_EQ(EventsAmong({"Run", "ExitInstance"}), (std::vector<std::string>{"Run", "ExitInstance"}));
    // The process would end here, frame and all; the test tidies up.
    delete app.m_pMainWnd;
}

INSTANTIATE_TEST_SUITE_P(Ways, LostLoopTest,
                         ::testing::Values(NoMoreMessages::ScriptExhausted, NoMoreMessages::DisplayLost));

TEST_F(FrameworkTest, WithoutAMainWindowTheLoopEndsAtOnce) {
    TestApp app;
    // Run posts the quit message itself with code 0, and ExitInstance then answers that 0.
    EXPECT_EQ(AfxWinMain("/bin/t", "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(EventsAmong({"Run", "ExitInstance"}), (std::vector<std::string>{"Run", "ExitInstance"}));
}

TEST_F(FrameworkTest, WithoutAnApplicationObjectThereIsNothingToStart) {
    // No TestApp is alive, so nothing has registered.
    ASSERT_EQ(AfxGetApp(), nullptr);
    int status = -1;
    const std::string err = Captured([&] { status = AfxWinMain("/bin/t", "", SW_SHOWNORMAL); });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Has(err, "no application object")) << err;
}

TEST_F(FrameworkTest, TheApplicationObjectIsRegisteredWhileItLives) {
    {
        TestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
    }
    // The destructor cleared the registration, so a new object can register.
    EXPECT_EQ(AfxGetApp(), nullptr);
    TestApp next;  // one after the other is fine
    EXPECT_EQ(AfxGetApp(), &next);
}

TEST_F(FrameworkTest, ASecondApplicationObjectIsRefused) {
    // The second constructor prints to stderr and aborts. The death test matches that output in
    // the dying child process.
    EXPECT_DEATH(
        {
            TestApp first;
            TestApp second;
        },
        "a second application object was made");
}

}  // namespace
}  // namespace fwtest
