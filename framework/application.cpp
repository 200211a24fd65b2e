// The application object's registration, its message loop, and the start-up
// and termination around it.
#include "application.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "window.h"

namespace {

// Constant-initialised, so that an application object built during static
// initialisation finds them ready whatever the order of initialisation.
CWinApp* g_app = nullptr;
// Both pointers are set together by the constructor, and each is cleared only by the destructor of
// the object it points at. A destroyed application therefore never stays registered, and a later
// one can register.
CWinThread* g_thread = nullptr;

// The executable's file name without folder and extension.
std::string NameFromPath(const char* path) {
    // A null path is read as empty, so the result is "" and the application keeps no name of its
    // own.
    std::string_view name = path != nullptr ? path : "";
    const auto slash = name.find_last_of('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // Only the last dot of what is left counts, so dots in folders are already gone:
    // "/opt/x.y/tool.tar.gz" becomes "tool.tar.gz" and then "tool.tar".
    const auto dot = name.find_last_of('.');
    // A dot at position 0 marks a hidden file, not an extension, so ".hidden" stays whole.
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

}  // namespace

CWinApp::CWinApp(const char* lpszAppName) {
    // The framework's new-handler is installed again here, so it is in place even if it was
    // replaced after static initialisation.
    std::set_new_handler(&AfxNewHandler);
    // The check comes before registration, so the message names the first object, or the
    // executable when that object has no name.
    if (g_app != nullptr || g_thread != nullptr) {
        std::fprintf(stderr, "%s: a second application object was made; a process has only one\n",
                     AfxGetAppName());
        std::abort();
    }
    g_app = this;
    g_thread = this;
    m_nThreadID = std::this_thread::get_id();
    // With no name given, m_pszAppName stays null, and AfxWinInit later fills it from the
    // executable's path. When a name is given, it points into m_strAppName, which the object owns.
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
}

CWinApp::~CWinApp() {
    // Registration is cleared only if it is this object's, so a refused second object cannot
    // unregister the first.
    if (g_app == this) {
        g_app = nullptr;
    }
    if (g_thread == this) {
        g_thread = nullptr;
    }
}

BOOL CWinApp::InitApplication() { return ws::TRUE; }

BOOL CWinApp::InitInstance() { return ws::TRUE; }

int CWinApp::Run() {
    // Posting the quit message first makes the first GetMessageA return 0 with code 0, so the
    // program ends with status 0 instead of waiting.
    if (m_pMainWnd == nullptr) {
        AfxPostQuitMessage(0);  // nothing could ever end the loop
    }
    MSG msg{};
    for (;;) {
        long idleCount = 0;
        bool idle = true;
        // PM_NOREMOVE only looks at the queue. OnIdle is called with 0, 1, 2, and so on while the
        // queue stays empty and it keeps answering TRUE. The default answers FALSE, so it runs
        // once per wait.
        while (idle && !ws::PeekMessageA(&msg, nullptr, 0, 0, ws::PM_NOREMOVE)) {
            idle = OnIdle(idleCount++) != ws::FALSE;
        }
        const BOOL got = ws::GetMessageA(&msg, nullptr, 0, 0);
        // No message can come any more. ExitInstance still runs, but its answer is ignored and the
        // status is 1.
        if (got == -1) {
            ExitInstance();
            return 1;
        }
        if (got == 0) {
            // The quit message's wParam carries the code given to PostQuitMessage. It is stored
            // before ExitInstance so that the default ExitInstance returns it.
            m_nExitCode = static_cast<int>(msg.wParam);
            return ExitInstance();
        }
        ws::TranslateMessage(&msg);
        ws::DispatchMessageA(&msg);
    }
}

BOOL CWinApp::OnIdle(long) { return ws::FALSE; }

// m_nExitCode starts at 1, so before a quit message has ended the loop, this answers 1.
int CWinApp::ExitInstance() { return m_nExitCode; }

CWinApp* AfxGetApp() { return g_app; }

const char* AfxGetAppName() {
    // An empty name counts as no name, as does a missing application object.
    if (g_app != nullptr && g_app->m_pszAppName != nullptr && *g_app->m_pszAppName != '\0') {
        return g_app->m_pszAppName;
    }
    // The fallback is the glibc process name, so the result is never null even before any
    // application exists.
    return program_invocation_short_name;
}

void AfxPostQuitMessage(int nExitCode) { ws::PostQuitMessage(nExitCode); }

BOOL AfxWinInit(const char* lpszProgramPath, const char* lpCmdLine, int nCmdShow) {
    std::set_new_handler(&AfxNewHandler);
    CWinApp* app = AfxGetApp();
    // Without an application object, nothing is stored and the caller gets FALSE.
    if (app == nullptr) {
        return ws::FALSE;
    }
    app->m_nCmdShow = nCmdShow;
    // The command line is copied into the application's own string, and m_lpCmdLine points into
    // that copy until AfxWinTerm clears both.
    app->m_strCmdLine = lpCmdLine != nullptr ? lpCmdLine : "";
    app->m_lpCmdLine = app->m_strCmdLine.c_str();
    if (app->m_pszAppName == nullptr) {
        app->m_strAppName = NameFromPath(lpszProgramPath);
        // An empty derived name leaves m_pszAppName null, so AfxGetAppName falls back to the
        // process name.
        if (!app->m_strAppName.empty()) {
            app->m_pszAppName = app->m_strAppName.c_str();
        }
    }
    return ws::TRUE;
}

void AfxWinTerm() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        // The pointer is cleared before the string it points into is released.
        app->m_lpCmdLine = nullptr;
        app->m_strCmdLine.clear();
    }
    std::fflush(stdout);
}

