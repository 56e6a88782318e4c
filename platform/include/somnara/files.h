// Host-facing safe writing of files: a new file is made exclusively beside its target and renamed
// over it when complete, so nothing is ever written through a link or into a FIFO or device, and
// no partial file appears under the target's name; and an append that never follows a link, never
// waits on a FIFO and never writes into anything but a regular file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "somnara/export.h"

namespace somnara::platform {

// True when a file may be written at path: nothing is there, or a regular file or a symbolic link
// (which the write replaces, never follows). Otherwise false, with what is there in *reason
// ("is a folder", "is a FIFO", "is a device", ...).
SOM_EXPORT bool TargetIsReplaceable(const std::string& path, std::string* reason);

// A file written under a temporary name in the target's folder and renamed over the target by
// Commit. Whatever is not committed is removed (by Discard or the destructor).
class SOM_EXPORT ReplacementFile {
  public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary (mode 0666 less the umask). False with a one-line message naming the
    // target when the target cannot be replaced or the temporary cannot be made.
    bool Create(const std::string& target, std::string* error);
    int descriptor() const { return descriptor_; } // the temporary, open for writing
    // A stream of its own on the temporary, which the caller closes before Commit; null with a
    // one-line message when none can be made.
    FILE* OpenStream(std::string* error);
    // Whether Commit waits until the data is on the disk itself (so that a power cut cannot leave
    // the new name on an empty file) or only until the file system has taken it.
    enum class Sync { Disk, FileSystem };
    // Closes the temporary and renames it over the target. False with a one-line message (the
    // temporary removed) when any of it fails.
    bool Commit(std::string* error, Sync sync = Sync::Disk);
    void Discard();

  private:
    std::string target_, temporary_;
    int descriptor_ = -1;
};

// Whether a file named `name` (no folder) beside target is a temporary that ReplacementFile made
// for it: what a process killed before its Commit leaves behind.
SOM_EXPORT bool IsReplacementTemporaryOf(const std::string& target, const std::string& name);

// For a process about to end at a deadline, wherever its threads are: removes every temporary of
// a ReplacementFile not yet renamed over its target, and holds back any further Create or rename
// until the process is gone. So a target is either complete under its name or untouched, and no
// temporary stays behind.
SOM_EXPORT void DiscardUnfinishedFiles();

// Appends size bytes to path, creating it when missing, without following a link at path and
// without waiting: true only when path is a regular file and every byte was appended.
// Async-signal-safe: it calls open, fstat, write and close only.
SOM_EXPORT bool AppendToRegularFile(const char* path, const char* data, size_t size);

} // namespace somnara::platform
