// Helpers for tests on a real X server (DISPLAY): start a program, find its
// window (inside a window manager's frame, when one runs), make real input
// with xdotool (XTEST), talk to the window manager and read the screen's pixels.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A child process started with the test's environment (DISPLAY among it); killed on
// destruction if it still runs.
class Process {
public:
    struct Options {
        std::vector<std::string> environment;  // NAME=value entries set in the child
        bool captureOutput = false;           // stdout and stderr through pipes
    };

    Process(const std::string& path, const std::vector<std::string>& args = {});
    Process(const std::string& path, const std::vector<std::string>& args, const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Exit status once the process ended within the timeout, else nothing.
    // A process ended by a signal gives 128 + the signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int signal);
    int pid() const { return pid_; }

    // With captureOutput: the next line the child wrote to stdout, without
    // its newline; nothing when none came within the timeout or the child
    // closed its stdout.
    std::optional<std::string> NextLine(std::chrono::milliseconds timeout);
    // With captureOutput: what the child wrote to stderr so far.
    std::string ErrorOutput();

private:
    int pid_ = -1;
    std::optional<int> status_;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
};

// Runs a shell command; its exit status.
int Shell(const std::string& command);

// An Xvfb of the test's own, on a display number it picks itself, with one
// screen of `screen` ("WxHxD") and any further options; ended with the object.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1024x768x24", const std::string& options = "");

    // False when the server did not say its display number in time.
    bool ok() const { return !name_.empty(); }
    // ":N"
    const std::string& name() const { return name_; }
    Process& process() { return server_; }

private:
    Process server_;
    std::string name_;
};

// A connection of the test's own to the X server.
class XScreen {
public:
    XScreen();  // on DISPLAY
    explicit XScreen(const std::string& displayName);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // The program's top-level window whose WM_NAME is `name`, once it is
    // mapped: a child of the root, or the client window inside a window
    // manager's frame (the one with WM_STATE).
    std::optional<Window> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout);
    // True once no mapped top-level window has this name.
    bool WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout);
    // The first child of a window (a client area), and its origin and size on the root.
    std::optional<Window> FirstChild(Window window);
    bool Geometry(Window window, int* rootX, int* rootY, int* width, int* height);
    // Where the client area (the first child) of a program's window is on the root.
    bool ClientOrigin(Window window, int* rootX, int* rootY);
    std::string Property(Window window, const char* name);
    // A property of 32-bit items (CARDINAL, WM_STATE, ...); empty when unset.
    std::vector<long> Numbers(Window window, const char* name);
    // Asks a top-level window to close, as a window manager does when the
    // user clicks its close box: WM_DELETE_WINDOW of WM_PROTOCOLS.
    void RequestClose(Window window);

    // Whether a window manager that follows the desktop conventions (EWMH)
    // runs on this display.
    bool WindowManagerRunning();
    // A request about `window` to the window manager, as pagers and panels
    // send it: a client message of that type and data (up to five items) to
    // the root window. Maximise() and CloseThroughWindowManager() are two.
    void AskWindowManager(Window window, const char* type, const std::vector<long>& data);
    void Maximise(Window window, bool on);
    void CloseThroughWindowManager(Window window);

    // Pixels of a rectangle of the screen as the pixel values of the
    // windows there (0xRRGGBB on a 24-bit display), row after row.
    std::vector<std::uint32_t> Grab(int x, int y, int width, int height);

private:
    Display* display_ = nullptr;
};

// Real input through XTEST with xdotool; on DISPLAY, or on the display named.
bool DoubleClick(int rootX, int rootY, int button, const std::string& display = "");
bool Click(int rootX, int rootY, int button);

// Polls `probe` until it gives true or the timeout passes.
template <typename Probe>
bool Eventually(Probe probe, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (probe()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        struct timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace test_support
