// Modules shown one after another, as demo and cycle do: the modules of the folder in the order
// list shows them, and one module's turn on the desktop with its line on standard output and its
// title over the picture at first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host_options.h"
#include "module_loader.h"
#include "saving_session.h"

namespace somnara::host {

// The module that only says it does nothing: never shown in turn.
inline constexpr const char* kStubModule = "pellow";

// Every module file of the folder (but the stub), loaded, sorted by title as list shows them.
// Throws HostError(2, ...) when the folder cannot be read or holds no module.
std::vector<std::unique_ptr<Module>> ModulesByTitle(const HostOptions& options, HAB anchorBlock,
                                                    const OwnerWindow& owner);

// The title as a person reads it: without the " (DIVE)" every module's title ends with, which
// names the video library it draws with.
std::string ShownTitle(const std::string& title);

// What a person's input asks of the rotation.
enum class Step { Next, Previous, End };

// The step a message asks for, if any.
using StepOf = std::function<std::optional<Step>(const QMSG&)>;

struct Turn {
    size_t number = 1, count = 1; // "number/count" on the module's line
    double seconds = 0;           // 0: until the input asks for a step
};

// Prints "K/N Title (name)" with the shown title, and returns that title.
std::string AnnounceTurn(Module& module, const Turn& turn);

// Announces the turn, shows the title over the picture for its first two seconds, saves
// until the time is up (Next) or the input asks for a step, then prints the module's frame rate.
// A module that crashes or cannot start is reported on standard error, and the rotation goes on.
Step TakeTurn(Module& module, const OwnerWindow& owner, const Turn& turn, const StepOf& stepOf);

// The key a WM_CHAR message reports as pressed (not released): its virtual key and character.
struct KeyPress {
    USHORT virtualKey = 0;
    USHORT character = 0;
};
std::optional<KeyPress> KeyPressOf(const QMSG& message);

// Whether the message is a mouse button going down.
bool IsClick(const QMSG& message);

} // namespace somnara::host
