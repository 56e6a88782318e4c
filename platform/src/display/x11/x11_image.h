// Internal: the picture the foreign-window backend puts into its window, 32-bit XRGB pixels (row
// 0 at the top). On a window of XRGB pixels they are the XImage's own; on other true-colour
// windows (16 or 30 bits) they are converted into the XImage part by part as they are put. The
// XImage lives in memory shared with the server where the server allows (XShm), else it is sent
// whole with each put. At most one put is in flight: the next frame is written only once the
// server has read the last.
#pragma once

#include <X11/Xlib.h>
// XShm.h needs Xlib's types first.
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/changed_area.h"
#include "display/x11/pixel_format.h"

namespace somnara::platform::display {

class XFrameImage {
  public:
    XFrameImage(Display* display, Window window, Visual* visual, int depth);
    ~XFrameImage();
    XFrameImage(const XFrameImage&) = delete;
    XFrameImage& operator=(const XFrameImage&) = delete;

    // Makes the image width x height (black). False, with the reason, when the window's pixels
    // are not true colour of 16 or 32 bits or no image can be made.
    bool Resize(int width, int height, std::string* error);
    uint32_t* Pixels() const { return image_ ? pixels_ : nullptr; }
    int Pitch() const { return image_ ? pitch_ : 0; } // pixels per row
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
    // The pixels written since the last put reach the XImage (when they are not its own).
    void Convert(const PixelRect& part);

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    GC gc_;
    std::optional<PixelFormat> format_; // the window's pixels; none when they cannot be written
    XImage* image_ = nullptr;
    std::vector<uint32_t> xrgbPicture_; // our pixels, when the XImage holds another format
    uint32_t* pixels_ = nullptr;        // where the backend writes: xrgbPicture_ or the XImage
    int pitch_ = 0;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    bool inFlight_ = false;
    int completionType_ = -1; // event type of ShmCompletion, -1 without the extension
};

} // namespace somnara::platform::display
