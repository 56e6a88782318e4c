// `somnara profile dump [FILE]`: every application, key, length and value (hex) of a profile,
// one tab-separated line each.
#include <cstdio>
#include <filesystem>

#include "command_registry.h"
#include "module_loader.h"
#include "profile_check.h"
#include "somnara/profile.h"

namespace somnara::host {

namespace {

// Prints the contents of a profile as text. The parser stores the optional FILE here, and RunDump
// picks that file or the profile in use, makes sure it is not locked, reads the entries into
// memory and then prints them. Since reading finishes before printing starts, a read that fails
// leaves standard output empty.
std::string profileFile; // filled by the parser; empty: the profile in use

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        // Puts a space between bytes but not before the first: 0A and FF give "0A FF", and an
        // empty value gives an empty string.
        if (!text.empty()) text += ' ';
        // The high four bits come first: A7 gives digits 10 and 7, printed as "A7".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void RunDump(const HostOptions& options) {
    const std::string path = profileFile.empty() ? ProfileInUse(options) : profileFile;
    std::error_code missing;
    // Only a file named on the command line has to exist at this point; for the profile in use the
    // decision is left to the reader.
    if (!profileFile.empty() && !std::filesystem::exists(path, missing))
        throw HostError(2, "profile dump: " + path + ": no such file");
    // A lock may go away, so it gets status 1 and advice to retry, apart from the status 2 of a
    // file that cannot be read.
    if (platform::InspectProfileFile(path) == platform::ProfileFileState::Locked)
        throw HostError(1, "profile dump: " + path +
                               ": locked by another process; try again when it is free");
    std::vector<platform::ProfileEntry> entries;
    std::string error;
    if (!platform::ReadProfileEntries(path, entries, error))
        throw HostError(2, "profile dump: " + path + ": " + error);
    for (const platform::ProfileEntry& entry : entries) {
        // The length counts the bytes of the value, not the characters of its hex form: "0A FF" is
        // listed with length 2.
        std::printf("%s\t%s\t%zu\t%s\n", entry.application.c_str(), entry.key.c_str(),
                    entry.value.size(), Hex(entry.value).c_str());
    }
}

void AddProfile(CLI::App& app, HostOptions& options) {
    auto* profile = app.add_subcommand("profile", "what a profile holds");
    profile->require_subcommand(1);
    auto* dump = profile->add_subcommand(
        "dump", "every application, key, length and value (hex) of FILE, else the profile in use");
    dump->add_option("FILE", profileFile, "profile file");
    dump->callback([&options] { RunDump(options); });
}

const CommandRegistration registration(AddProfile);

} // namespace

} // namespace somnara::host
