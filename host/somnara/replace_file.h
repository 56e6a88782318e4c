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

// Creates path with contents unless something is there already; returns whether it did.
bool CreateFileOnce(const std::string& path, const std::string& contents, mode_t mode);

// The file's text; throws HostError(2, ...) for a link or anything but a regular file.
std::string ReadRegularFile(const std::string& path);

} // namespace somnara::host
