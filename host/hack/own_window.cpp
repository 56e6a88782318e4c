// The program's own X window: made, framed, watched for a key and the close box, destroyed.
#include "own_window.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "host_options.h"

namespace somnara::host {

namespace {

constexpr int kPreferredWidth = 1024, kPreferredHeight = 768;
constexpr std::chrono::seconds kMapWait{2};

std::atomic<Display*> ownDisplay{nullptr}; // the connection the handlers below keep quiet

// Protocol errors on our connection (the window already gone at the end) are no concern; those
// of other connections get Xlib's treatment.
XErrorHandler previousErrorHandler = nullptr;
int OnXError(Display* display, XErrorEvent* error) {
    if (display == ownDisplay.load()) return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// A lost server is reported by the desktop, through its own connection; ours says nothing and
// does not end the process.
XIOErrorHandler previousIoHandler = nullptr;
int OnXIoError(Display* display) {
    if (display == ownDisplay.load()) return 0;
    return previousIoHandler ? previousIoHandler(display) : 0;
}
void OnXIoExit(Display*, void*) {}

} // namespace

OwnWindow::OwnWindow(const std::string& title) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        throw HostError(2, "there is no display to open a window on (DISPLAY is not set or names "
                           "no reachable X server)");
    ownDisplay.store(display_);
    previousErrorHandler = XSetErrorHandler(OnXError);
    previousIoHandler = XSetIOErrorHandler(OnXIoError);
    XSetIOErrorExitHandler(display_, OnXIoExit, nullptr);

    const int screen = DefaultScreen(display_);
    const int screenWidth = DisplayWidth(display_, screen);
    const int screenHeight = DisplayHeight(display_, screen);
    // Smaller than the screen, so that the frame and the desktop's panels fit around it.
    const int width = std::min(kPreferredWidth, screenWidth * 3 / 4);
    const int height = std::min(kPreferredHeight, screenHeight * 3 / 4);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), (screenWidth - width) / 2,
                                  (screenHeight - height) / 2, width, height, 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XClassHint classHint{const_cast<char*>("somnara"), const_cast<char*>("Somnara")};
    XSetClassHint(display_, window_, &classHint);
    SetTitle(title);
    HidePointer();
    XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    WaitUntilMapped();
}

// A cursor of one transparent pixel: the pointer does not stand over the picture.
void OwnWindow::HidePointer() {
    static const char kNoBits[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(display_, window_, kNoBits, 1, 1);
    XColor black{};
    const Cursor invisible = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
    XDefineCursor(display_, window_, invisible);
    XFreeCursor(display_, invisible);
    XFreePixmap(display_, empty);
}

// Mapped before the desktop measures it; a window manager that keeps it unmapped longer than
// kMapWait leaves the desktop to find it as it is.
void OwnWindow::WaitUntilMapped() {
    const auto deadline = std::chrono::steady_clock::now() + kMapWait;
    for (;;) {
        XEvent event;
        while (XCheckWindowEvent(display_, window_, StructureNotifyMask, &event))
            if (event.type == MapNotify) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        XFlush(display_);
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

OwnWindow::~OwnWindow() {
    if (watcher_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = write(wake_[1], &stop, 1);
        watcher_.join();
    }
    for (const int fd : wake_)
        if (fd >= 0) close(fd);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
    ownDisplay.store(nullptr);
}

void OwnWindow::SetTitle(const std::string& title) {
    XStoreName(display_, window_, title.c_str());
    XFlush(display_);
}

void OwnWindow::WatchForEnd(std::function<void()> ended) {
    ended_ = std::move(ended);
    if (pipe2(wake_, O_CLOEXEC) != 0) return; // then only signals end the run
    watcher_ = std::thread([this] { Watch(); });
}

void OwnWindow::Watch() {
    for (;;) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            const bool closed = event.type == ClientMessage &&
                                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
            if (event.type == KeyPress || closed || event.type == DestroyNotify) {
                ended_();
                return;
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        if (fds[0].revents & (POLLERR | POLLHUP)) return; // the server went away
    }
}

} // namespace somnara::host
