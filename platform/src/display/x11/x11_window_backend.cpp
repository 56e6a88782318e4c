// The backend that draws into an X window another program made (a screen-saver daemon's, a
// locker's, a wallpaper tool's) or into the root window. That window is the desktop: its size is
// the desktop's, and a resize of it resizes the desktop. The showing top-level windows are
// composed into one picture of the window's size, bottom first, and put into it; in the usual
// case, a saver's window alone and exactly over the desktop, the blits write straight into the
// two shared images the server reads, in turn, and only what changed is put. Only structure
// and exposure events are selected on the window: its input belongs to the program that made it,
// and no window of our own is made. Frames are paced by our clock at the display's rate.
#include <pthread.h>
#include <signal.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "display/backend_table.h"
#include "display/composition.h"
#include "display/desktop.h"
#include "display/frame_pacer.h"
#include "display/frame_rate.h"
#include "display/quoted.h"
#include "display/surface_store.h"
#include "display/x11/x11_errors.h"
#include "display/x11/x11_image.h"

namespace somnara::platform::display {
namespace {

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class X11WindowBackend final : public Backend {
  public:
    bool Open(const ForeignXWindow& t, std::string* error) {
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
        window_ = t.windowId ? Window(t.windowId) : DefaultRootWindow(display_);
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
        for (auto& image : images_) {
            image = std::make_unique<XFrameImage>(display_, window_, a.visual, a.depth);
            if (!image->Resize(a.width, a.height, error)) {
                *error = "X window " + Hex(window_) + ": " + *error;
                return false;
            }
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
        EndDirect();
        for (auto& image : images_)
            image.reset();
        UnwatchXErrors(display_);
        // A broken connection is left as it is: closing it would only call the handlers again.
        if (!lost) XCloseDisplay(display_);
    }

    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return false; }
    void Sync(const std::vector<TopLevelView>& views) override {
        views_ = views;
        const TopLevelView* sole = SoleWindow();
        if (!sole || sole->hwnd != directWindow_) EndDirect();
    }

    void Present(const TopLevelView& v) override {
        if (gone_) return;
        const TopLevelView* sole = SoleWindow();
        if (!(sole && sole->hwnd == v.hwnd && PresentDirect(v))) {
            EndDirect();
            XFrameImage& image = *images_[front_];
            image.WaitUntilRead(); // the server may still be reading the pixels Compose writes
            Compose();
            image.Put();
        }
        NoteLoss();
    }

    std::vector<int> Descriptors() override {
        if (gone_) return {};
        return {ConnectionNumber(display_)};
    }
    // Its events only resize, redraw or end the picture: none must be seen before the next frame.
    bool EventsWaitForFrame() const override { return true; }

    Clock::time_point Dispatch(InputSink& sink) override {
        int width = info_.cx, height = info_.cy;
        bool exposed = false;
        while (!NoteLoss() && XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (images_[0]->TakeCompletion(e) || images_[1]->TakeCompletion(e)) continue;
            if (e.type == ConfigureNotify && e.xconfigure.window == window_) {
                width = e.xconfigure.width;
                height = e.xconfigure.height;
            } else if (e.type == DestroyNotify && e.xdestroywindow.window == window_) {
                Lose("the X window " + Hex(window_) + " was destroyed");
                return kNever;
            } else if (e.type == Expose && e.xexpose.window == window_) {
                exposed = true;
            }
        }
        if (gone_) return kNever;
        if (width != info_.cx || height != info_.cy) {
            Resize(width, height);
            sink.DesktopResized(info_.cx, info_.cy);
        } else if (exposed) {
            images_[front_]->Put();
        }
        return kNever;
    }

    bool FrameWanted(Clock::time_point now) override {
        return !gone_ && pacer_.TakeIfDue(now, FrameRateCap());
    }
    Clock::time_point NextFrameDue() const override { return gone_ ? kNever : pacer_.Due(); }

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
        EndDirect();
        std::string error;
        for (auto& image : images_)
            if (!image->Resize(width, height, &error)) {
                Lose("X window " + Hex(window_) + ": " + error);
                return;
            }
        info_.cx = width;
        info_.cy = height;
        Compose();
        images_[front_]->Put();
    }

