// A shared-memory picture of a window's size and the puts of its parts into the window, each
// frame's puts read by the X server before the next frame's pixels are written.
#pragma once

#include <X11/Xlib.h>

#include <X11/extensions/XShm.h> // needs Xlib first

#include <cstdint>
#include <string>
#include <vector>

namespace somnara::tools {

// Pixels of the picture, row 0 at the top; x + width and y + height exclusive.
struct PutRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class ShmPicture {
  public:
    // False with the reason when the server offers no shared memory or no 24-bit visual.
    bool Open(Display* display, Window window, int width, int height, std::string* error);
    ~ShmPicture();

    uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(image_->data); }
    int Pitch() const { return image_->bytes_per_line / 4; }
    int Width() const { return image_->width; }
    int Height() const { return image_->height; }

    // Waits until the server has read the last frame's puts, so the picture may be written.
    void WaitUntilRead();
    // Puts the parts (none: nothing) and asks to be told when the server has read them.
    void Put(const std::vector<PutRect>& parts);

  private:
    Display* display_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    int completion_ = 0;
    bool inFlight_ = false;
};

} // namespace somnara::tools
