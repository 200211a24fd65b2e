// The X11 driver: shows the core's windows on an X server through Xlib and
// turns X events into the core's input calls. Each window is a top-level X
// window with a 2-pixel sunken edge drawn here, around a child window that is
// the client area; client coordinates are the child's.
#include "core.h"
#include "driver.h"
#include "pixel_format.h"

// Xlib names event types ButtonPress, ButtonRelease and Expose as macros, so
// the core's input calls of those names are reached through these, declared
// before Xlib's headers.
namespace {
void InputPress(ws::HWND hwnd, ws::input::Button button, int x, int y, ws::DWORD time, ws::WPARAM keys) {
    ws::input::ButtonPress(hwnd, button, x, y, time, keys);
}
void InputRelease(ws::HWND hwnd, ws::input::Button button, int x, int y, ws::DWORD time, ws::WPARAM keys) {
    ws::input::ButtonRelease(hwnd, button, x, y, time, keys);
}
void InputExpose(ws::HWND hwnd, const ws::RECT& area) { ws::input::Expose(hwnd, area); }
}  // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ws::driver {

struct NativeWindow {
    HWND hwnd = nullptr;
    ::Window frame = 0;   // the top-level window, carrying the sunken edge
    ::Window client = 0;  // the client area
    int edge = 0;         // width of the sunken edge: 2 with WS_EX_CLIENTEDGE
    int frameWidth = 0;
    int frameHeight = 0;
    int clientWidth = 0;  // as last given to the client window
    int clientHeight = 0;
    bool mapped = false;
    bool exposed = false;
    bool gone = false;            // destroyed by another client
    bool wmIconic = false;        // the window manager's WM_STATE says iconic
    bool reportedIconic = false;  // what the core was last told
    GC gc = nullptr;
    // A shared-memory image of the client area, when the server offers MIT-SHM.
    XShmSegmentInfo shm{};
    XImage* shmImage = nullptr;
    // Without it (or when a new one cannot be had), pixels go to the server a
    // band of rows at a time through here: kBandBytes, had with the window.
    std::unique_ptr<std::uint8_t[]> band;
};

