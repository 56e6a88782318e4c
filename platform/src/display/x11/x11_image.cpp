// The foreign-window backend's picture: XShm with a fallback to XPutImage, paced by completion,
// in the window's pixel format.
#include "display/x11/x11_image.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "display/x11/x11_errors.h"

namespace somnara::platform::display {
namespace {

// Bounds the wait for the server's note, so that a server that never sends it cannot hold up the
// caller for good.
constexpr auto kLongestPut = std::chrono::milliseconds(100);

// What the predicate compares with. The event type is a run-time value, since the server assigns
// the extension's event base.
struct CompletionOf {
    int type;
    ShmSeg segment;
};

// Picks the server's note that it has read a put from one segment (XCheckIfEvent's predicate).
Bool IsCompletionOf(Display*, XEvent* event, XPointer wanted) {
    const auto& w = *reinterpret_cast<const CompletionOf*>(wanted);
    return event->type == w.type &&
           reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg == w.segment;
}

// A depth is not a pixel size: depth 24 usually takes 32 bits, so the server's list is searched. A
// depth missing from it leaves 0 bits, which PixelFormat::Of refuses.
std::optional<PixelFormat> FormatOf(Display* display, const Visual* visual, int depth) {
    if (visual->c_class != TrueColor) return std::nullopt;
    int count = 0, bitsPerPixel = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return PixelFormat::Of(visual->red_mask, visual->green_mask, visual->blue_mask, bitsPerPixel);
}

// Asked first, since Xlib's own calls print a line about a server that lacks it.
bool HasSharedMemory(Display* display) {
    int opcode, event, error;
    return XQueryExtension(display, "MIT-SHM", &opcode, &event, &error);
}

} // namespace

XFrameImage::XFrameImage(Display* display, Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth),
      gc_(XCreateGC(display, window, 0, nullptr)), format_(FormatOf(display, visual, depth)) {
    int major, minor;
    Bool pixmaps;
    // The completion type is set only when the extension answers; MakeShared reads a negative one
    // as no shared memory.
    if (HasSharedMemory(display) && XShmQueryVersion(display, &major, &minor, &pixmaps))
        completionType_ = XShmGetEventBase(display) + ShmCompletion;
}

XFrameImage::~XFrameImage() {
    if (XConnectionLost(display_)) return; // nothing more may be said to the server
    // The server may still be reading the segment, so the last put is waited for before the memory
    // goes.
    WaitUntilRead();
    Drop();
    XFreeGC(display_, gc_);
}

// Releases the picture and forgets the pointer to its pixels; does nothing without an image.
// Callers wait for the last put first.
void XFrameImage::Drop() {
    if (!image_) return;
    if (shared_) {
        if (!XConnectionLost(display_)) {
            XShmDetach(display_, &segment_);
            // The detach is only queued until now; the sync makes sure the server has handled it
            // before our side unmaps the memory.
            XSync(display_, False);
        }
        shmdt(segment_.shmaddr);
        image_->data = nullptr; // not XDestroyImage's to free
    }
    // Frees the pixels too when data is set, which is why MakePlain takes them from calloc.
    XDestroyImage(image_);
    image_ = nullptr;
    shared_ = false;
    xrgbPicture_.clear();
    pixels_ = nullptr;
}

// Sets image_ only when every step has worked. Each failure undoes the steps before it, so that
// Resize can go on to MakePlain.
bool XFrameImage::MakeShared(int width, int height) {
    // The server reads the segment's bytes as they lie, with no conversion by Xlib, so its order
    // must be the least significant byte first that ConvertRect writes.
    if (completionType_ < 0 || ImageByteOrder(display_) != LSBFirst) return false;
    segment_ = XShmSegmentInfo{};
    XImage* image =
        XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &segment_, width, height);
    if (!image) return false;
    if (image->bits_per_pixel != format_->BytesPerPixel() * 8) {
        XDestroyImage(image);
        return false;
    }
    // Sized by bytes_per_line, since rows may be padded beyond their pixels.
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(segment_.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    segment_.shmaddr = image->data = static_cast<char*>(memory);
    segment_.readOnly = False;
    // Clears any earlier error, so that the check after the attach answers for the attach alone.
    TakeXError(display_);
    XShmAttach(display_, &segment_);
    // A server on another machine, or one that may not read our memory, refuses the segment.
    bool attached = TakeXError(display_) == 0;
    // Marked for removal at once: it goes when both sides have let go, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    std::memset(memory, 0, size_t(image->bytes_per_line) * height);
    image_ = image;
    shared_ = true;
    return true;
}

bool XFrameImage::MakePlain(int width, int height) {
    // With a pad of 32 and 0 bytes per line Xlib works out the row length: three 16-bit pixels
    // take 6 bytes, padded to 8.
    image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!image_) return false;
    image_->byte_order = LSBFirst; // our pixels' order; Xlib converts for the server
    image_->data = static_cast<char*>(std::calloc(size_t(image_->bytes_per_line), height));
    // image_ is already set here, so Drop can release it whether or not the pixels were allocated.
    if (!image_->data || image_->bits_per_pixel != format_->BytesPerPixel() * 8) {
        Drop();
        return false;
    }
    return true;
}

