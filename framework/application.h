// The application object and the start-up and shut-down around it. A program
// defines exactly one CWinApp-derived object at namespace scope; its
// construction registers it, and the framework's entry (framework_entry's
// main) runs AfxWinMain on it.
#pragma once

#include <string>
#include <thread>

#include "message_map.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;  // the main window: its end ends the message loop

    std::thread::id m_nThreadID;  // the thread that made the application object
};

class CWinApp : public CWinThread {
public:
    // Registers the object as the application and the thread object; a second
    // one in the same process is refused (a message on stderr, then abort).
    // Without a name, AfxWinInit names the application after the executable.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    const char* m_pszAppName = nullptr;
    const char* m_lpCmdLine = nullptr;  // what follows the program's name; set by AfxWinInit
    int m_nCmdShow = ws::SW_SHOWDEFAULT;  // the start-up show state; set by AfxWinInit

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The message loop. Its result is the quit message's code through
    // ExitInstance, or 1 when no message can come any more (display lost).
    virtual int Run();
    // Called while no message waits; TRUE asks for another call.
    virtual BOOL OnIdle(long lCount);
    // The exit handling; its result is the quit code once the loop has ended
    // by the quit message, and 1 (failure) before that.
    virtual int ExitInstance();

protected:
    int m_nExitCode = 1;

private:
    friend BOOL AfxWinInit(const char*, const char*, int);
    friend void AfxWinTerm();
    std::string m_strAppName;
    std::string m_strCmdLine;
};

CWinApp* AfxGetApp();
// The application's name for messages to the user, never null.
const char* AfxGetAppName();
void AfxPostQuitMessage(int nExitCode);

// Start-up: stores the show state, the command line and the application's
// name (the executable's file name without folder and extension, unless the
// application has one).
BOOL AfxWinInit(const char* lpszProgramPath, const char* lpCmdLine, int nCmdShow);
// Termination: releases what AfxWinInit stored, but for the name.
void AfxWinTerm();
// AfxWinInit, InitApplication, InitInstance, Run, AfxWinTerm; the result is
// the process's exit status.
int AfxWinMain(const char* lpszProgramPath, const char* lpCmdLine, int nCmdShow);
