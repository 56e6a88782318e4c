// What a screen-saver program puts in place before anything else: standard file descriptors that
// are open, and its working folder.
#pragma once

#include <string>

namespace somnara::host {

// Opens /dev/null on any of descriptors 0 to 2 that is closed, so that nothing opened later takes
// their place (and a message meant for standard error lands in a file).
void OpenClosedStandardDescriptors();

// $XDG_STATE_HOME/somnara (default ~/.local/state/somnara), created when needed, becomes the
// working folder, so that a module's crash log lands there and not in the daemon's folder. Returns
// an empty string, or why it could not be used (the working folder then stays as it was).
std::string EnterStateFolder();

} // namespace somnara::host
