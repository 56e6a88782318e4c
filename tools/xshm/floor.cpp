// xshm-floor: the least a screen-saver program must have the X server do for a module's frames.
// It reads the module's recorded frames (8-bit indexed PNGs from `somnara record`), finds where
// each frame's colours differ from the frame before (the last frame is followed by the first),
// and, frame for frame at the given rate, converts and scales just those parts into a shared
// picture with the blitter's kernel and puts them into the window: the changed tiles covered as the
// blitter covers them (in as many rectangles at most), or one full-width band where that costs the
// server less. What it spends beside the module's kernel is the floor the program's own cost is
// measured against. It prints "ready" once it has read its frames and starts putting them.
//   xshm-floor --frames DIR [--fps N] -window-id WID
#include <png.h>
#include <time.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shm_picture.h"
#include "video/blit_kernel.h"
#include "video/change_tracker.h"
#include "video/changed_cover.h"
#include "video/put_cost.h"

namespace {

using somnara::platform::video::ChangeTracker;
using somnara::platform::video::CoverChangedTiles;
using somnara::platform::video::GridFor;
using somnara::platform::video::SourceRect;
using somnara::platform::video::TileGrid;
using somnara::tools::PutRect;
using somnara::tools::ShmPicture;

struct Frame {
    std::vector<uint8_t> pixels;
    uint32_t colours[256] = {};
    somnara::platform::video::BlitPalette palette; // the colours as the blitter takes them
    std::vector<PutRect> changed;                  // window pixels
};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "xshm-floor: %s\n", why.c_str());
    std::exit(1);
}

// An 8-bit indexed PNG of width x height.
Frame ReadFrame(const std::string& path, unsigned& width, unsigned& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) Fail("cannot read " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) Fail(path + " is no PNG that can be read");
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_bit_depth(png, info) != 8)
        Fail(path + " is not an 8-bit indexed PNG");
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    Frame frame;
    frame.pixels.resize(size_t(width) * height);
    png_bytepp rows = png_get_rows(png, info);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(frame.pixels.data() + size_t(y) * width, rows[y], width);
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    RGB2 palette[256] = {};
    for (int i = 0; i < count && i < 256; ++i) {
        frame.colours[i] = uint32_t(entries[i].blue) | uint32_t(entries[i].green) << 8 |
                           uint32_t(entries[i].red) << 16;
        palette[i] = {entries[i].blue, entries[i].green, entries[i].red, 0};
    }
    somnara::platform::video::BuildBlitPalette(palette, frame.palette);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return frame;
}

// The window pixels that show any of the image rectangle (nearest pixel, rounded outwards).
PutRect ToWindow(const SourceRect& r, unsigned iw, unsigned ih, int ww, int wh) {
    const int64_t x0 = int64_t(r.left) * ww / iw, y0 = int64_t(r.top) * wh / ih;
    const int64_t x1 = (int64_t(r.right) * ww + iw - 1) / iw;
    const int64_t y1 = (int64_t(r.bottom) * wh + ih - 1) / ih;
    return {int(x0), int(y0), int(std::min<int64_t>(x1, ww) - x0),
            int(std::min<int64_t>(y1, wh) - y0)};
}

