// An Xvfb of the test's own (platform/tests/xvfb_server.h: -displayfd, so that tests running in
// parallel never share a display), the test's own connection to it, and the X calls the window
// tests make on it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../../platform/tests/xvfb_server.h"

namespace somnara::hack_test {

class XvfbServer {
  public:
    explicit XvfbServer(const std::string& screen = "640x480x24",
                        const std::vector<std::string>& options = {})
        : server_(screen, options) {
        if (server_.running()) display_ = XOpenDisplay(server_.display().c_str());
    }
    ~XvfbServer() { Kill(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return display_ != nullptr; }
    const std::string& name() const { return server_.display(); }
    Display* display() const { return display_; }

    // Ends the server, after the test's own connection (which would not survive it).
    void Kill() {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
        server_.Kill(SIGKILL);
    }

    // A mapped top-level window, as a daemon makes one for its hack; the test selects nothing.
    Window CreateWindow(int width, int height) {
        const int screen = DefaultScreen(display_);
        const Window window =
            XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, width, height, 0,
                                BlackPixel(display_, screen), BlackPixel(display_, screen));
        XMapWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    // The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
    std::vector<uint32_t> Pixels(Window window, int* width = nullptr, int* height = nullptr) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes)) return {};
        XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<uint32_t> pixels;
        pixels.reserve(size_t(attributes.width) * attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        if (width) *width = attributes.width;
        if (height) *height = attributes.height;
        return pixels;
    }

    // The top-level windows that are mapped.
    std::vector<Window> MappedTopLevels() {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> mapped;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return mapped;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state != IsUnmapped)
                mapped.push_back(children[i]);
        }
        if (children) XFree(children);
        return mapped;
    }

    // Every event mask any client selected on the window.
    long SelectedEvents(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.all_event_masks;
    }

  private:
    somnara_test::XvfbServer server_;
    Display* display_ = nullptr;
};

inline std::string HexId(Window window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

} // namespace somnara::hack_test
