// The registration record: one line per program added and per file written.
#include "registration_record.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host_options.h"
#include "printable.h"
#include "replace_file.h"

namespace somnara::host {

namespace {

// Keeps the registration record as text, one line per item: "entry PROGRAM" or "file FINGERPRINT
// PATH". Reading and writing share the two prefixes, so a change to one changes both directions.
// Register saves the record before it touches the files named in it, and Unregister compares
// fingerprints to tell an untouched file from a changed one.
constexpr const char* kHeader =
    "# What somnara register wrote, so that somnara unregister takes out that alone.\n";
constexpr std::string_view kEntry = "entry ", kFile = "file ";

} // namespace

std::string RegistrationRecordPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/somnara/registration";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/somnara/registration";
}

std::string Fingerprint(const std::string& contents) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a, 64 bits
    // The cast keeps bytes above 127 from being sign-extended into the upper bits. The product
    // wraps modulo 2^64; empty contents give cbf29ce484222325.
    for (const char c : contents)
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

RegistrationRecord ReadRegistrationRecord(const std::string& path) {
    RegistrationRecord record;
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) return record;
    std::istringstream text(ReadRegularFile(path));
    for (std::string line; std::getline(text, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with(kEntry)) {
            record.entries.insert(line.substr(kEntry.size()));
            continue;
        }
        // The search starts behind the prefix and so finds the blank that ends the fingerprint. In
        // "file 00ab /a b" that is position 9, and the path "/a b" keeps its own blank.
        const size_t blank = line.find(' ', kFile.size());
        if (!line.starts_with(kFile) || blank == std::string::npos)
            throw HostError(2, "the registration record " + Printable(path) +
                                   " is damaged: remove it, then run somnara register again");
        record.files[line.substr(blank + 1)] = line.substr(kFile.size(), blank - kFile.size());
    }
    return record;
}

void WriteRegistrationRecord(const std::string& path, const RegistrationRecord& record) {
    if (record.empty()) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            throw HostError(1, "cannot remove " + Printable(path) + ": " + std::strerror(errno));
        return;
    }
    std::string text = kHeader;
    for (const std::string& program : record.entries)
        text += std::string(kEntry) + program + "\n";
    for (const auto& [file, fingerprint] : record.files)
        text += std::string(kFile) + fingerprint + " " + file + "\n";
    // 0600 counts for a new record; ReplaceFile keeps the mode of an existing one.
    ReplaceFile(path, text, 0600);
}

} // namespace somnara::host
