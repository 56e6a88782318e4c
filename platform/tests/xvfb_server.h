// For tests on a real display: an X server of the test's own, and input sent through the X test
// extension as a person's keyboard and mouse would send it. Xvfb picks a free display number
// itself (-displayfd), so tests running side by side never meet; it is stopped by its process id.
// The X libraries are loaded at run time, so that the build needs none of them.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace somnara_test {

class XvfbServer {
  public:
    // screen: WIDTHxHEIGHTxDEPTH; options: more of Xvfb's (`-extension MIT-SHM` leaves one out).
    // running() is false when Xvfb is missing or did not start.
    explicit XvfbServer(const std::string& screen = "800x600x24",
                        const std::vector<std::string>& options = {}) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            // It ends with the test, and never holds the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            std::vector<const char*> argv = {"Xvfb",      "-displayfd", fd.c_str(),
                                             "-screen",   "0",          screen.c_str(),
                                             "-nolisten", "tcp",        "-noreset"};
            for (const std::string& option : options)
                argv.push_back(option.c_str());
            argv.push_back(nullptr);
            execv("/usr/bin/Xvfb", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XvfbServer() { Kill(SIGTERM); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // Ends the server now (a test of a lost display); the destructor then does nothing.
    void Kill(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Keys and pointer moves through the X test extension, on the display named.
class FakeInput {
  public:
    explicit FakeInput(const std::string& display) {
        xlib_ = dlopen("libX11.so.6", RTLD_NOW);
        xtest_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (!xlib_ || !xtest_) return;
        Load(xlib_, open_, "XOpenDisplay");
        Load(xlib_, close_, "XCloseDisplay");
        Load(xlib_, keycode_, "XKeysymToKeycode");
        Load(xlib_, flush_, "XFlush");
        Load(xtest_, key_, "XTestFakeKeyEvent");
        Load(xtest_, motion_, "XTestFakeMotionEvent");
        Load(xtest_, button_, "XTestFakeButtonEvent");
        if (open_ && close_ && keycode_ && flush_ && key_ && motion_ && button_)
            connection_ = open_(display.c_str());
    }
    ~FakeInput() {
        if (connection_) close_(connection_);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool ready() const { return connection_ != nullptr; }

    // Presses and releases the key of an X key symbol (XK_Right is 0xFF53, XK_Escape 0xFF1B).
    void Tap(unsigned long keysym) {
        const unsigned code = keycode_(connection_, keysym);
        key_(connection_, code, 1, 0);
        key_(connection_, code, 0, 0);
        flush_(connection_);
    }
    void MovePointer(int x, int y) {
        motion_(connection_, 0, x, y, 0);
        flush_(connection_);
    }
    // Presses and releases a mouse button (1 left, 2 middle, 3 right).
    void Click(unsigned button) {
        button_(connection_, button, 1, 0);
        button_(connection_, button, 0, 0);
        flush_(connection_);
    }

  private:
    template <typename F> static void Load(void* library, F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(library, name));
    }
    void* xlib_ = nullptr;
    void* xtest_ = nullptr;
    void* connection_ = nullptr;
    void* (*open_)(const char*) = nullptr;
    int (*close_)(void*) = nullptr;
    unsigned char (*keycode_)(void*, unsigned long) = nullptr;
    int (*flush_)(void*) = nullptr;
    int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
    int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
};

} // namespace somnara_test
