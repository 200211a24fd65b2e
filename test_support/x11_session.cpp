// Process control, XTEST input and screen reads for the X11 tests.
#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test_support {

Process::Process(const std::string& path, const std::vector<std::string>& args)
    : Process(path, args, Options{}) {}

// The pipes are close-on-exec, so after exec the child keeps only the copies that dup2 puts on
// stdout and stderr. If a pipe cannot be made, no child is started.
Process::Process(const std::string& path, const std::vector<std::string>& args, const Options& options) {
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (options.captureOutput && (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (options.captureOutput) {
            dup2(outPipe[1], STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
        }
        // Each entry is NAME=value; an entry without '=' sets the whole entry as a name with an
        // empty value, so "FOO" sets FOO to "". This changes only the child's environment.
        for (const std::string& entry : options.environment) {
            const std::size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), equals == std::string::npos ? "" : entry.c_str() + equals + 1,
                   1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // execv returns only on failure; _exit(127) then ends the child without running the
        // parent's exit handlers or flushing stdio buffers it inherited.
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the write ends so that reads see end of file once the child closes its
    // copies. err_ is made non-blocking so that ErrorOutput can drain it without waiting; out_ is
    // read only after poll says it is ready.
    if (options.captureOutput) {
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
}

// A child still running is killed and reaped, waiting at most five seconds, before the pipes are
// closed.
Process::~Process() {
    if (Running()) {
        Signal(SIGKILL);
        Wait(std::chrono::seconds(5));
    }
    for (const int fd : {out_, err_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Complete lines already buffered are returned first, even after the pipe has closed; a trailing
// piece without a newline is never returned. A poll that times out or is interrupted only loops
// back to the deadline check, which returns nullopt once the time left goes negative.
std::optional<std::string> Process::NextLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t end = outBuffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() < 0) {
            return std::nullopt;
        }
        pollfd ready{out_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;  // the deadline check above ends the wait
        }
        char bytes[4096];
        const ssize_t count = read(out_, bytes, sizeof bytes);
        // End of file or a read error closes the pipe, so later calls return only what is
        // buffered.
        if (count <= 0) {
            close(out_);
            out_ = -1;
        } else {
            outBuffer_.append(bytes, static_cast<std::size_t>(count));
        }
    }
}

// Reads until the non-blocking pipe is empty or at end of file, and returns everything collected
// so far, earlier calls' output included.
std::string Process::ErrorOutput() {
    char bytes[4096];
    ssize_t count = 0;
    while (err_ >= 0 && (count = read(err_, bytes, sizeof bytes)) > 0) {
        errBuffer_.append(bytes, static_cast<std::size_t>(count));
    }
    return errBuffer_;
}

// Once the exit status has been taken, it is kept and returned without waiting again.
std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (status_) {
        return status_;
    }
    Eventually(
        [&] {
            int status = 0;
            // The child is reaped with WNOHANG; an exit gives its code and a death by signal gives
            // 128 plus the signal, so SIGKILL gives 137. A waitpid error also ends the wait,
            // without a status.
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            return done < 0;
        },
        timeout);
    return status_;
}

bool Process::Running() { return pid_ > 0 && !Wait(std::chrono::milliseconds(0)).has_value(); }

// A child already reaped is not signalled again, since its process id may by then belong to
// another process.
void Process::Signal(int signal) {
    if (pid_ > 0 && !status_) {
        kill(pid_, signal);
    }
}

// -1 when the shell did not exit normally.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// exec makes Xvfb replace the shell, so this process's signals reach the server itself. -displayfd
// 1 makes it write its display number to the captured stdout once it accepts connections; a line
// such as "5" gives the name ":5". If no line comes within ten seconds, the name stays empty.
PrivateXServer::PrivateXServer(const std::string& screen, const std::string& options)
    : server_("/bin/sh",
              {"-c", "exec Xvfb -displayfd 1 -screen 0 " + screen + (options.empty() ? "" : " " + options) +
                         " -nolisten tcp 2>/dev/null"},
              Process::Options{{}, true}) {
    const std::optional<std::string> number = server_.NextLine(std::chrono::seconds(10));
    if (number && !number->empty()) {
        name_ = ":" + *number;
    }
}

namespace {

// Windows come and go while a test looks at them (a window manager's frames,
// a program that ends): asking about one that has just gone is no failure.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    // BadWindow and BadDrawable pass silently; other errors are printed. Returning instead of
    // using Xlib's default handler keeps the test running.
    if (error->error_code != BadWindow && error->error_code != BadDrawable) {
        char text[256];
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "x11 test: X error %s on request %d\n", text, error->request_code);
    }
    return 0;
}

}  // namespace

XScreen::XScreen() : XScreen(std::string()) {}

XScreen::XScreen(const std::string& displayName) {
    // A server whose queue of new connections is full for the moment
    // refuses (EAGAIN) or drops (ECONNRESET) a connection; that is no
    // answer, so it is asked again.
    Eventually(
        [&] {
            // errno is cleared before each try so that a value left by an earlier call does not
            // count as a refusal.
            errno = 0;
            display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
            return display_ != nullptr || (errno != EAGAIN && errno != ECONNRESET);
        },
        std::chrono::seconds(2));
    // The handler applies to the whole process, every connection included.
    XSetErrorHandler(IgnoreVanishedWindows);
}

XScreen::~XScreen() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

std::string XScreen::Property(Window window, const char* name) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    std::string value;
    // The length asked for is 1024 32-bit units. A missing property gives an empty string, which
    // WaitForWindow uses as the test for WM_STATE.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        value.assign(reinterpret_cast<char*>(data), count * static_cast<unsigned long>(format / 8));
        XFree(data);
    }
    return value;
}