namespace {

// Colours of the sunken edge, outermost first: shadow and dark shadow on the
// top and left, highlight and light on the bottom and right.
constexpr unsigned long kEdgeShadow = 0xA0A0A0;
constexpr unsigned long kEdgeDarkShadow = 0x696969;
constexpr unsigned long kEdgeHighlight = 0xFFFFFF;
constexpr unsigned long kEdgeLight = 0xE3E3E3;
constexpr unsigned long kWindowColour = 0xFFFFFF;

// A band of rows sent with XPutImage holds at most this many bytes: always
// at least one row of the widest client area, at 32 bits a pixel.
constexpr std::size_t kBandBytes = 256 * 1024;
static_assert(kBandBytes >= static_cast<std::size_t>(core::kMaxClientSide) * 4);

// Room a window manager's frame takes around a client area, for choosing the
// default size.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;

// How long the first show waits for the server to map and expose the window.
constexpr auto kShowWait = std::chrono::milliseconds(2000);

struct Connection {
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;  // of every window: a TrueColor one
    int depth = 0;
    Colormap colormap = 0;
    // Pixels were sent that the server may not have shown yet.
    bool pixelsInFlight = false;
    PixelConverter converter;  // into the visual's image format
    bool shmUsable = false;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom wmState = 0;
    Atom netWmName = 0;
    Atom netWmPid = 0;
    Atom netWmState = 0;
    Atom netWmStateMaxVert = 0;
    Atom netWmStateMaxHorz = 0;
    Atom utf8String = 0;
    Cursor arrow = 0;
    std::vector<NativeWindow*> windows;
    std::vector<::Window> made;  // every X window ever created here
    std::string displayName;
};

// Never destroyed: a session end calls std::exit with windows still open, and
// the exit's static destruction must not free their records under them.
Connection& g_x = *new Connection;
int g_signalPipe[2] = {-1, -1};

const char* ProgramName() {
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? name : "mandelbrot";
}

// X I/O errors mean the connection is gone and Xlib cannot go on; say so
// plainly and end the process at once rather than hang.
int OnIoError(Display*) {
    std::fprintf(stderr, "%s: lost the connection to the X display \"%s\"; exiting\n", ProgramName(),
                 g_x.displayName.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

bool g_protocolErrorSeen = false;
int OnProtocolError(Display*, XErrorEvent*) {
    g_protocolErrorSeen = true;
    return 0;
}

// Another client may destroy a window of ours at any moment; requests on it
// that were made before the news arrived fail with BadWindow or BadDrawable,
// which is expected. Every other error is left to Xlib's own handler.
XErrorHandler g_xlibErrorHandler = nullptr;
int OnError(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        std::find(g_x.made.begin(), g_x.made.end(), error->resourceid) != g_x.made.end()) {
        return 0;
    }
    return g_xlibErrorHandler != nullptr ? g_xlibErrorHandler(display, error) : 0;
}

void OnTerminate(int) {
    const char byte = 'T';
    const int saved = errno;
    if (write(g_signalPipe[1], &byte, 1) < 0) {
        // The pipe is full: a session end is already pending.
    }
    errno = saved;
}

void InstallTerminateHandler() {
    if (g_signalPipe[0] >= 0 || pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

Atom Intern(const char* name) { return XInternAtom(g_x.display, name, False); }

// A colour given as 0xRRGGBB, as a pixel of the visual.
unsigned long VisualPixel(unsigned long rgb) {
    return FormatPixel(g_x.converter.format(), RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8),
                                                   static_cast<int>(rgb)));
}

// The visual that windows are made with: the default one when it is
// TrueColor, or else the TrueColor visual with the most colour bits, one
// without bits to spare (an alpha channel) first. False when there is none.
bool ChooseVisual() {
    Display* d = g_x.display;
    g_x.visual = DefaultVisual(d, g_x.screen);
    g_x.depth = DefaultDepth(d, g_x.screen);
    g_x.colormap = DefaultColormap(d, g_x.screen);
    if (g_x.visual->c_class == TrueColor) {
        return true;
    }
    XVisualInfo wanted{};
    wanted.screen = g_x.screen;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(d, VisualScreenMask | VisualClassMask, &wanted, &count);
    const XVisualInfo* best = nullptr;
    auto rank = [](const XVisualInfo& v) {
        const int bits = std::popcount(v.red_mask | v.green_mask | v.blue_mask);
        return std::pair{bits == v.depth, bits};
    };
    for (int i = 0; i < count; ++i) {
        if (best == nullptr || rank(found[i]) > rank(*best)) {
            best = &found[i];
        }
    }
    if (best != nullptr) {
        g_x.visual = best->visual;
        g_x.depth = best->depth;
        g_x.colormap = XCreateColormap(d, RootWindow(d, g_x.screen), g_x.visual, AllocNone);
    }
    if (found != nullptr) {
        XFree(found);
    }
    return best != nullptr;
}

// The visual's pixel format in images: its masks, the server's bits per
// pixel at its depth and the server's byte order.
PixelFormat VisualFormat() {
    PixelFormat format;
    format.redMask = static_cast<std::uint32_t>(g_x.visual->red_mask);
    format.greenMask = static_cast<std::uint32_t>(g_x.visual->green_mask);
    format.blueMask = static_cast<std::uint32_t>(g_x.visual->blue_mask);
    format.bitsPerPixel = g_x.depth > 16 ? 32 : g_x.depth > 8 ? 16 : 8;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(g_x.display, &count)) {
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == g_x.depth) format.bitsPerPixel = formats[i].bits_per_pixel;
        }
        XFree(formats);
    }
    format.msbFirst = ImageByteOrder(g_x.display) == MSBFirst;
    format.alphaMask = AlphaMask(g_x.depth, format.redMask, format.greenMask, format.blueMask);
    return format;
}

