// The options of a screen-saver program `somnara-<module>`: where it draws, the frame rate, the
// seed, the profile, and the module it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "option_parser.h"

namespace somnara::host {

enum class DrawTarget {
    OwnWindow, // -window (the default): a window of the program's own
    Root,      // -root: $XSCREENSAVER_WINDOW, else the root window of $DISPLAY
    WindowId,  // -window-id ID
    Layer,     // -layer: Wayland layer surfaces on the outputs
};

struct HackOptions {
    std::string module; // from the program's name, or -module
    DrawTarget target = DrawTarget::OwnWindow;
    unsigned long windowId = 0;    // -window-id
    std::string outputName;        // -output NAME (with -layer); empty: every output
    bool showFps = false;          // -fps: the frame rate in a corner
    std::optional<int> maxFps;     // -max-fps N: the cap (none: the display's refresh)
    bool smooth = false;           // -smooth: smooth scaling of the image to the window
    std::optional<long long> seed; // -seed N: the modules' random generator
    std::string profilePath;       // -profile FILE; empty: the user profile
    bool noProfile = false;        // -no-profile: the module's defaults, no profile read
    bool help = false;             // -help
    bool version = false;          // -version
    unsigned long faultAfter = 0;  // -fault-after N (tests): the N-th image-buffer access faults
};

// Collects the program's own options (and their order) while the parser runs.
class HackOptionTable {
  public:
    explicit HackOptionTable(HackOptions& options);
    HackOptionTable(const HackOptionTable&) = delete; // the handlers hold this table
    HackOptionTable& operator=(const HackOptionTable&) = delete;
    OptionTable table() const { return table_; }
    // Options for tests alone, parsed but not listed by -help.
    OptionTable testSpecs() const { return testSpecs_; }
    // After parsing: the window options resolved (-window-id beats -root, else the last one).
    // Throws UsageError for -profile with -no-profile, and for -output without -layer.
    void Finish();

  private:
    HackOptions& options_;
    std::optional<DrawTarget> lastWindowOption_;
    bool windowIdGiven_ = false;
    std::vector<OptionSpec> table_;
    std::vector<OptionSpec> testSpecs_;
};

// The module a program name asks for: "somnara-fluid" is fluid; empty for "somnara-hack" and
// names of other forms.
std::string ModuleFromProgramName(const std::string& programPath);

// An X window id in hex ("0x1a00004") or decimal, nothing after it, 1 to 0xFFFFFFFF.
std::optional<unsigned long> ParseWindowId(const std::string& text);

} // namespace somnara::host
