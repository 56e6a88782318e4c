// `somnara setup MODULE [--script FILE|-]`: the module's setup dialog, on the desktop for a person,
// or driven by a dialog script (headless or on screen). Prints the dialog's result, 1 after OK and
// 0 after Cancel, as the last line of standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "command_registry.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "somnara/display.h"
#include "somnara/script.h"

namespace somnara::host {

namespace {

struct SetupArguments {
    std::string module;
    std::string script; // empty: no script; "-": standard input
} arguments;

std::string ReadScript(const std::string& path) {
    if (path == "-") {
        std::ostringstream text;
        text << std::cin.rdbuf();
        return text.str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HostError(2, "setup: cannot read the script " + path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void RunSetup(const HostOptions& options) {
    const bool scripted = !arguments.script.empty();
    if (scripted) {
        platform::ScriptOutcome loaded =
            platform::LoadDialogScript(ReadScript(arguments.script), arguments.script);
        if (loaded.status) throw HostError(loaded.status, "setup: " + loaded.message);
    }
    ConfigureDesktop(options, kDefaultDepth, false);
    const HostSession& session = StartSession();
    Module module(arguments.module, options, session.anchorBlock, 0);
    if (scripted) platform::StartDialogScript();
    intptr_t result = module.Call(ShowSetup);
    if (scripted) {
        std::cout.flush();
        platform::ScriptOutcome outcome = platform::FinishDialogScript();
        if (outcome.status) throw HostError(outcome.status, "setup: " + outcome.message);
    }
    std::cout.flush();
    std::printf("%ld\n", static_cast<long>(result));
    std::fflush(stdout);
}

void AddSetup(CLI::App& app, HostOptions& options) {
    auto* command = app.add_subcommand(
        "setup", "the setup dialog; prints the dialog's result (1 after OK, 0 after Cancel)");
    command->add_option("MODULE", arguments.module, "module name or module file")->required();
    command
        ->add_option("--script", arguments.script,
                     "drive the dialogs with a dialog script (- for standard input)")
        ->type_name("FILE|-");
    command->callback([&options] { RunSetup(options); });
}

const CommandRegistration registration(AddSetup);

} // namespace

} // namespace somnara::host