bool ProbeSharedMemory() {
    if (!XShmQueryExtension(g_x.display)) {
        return false;
    }
    // Attaching fails on a server that cannot see our memory (a remote
    // display); find out once with a tiny segment.
    XShmSegmentInfo info{};
    XImage* image = XShmCreateImage(g_x.display, g_x.visual, static_cast<unsigned>(g_x.depth), ZPixmap, nullptr, &info, 1, 1);
    if (image == nullptr) {
        return false;
    }
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    bool ok = false;
    if (info.shmid >= 0) {
        info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        if (info.shmaddr != reinterpret_cast<char*>(-1)) {
            info.readOnly = True;
            g_protocolErrorSeen = false;
            XErrorHandler previous = XSetErrorHandler(OnProtocolError);
            XShmAttach(g_x.display, &info);
            XSync(g_x.display, False);
            XSetErrorHandler(previous);
            ok = !g_protocolErrorSeen;
            if (ok) {
                XShmDetach(g_x.display, &info);
                XSync(g_x.display, False);
            }
            shmdt(info.shmaddr);
        }
        shmctl(info.shmid, IPC_RMID, nullptr);
    }
    image->data = nullptr;
    XDestroyImage(image);
    return ok;
}

// The machine and process a window belongs to, by which a window manager
// ends a hung program and tools such as xdotool find its process.
void SetProcessProperties(::Window window) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
        XChangeProperty(g_x.display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::strlen(host)));
    }
    const long pid = static_cast<long>(getpid());  // format 32 is passed as longs
    XChangeProperty(g_x.display, window, g_x.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

NativeWindow* Find(::Window window) {
    for (NativeWindow* native : g_x.windows) {
        if (native->frame == window || native->client == window) {
            return native;
        }
    }
    return nullptr;
}

void ReleaseSharedImage(NativeWindow* native) {
    if (native->shmImage == nullptr) {
        return;
    }
    XShmDetach(g_x.display, &native->shm);
    XSync(g_x.display, False);
    shmdt(native->shm.shmaddr);
    native->shmImage->data = nullptr;
    XDestroyImage(native->shmImage);
    native->shmImage = nullptr;
}

// A shared image as large as the surface, made anew when the size changes.
XImage* SharedImageFor(NativeWindow* native, const Surface& surface) {
    if (!g_x.shmUsable) {
        return nullptr;
    }
    if (native->shmImage != nullptr && native->shmImage->width == surface.width &&
        native->shmImage->height == surface.height) {
        return native->shmImage;
    }
    ReleaseSharedImage(native);
    XShmSegmentInfo& info = native->shm;
    info = {};
    XImage* image = XShmCreateImage(g_x.display, g_x.visual, static_cast<unsigned>(g_x.depth), ZPixmap, nullptr, &info,
                                    static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height));
    if (image == nullptr) {
        return nullptr;
    }
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    shmctl(info.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    if (info.shmaddr == reinterpret_cast<char*>(-1)) {
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    info.readOnly = True;
    XShmAttach(g_x.display, &info);
    native->shmImage = image;
    return image;
}

void DrawEdge(NativeWindow* native) {
    if (native->edge == 0) {
        return;
    }
    Display* d = g_x.display;
    const int w = native->frameWidth;
    const int h = native->frameHeight;
    auto line = [&](unsigned long colour, int x1, int y1, int x2, int y2) {
        XSetForeground(d, native->gc, VisualPixel(colour));
        XDrawLine(d, native->frame, native->gc, x1, y1, x2, y2);
    };
    line(kEdgeShadow, 0, 0, w - 1, 0);
    line(kEdgeShadow, 0, 0, 0, h - 1);
    line(kEdgeDarkShadow, 1, 1, w - 2, 1);
    line(kEdgeDarkShadow, 1, 1, 1, h - 2);
    line(kEdgeHighlight, 0, h - 1, w - 1, h - 1);
    line(kEdgeHighlight, w - 1, 0, w - 1, h - 1);
    line(kEdgeLight, 1, h - 2, w - 2, h - 2);
    line(kEdgeLight, w - 2, 1, w - 2, h - 2);
}

WPARAM KeyState(unsigned int state) {
    WPARAM keys = 0;
    if (state & ShiftMask) keys |= MK_SHIFT;
    if (state & ControlMask) keys |= MK_CONTROL;
    if (state & Button1Mask) keys |= MK_LBUTTON;
    if (state & Button2Mask) keys |= MK_MBUTTON;
    if (state & Button3Mask) keys |= MK_RBUTTON;
    return keys;
}

// Buttons 1 to 3; the wheel (4 to 7) and extra buttons are not mouse buttons
// to the window system.
bool ButtonOf(unsigned int xbutton, input::Button* button, WPARAM* mask) {
    switch (xbutton) {
        case Button1: *button = input::Button::Left; *mask = MK_LBUTTON; return true;
        case Button2: *button = input::Button::Middle; *mask = MK_MBUTTON; return true;
        case Button3: *button = input::Button::Right; *mask = MK_RBUTTON; return true;
        default: return false;
    }
}

bool WmStateIconic(const NativeWindow* native) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(g_x.display, native->frame, g_x.wmState, 0, 2, False, g_x.wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        iconic = format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == IconicState;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return iconic;
}

// A window manager says in WM_STATE when it has minimised the window. Its
// return is told once the window is mapped again, so that the repaint it
// brings is not spent on a window that is not yet on screen.
void ReportIconic(NativeWindow* native) {
    const bool iconic = native->wmIconic || (native->reportedIconic && !native->mapped);
    if (iconic != native->reportedIconic) {
        native->reportedIconic = iconic;
        input::Minimized(native->hwnd, iconic);
    }
}

void Translate(const XEvent& event) {
    NativeWindow* native = Find(event.xany.window);
    if (native == nullptr) {
        return;
    }
    switch (event.type) {
        case Expose:
            if (event.xexpose.window == native->client) {
                native->exposed = true;
                const RECT area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                event.xexpose.y + event.xexpose.height};
                InputExpose(native->hwnd, area);
            } else if (event.xexpose.count == 0) {
                DrawEdge(native);
            }
            break;
        case MapNotify:
            if (event.xmap.window == native->frame) {
                native->mapped = true;
                ReportIconic(native);
            }
            break;
        case UnmapNotify:
            if (event.xunmap.window == native->frame) {
                native->mapped = false;
            }
            break;
        case PropertyNotify:
            if (event.xproperty.atom == g_x.wmState) {
                native->wmIconic = event.xproperty.state == PropertyNewValue && WmStateIconic(native);
                ReportIconic(native);
            }
            break;
        case ReparentNotify:
            // Back on the root, the window is managed by no one: a window
            // manager that ends maps the windows it had minimised, and the
            // WM_STATE it leaves on them no longer says anything.
            if (event.xreparent.window == native->frame &&
                event.xreparent.parent == RootWindow(g_x.display, g_x.screen)) {
                native->wmIconic = false;
                ReportIconic(native);
            }
            break;
        case DestroyNotify:
            // The client area destroyed alone leaves an empty frame that
            // nothing can be shown in: it goes too, as if destroyed with it.
            // The frame destroyed also destroys the client first; the core
            // hears of it once.
            if (!native->gone) {
                if (event.xdestroywindow.window == native->client) {
                    XDestroyWindow(g_x.display, native->frame);
                    XFlush(g_x.display);
                }
                native->gone = true;
                input::Destroyed(native->hwnd);
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == native->frame &&
                (event.xconfigure.width != native->frameWidth || event.xconfigure.height != native->frameHeight)) {
                native->frameWidth = event.xconfigure.width;
                native->frameHeight = event.xconfigure.height;
                const int w = std::max(1, native->frameWidth - 2 * native->edge);
                const int h = std::max(1, native->frameHeight - 2 * native->edge);
                XResizeWindow(g_x.display, native->client, static_cast<unsigned>(w), static_cast<unsigned>(h));
                native->clientWidth = w;
                native->clientHeight = h;
                // The exposures of the grown part are in the queue after this,
                // and reach the core with the resize, before the paint that
                // covers them; coming after it they would ask for a second one.
                XSync(g_x.display, False);
                input::Resize(native->hwnd, w, h);
                DrawEdge(native);
            }
            break;
        case ButtonPress:
        case ButtonRelease: {
            input::Button button;
            WPARAM mask;
            if (event.xbutton.window != native->client || !ButtonOf(event.xbutton.button, &button, &mask)) {
                break;
            }
            WPARAM keys = KeyState(event.xbutton.state);
            const DWORD time = static_cast<DWORD>(event.xbutton.time);
            if (event.type == ButtonPress) {
                InputPress(native->hwnd, button, event.xbutton.x, event.xbutton.y, time, keys | mask);
            } else {
                InputRelease(native->hwnd, button, event.xbutton.x, event.xbutton.y, time, keys & ~mask);
            }
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == g_x.wmProtocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == g_x.wmDeleteWindow) {
                input::CloseRequest(native->hwnd);
            }
            break;
        default:
            break;
    }
}

// Hands every event already received to the core; true when there was one.
bool DrainEvents() {
    bool any = false;
    while (XPending(g_x.display) > 0) {
        XEvent event;
        XNextEvent(g_x.display, &event);
        Translate(event);
        any = true;
    }
    return any;
}

// A SIGTERM is how a Linux session ends a program: the session-end path.
bool HandleTerminateRequest() {
    char bytes[16];
    if (read(g_signalPipe[0], bytes, sizeof bytes) <= 0) {
        return false;
    }
    if (input::SessionEnd()) {
        std::exit(0);
    }
    return true;
}

// Waits until the server sends something, a signal arrives, or the deadline
// (-1: none) passes.
void WaitForActivity(int timeoutMs) {
    pollfd fds[2] = {{ConnectionNumber(g_x.display), POLLIN, 0}, {g_signalPipe[0], POLLIN, 0}};
    const int count = g_signalPipe[0] >= 0 ? 2 : 1;
    while (poll(fds, count, timeoutMs) < 0 && errno == EINTR) {
    }
}


// A local server whose queue of new connections is full for the moment
// refuses (EAGAIN) or drops (ECONNRESET) a connection, which is no answer:
// it is asked again for a while. Any other failure is final.
Display* OpenDisplay() {
    constexpr int kTries = 50;
    constexpr struct timespec kPause {0, 20'000'000};
    for (int tried = 1;; ++tried) {
        errno = 0;
        if (Display* display = XOpenDisplay(nullptr)) return display;
        if ((errno != EAGAIN && errno != ECONNRESET) || tried == kTries) return nullptr;
        nanosleep(&kPause, nullptr);
    }
}

}  // namespace

