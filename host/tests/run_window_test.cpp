// The saver's window under a real window manager (Xvfb with openbox and a panel-like strut along
// the top; skipped where either is missing): it is titled with the module's title, the pointer
// is blank over it, and a framed one lies inside the work area with its frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <X11/extensions/Xfixes.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "../../platform/tests/xvfb_server.h"
#include "saving_harness.h"

namespace somnara::testing {
namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600, kStrutHeight = 40;

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// A child process ended by its id at the end of the scope.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

template <class Pred> bool WaitFor(Pred pred, int milliseconds = 10000) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
}

// Xvfb on a display number it chose itself, and the window manager on it.
class Desktop {
  public:
    Desktop() {
        if (!server_.running()) return;
        name_ = server_.display();
        display_ = XOpenDisplay(name_.c_str());
        if (!display_) return;
        // The panel is there before the window manager starts, which reads its strut as it takes
        // the windows already on the screen.
        AddTopStrut();
        manager_.pid = fork();
        if (manager_.pid == 0) {
            setenv("DISPLAY", name_.c_str(), 1);
            setenv("HOME", home_.path().c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    std::optional<std::vector<long>> CardinalsOf(Window w, const char* property) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 64, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
            !data)
            return std::nullopt;
        std::vector<long> values(reinterpret_cast<long*>(data),
                                 reinterpret_cast<long*>(data) + count);
        XFree(data);
        return values;
    }
    std::string Utf8Of(Window w, const char* property) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 256, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count,
                               &after, &data) != Success ||
            !data)
            return {};
        std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        return text;
    }
    std::vector<Window> ManagedWindows() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Window> windows;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                               XInternAtom(display_, "_NET_CLIENT_LIST", False), 0, 1024, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data) {
            windows.assign(reinterpret_cast<Window*>(data),
                           reinterpret_cast<Window*>(data) + count);
            XFree(data);
        }
        return windows;
    }

    // A dock that asks for a strip along the top to stay free. It is a single pixel, since the
    // window manager shows docks where it likes.
    // A panel's strut along the top edge. The property is written again on every call: a window
    // manager that looked before it was set (or while still starting) reads it again then.
    void AddTopStrut() {
        if (!dock_) {
            dock_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
            const Atom dockType = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
            XChangeProperty(display_, dock_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False),
                            XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&dockType), 1);
            XMapWindow(display_, dock_);
        }
        const long strut[12] = {0, 0, kStrutHeight, 0, 0, 0, 0, 0, 0, kScreenWidth - 1, 0, 0};
        XChangeProperty(display_, dock_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        XFlush(display_);
    }

  private:
    TempFolder home_;
    somnara_test::XvfbServer server_{std::to_string(kScreenWidth) + "x" +
                                     std::to_string(kScreenHeight) + "x24"};
    Child manager_;
    std::string name_;
    Display* display_ = nullptr;
    Window dock_ = 0;
};

// Whether the pointer shown now has no visible pixel.
bool PointerIsBlank(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return false;
    bool blank = true;
    for (int i = 0; i < image->width * image->height; ++i)
        blank = blank && (image->pixels[i] >> 24) == 0;
    XFree(image);
    return blank;
}

// The windows under the pointer, top-level first, for messages.
std::string WindowsUnderPointer(Display* display, Window saver) {
    std::string chain = "; under the pointer:";
    Window rootReturn = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    for (Window w = DefaultRootWindow(display), next = 0; w; w = next) {
        XQueryPointer(display, w, &rootReturn, &next, &rootX, &rootY, &x, &y, &mask);
        if (next) chain += " " + std::to_string(next);
    }
    return chain + "; the saver's window: " + std::to_string(saver);
}

struct WindowCase {
    const char* name;
    uint32_t framed;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class SaverWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SaverWindow, IsTitledHidesThePointerAndKeepsToTheWorkArea) {
    if (!Installed("Xvfb") || !Installed("openbox"))
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    Desktop desktop;
    Display* x = desktop.display();
    ASSERT_NE(x, nullptr) << "Xvfb did not start";
    const Window root = DefaultRootWindow(x);
    ASSERT_TRUE(WaitFor([&] { return desktop.CardinalsOf(root, "_NET_WORKAREA").has_value(); }))
        << "openbox did not start";
    std::vector<long> area;
    ASSERT_TRUE(WaitFor([&] {
        desktop.AddTopStrut();
        area = desktop.CardinalsOf(root, "_NET_WORKAREA").value_or(std::vector<long>{});
        return area.size() >= 4 && area[1] == kStrutHeight;
    })) << "the strut left no work area";

    ASSERT_FALSE(PointerIsBlank(x)) << "the pointer shows nothing even without a saver";
    XWarpPointer(x, None, root, 0, 0, 0, 0, kScreenWidth / 3, kScreenHeight * 2 / 3);
    XSync(x, False);

    TempFolder folder;
    const fs::path profile =
        WriteGradientProfile(folder.path(), {.framedWindow = GetParam().framed});
    setenv("DISPLAY", desktop.name().c_str(), 1); // the child inherits these
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SOMNARA_HEADLESS");
    const Spawned somnara = SpawnSomnara(
        {"--profile", profile.string(), "run", kGradientModule, "--seconds", "6"}, folder.path());

    Window saver = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (Window w : desktop.ManagedWindows())
            if (desktop.Utf8Of(w, "_NET_WM_NAME") == gradient::kGradientTitle) saver = w;
        return saver != 0;
    })) << "no window titled with the module's title";

    // Inside the work area, frame included, once the window manager has framed it.
    auto frameInside = [&] {
        XWindowAttributes a{};
        Window child = 0;
        int left = 0, top = 0;
        if (!XGetWindowAttributes(x, saver, &a) ||
            !XTranslateCoordinates(x, saver, root, 0, 0, &left, &top, &child))
            return false;
        const std::vector<long> extents =
            desktop.CardinalsOf(saver, "_NET_FRAME_EXTENTS").value_or(std::vector<long>(4, 0));
        const long frameLeft = left - extents[0], frameTop = top - extents[2];
        const long frameRight = left + a.width + extents[1];
        const long frameBottom = top + a.height + extents[3];
        return frameLeft >= area[0] && frameTop >= area[1] && frameRight <= area[0] + area[2] &&
               frameBottom <= area[1] + area[3];
    };
    if (GetParam().framed) {
        EXPECT_TRUE(WaitFor(frameInside)) << "the frame leaves the work area";
    }

    // The pointer, resting there since before the start (moving it would end the saver),
    // shows nothing over the saver's window.
    EXPECT_TRUE(WaitFor([&] { return PointerIsBlank(x); }, 5000))
        << "the pointer shows" << WindowsUnderPointer(x, saver);

    const Outcome outcome = Collect(somnara, 30);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    // Ran to its end, never faster than the display's refresh (60 under Xvfb).
    unsigned long long frames = 0;
    double seconds = 0, fps = 0;
    ASSERT_EQ(std::sscanf(outcome.out.c_str(),
                          "gradient_test_module: %llu frames in %lf s, %lf fps", &frames, &seconds,
                          &fps),
              3)
        << outcome.out;
    EXPECT_GE(seconds, 5.9);
    EXPECT_LT(fps, 70);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaverWindow,
                         ::testing::Values(WindowCase{"Borderless", 0}, WindowCase{"Framed", 1}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace somnara::testing
