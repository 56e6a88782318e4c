// Internal: the picture the foreign-window backend puts into its window, an XImage of 32-bit XRGB
// pixels (row 0 at the top). It lives in memory shared with the server where the server allows
// (XShm), else it is sent whole with each put. At most one put of an image is in flight: it is
// written again only once the server has read the last.
#pragma once

#include <X11/Xlib.h>
// XShm.h needs Xlib's types first.
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/changed_area.h"

namespace somnara::platform::display {

class XFrameImage {
  public:
    XFrameImage(Display* display, Window window, Visual* visual, int depth);
    ~XFrameImage();
    XFrameImage(const XFrameImage&) = delete;
    XFrameImage& operator=(const XFrameImage&) = delete;

    // Makes the image width x height (black). False, with the reason, when the window's pixels
    // are not 32-bit XRGB or no image can be made.
    bool Resize(int width, int height, std::string* error);
    uint32_t* Pixels() const {
        return image_ ? reinterpret_cast<uint32_t*>(image_->data) : nullptr;
    }
    int Pitch() const { return image_ ? image_->bytes_per_line / 4 : 0; } // pixels per row
    int Width() const { return image_ ? image_->width : 0; }
    int Height() const { return image_ ? image_->height : 0; }
    bool Shared() const { return shared_; }

    // Waits until the server has read the last put (at most a tenth of a second: a stopped
    // server must not stop the display thread). Call before writing the pixels.
    void WaitUntilRead();
    // Sends the picture to the window (once the last put was read).
    void Put();
    // Sends only these parts of the picture (row 0 at the top), as one put in flight.
    void Put(const std::vector<PixelRect>& parts);
    // True when event is the server's note that it has read the last put.
    bool TakeCompletion(const XEvent& event);

  private:
    void Drop();
    bool MakeShared(int width, int height);
    bool MakePlain(int width, int height);

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    GC gc_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    bool inFlight_ = false;
    int completionType_ = -1; // event type of ShmCompletion, -1 without the extension
};

} // namespace somnara::platform::display
