// The program's option table and the checks of its values.
#include "hack_options.h"

#include <charconv>
#include <filesystem>

namespace somnara::host {

namespace {

// Bounds -max-fps and is also printed in its error message, so the check and the text can't drift
// apart.
constexpr int kLargestFrameRate = 1000;
constexpr unsigned long kLargestWindowId = 0xFFFFFFFFul; // X ids are 32-bit values
constexpr std::string_view kProgramPrefix = "somnara-";
// Carries the prefix too, so it has to be ruled out by name; otherwise it would ask for a module
// called "hack".
constexpr std::string_view kGenericProgram = "somnara-hack";

// Accepts text only when the number fills it completely: "60" gives 60, while "60fps" stops at the
// f and gives nullopt. Empty text, leading blanks, a leading plus and values too large for Number
// also give nullopt, so callers need a single check.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text, int base) {
    Number value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [stop, error] = std::from_chars(first, last, value, base);
    if (first == last || error != std::errc() || stop != last) return std::nullopt;
    return value;
}

} // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        // from_chars takes no 0x prefix, even in base 16: it would read the 0, stop at the x and
        // fail the whole-text test. "0x1a" thus becomes "1a" and gives 26, while a bare "1a" is
        // read as decimal and refused.
        digits.remove_prefix(2);
        base = 16;
    }
    // from_chars would take a sign; an id has none.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    const std::optional<unsigned long> id = ParseNumber<unsigned long>(digits, base);
    // Zero is refused because WindowFromEnvironment returns 0 to mean the root window. The upper
    // bound matters where unsigned long has 64 bits.
    if (!id || *id == 0 || *id > kLargestWindowId) return std::nullopt;
    return id;
}

// Only the last path component counts: "/usr/bin/somnara-fluid" gives "fluid". On an empty result
// RunHack needs -module, unless only -help or -version is asked for.
std::string ModuleFromProgramName(const std::string& programPath) {
    const std::string name = std::filesystem::path(programPath).filename().string();
    if (!name.starts_with(kProgramPrefix) || name == kGenericProgram) return "";
    return name.substr(kProgramPrefix.size());
}

// The handlers write straight into the caller's options, which must outlive this table. They check
// single values only; rules that span several options wait for Finish.
HackOptionTable::HackOptionTable(HackOptions& options) : options_(options) {
    const auto windowOption = [this](DrawTarget target) {
        // The target is captured by value because the handler runs long after this call has
        // returned. Each occurrence overwrites the previous one, so "-root -window" leaves
        // OwnWindow.
        return [this, target](const std::string&) { lastWindowOption_ = target; };
    };
    table_ = {
        {"root", "", "draw into $XSCREENSAVER_WINDOW, else the root window of $DISPLAY",
         windowOption(DrawTarget::Root)},
        {"window-id", "ID", "draw into the X window ID (hex 0x... or decimal)",
         [this](const std::string& value) {
             const std::optional<unsigned long> id = ParseWindowId(value);
             if (!id) throw BadValue("expected an X window id in hex (0x...) or decimal");
             options_.windowId = *id;
             // Kept apart from lastWindowOption_, so that a later -root can't displace the id.
             windowIdGiven_ = true;
         }},
        {"window", "", "draw in a window of its own, ended by a key or closing it (default)",
         windowOption(DrawTarget::OwnWindow)},
        {"layer", "",
         "draw on the background layer of every Wayland output ($WAYLAND_SOCKET, else "
         "$WAYLAND_DISPLAY)",
         windowOption(DrawTarget::Layer)},
        {"output", "NAME",
         "with -layer: only on output NAME (default: $SWAYLOCK_PLUGIN_OUTPUT_NAME, else all)",
         [this](const std::string& value) {
             // An empty name stands for every output, so "-output=" would otherwise pass as if the
             // option had not been given.
             if (value.empty()) throw BadValue("expected an output name such as HEADLESS-1");
             options_.outputName = value;
         }},
        {"fps", "", "show frames per second in a corner",
         [this](const std::string&) { options_.showFps = true; }},
        {"max-fps", "N", "at most N frames per second (default: the display's refresh)",
         [this](const std::string& value) {
             const std::optional<int> rate = ParseNumber<int>(value, 10);
             // Zero must stay out: ChooseDesktop passes 0 when no cap was given.
             if (!rate || *rate < 1 || *rate > kLargestFrameRate)
                 throw BadValue("expected a whole number from 1 to " +
                                std::to_string(kLargestFrameRate));
             options_.maxFps = rate;
         }},
        {"seed", "N", "seed the module's random generator with N (reproducible runs)",
         [this](const std::string& value) {
             const std::optional<long long> seed = ParseNumber<long long>(value, 10);
             if (!seed) throw BadValue("expected a whole number");
             options_.seed = seed;
         }},
        {"profile", "FILE", "read the settings from FILE (default: the user profile)",
         [this](const std::string& value) {
             // An empty path means the user profile, and would also slip past the -no-profile
             // conflict test in Finish.
             if (value.empty()) throw BadValue("expected a file name");
             options_.profilePath = value;
         }},
        {"no-profile", "",
         "read no profile: the module's defaults, then the options (XScreenSaver's commands "
         "hold it, so that its settings page is what is drawn)",
         [this](const std::string&) { options_.noProfile = true; }},
        {"smooth", "", "scale the image to the window smoothly",
         [this](const std::string&) { options_.smooth = true; }},
        {"module", "NAME", "the module to run (default: from the program's name)",
         [this](const std::string& value) {
             if (value.empty()) throw BadValue("expected a module name such as fluid");
             // Replaces the name RunHack took from the program's own name before parsing.
             options_.module = value;
         }},
        {"help", "", "this list", [this](const std::string&) { options_.help = true; }},
        {"version", "", "the program's version",
         [this](const std::string&) { options_.version = true; }},
    };
    // Proves the crash path end to end, as `somnara run --fault-after` does.
    testSpecs_ = {
        {"fault-after", "N", "",
         [this](const std::string& value) {
             const std::optional<unsigned long> access = ParseNumber<unsigned long>(value, 10);
             // Zero is the field's value when the option is absent, so it can't be requested.
             if (!access || *access == 0 || *access > 0xFFFFFFFFul)
                 throw BadValue("expected a whole number from 1");
             options_.faultAfter = *access;
         }},
    };
}

// Call it once ParseOptions has run every handler and before the target is read. RunHack does so
// ahead of -help, so conflicting options fail even then. With no window option, the target keeps
// its default.
void HackOptionTable::Finish() {
    if (options_.noProfile && !options_.profilePath.empty())
        throw UsageError("-profile and -no-profile: give one of them");
    // The settings dialog previews a hack by appending -window-id to a command holding -root.
    if (windowIdGiven_)
        options_.target = DrawTarget::WindowId;
    else if (lastWindowOption_)
        options_.target = *lastWindowOption_;
    // Has to follow the choice of target above: "-layer -output NAME -root" ends as Root and is
    // refused here.
    if (!options_.outputName.empty() && options_.target != DrawTarget::Layer)
        throw UsageError("-output names a Wayland output for -layer, which is not given");
}

} // namespace somnara::host
