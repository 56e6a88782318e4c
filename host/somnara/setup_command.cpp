// `somnara setup MODULE [--script FILE|-]`: the module's setup dialog, on the desktop for a person,
// or driven by a dialog script (headless or on screen). Prints the dialog's result, 1 after OK and
// 0 after Cancel, as the last line of standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "printable.h"
#include "somnara/display.h"
#include "somnara/script.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

constexpr std::streamsize kMostScriptBytes = 1 << 20;

// The script's text, at most kMostScriptBytes: a larger one (or an endless stream) is bad input.
std::string ReadScript(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file)
            throw HostError(2, "setup: cannot read the script " + Printable(path) + ": " +
                                   std::strerror(errno));
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::string text(static_cast<size_t>(kMostScriptBytes) + 1, '\0');
    in.read(text.data(), kMostScriptBytes + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > static_cast<size_t>(kMostScriptBytes))
        throw HostError(2, "setup: the script " + Printable(path) + " is larger than 1 MiB");
    return text;
}

} // namespace

void RunSetup(const HostOptions& options, const SetupOptions& arguments) {
    const bool scripted = !arguments.script.empty();
    if (scripted) {
        platform::ScriptOutcome loaded =
            platform::LoadDialogScript(ReadScript(arguments.script), arguments.script);
        if (loaded.status) throw HostError(loaded.status, "setup: " + loaded.message);
    }
    ConfigureDesktop(options, kDefaultDepth, false);
    if (!scripted) RequireDisplay("setup");
    const HostSession& session = StartSession();
    Module module(arguments.module, options, session.anchorBlock, 0);
    if (scripted) platform::StartDialogScript();
    intptr_t result = module.Call(protocol::kShowSetup);
    // A stop signal cancels the dialog, and the script with it.
    const bool cancelled = StopSignalReceived() != 0;
    if (cancelled) result = 0;
    if (scripted) {
        std::cout.flush();
        platform::ScriptOutcome outcome = platform::FinishDialogScript();
        if (outcome.status && !cancelled)
            throw HostError(outcome.status, "setup: " + outcome.message);
    }
    std::cout.flush();
    std::printf("%ld\n", static_cast<long>(result));
    std::fflush(stdout);
}

} // namespace somnara::host
