// What `somnara register` wrote for the user, kept so that `somnara unregister` takes out that and
// nothing else: the programs it added to ~/.xscreensaver (not those the user had listed before)
// and the desktop entries and XML files it wrote (not those already there, such as a per-user
// install's), each with a fingerprint of its contents, so that a file changed since is left too.
#pragma once

#include <map>
#include <set>
#include <string>

namespace somnara::host {

struct RegistrationRecord {
    std::set<std::string> entries;            // programs added to ~/.xscreensaver: "somnara-fluid"
    std::map<std::string, std::string> files; // path -> Fingerprint of what was written there
    bool empty() const { return entries.empty() && files.empty(); }
};

// $XDG_STATE_HOME/somnara/registration (~/.local/state/somnara/registration).
std::string RegistrationRecordPath();

// A short text that changes with any change of the contents.
std::string Fingerprint(const std::string& contents);

// The record at path; an empty one when there is none. Throws HostError(2, ...) for a record
// that is damaged or not a regular file.
RegistrationRecord ReadRegistrationRecord(const std::string& path);
// Writes the record (whole or not at all); an empty record removes the file.
void WriteRegistrationRecord(const std::string& path, const RegistrationRecord& record);

} // namespace somnara::host