// The steps of AfxWinMain that reach into windows.
struct AfxStartup {
    // Gets rid of a stored main window on a failed start: its window, when it
    // has one, is destroyed, which disposes of the object; an object without
    // a window is disposed of the same way, through PostNcDestroy.
    static void DiscardMainWindow(CWinApp& app) {
        CWnd* main = app.m_pMainWnd;
        if (main == nullptr) {
            return;
        }
        if (main->m_hWnd != nullptr) {
            main->DestroyWindow();
        } else {
            // The stored pointer is cleared before PostNcDestroy, because PostNcDestroy may delete
            // the object (CFrameWnd's deletes itself).
            app.m_pMainWnd = nullptr;
            main->PostNcDestroy();
        }
        // After DestroyWindow, the object may already be deleted, so the pointer is cleared
        // without being read again.
        app.m_pMainWnd = nullptr;
    }

    static int StartAndRun(CWinApp& app, const char* lpszProgramPath, const char* lpCmdLine, int nCmdShow,
                           bool& started) {
        // The caller has already checked that an application object exists, so AfxWinInit stores
        // its values here and cannot answer FALSE.
        AfxWinInit(lpszProgramPath, lpCmdLine, nCmdShow);
        // InitInstance is not called when InitApplication fails. In either case, ExitInstance
        // gives the status, which is 1 unless it is overridden.
        if (!app.InitApplication() || !app.InitInstance()) {
            DiscardMainWindow(app);
            return app.ExitInstance();
        }
        const CWnd* main = app.m_pMainWnd;
        // The main object was stored, but its window was not made, so the start has failed even
        // though InitInstance answered TRUE.
        if (main != nullptr && main->m_hWnd == nullptr) {
            const char* why = ws::GetLastErrorText();
            std::fprintf(stderr, "%s: the main window could not be created: %s\n", AfxGetAppName(),
                         why != nullptr && *why != '\0' ? why : "the window system refused it");
            DiscardMainWindow(app);
            // ExitInstance runs for its side effects, but a failed window creation always gives
            // status 1.
            app.ExitInstance();
            return 1;
        }
        // This is set just before the loop, so an exception from Run is reported as "has to stop"
        // and the main window is left alone.
        started = true;
        return app.Run();
    }
};

int AfxWinMain(const char* lpszProgramPath, const char* lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fprintf(stderr, "%s: the program has no application object\n", AfxGetAppName());
        return 1;
    }
    bool started = false;
    int result = 1;
    const char* failure = nullptr;
    try {
        result = AfxStartup::StartAndRun(*app, lpszProgramPath, lpCmdLine, nCmdShow, started);
    } catch (const CException& e) {
        failure = e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure != nullptr) {
        std::fprintf(stderr, "%s: %s; %s\n", AfxGetAppName(), failure,
                     started ? "the program has to stop" : "the program could not start");
        // Before the loop started, a stored main window is discarded, as it is on a failed start
        // without an exception.
        if (!started) {
            // Destroying the window can raise again. That is swallowed so the first failure is the
            // one reported.
            try {
                AfxStartup::DiscardMainWindow(*app);
            } catch (...) {
                // Already failing; the process ends next.
            }
        }
        result = 1;
    }
    // AfxWinTerm runs on every path that found an application object, including failures.
    AfxWinTerm();
    return result;
}