// The old picture is gone whatever the result, and pointers to its pixels with it. The format is
// checked before either Make method, since both dereference it.
bool XFrameImage::Resize(int width, int height, std::string* error) {
    WaitUntilRead();
    Drop();
    if (!format_) {
        *error = "the window's pixels are not true colour of 16 or 32 bits (depth " +
                 std::to_string(depth_) + ")";
        return false;
    }
    // An empty window is no failure: there is just no image, and both Put methods then return
    // early.
    if (width <= 0 || height <= 0) return true;
    if (!MakeShared(width, height) && !MakePlain(width, height)) {
        *error = "no picture of " + std::to_string(width) + "x" + std::to_string(height) +
                 " can be made for the window";
        return false;
    }
    // XRGB pixels are drawn straight into the image; other formats get a picture of their own that
    // Convert translates at each put. The pitch counts pixels: a row of 7680 bytes is 1920.
    if (format_->IsXrgb()) {
        pixels_ = reinterpret_cast<uint32_t*>(image_->data);
        pitch_ = image_->bytes_per_line / 4;
    } else {
        xrgbPicture_.assign(size_t(width) * height, 0);
        pixels_ = xrgbPicture_.data();
        pitch_ = width;
    }
    return true;
}

void XFrameImage::Convert(const PixelRect& part) {
    if (format_->IsXrgb()) return;
    format_->ConvertRect(pixels_, size_t(pitch_), reinterpret_cast<uint8_t*>(image_->data),
                         size_t(image_->bytes_per_line), part);
}

// Looks for the note among the events, then sleeps on the connection for the time left, and
// repeats. Returns at once when no put is in flight.
void XFrameImage::WaitUntilRead() {
    auto deadline = std::chrono::steady_clock::now() + kLongestPut;
    XEvent event;
    CompletionOf wanted{completionType_, segment_.shmseg};
    while (inFlight_ && !XConnectionLost(display_)) {
        // Takes only the matching event out of the queue; the others stay there for whoever
        // handles them.
        if (XCheckIfEvent(display_, &event, IsCompletionOf, reinterpret_cast<XPointer>(&wanted))) {
            inFlight_ = false;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        // The milliseconds left were rounded down, so one is added: 12.7 ms left sleeps up to 13.
        // A time-out or a failed poll ends the wait.
        if (left <= 0 || poll(&fd, 1, int(left) + 1) <= 0) break;
    }
    // Also reached without the note: the put then counts as read, so the next one is not held up
    // by it again.
    inFlight_ = false;
}

void XFrameImage::Put() {
    // Waiting comes before Convert, which writes into the memory the server may still be reading.
    WaitUntilRead();
    if (!image_ || XConnectionLost(display_)) return;
    Convert({0, 0, image_->width, image_->height});
    if (shared_) {
        XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, image_->width, image_->height,
                     True);
        inFlight_ = true;
    } else {
        XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, image_->width, image_->height);
    }
    // Without the flush the request could stay in Xlib's buffer, and the note that the next wait
    // looks for would not come.
    XFlush(display_);
}

void XFrameImage::Put(const std::vector<PixelRect>& parts) {
    WaitUntilRead();
    if (!image_ || parts.empty() || XConnectionLost(display_)) return;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each part goes to the same place in the window as it has in the picture.
        const PixelRect& r = parts[i];
        Convert(r);
        if (shared_) {
            // Only the last put asks for the note that the server has read the pixels: the
            // server reads the puts in order.
            XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, r.cx, r.cy,
                         i + 1 == parts.size());
        } else {
            XPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, r.cx, r.cy);
        }
    }
    // A plain put copies the pixels into the request, so only a shared one leaves something to
    // wait for.
    inFlight_ = shared_;
    XFlush(display_);
}

// For events the caller has already taken from the queue, which WaitUntilRead can no longer find.
// False means the event is not this picture's note, including a note about another segment.
bool XFrameImage::TakeCompletion(const XEvent& event) {
    if (event.type != completionType_ ||
        reinterpret_cast<const XShmCompletionEvent&>(event).shmseg != segment_.shmseg)
        return false;
    inFlight_ = false;
    return true;
}

} // namespace somnara::platform::display
