// xshm-switch-point: on the X server of $DISPLAY, what putting a frame's changed parts costs
// beside one full-width put of the whole picture, so the blitter knows when to send the band
// instead of the pieces. Prints, per share of the picture changed, the median time per frame
// (puts until the server has read them) for the pieces and for the whole picture.
//   xshm-switch-point [--screen WxH] [--frames N]
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shm_picture.h"

namespace {

using somnara::tools::PutRect;
using somnara::tools::ShmPicture;

// Pieces of the given count covering about share of a width x height picture, spread over it
// in bands as changes are: eight across, each an eighth of the width.
std::vector<PutRect> Pieces(int width, int height, int count, double share) {
    const int across = std::min(count, 8), bands = (count + across - 1) / across;
    const int pieceWidth = width / 8, spacing = height / bands;
    const int pieceHeight =
        std::clamp(int(share * width * height / (double(count) * pieceWidth) + 0.5), 1, spacing);
    std::vector<PutRect> pieces;
    for (int k = 0; k < count; ++k)
        pieces.push_back(
            {(k % across) * width / across, (k / across) * spacing, pieceWidth, pieceHeight});
    return pieces;
}

double MedianMicroseconds(ShmPicture& picture, const std::vector<PutRect>& parts, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        picture.Pixels()[i % picture.Pitch()] ^= 0xFFFFFF; // something new each frame
        const auto start = std::chrono::steady_clock::now();
        picture.Put(parts);
        picture.WaitUntilRead();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
    return times[size_t(frames / 2)];
}

void Measure(Display* display, Window window, int width, int height, int frames) {
    ShmPicture picture;
    std::string error;
    if (!picture.Open(display, window, width, height, &error)) {
        std::fprintf(stderr, "xshm-switch-point: %s\n", error.c_str());
        std::exit(1);
    }
    const double whole = MedianMicroseconds(picture, {{0, 0, width, height}}, frames);
    std::printf("%dx%d: whole picture %.0f us per frame\n", width, height, whole);
    std::printf("| share | 1 band | 10 pieces | 40 pieces | 40 pieces / whole |\n");
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (int percent : {1, 2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100}) {
        const double share = percent / 100.0;
        const int bandHeight = std::max(int(share * height + 0.5), 1);
        const double band = MedianMicroseconds(picture, {{0, 0, width, bandHeight}}, frames);
        const double ten = MedianMicroseconds(picture, Pieces(width, height, 10, share), frames);
        const double forty = MedianMicroseconds(picture, Pieces(width, height, 40, share), frames);
        std::printf("| %d%% | %.0f | %.0f | %.0f | %.2f |\n", percent, band, ten, forty,
                    forty / whole);
    }
}

} // namespace

int main(int argc, char** argv) {
    int width = 1920, height = 1080, frames = 200;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screen") && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
            ++i;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max(std::atoi(argv[++i]), 1);
        } else {
            std::fprintf(stderr, "usage: xshm-switch-point [--screen WxH] [--frames N]\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xshm-switch-point: no X display (set DISPLAY)\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              unsigned(width), unsigned(height), 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
    }
    Measure(display, window, width, height, frames);
    XCloseDisplay(display);
    return 0;
}
