// One module's turn in a rotation, and the modules in the order of their titles.
#include "module_rotation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "module_directory.h"
#include "somnara/display.h"
#include "somnara/video.h"

namespace somnara::host {

namespace {

// Loads the modules for a rotation and runs one of them per TakeTurn call. TakeTurn prints the
// turn's line, counts the frames shown through a recorder callback, and lets the caller's StepOf
// translate messages into steps. Its return value tells the caller where to go next or that the
// rotation ends. KeyPressOf and IsClick decode messages, which a StepOf can build on.
constexpr unsigned kTitleMilliseconds = 2000; // how long the title stays over the picture

// The modules a rotation shows: every one but the stub.
std::vector<std::string> ShownModuleFiles(const std::string& folder) {
    std::vector<std::string> files = ModuleFiles(folder);
    // The stem drops folder and extension, so the stub is recognised wherever the module folder
    // lies.
    std::erase_if(files, [](const std::string& file) {
        return std::filesystem::path(file).stem() == kStubModule;
    });
    // Tested after the stub is removed, so a folder holding nothing else also counts as empty.
    if (files.empty()) throw HostError(2, folder + ": there are no modules in the module folder");
    return files;
}

} // namespace

std::vector<std::unique_ptr<Module>> ModulesByTitle(const HostOptions& options, HAB anchorBlock,
                                                    const OwnerWindow& owner) {
    std::vector<std::unique_ptr<Module>> modules;
    for (const std::string& file : ShownModuleFiles(options.modulesDir))
        modules.push_back(std::make_unique<Module>(file, options, anchorBlock, owner.handle()));
    // Moves the pointers, not the modules, and keeps modules with equal titles in the order
    // ModuleFiles gave them.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const auto& a, const auto& b) { return a->Title() < b->Title(); });
    return modules;
}

std::string ShownTitle(const std::string& title) {
    constexpr std::string_view kLibrary = " (DIVE)";
    // "Plasma (DIVE)" has 13 characters, and cutting the 7 of the suffix leaves "Plasma". The
    // strict comparison keeps a title that is nothing but the suffix, which would otherwise become
    // empty.
    if (title.size() > kLibrary.size() && title.ends_with(kLibrary))
        return title.substr(0, title.size() - kLibrary.size());
    return title;
}

std::string AnnounceTurn(Module& module, const Turn& turn) {
    const std::string title = ShownTitle(module.Title());
    std::printf("%zu/%zu %s (%s)\n", turn.number, turn.count, title.c_str(), module.name().c_str());
    // Flushed so that the line appears before the module runs, even when standard output is a
    // pipe.
    std::fflush(stdout);
    return title;
}

Step TakeTurn(Module& module, const OwnerWindow& owner, const Turn& turn, const StepOf& stepOf) {
    const std::string title = AnnounceTurn(module, turn);

    std::atomic<uint64_t> frames{0}; // relaxed: a count read after the stop
    // The callback holds a reference to the local counter, so it must be taken out again before
    // this function returns.
    platform::SetFrameRecorder([&frames](const platform::RecordedFrame&) {
        frames.fetch_add(1, std::memory_order_relaxed);
    });
    Step step = Step::Next;
    RunLimits limits;
    // 2.5 seconds become 2500 ms. With 0 the duration keeps its default and the turn waits for
    // input.
    if (turn.seconds > 0)
        limits.duration = std::chrono::milliseconds(static_cast<long long>(turn.seconds * 1000));
    limits.frames = [&frames] { return frames.load(std::memory_order_relaxed); };
    limits.stopOnInput = false;
    // A message that asks for no step returns false and the module keeps running. Otherwise the
    // step is kept here and read after the run.
    limits.stopOnMessage = [&](const QMSG& message) {
        const std::optional<Step> asked = stepOf(message);
        if (asked) step = *asked;
        return asked.has_value();
    };
    platform::ShowOverlayText(title, kTitleMilliseconds);
    const RunResult result = RunSaving(module, owner, 0, limits);
    // Clears a title that is still showing when the turn ended within its two seconds.
    platform::ShowOverlayText("", 0);
    platform::SetFrameRecorder({});

    std::printf("%-10s %6.1f fps  (%llu frames in %.2f s)\n", module.name().c_str(),
                result.FramesPerSecond(), static_cast<unsigned long long>(result.frames),
                result.seconds);
    std::fflush(stdout);
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput)
        std::fprintf(stderr, "somnara: %s: %s\n", module.name().c_str(), DescribeEnd(result));
    // A stop nobody asked for (the queue was told to quit) ends the rotation.
    if (result.end == RunEnd::StopPosted) return Step::End;
    // The stored step counts only when input ended the run. A turn that timed out or crashed moves
    // on to the next module.
    return result.end == RunEnd::UserInput ? step : Step::Next;
}

std::optional<KeyPress> KeyPressOf(const QMSG& message) {
    if (message.msg != WM_CHAR || (SHORT1FROMMP(message.mp1) & KC_KEYUP)) return std::nullopt;
    const USHORT flags = SHORT1FROMMP(message.mp1);
    // The second parameter carries the character in its low half and the virtual key in its high
    // half. Each half is meaningful only when its flag is set, so the other is reported as 0.
    return KeyPress{static_cast<USHORT>((flags & KC_VIRTUALKEY) ? SHORT2FROMMP(message.mp2) : 0),
                    static_cast<USHORT>((flags & KC_CHAR) ? SHORT1FROMMP(message.mp2) : 0)};
}

bool IsClick(const QMSG& message) {
    return message.msg == WM_BUTTON1DOWN || message.msg == WM_BUTTON2DOWN ||
           message.msg == WM_BUTTON3DOWN;
}

} // namespace somnara::host
