// test-window: makes one X window the way a host makes the window it hands a saver, prints its id
// (hex) once it is mapped, and keeps it until ended by a signal.
//   test-window [--override-redirect] [--lower] [--geometry WxH+X+Y] [--background RRGGBB]
// Without --geometry the window covers the screen. --override-redirect --lower is a live
// wallpaper's window (below every other window); --background paints the server-side background.
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    bool overrideRedirect = false;
    bool lower = false;
    int x = 0, y = 0;
    unsigned width = 0, height = 0; // 0: the screen's
    unsigned long background = 0;   // RGB, black by default
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "test-window: %s\nusage: test-window [--override-redirect] [--lower] "
                 "[--geometry WxH+X+Y] [--background RRGGBB]\n",
                 why);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--override-redirect") {
            options.overrideRedirect = true;
        } else if (word == "--lower") {
            options.lower = true;
        } else if (word == "--geometry" && i + 1 < argc) {
            const int flags =
                XParseGeometry(argv[++i], &options.x, &options.y, &options.width, &options.height);
            if (!(flags & WidthValue) || !(flags & HeightValue)) Usage("bad geometry");
        } else if (word == "--background" && i + 1 < argc) {
            char* end = nullptr;
            options.background = std::strtoul(argv[++i], &end, 16);
            if (*end != '\0' || std::strlen(argv[i]) != 6) Usage("bad colour");
        } else {
            Usage(("unknown argument " + word).c_str());
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) Usage("cannot open the display");
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = options.overrideRedirect;
    attributes.background_pixel = options.background; // a TrueColor 24-bit screen: pixel is RGB
    attributes.event_mask = StructureNotifyMask;
    const unsigned width = options.width ? options.width : DisplayWidth(display, screen);
    const unsigned height = options.height ? options.height : DisplayHeight(display, screen);
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), options.x, options.y, width, height, 0,
                      CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event) == 0;)
        if (event.type == MapNotify) break;
    if (options.lower) XLowerWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    for (;;)
        pause(); // the test ends us; the server then takes the window away
}
