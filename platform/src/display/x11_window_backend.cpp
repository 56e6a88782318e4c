// The backend that draws into an X window another program made (a screen-saver daemon's, a
// locker's, a wallpaper tool's) or into the root window. That window is the desktop: its size is
// the desktop's, and a resize of it resizes the desktop. The showing top-level windows are
// composed into one picture of the window's size, bottom first, and put into it. Only structure
// and exposure events are selected on the window: its input belongs to the program that made it,
// and no window of our own is made.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "display/backend.h"
#include "display/desktop.h"
#include "display/quoted.h"
#include "display/surface_store.h"
#include "display/x11_errors.h"
#include "display/x11_image.h"

namespace somnara::platform::display {
namespace {

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class X11WindowBackend final : public Backend {
  public:
    bool Open(const DesktopTarget& t, std::string* error) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            *error = "DISPLAY is not set, so there is no X window to draw in";
            return false;
        }
        displayName_ = QuotedForMessage(name);
        // A write to a server that went away must fail, not kill the process: Xlib then reports
        // the loss to the handlers.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            *error = "the X display " + displayName_ + " cannot be opened";
            return false;
        }
        WatchXErrors(display_);
        window_ = t.foreignWindowId ? Window(t.foreignWindowId) : DefaultRootWindow(display_);
        XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
        // Asked after the selection, so that no resize falls between the two.
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, window_, &a)) {
            *error = "there is no X window " + Hex(window_) + " on " + displayName_;
            return false;
        }
        // Such a window takes input only: no picture can be put into it.
        if (a.c_class == InputOnly) {
            *error = "the X window " + Hex(window_) +
                     " is an InputOnly window: nothing can be drawn in it";
            return false;
        }
        image_ = std::make_unique<XFrameImage>(display_, window_, a.visual, a.depth);
        if (!image_->Resize(a.width, a.height, error)) {
            *error = "X window " + Hex(window_) + ": " + *error;
            return false;
        }
        info_.cx = a.width;
        info_.cy = a.height;
        info_.depth = 32;
        info_.refreshHz = 60;
        return true;
    }

    ~X11WindowBackend() override {
        if (!display_) return;
        bool lost = XConnectionLost(display_);
        image_.reset();
        UnwatchXErrors(display_);
        // A broken connection is left as it is: closing it would only call the handlers again.
        if (!lost) XCloseDisplay(display_);
    }

    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return false; }
    void Sync(const std::vector<TopLevelView>& views) override {
        views_ = views;
        wholeNeeded_ = true; // windows came, went or moved: the picture is composed anew
    }

    void Present(const TopLevelView& v) override {
        if (gone_) return;
        image_->WaitUntilRead(); // the server may still be reading the pixels Compose writes
        if (!PresentChangedParts(v)) {
            Compose();
            image_->Put();
            wholeNeeded_ = false;
        }
        NoteLoss();
    }

    void Pump(int timeoutMs, InputSink& sink) override {
        if (gone_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return;
        }
        if (!XPending(display_) && !NoteLoss()) {
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, timeoutMs);
        }
        int width = info_.cx, height = info_.cy;
        bool exposed = false;
        while (!NoteLoss() && XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (image_->TakeCompletion(e)) continue;
            if (e.type == ConfigureNotify && e.xconfigure.window == window_) {
                width = e.xconfigure.width;
                height = e.xconfigure.height;
            } else if (e.type == DestroyNotify && e.xdestroywindow.window == window_) {
                Lose("the X window " + Hex(window_) + " was destroyed");
                return;
            } else if (e.type == Expose && e.xexpose.window == window_) {
                exposed = true;
            }
        }
        if (gone_) return;
        if (width != info_.cx || height != info_.cy) {
            Resize(width, height);
            sink.DesktopResized(info_.cx, info_.cy);
        } else if (exposed) {
            image_->Put();
        }
    }

    void StartHostedFrame(HWND) override {}
    void EndHosted(HWND) override {}

  private:
    // True once the desktop is gone; says so the first time the lost connection is seen.
    bool NoteLoss() {
        if (!gone_ && XConnectionLost(display_))
            Lose("the connection to the X display " + displayName_ + " was lost");
        return gone_;
    }

    void Lose(const std::string& why) {
        gone_ = true;
        ReportDesktopLost(why);
    }

    void Resize(int width, int height) {
        std::string error;
        if (!image_->Resize(width, height, &error)) {
            Lose("X window " + Hex(window_) + ": " + error);
            return;
        }
        info_.cx = width;
        info_.cy = height;
        Compose();
        image_->Put();
    }

    // The usual case, a saver's window alone and exactly over the desktop: only what changed in
    // its surface is copied into the picture and sent. False when the picture is to be composed
    // whole.
    bool PresentChangedParts(const TopLevelView& v) {
        const TopLevelView* top = nullptr;
        for (const auto& view : views_)
            if (view.showing) {
                top = &view;
                break;
            }
        if (wholeNeeded_ || !top || top->hwnd != v.hwnd || v.x != 0 || v.y != 0 ||
            v.cx != info_.cx || v.cy != info_.cy)
            return false;
        auto surface = ExistingSurfaceOf(v.hwnd);
        if (!surface) return false;
        std::lock_guard lk(surface->m);
        if (surface->width != image_->Width() || surface->height != image_->Height() ||
            !TakeChanges(*surface, changed_))
            return false; // Draw takes the changes as it copies the whole surface
        for (const PixelRect& r : changed_)
            for (LONG row = r.y; row < r.y + r.cy; ++row)
                std::memcpy(image_->Pixels() + size_t(row) * image_->Pitch() + r.x,
                            surface->pixels.data() + size_t(row) * surface->width + r.x,
                            size_t(r.cx) * 4);
        image_->Put(changed_);
        return true;
    }

    bool Covers(const TopLevelView& v) const {
        return v.x <= 0 && v.y <= 0 && v.x + v.cx >= info_.cx && v.y + v.cy >= info_.cy;
    }

    // The showing windows, bottom first, from the lowest that covers the whole desktop (or over
    // black when none does).
    void Compose() {
        std::vector<const TopLevelView*> shown;
        for (const auto& v : views_) {
            if (!v.showing) continue;
            shown.push_back(&v);
            if (Covers(v)) break;
        }
        uint32_t* pixels = image_->Pixels();
        if (!pixels) return;
        if (shown.empty() || !Covers(*shown.back()))
            for (int row = 0; row < image_->Height(); ++row)
                std::fill_n(pixels + size_t(row) * image_->Pitch(), image_->Width(), 0u);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            Draw(**it);
    }

    void Draw(const TopLevelView& v) {
        auto surface = ExistingSurfaceOf(v.hwnd);
        if (!surface) return;
        std::lock_guard lk(surface->m);
        TakeChanges(*surface, changed_); // all of it is copied now
        // The window's top-left corner in the picture (row 0 at the top).
        const LONG left = v.x, top = info_.cy - (v.y + v.cy);
        const LONG firstCol = std::max<LONG>(0, -left);
        const LONG lastCol = std::min<LONG>(surface->width, image_->Width() - left);
        const LONG firstRow = std::max<LONG>(0, -top);
        const LONG lastRow = std::min<LONG>(surface->height, image_->Height() - top);
        if (firstCol >= lastCol) return;
        for (LONG row = firstRow; row < lastRow; ++row)
            std::memcpy(image_->Pixels() + size_t(top + row) * image_->Pitch() + left + firstCol,
                        surface->pixels.data() + size_t(row) * surface->width + firstCol,
                        size_t(lastCol - firstCol) * 4);
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    std::string displayName_; // quoted, for messages
    std::unique_ptr<XFrameImage> image_;
    DesktopInfo info_;
    std::vector<TopLevelView> views_;
    std::vector<PixelRect> changed_; // reused frame to frame
    bool wholeNeeded_ = true;        // the picture does not hold the windows as they are now
    bool gone_ = false; // the window or the connection went away: nothing more is drawn
};

} // namespace

std::unique_ptr<Backend> OpenX11WindowBackend(const DesktopTarget& target, std::string* error) {
    auto b = std::make_unique<X11WindowBackend>();
    if (!b->Open(target, error)) return nullptr;
    return b;
}

} // namespace somnara::platform::display