bool Open(std::string* error) {
    if (g_x.display != nullptr) {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    g_x.displayName = name != nullptr ? name : "";
    XSetIOErrorHandler(OnIoError);
    if (g_xlibErrorHandler == nullptr) {
        g_xlibErrorHandler = XSetErrorHandler(OnError);
    }
    g_x.display = OpenDisplay();
    if (g_x.display == nullptr) {
        if (error != nullptr) {
            *error = g_x.displayName.empty() ? "cannot open the X display: DISPLAY is not set"
                                             : "cannot open the X display \"" + g_x.displayName + "\"";
        }
        return false;
    }
    g_x.screen = DefaultScreen(g_x.display);
    if (!ChooseVisual()) {
        if (error != nullptr) {
            *error = "the X display \"" + g_x.displayName +
                     "\" has no true-colour (TrueColor) visual, which the pictures need";
        }
        XCloseDisplay(g_x.display);
        g_x.display = nullptr;
        return false;
    }
    g_x.converter = PixelConverter(VisualFormat());
    g_x.wmProtocols = Intern("WM_PROTOCOLS");
    g_x.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
    g_x.wmState = Intern("WM_STATE");
    g_x.netWmName = Intern("_NET_WM_NAME");
    g_x.netWmPid = Intern("_NET_WM_PID");
    g_x.netWmState = Intern("_NET_WM_STATE");
    g_x.netWmStateMaxVert = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
    g_x.netWmStateMaxHorz = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    g_x.utf8String = Intern("UTF8_STRING");
    g_x.arrow = XCreateFontCursor(g_x.display, XC_left_ptr);
    g_x.shmUsable = ProbeSharedMemory() && std::getenv("MANDELBROT_NO_SHM") == nullptr;
    InstallTerminateHandler();
    return true;
}

NativeWindow* CreateTopLevel(HWND hwnd, const CreateRequest& request, int* clientWidth, int* clientHeight,
                             std::string* error) {
    if (!Open(error)) {
        return nullptr;
    }
    // Everything that presenting needs is had here, before anything that
    // would need undoing, so that a present never asks for memory: its lack
    // refuses the window instead of failing the end of a paint.
    std::unique_ptr<NativeWindow> record(new (std::nothrow) NativeWindow);
    bool room = record != nullptr;
    if (room) {
        record->band.reset(new (std::nothrow) std::uint8_t[kBandBytes]);
        try {
            g_x.made.reserve(g_x.made.size() + 2);
            g_x.windows.reserve(g_x.windows.size() + 1);
        } catch (...) {
            // Whatever the allocation raised: in the program the framework's
            // new-handler raises an exception of its own.
            room = false;
        }
    }
    if (!room || record->band == nullptr) {
        if (error != nullptr) *error = "out of memory for the window's pixel buffer";
        return nullptr;
    }
    Display* d = g_x.display;
    NativeWindow* native = record.release();
    native->hwnd = hwnd;
    native->edge = (request.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;

    int w = 0;
    int h = 0;
    if (request.width == CW_USEDEFAULT || request.height == CW_USEDEFAULT) {
        const int screenW = DisplayWidth(d, g_x.screen);
        const int screenH = DisplayHeight(d, g_x.screen);
        const bool room = screenW >= 720 + 2 * native->edge + kFrameAllowanceX &&
                          screenH >= 540 + 2 * native->edge + kFrameAllowanceY;
        w = room ? 720 : screenW * 3 / 4;
        h = room ? 540 : screenH * 3 / 4;
        native->frameWidth = w + 2 * native->edge;
        native->frameHeight = h + 2 * native->edge;
    } else {
        native->frameWidth = std::max(1 + 2 * native->edge, request.width);
        native->frameHeight = std::max(1 + 2 * native->edge, request.height);
        w = native->frameWidth - 2 * native->edge;
        h = native->frameHeight - 2 * native->edge;
    }
    const bool placed = request.x != CW_USEDEFAULT && request.y != CW_USEDEFAULT;
    const int x = placed ? request.x : 0;
    const int y = placed ? request.y : 0;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = VisualPixel(kWindowColour);
    attributes.cursor = g_x.arrow;
    attributes.event_mask = StructureNotifyMask | ExposureMask | PropertyChangeMask;
    attributes.colormap = g_x.colormap;  // with the border, needed when the visual is not the root's
    attributes.border_pixel = 0;
    native->frame = XCreateWindow(d, RootWindow(d, g_x.screen), x, y, static_cast<unsigned>(native->frameWidth),
                                  static_cast<unsigned>(native->frameHeight), 0, g_x.depth, InputOutput, g_x.visual,
                                  CWBackPixel | CWCursor | CWEventMask | CWColormap | CWBorderPixel, &attributes);
    // The client area is only ever painted by the core: no background of the
    // server's, and its pixels kept in place when the size changes, so that a
    // resize is painted once, by the core, with no clearing by the server
    // before or after.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    // Its destruction is heard too: another client may destroy it alone.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    native->client = XCreateWindow(d, native->frame, native->edge, native->edge, static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixmap | CWBitGravity | CWCursor | CWEventMask, &attributes);
    native->gc = XCreateGC(d, native->client, 0, nullptr);
    g_x.made.push_back(native->frame);
    g_x.made.push_back(native->client);

    const char* caption = request.caption != nullptr ? request.caption : "";
    XStoreName(d, native->frame, caption);
    XChangeProperty(d, native->frame, g_x.netWmName, g_x.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
    std::string resName = ProgramName();
    std::string resClass = resName;
    resClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resClass[0])));
    XClassHint classHint{resName.data(), resClass.data()};
    XSetClassHint(d, native->frame, &classHint);
    SetProcessProperties(native->frame);
    XSetWMProtocols(d, native->frame, &g_x.wmDeleteWindow, 1);
    XSizeHints sizeHints{};
    sizeHints.flags = placed ? (USPosition | PPosition) : 0;
    sizeHints.x = x;
    sizeHints.y = y;
    XSetWMNormalHints(d, native->frame, &sizeHints);
    XMapWindow(d, native->client);  // shown with its parent

    g_x.windows.push_back(native);
    native->clientWidth = w;
    native->clientHeight = h;
    *clientWidth = w;
    *clientHeight = h;
    return native;
}

