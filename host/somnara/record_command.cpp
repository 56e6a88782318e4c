// `somnara record MODULE --frames N --out DIR`: saves on the off-screen desktop and writes the
// first N frames the module shows, as indexed PNGs or one animated GIF.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "printable.h"
#include "recording_session.h"
#include "somnara/files.h"
#include "somnara/video.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

// A module that shows no frame for this long is taken to show none at all.
constexpr std::chrono::seconds kNoFrameTimeout{20};

// The files a recording of `frames` frames writes into the folder.
std::vector<fs::path> RecordingFiles(const fs::path& folder, platform::RecordingFormat format,
                                     ULONG frames) {
    // The GIF holds the whole recording in one file, so the frame count plays no part in its name.
    if (format == platform::RecordingFormat::Gif) return {folder / "frames.gif"};
    std::vector<fs::path> files;
    for (ULONG i = 0; i < frames; ++i) {
        char name[32];
        // Three frames give frame-000000.png to frame-000002.png. IsRecordingFile recognises the
        // same pattern, so the two must change together.
        std::snprintf(name, sizeof name, "frame-%06u.png", i);
        files.push_back(folder / name);
    }
    return files;
}

// Creates the output folder when it is missing; remembers whether it did, so that a failed run
// leaves nothing behind.
bool PrepareFolder(const fs::path& folder) {
    std::error_code error;
    bool created = false;
    if (!fs::is_directory(folder, error)) {
        // Something exists under this name but is not a folder, such as a plain file; it is
        // refused and left as it is.
        if (fs::exists(folder, error))
            throw HostError(2, "record: --out " + Printable(folder.string()) + ": not a folder");
        if (!fs::create_directories(folder, error))
            throw HostError(2, "record: --out " + Printable(folder.string()) +
                                   ": the folder cannot be created (" + error.message() + ")");
        created = true;
    }
    // Permissions alone do not say it (root may write anywhere but on a read-only file system).
    const fs::path probe = folder / (".somnara-write-test-" + std::to_string(getpid()));
    // O_EXCL makes the open fail if the name is taken, so the probe cannot open or empty a file
    // that was already there. The process number in the name keeps two recordings into one folder
    // apart.
    const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file < 0) {
        // The text is copied first, because removing the folder may overwrite errno.
        const std::string reason = std::strerror(errno);
        // Only a folder created by this call is removed; one the user already had stays.
        if (created) fs::remove_all(folder, error);
        throw HostError(2, "record: --out " + Printable(folder.string()) +
                               ": the folder cannot be written (" + reason + ")");
    }
    close(file);
    unlink(probe.c_str());
    return created;
}

// Whether the recording would write a file of this name.
bool IsRecordingFile(const std::string& name, platform::RecordingFormat format, ULONG frames) {
    if (format == platform::RecordingFormat::Gif) return name == "frames.gif";
    // frame-NNNNNN.png
    if (name.size() != 16 || name.rfind("frame-", 0) != 0 || name.compare(12, 4, ".png") != 0)
        return false;
    ULONG number = 0;
    // Positions 6 to 11 hold the number: "frame-000012.png" gives 12. Six digits stay below
    // 1000000, so the sum cannot overflow.
    for (size_t i = 6; i < 12; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        number = number * 10 + static_cast<ULONG>(name[i] - '0');
    }
    // With 10 frames, frame-000009.png belongs to the recording and frame-000010.png does not, so
    // a higher number left by a longer recording is not checked.
    return number < frames;
}

// A FIFO, device or folder where a frame would go is never replaced: the run does not start.
void CheckRecordingTargets(const fs::path& folder, platform::RecordingFormat format, ULONG frames) {
    std::error_code error;
    // When the folder does not exist yet, the error code takes the failure and the loop has no
    // entries, so there is nothing to refuse.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string reason;
        // The name is tested first, so a FIFO or device with an unrelated name does not stop the
        // recording.
        if (IsRecordingFile(entry.path().filename().string(), format, frames) &&
            !platform::TargetIsReplaceable(entry.path().string(), &reason))
            throw HostError(2, "record: " + Printable(entry.path().string()) + " " + reason +
                                   "; remove it or choose another --out folder");
    }
}

// The line record prints at its end.
std::string FramesWrittenLine(const std::string& module, uint64_t frames, const fs::path& folder,
                              double seconds) {
    char line[128];
    std::snprintf(line, sizeof line, " in %.2f s, %.1f fps\n", seconds,
                  seconds > 0 ? double(frames) / seconds : 0.0);
    return module + ": " + std::to_string(frames) + " frames written to " +
           Printable(folder.string()) + line;
}

} // namespace

void RecordModule(const HostOptions& options, const RecordOptions& arguments) {
    const auto format =
        arguments.gif ? platform::RecordingFormat::Gif : platform::RecordingFormat::Png;
    const auto frames = static_cast<ULONG>(arguments.frames);

    HostOptions offscreen = options;
    offscreen.headless = true;                               // recordings never need a display
    ConfigureDesktop(offscreen, arguments.aids.depth, true); // the writer is the clock
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    Module module(arguments.module, options, session.anchorBlock, owner.handle());

    const fs::path folder(arguments.out);
    CheckRecordingTargets(folder, format, frames);
    const bool createdFolder = PrepareFolder(folder);
    const auto removeWhatWasWritten = [&] {
        std::error_code ignored;
        if (createdFolder) {
            fs::remove_all(folder, ignored);
            return;
        }
        for (const fs::path& file : RecordingFiles(folder, format, frames))
            fs::remove(file, ignored);
    };

    if (arguments.seed) platform::SetSeed(static_cast<time_t>(*arguments.seed));
    RecordingRequest request;
    request.folder = folder.string();
    request.format = format;
    request.frames = frames;
    request.stallTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kNoFrameTimeout);
    request.faultAfter = arguments.aids.faultAfter;
    const auto started = std::chrono::steady_clock::now();
    ClosingLine closing([&] {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
        return FramesWrittenLine(module.name(), platform::QueryRecording().framesWritten, folder,
                                 ran.count());
    });
    const RecordingOutcome outcome = RecordFrames(module, owner, request);
    const RunResult& result = outcome.run;
    if (!outcome.written) {
        removeWhatWasWritten();
        throw HostError(1, "record: " + outcome.error);
    }
    if (result.frames == 0 && createdFolder) removeWhatWasWritten(); // an empty folder helps nobody
    closing.Print(FramesWrittenLine(module.name(), result.frames, folder, result.seconds));
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput ||
        result.end == RunEnd::NoDrawing)
        throw HostError(1, "record: " + module.name() + ": " + DescribeEnd(result));
    if (result.end == RunEnd::NoFrames)
        throw HostError(1, "record: " + module.name() + " showed only " +
                               std::to_string(result.frames) + " of " + std::to_string(frames) +
                               " frames (none for " + std::to_string(kNoFrameTimeout.count()) +
                               " s)");
}

} // namespace somnara::host
