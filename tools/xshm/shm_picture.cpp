// The shared-memory picture: one segment, removed at once so that it goes with the process.
#include "shm_picture.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

namespace somnara::tools {

bool ShmPicture::Open(Display* display, Window window, int width, int height, std::string* error) {
    display_ = display;
    window_ = window;
    if (!XShmQueryExtension(display)) {
        *error = "the X server offers no shared-memory pictures";
        return false;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.depth != 24 && attributes.depth != 32) {
        *error = "the window is not 24-bit true colour";
        return false;
    }
    image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                             &segment_, width, height);
    // Sized from the image's own row length, which includes any padding: at 3200 bytes a row, 600
    // rows take 1,920,000 bytes.
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        *error = "no shared memory for the picture";
        return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XShmAttach(display, &segment_);
    // The round trip has the server handle the attach before the segment is marked for removal;
    // the memory then lasts until both sides detach.
    XSync(display, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    gc_ = XCreateGC(display, window, 0, nullptr);
    // The server assigns extension event numbers at run time, so the type is base plus offset.
    completion_ = XShmGetEventBase(display) + ShmCompletion;
    return true;
}

ShmPicture::~ShmPicture() {
    if (!image_) return;
    WaitUntilRead();
    XShmDetach(display_, &segment_);
    if (gc_) XFreeGC(display_, gc_);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
}

void ShmPicture::WaitUntilRead() {
    XEvent event;
    // Blocks on the connection's queue and drops events of other types.
    while (inFlight_) {
        XNextEvent(display_, &event);
        if (event.type == completion_) inFlight_ = false;
    }
}

void ShmPicture::Put(const std::vector<PutRect>& parts) {
    WaitUntilRead();
    for (size_t i = 0; i < parts.size(); ++i) {
        const PutRect& r = parts[i];
        // Requests run in order, so only the last put asks for a completion event: three parts
        // pass False, False, True.
        XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.width),
                     unsigned(r.height), i + 1 == parts.size());
    }
    // With no parts no event will come, and a flag left true would block the next wait forever.
    inFlight_ = !parts.empty();
    XFlush(display_);
}

} // namespace somnara::tools