void DestroyTopLevel(NativeWindow* native) {
    if (native == nullptr) {
        return;
    }
    ReleaseSharedImage(native);
    XFreeGC(g_x.display, native->gc);
    if (!native->gone) {
        XDestroyWindow(g_x.display, native->frame);
    }
    XFlush(g_x.display);
    g_x.windows.erase(std::remove(g_x.windows.begin(), g_x.windows.end(), native), g_x.windows.end());
    delete native;
}

void Show(NativeWindow* native, int cmdShow) {
    Display* d = g_x.display;
    const bool iconic = cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINNOACTIVE;
    const bool maximised = cmdShow == SW_SHOWMAXIMIZED;
    if (native->mapped) {
        if (iconic) {
            XIconifyWindow(d, native->frame, g_x.screen);
        } else {
            XMapRaised(d, native->frame);
        }
        XFlush(d);
        return;
    }
    XWMHints hints{};
    hints.flags = StateHint | InputHint;
    hints.input = True;
    hints.initial_state = iconic ? IconicState : NormalState;
    XSetWMHints(d, native->frame, &hints);
    if (maximised) {
        const Atom states[2] = {g_x.netWmStateMaxVert, g_x.netWmStateMaxHorz};
        XChangeProperty(d, native->frame, g_x.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
    }
    XMapWindow(d, native->frame);
    XFlush(d);
    if (iconic) {
        return;  // an icon is not exposed; there is nothing to wait for
    }
    // Wait until the client area is on screen, so that the first paint is
    // seen and the exposure is not taken for a second paint request; or
    // until another client has destroyed the window.
    const auto deadline = std::chrono::steady_clock::now() + kShowWait;
    while (!native->gone && !(native->mapped && native->exposed)) {
        if (!DrainEvents()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            WaitForActivity(static_cast<int>(left.count()));
        }
    }
}

void Hide(NativeWindow* native) {
    XUnmapWindow(g_x.display, native->frame);
    XFlush(g_x.display);
}

void Present(NativeWindow* native, const Surface& surface, const RECT& changed) {
    const int left = std::max(0, changed.left);
    const int top = std::max(0, changed.top);
    const int right = std::min(surface.width, changed.right);
    const int bottom = std::min(surface.height, changed.bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    const unsigned w = static_cast<unsigned>(right - left);
    const unsigned h = static_cast<unsigned>(bottom - top);
    const int bytesPerPixel = g_x.converter.BytesPerPixel();
    if (XImage* shared = SharedImageFor(native, surface)) {
        const std::size_t bytesPerLine = static_cast<std::size_t>(shared->bytes_per_line);
        g_x.converter.Convert(surface, RECT{left, top, right, bottom},
                              reinterpret_cast<std::uint8_t*>(shared->data) + top * bytesPerLine +
                                  static_cast<std::size_t>(left) * bytesPerPixel,
                              bytesPerLine, true);
        XShmPutImage(g_x.display, native->client, native->gc, shared, left, top, left, top, w, h, False);

    } else {
        // Rows padded to 32 bits, as the server takes them.
        const std::size_t bytesPerLine = (static_cast<std::size_t>(w) * bytesPerPixel + 3) / 4 * 4;
        const int bandRows = static_cast<int>(std::min<std::size_t>(kBandBytes / bytesPerLine, h));
        const PixelFormat& format = g_x.converter.format();
        XImage image{};
        image.width = static_cast<int>(w);
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(native->band.get());
        image.byte_order = format.msbFirst ? MSBFirst : LSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = image.byte_order;
        image.bitmap_pad = 32;
        image.depth = g_x.depth;
        image.bytes_per_line = static_cast<int>(bytesPerLine);
        image.bits_per_pixel = format.bitsPerPixel;
        image.red_mask = format.redMask;
        image.green_mask = format.greenMask;
        image.blue_mask = format.blueMask;
        for (int row = top; row < bottom; row += bandRows) {
            const int rows = std::min(bandRows, bottom - row);
            image.height = rows;
            XInitImage(&image);
            g_x.converter.Convert(surface, RECT{left, row, right, row + rows}, native->band.get(), bytesPerLine);
            XPutImage(g_x.display, native->client, native->gc, &image, 0, 0, left, row, w,
                      static_cast<unsigned>(rows));
        }
    }
    g_x.pixelsInFlight = true;
    XFlush(g_x.display);
}

// Within the client window, not the surface: where a resize found no memory
// for a new surface, the core fills what lies beyond it.
void PresentFill(NativeWindow* native, const Surface& /*surface*/, const RECT& changed, COLORREF color) {
    const int left = std::max(0, changed.left);
    const int top = std::max(0, changed.top);
    const int right = std::min(native->clientWidth, changed.right);
    const int bottom = std::min(native->clientHeight, changed.bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    XSetForeground(g_x.display, native->gc, FormatPixel(g_x.converter.format(), color));
    XFillRectangle(g_x.display, native->client, native->gc, left, top, static_cast<unsigned>(right - left),
                   static_cast<unsigned>(bottom - top));
    XFlush(g_x.display);
}

// Waits for the server once pixels were sent: they are then on the screen,
// and a shared image may be written again. A fill alone (an erased
// background, before the paint's own pixels) is only sent, not waited for.
void Flush() {
    if (g_x.display == nullptr) {
        return;
    }
    if (g_x.pixelsInFlight) {
        XSync(g_x.display, False);
        g_x.pixelsInFlight = false;
    } else {
        XFlush(g_x.display);
    }
}

bool PumpEvents(bool wait) {
    if (g_x.display == nullptr) {
        return false;
    }
    XFlush(g_x.display);
    for (;;) {
        if (g_signalPipe[0] >= 0 && HandleTerminateRequest()) {
            return true;
        }
        if (DrainEvents() || !wait) {
            return true;
        }
        WaitForActivity(-1);
    }
}

int StartupShowState() { return SW_SHOWDEFAULT; }

}  // namespace ws::driver
