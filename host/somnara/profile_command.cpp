// `somnara profile dump [FILE]`: every application, key, length and value (hex) of a profile,
// one tab-separated line each.
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "module_loader.h"
#include "printable.h"
#include "profile_check.h"
#include "somnara/profile.h"

namespace somnara::host {

namespace {

// Prints what a profile stores as tab-separated text. DumpProfile settles the path, then turns
// down a missing, a locked and a damaged file in that order, and prints once the entries have been
// read, so these failures leave standard output empty. A lock ends with code 1, the other refusals
// with 2. Hex writes each byte as two digits, high half first, with blanks between: 10 and 255
// give "0A FF", and an empty value gives an empty last field.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace

void DumpProfile(const HostOptions& options, const std::string& profileFile) {
    const std::string path = profileFile.empty() ? ProfileInUse(options) : profileFile;
    const std::string shown = "profile dump: " + Printable(path);
    std::error_code missing;
    // A profile in use that is missing passes this check; a file named by the caller does not.
    if (!profileFile.empty() && !std::filesystem::exists(path, missing))
        throw HostError(2, shown + ": no such file");
    if (platform::InspectProfileFile(path) == platform::ProfileFileState::Locked)
        throw HostError(1, shown + ": locked by another process; try again when it is free");
    if (const std::string damage = ProfileDamage(path); !damage.empty())
        throw HostError(2, shown + ": " + damage);
    std::vector<platform::ProfileEntry> entries;
    std::string error;
    if (!platform::ReadProfileEntries(path, entries, error))
        throw HostError(2, shown + ": " + error);
    for (const platform::ProfileEntry& entry : entries) {
        std::printf("%s\t%s\t%zu\t%s\n", entry.application.c_str(), entry.key.c_str(),
                    entry.value.size(), Hex(entry.value).c_str());
    }
}

} // namespace somnara::host
