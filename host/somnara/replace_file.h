// Writing the user's files safely: a new file in the same folder, renamed over the target, so a
// reader never sees half a file and a link or a device at the target is never written through.
#pragma once

#include <string>
#include <sys/types.h>

namespace somnara::host {

// Replaces path with contents (mode for a new file; an existing file keeps its own). Throws
// HostError(2, ...) when the target is a link or anything but a regular file, (1, ...) when the
// write fails; nothing is left behind then.
void ReplaceFile(const std::string& path, const std::string& contents, mode_t mode = 0644);

// Creates path with contents unless something is there already; returns whether it did. Call it
// with the user's files locked (FolderLock), as nothing else then creates it.
bool CreateFileOnce(const std::string& path, const std::string& contents, mode_t mode);

// Removes the temporaries a write of target left when its process was killed before renaming
// them. Call it with the user's files locked, so that no live write's temporary is taken.
void RemoveLeftoverTemporaries(const std::string& target);

// Holds an exclusive lock on the folder (the user's home) until destroyed, so that two runs of
// register or unregister never edit the same files at once.
class FolderLock {
  public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int descriptor_ = -1;
};

// The file's text; throws HostError(2, ...) for a link or anything but a regular file.
std::string ReadRegularFile(const std::string& path);

} // namespace somnara::host