// WM_DELETE_WINDOW is sent straight to the window with no event mask, so it goes only to the
// client that made the window. The flush sends it at once.
void XScreen::RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

std::vector<long> XScreen::Numbers(Window window, const char* name) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Properties in any other format give an empty list.
        if (format == 32) {
            // Xlib hands 32-bit items over as longs.
            values.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
        }
        XFree(data);
    }
    return values;
}

namespace {

std::vector<Window> Children(Display* display, Window window) {
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
        list.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return list;
}

}  // namespace

std::optional<Window> XScreen::WaitForWindow(const std::string& name, std::chrono::milliseconds timeout) {
    std::optional<Window> found;
    Eventually(
        [&] {
            // Children come from XQueryTree in stacking order, bottom-most first, so the first
            // match found is the lowest on the screen.
            for (const Window top : Children(display_, DefaultRootWindow(display_))) {
                // A window manager's frame holds the program's window, the
                // one it gave WM_STATE; breadth first, as frames nest.
                Window client = top;
                std::vector<Window> level{top};
                // The search stops at the first level that holds a window with WM_STATE, or when
                // no windows are left; a top-level window that has WM_STATE itself is taken as it
                // is.
                while (!level.empty() && client == top && Property(top, "WM_STATE").empty()) {
                    std::vector<Window> next;
                    for (const Window window : level) {
                        if (!Property(window, "WM_STATE").empty()) {
                            client = window;
                            break;
                        }
                        const std::vector<Window> below = Children(display_, window);
                        next.insert(next.end(), below.begin(), below.end());
                    }
                    level.swap(next);
                }
                XWindowAttributes attributes;
                // Only a viewable window, one that is mapped along with all its ancestors, whose
                // WM_NAME equals the name byte for byte, is found.
                if (XGetWindowAttributes(display_, client, &attributes) && attributes.map_state == IsViewable &&
                    Property(client, "WM_NAME") == name) {
                    found = client;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

bool XScreen::WindowManagerRunning() {
    const std::vector<long> check = Numbers(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    // The window it names names itself, while the manager runs.
    return !check.empty() &&
           Numbers(static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK") == std::vector<long>{check[0]};
}

void XScreen::AskWindowManager(Window window, const char* type, const std::vector<long>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, type, False);
    event.xclient.format = 32;
    // A client message holds at most five longs; extra data is dropped.
    for (std::size_t k = 0; k < data.size() && k < 5; ++k) {
        event.xclient.data.l[k] = data[k];
    }
    // Sent to the root with the substructure masks, where the window manager listens for such
    // requests.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display_);
}

// The source indication 2 says that the request comes from a user's tool (a
// pager, a panel), which a window manager never ignores.
void XScreen::Maximise(Window window, bool on) {
    // In the data, 1 adds and 0 removes both maximised states; the last item is the source
    // indication.
    AskWindowManager(window, "_NET_WM_STATE",
                     {on ? 1 : 0, static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                      static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
}

void XScreen::CloseThroughWindowManager(Window window) {
    // The data holds a timestamp and then the source indication.
    AskWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

bool XScreen::WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout) {
    // Each check scans the windows once, with a zero timeout.
    return Eventually([&] { return !WaitForWindow(name, std::chrono::milliseconds(0)).has_value(); }, timeout);
}

std::optional<Window> XScreen::FirstChild(Window window) {
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> child;
    // The first child in stacking order, the bottom-most one.
    if (XQueryTree(display_, window, &root, &parent, &children, &count) && count > 0) {
        child = children[0];
    }
    if (children != nullptr) {
        XFree(children);
    }
    return child;
}

bool XScreen::Geometry(Window window, int* rootX, int* rootY, int* width, int* height) {
    XWindowAttributes attributes;
    Window ignored;
    // The position is that of the window's top-left corner in root coordinates; width and height
    // exclude the border and are written only on success.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, rootX, rootY, &ignored)) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool XScreen::ClientOrigin(Window window, int* rootX, int* rootY) {
    const std::optional<Window> client = FirstChild(window);
    int width = 0;
    int height = 0;
    return client && Geometry(*client, rootX, rootY, &width, &height);
}

std::vector<std::uint32_t> XScreen::Grab(int x, int y, int width, int height) {
    std::vector<std::uint32_t> pixels;
    // Sync first so that requests sent earlier, input and drawing included, are done before the
    // screen is read.
    XSync(display_, False);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    // Each pixel keeps only the low bits of the screen's depth; at depth 24 the mask is (1 << 24)
    // - 1. Pixels come row by row, pixel (column, row) at index row * width + column; a failed
    // read gives an empty list.
    const unsigned long colour = (1ul << DefaultDepth(display_, DefaultScreen(display_))) - 1;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & colour));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// No --sync on the move: xdotool then waits for a motion that never comes
// when the pointer is already there (about 15 s), and the server takes the
// move and the clicks of one xdotool run in order anyway.
bool DoubleClick(int rootX, int rootY, int button, const std::string& display) {
    // The display is set only when given, otherwise the inherited DISPLAY is used. The two clicks
    // are 60 ms apart; success means xdotool exited with 0.
    return Shell((display.empty() ? "" : "DISPLAY=" + display + " ") + "xdotool mousemove " + std::to_string(rootX) +
                 " " + std::to_string(rootY) + " click --repeat 2 --delay 60 " + std::to_string(button)) == 0;
}

// Uses the inherited DISPLAY.
bool Click(int rootX, int rootY, int button) {
    return Shell("xdotool mousemove " + std::to_string(rootX) + " " + std::to_string(rootY) + " click " +
                 std::to_string(button)) == 0;
}

}  // namespace test_support
