// Host-facing controls of the display: which desktop the window system lives on (a real display
// or the off-screen desktop), a picture of the whole desktop, whether the user asked the saver to
// go away, and the message pump and shutdown a host needs around them.
#pragma once

#include <cstdint>
#include <vector>

#define SOMNARA_DISPLAY_API __attribute__((visibility("default")))

namespace somnara::platform {

struct DisplayOptions {
    bool headless = false; // the off-screen desktop even when there is a display
    int width = 1024;      // size of the off-screen desktop
    int height = 768;
    int depth = 32;       // colour depth the off-screen desktop reports (DiveQueryCaps)
    int maxFps = 0;       // 0: the display's refresh (off screen 60; on battery power 30)
    bool unpaced = false; // off screen: frames as fast as they come instead of at the rate
};

// Chooses the desktop and the rate frames are shown at. Call before anything else of the window
// system; once the display has started (the first window, system value or capability query) this
// returns false and changes nothing. Without a call the display starts as if with DisplayOptions{}.
// The off-screen desktop is used when headless is set, when SOMNARA_HEADLESS=1, when
// SDL_VIDEODRIVER is "offscreen" or "dummy", when neither DISPLAY nor WAYLAND_DISPLAY is set, or
// when the real display cannot be opened (a warning line on standard error says so).
SOMNARA_DISPLAY_API bool ConfigureDisplay(const DisplayOptions& options);

// True when the desktop in use is the off-screen one (starts the display if needed).
SOMNARA_DISPLAY_API bool DisplayIsOffscreen();

// Writes the whole desktop as the user sees it: every showing top-level window of this process
// composited in z-order over black, desktop-sized, as an 8-bit RGB PNG. Windows the calling
// thread owns are painted first if they were waiting for WM_PAINT, and dialogs drawn by the display
// thread are brought up to date. False (and one line on standard error) when the file cannot be
// written.
SOMNARA_DISPLAY_API bool ScreenshotDesktop(const char* pngPath);

// The same picture in memory: width x height XRGB pixels, row 0 at the top.
SOMNARA_DISPLAY_API std::vector<uint32_t> DesktopPixels(int* width, int* height);

// True once a person pressed a key or a mouse button, or moved the mouse more than a few pixels,
// in one of this process's windows since the last ClearUserInput (input messages are posted to
// the windows as well). Screen savers end on this.
SOMNARA_DISPLAY_API bool UserInputSeen();
SOMNARA_DISPLAY_API void ClearUserInput();

// Runs the calling thread's messages for up to timeoutMs milliseconds (0: only those waiting).
// Returns false when WM_QUIT was taken from the queue.
SOMNARA_DISPLAY_API bool PumpMessages(int timeoutMs);

// Ends the display thread and closes the display; windows still open are no longer shown. Called
// at exit by itself when the host does not.
SOMNARA_DISPLAY_API void ShutdownDisplay();

} // namespace somnara::platform
