// Host-facing controls of the display: which desktop the window system lives on (a real display
// or the off-screen desktop), a picture of the whole desktop, whether the user asked the saver to
// go away, and the message pump and shutdown a host needs around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os2/types.h"
#include "somnara/export.h"

namespace somnara::platform {

struct DisplayOptions {
    bool headless = false; // the off-screen desktop even when there is a display
    int width = 1024;      // size of the off-screen desktop
    int height = 768;
    int depth = 32;             // colour depth the off-screen desktop reports (DiveQueryCaps)
    bool foreignWindow = false; // draw into a window another program made
    unsigned long foreignWindowId = 0; // its X window id; 0: the root window of $DISPLAY
    bool layerSurfaces = false;  // Wayland layer surfaces, one per output (not with foreignWindow)
    std::string outputName = {}; // with layerSurfaces: only this output (empty: every output, or
                                 // the one $SWAYLOCK_PLUGIN_OUTPUT_NAME names)
    int maxFps = 0;              // 0: the display's refresh (off screen 60; on battery power 30)
    bool unpaced = false;        // off screen: frames as fast as they come instead of at the rate
};

// Chooses the desktop and the rate frames are shown at. Call before anything else of the window
// system; once the display has started (the first window, system value or capability query) this
// returns false and changes nothing. Without a call the display starts as if with DisplayOptions{}.
// The off-screen desktop is used when headless is set, when SOMNARA_HEADLESS=1, when
// SDL_VIDEODRIVER is "offscreen" or "dummy", when neither DISPLAY nor WAYLAND_DISPLAY is set, or
// when the display asked for cannot be used (DisplayProblem says why). A foreign window is drawn
// into whatever SOMNARA_HEADLESS and SDL_VIDEODRIVER say (they are about our own windows); its
// size is the desktop's, and when it is resized, windows that covered the desktop follow. Layer
// surfaces likewise: the desktop is the largest output, each output shows it.
SOM_EXPORT bool ConfigureDisplay(const DisplayOptions& options);

// Why the display asked for cannot be used, empty when it can: no DISPLAY/WAYLAND_DISPLAY, a
// display naming no reachable server, a foreign window that does not exist, a compositor
// without layer surfaces. Starts the display.
// Headless asked for is no problem.
SOM_EXPORT std::string DisplayProblem();
// True when that problem lies in what was asked for rather than in the display's state: a
// compositor without layer surfaces, an output it does not have.
SOM_EXPORT bool DisplayProblemInRequest();

// Called once (on a platform thread, never from a signal handler) when the desktop went away:
// the foreign window was destroyed, the X or Wayland connection was lost, the compositor closed
// the layer surfaces; `why` is one line. Set it before
// the display starts; without one the line goes to standard error.
SOM_EXPORT void SetDesktopLostHandler(void (*handler)(const char* why));

// True when the environment asks for the off-screen desktop: SOMNARA_HEADLESS=1, or
// SDL_VIDEODRIVER "offscreen" or "dummy".
SOM_EXPORT bool EnvironmentAsksHeadless();

// True when the desktop in use is the off-screen one (starts the display if needed).
SOM_EXPORT bool DisplayIsOffscreen();

// Writes the whole desktop as the user sees it: every showing top-level window of this process
// composited in z-order over black, desktop-sized, as an 8-bit RGB PNG. Windows the calling
// thread owns are painted first if they were waiting for WM_PAINT, and dialogs drawn by the display
// thread are brought up to date. The file is written beside its name and renamed over it (a link
// there is replaced, never followed). False when the file cannot be written, with a one-line
// message naming it in *error, or on standard error without one.
SOM_EXPORT bool ScreenshotDesktop(const char* pngPath, std::string* error = nullptr);

// The same picture in memory: width x height XRGB pixels, row 0 at the top.
SOM_EXPORT std::vector<uint32_t> DesktopPixels(int* width, int* height);

// True once a person pressed a key or a mouse button, or moved the mouse more than a few pixels,
// in one of this process's windows since the last ClearUserInput (input messages are posted to
// the windows as well). Screen savers end on this.
SOM_EXPORT bool UserInputSeen();
SOM_EXPORT void ClearUserInput();

// Every key pressed on the display goes to this top-level window from now on, whichever window
// has the focus and whichever windows come and go meanwhile, as a screen saver takes the keyboard
// for its run; 0 lets the keyboard go. While it holds the keyboard the window is shown as a plain
// window under the others, never full screen: a full-screen window is hidden when another one
// shows, and a hidden window cannot hold the keyboard. On a window system that cannot give us the
// keyboard, keys that reach our windows still go to it.
SOM_EXPORT void HoldKeyboard(HWND window);

// Runs the calling thread's messages for up to timeoutMs milliseconds (0: only those waiting).
// Returns false when WM_QUIT was taken from the queue.
SOM_EXPORT bool PumpMessages(int timeoutMs);

// Ends the display thread and closes the display; windows still open are no longer shown. Called
// at exit by itself when the host does not.
SOM_EXPORT void ShutdownDisplay();

} // namespace somnara::platform