// Where frame now shows other colours than frame was, as the parts to put.
std::vector<PutRect> ChangedParts(const Frame& was, const Frame& now, unsigned iw, unsigned ih,
                                  int ww, int wh) {
    using namespace somnara::platform::video;
    const TileGrid grid =
        GridFor(iw, ih, unsigned(ww) / iw, unsigned(wh) / ih, double(ww) * wh / (double(iw) * ih));
    const unsigned tw = grid.tileWidth, th = grid.tileHeight;
    std::vector<uint8_t> marks(size_t(grid.across) * grid.down, 0);
    for (unsigned y = 0; y < ih; ++y)
        for (unsigned x = 0; x < iw; ++x) {
            const size_t i = size_t(y) * iw + x;
            if (now.colours[now.pixels[i]] != was.colours[was.pixels[i]])
                marks[size_t(y / th) * grid.across + x / tw] = 1;
        }
    std::vector<SourceRect> cover;
    CoverChangedTiles(marks.data(), grid, ChangeTracker::kMostRects, cover);
    std::vector<PutRect> parts;
    double pixels = 0;
    int top = wh, bottom = 0;
    for (const SourceRect& r : cover) {
        parts.push_back(ToWindow(r, iw, ih, ww, wh));
        pixels += double(parts.back().width) * parts.back().height;
        top = std::min(top, parts.back().y);
        bottom = std::max(bottom, parts.back().y + parts.back().height);
    }
    if (!parts.empty() &&
        PiecesCost(pixels, double(parts.size())) >= BandCost(double(ww) * (bottom - top)))
        parts.assign(1, PutRect{0, top, ww, bottom - top});
    return parts;
}

// Converts and scales the frame's changed parts into the picture with the blitter's own kernel.
void Draw(ShmPicture& picture, const Frame& frame, unsigned iw, unsigned ih) {
    using namespace somnara::platform::video;
    const BlitSource source{frame.pixels.data(), iw, iw, ih};
    const somnara::platform::BlitSurface surface{picture.Pixels(), picture.Pitch(), picture.Width(),
                                                 picture.Height()};
    BlitGeometry g;
    g.srcWidth = iw;
    g.srcHeight = ih;
    g.dstWidth = unsigned(picture.Width());
    g.dstHeight = unsigned(picture.Height());
    g.rectCount = 1;
    for (const PutRect& r : frame.changed) {
        // Window coordinates, origin bottom left.
        g.visibleRects[0] = {r.x, picture.Height() - (r.y + r.height), r.x + r.width,
                             picture.Height() - r.y};
        BlitScaled(source, g, frame.palette, surface);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    unsigned long window = 0;
    int fps = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames")
            folder = argv[i + 1];
        else if (option == "--fps")
            fps = std::max(std::atoi(argv[i + 1]), 1);
        else if (option == "-window-id")
            window = std::strtoul(argv[i + 1], nullptr, 0);
        else
            Fail("usage: xshm-floor --frames DIR [--fps N] -window-id WID");
    }
    if (folder.empty() || window == 0)
        Fail("usage: xshm-floor --frames DIR [--fps N] -window-id WID");
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    if (paths.size() < 2) Fail("fewer than two frames in " + folder);

    Display* display = XOpenDisplay(nullptr);
    if (!display) Fail("no X display (set DISPLAY)");
    XWindowAttributes attributes;
    XGetWindowAttributes(display, Window(window), &attributes);
    const int ww = attributes.width, wh = attributes.height;
    unsigned iw = 0, ih = 0;
    std::vector<Frame> frames;
    for (const std::string& path : paths)
        frames.push_back(ReadFrame(path, iw, ih));
    for (size_t k = 0; k < frames.size(); ++k)
        frames[k].changed = ChangedParts(frames[(k + frames.size() - 1) % frames.size()], frames[k],
                                         iw, ih, ww, wh);

    ShmPicture picture;
    std::string error;
    if (!picture.Open(display, Window(window), ww, wh, &error)) Fail(error);
    frames[frames.size() - 1].changed.assign(1, PutRect{0, 0, ww, wh}); // the first put is whole
    Draw(picture, frames.back(), iw, ih);
    picture.Put(frames.back().changed);
    frames.back().changed = ChangedParts(frames[frames.size() - 2], frames.back(), iw, ih, ww, wh);
    std::printf("ready\n");
    std::fflush(stdout);
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    const long period = 1000000000L / fps;
    for (size_t k = 0;; k = (k + 1) % frames.size()) {
        due.tv_nsec += period;
        if (due.tv_nsec >= 1000000000L) due.tv_nsec -= 1000000000L, ++due.tv_sec;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        picture.WaitUntilRead();
        Draw(picture, frames[k], iw, ih);
        picture.Put(frames[k].changed);
    }
}