    const TopLevelView* SoleWindow() const {
        return display::SoleWindow(views_, info_.cx, info_.cy);
    }

    // Shows the sole window from the images its blits write into, first handing them to its
    // surface. False when its surface does not fit the images (it is about to be resized).
    bool PresentDirect(const TopLevelView& v) {
        auto surface = ExistingSurfaceOf(v.hwnd);
        if (!surface) return false;
        std::lock_guard lk(surface->m);
        if (surface->width != images_[0]->Width() || surface->height != images_[0]->Height())
            return false;
        if (!direct_ || surface->direct != direct_) StartDirect(v.hwnd, surface);
        DirectFrames& d = *direct_;
        const int latest = 1 - d.next;
        if (surface->version != d.frameVersion) {
            // Painted, or just handed over: the surface's own pixels are the picture.
            images_[latest]->WaitUntilRead();
            CopySurfacePixels(*surface, images_[latest]->Pixels(), d.pitch);
            d.lacking[latest].Clear();
            d.lacking[d.next].AddWhole();
            d.frameVersion = surface->version;
            TakeChanges(*surface, changed_);
            images_[latest]->Put();
        } else if (TakeChanges(*surface, changed_)) {
            images_[latest]->Put(changed_);
        } else {
            images_[latest]->Put();
        }
        front_ = latest;
        // The blitter writes the other image next: the server must have read it.
        images_[d.next]->WaitUntilRead();
        return true;
    }

    // The window's blits go straight into the images from now on. Surface lock held.
    void StartDirect(HWND window, const std::shared_ptr<WindowSurface>& surface) {
        EndDirect();
        direct_ = std::make_shared<DirectFrames>();
        direct_->pixels[0] = images_[0]->Pixels();
        direct_->pixels[1] = images_[1]->Pixels();
        direct_->pitch = images_[0]->Pitch();
        direct_->width = surface->width;
        direct_->height = surface->height;
        direct_->next = 1 - front_;
        direct_->frameVersion = surface->version - 1; // the first frame copies the surface
        surface->direct = direct_;
        directWindow_ = window;
        directSurface_ = surface;
    }

    // The window's surface takes its pixels back, with the latest frame.
    void EndDirect() {
        if (!direct_) return;
        if (auto surface = directSurface_.lock()) {
            std::lock_guard lk(surface->m);
            if (surface->direct == direct_) EndDirectFrames(*surface);
        }
        direct_.reset();
        directSurface_.reset();
        directWindow_ = 0;
    }

    FramePixels Frame() const {
        const XFrameImage& image = *images_[front_];
        return {image.Pixels(), image.Pitch(), image.Width(), image.Height()};
    }

    void Compose() { ComposeDesktop(views_, Frame(), ComposeFor::Screen); }

    Display* display_ = nullptr;
    Window window_ = 0;
    std::string displayName_; // quoted, for messages
    std::unique_ptr<XFrameImage> images_[2];
    int front_ = 0; // the image last put: composed frames and exposures use it
    DesktopInfo info_;
    std::vector<TopLevelView> views_;
    std::vector<PixelRect> changed_; // reused frame to frame
    // While the sole window's blits go straight into the images: its buffers and surface.
    std::shared_ptr<DirectFrames> direct_;
    std::weak_ptr<WindowSurface> directSurface_;
    HWND directWindow_ = 0;
    bool gone_ = false; // the window or the connection went away: nothing more is drawn
    FramePacer pacer_;
};

} // namespace

std::unique_ptr<Backend> OpenX11WindowBackend(const DesktopKind& kind, OpenProblem* problem) {
    auto b = std::make_unique<X11WindowBackend>();
    if (!b->Open(std::get<ForeignXWindow>(kind), &problem->why)) return nullptr;
    return b;
}

} // namespace somnara::platform::display
