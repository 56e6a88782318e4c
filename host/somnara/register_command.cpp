// `somnara register` and `somnara unregister`: our screen-saver programs added to, and taken out
// of, what the user's daemons read: the `programs:` list of ~/.xscreensaver (backed up once to
// ~/.xscreensaver.somnara-backup before the first change) and, for xfce4-screensaver and
// mate-screensaver, a desktop entry and the XML per program under $XDG_DATA_HOME. What is there
// already is the user's (or an install's) and stays as it is; the registration record says what
// register wrote, and unregister takes out that alone.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "commands.h"
#include "host_options.h"
#include "printable.h"
#include "registration_record.h"
#include "replace_file.h"
#include "saver_files.h"
#include "xscreensaver_programs.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

struct Saver {
    std::string module;
    fs::path modulePath, programPath;
    SaverFacts facts;
    std::string program() const { return "somnara-" + module; }
};

// A relative HOME is refused like a missing one, because the paths built from it would then depend
// on the working directory.
fs::path Home() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        throw HostError(2,
                        "HOME is not set to an absolute folder: there is no user to register for");
    return home;
}

// Unset, empty and relative values all fall back to the folder under HOME; an empty one fails the
// test since its first character is the terminating zero. HOME is consulted only in that case, so
// an absolute XDG_DATA_HOME works without it.
fs::path DataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    return Home() / ".local" / "share";
}

fs::path PreferencesPath() {
    return Home() / ".xscreensaver";
}

// Installed, the programs are in libexec/xscreensaver beside bin/; in the build tree, in bin/.
fs::path ProgramsFolder() {
    std::error_code error;
    const fs::path own = fs::read_symlink("/proc/self/exe", error).parent_path();
    // For /usr/bin/somnara, own is /usr/bin and this is /usr/libexec/xscreensaver.
    const fs::path installed = own.parent_path() / "libexec" / "xscreensaver";
    return fs::is_directory(installed, error) ? installed : own;
}

// Every module of the module folder that has a program.
std::vector<Saver> Savers(const HostOptions& options) {
    std::vector<Saver> savers;
    const fs::path programs = ProgramsFolder();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.modulesDir, error)) {
        if (entry.path().extension() != ".so") continue;
        const std::string module = entry.path().stem().string();
        const fs::path program = programs / ("somnara-" + module);
        if (fs::is_regular_file(program, error))
            savers.push_back(
                {module, entry.path(), program, ReadSaverFacts(entry.path(), "somnara-" + module)});
    }
    if (savers.empty())
        throw HostError(2, "no screen-saver programs found (modules in " + options.modulesDir +
                               ", programs in " + programs.string() + ")");
    std::sort(savers.begin(), savers.end(),
              [](const Saver& a, const Saver& b) { return a.module < b.module; });
    return savers;
}

// `"Fluid"  somnara-fluid --root`: the name the daemon lists, then the command. The daemon puts
// its hack folder first on PATH; anything else is named by its path. Where the daemon has the
// program's XML, its settings page edits the command, so the command carries what the XML's does.
std::string DaemonEntry(const Saver& saver) {
    const bool inHackFolder = saver.programPath.parent_path() == kHackFolder;
    const std::string program =
        inHackFolder ? saver.programPath.filename().string() : saver.programPath.string();
    if (program.find_first_of(" \t\n*?$&!<>[];`'\"=\\#") != std::string::npos)
        throw HostError(2, Printable(saver.programPath.string()) +
                               ": the path holds blanks or shell characters; install the "
                               "programs in a plain folder");
    std::string entry = "\"" + saver.facts.label + "\"  " + program;
    std::error_code error;
    const bool pageShown =
        fs::exists(fs::path(XScreenSaverConfigFolder()) / (saver.program() + ".xml"), error);
    for (const char* argument : kDaemonArguments) {
        entry += std::string(" ") + argument;
        if (!pageShown) break; // --root alone: without a page, the profile holds the settings
    }
    return entry;
}

struct SaverFile {
    fs::path path;
    std::string contents;
};

std::vector<SaverFile> SaverFiles(const std::vector<Saver>& savers) {
    std::vector<SaverFile> files;
    for (const Saver& saver : savers) {
        files.push_back(
            {DataHome() / "applications" / "screensavers" / (saver.program() + ".desktop"),
             DesktopEntry(saver.facts, saver.programPath)});
        files.push_back({DataHome() / "xscreensaver" / "config" / (saver.program() + ".xml"),
                         ConfigurationXml(saver.facts)});
    }
    for (const SaverFile& file : files)
        if (file.path.string().find('\n') != std::string::npos)
            throw HostError(2, Printable(file.path.string()) + ": the path holds a line break");
    return files;
}

// The folder, made when missing; one line saying why when it cannot be.
void MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::path existing = folder;
    while (!fs::exists(fs::symlink_status(existing, error)) && existing != existing.parent_path())
        existing = existing.parent_path();
    if (!fs::is_directory(existing, error))
        throw HostError(2, Printable(existing.string()) + " is not a folder: cannot make " +
                               Printable(folder.string()) + " (check HOME and XDG_DATA_HOME)");
    fs::create_directories(folder, error);
    if (error)
        throw HostError(1, "cannot make the folder " + Printable(folder.string()) + " (" +
                               error.message() + ")");
}

// The preferences file's text, or none when it does not exist. A link or anything but a regular
// file is refused here, before anything is written.
std::optional<std::string> ReadPreferences() {
    const fs::path file = PreferencesPath();
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw HostError(1, Printable(file.string()) + ": " + std::strerror(errno));
    }
    return ReadRegularFile(file);
}

// Whether the regular file at path holds what register wrote there (a link or anything else that
// took its place is the user's).
bool HoldsWhatWasWritten(const fs::path& path, const std::string& fingerprint) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           Fingerprint(ReadRegularFile(path)) == fingerprint;
}

// The files the programs' entries and XML go to, written where nothing is that register did not
// write; recorded before they are written, so that a register stopped half way is undone too.
void WriteSaverFiles(const std::vector<SaverFile>& files, RegistrationRecord& record,
                     const std::string& recordPath) {
    std::vector<const SaverFile*> toWrite;
    size_t othersKept = 0;
    for (const SaverFile& file : files) {
        std::error_code error;
        const auto known = record.files.find(file.path);
        const bool ours =
            known != record.files.end() && (!fs::exists(fs::symlink_status(file.path, error)) ||
                                            HoldsWhatWasWritten(file.path, known->second));
        if (!ours && fs::exists(fs::symlink_status(file.path, error))) {
            if (known != record.files.end()) record.files.erase(known); // changed: the user's now
            ++othersKept;
            continue;
        }
        record.files[file.path] = Fingerprint(file.contents);
        toWrite.push_back(&file);
    }
    WriteRegistrationRecord(recordPath, record);
    for (const SaverFile* file : toWrite)
        ReplaceFile(file->path, file->contents);
    std::printf("wrote %zu desktop entries and XML files under %s\n", toWrite.size(),
                Printable(DataHome().string()).c_str());
    if (othersKept > 0)
        std::printf("left %zu that were there already and not written by somnara register (yours, "
                    "or an install's) as they are\n",
                    othersKept);
}

const char* const kMissingFileAdvice =
    "run xscreensaver-settings once and change any setting (it then writes the file with its "
    "list of savers), then run somnara register again";

std::string Names(const std::vector<std::string>& programs) {
    std::string names;
    for (const std::string& program : programs)
        names += (names.empty() ? "" : ", ") + program;
    return names;
}

// Each program with its entry, made before anything is written, as a program's path may be refused.
using DaemonEntries = std::vector<std::pair<std::string, std::string>>;

void RegisterWithXScreenSaver(const DaemonEntries& programs, const std::optional<std::string>& text,
                              RegistrationRecord& record, const std::string& recordPath) {
    if (!text) {
        std::printf("~/.xscreensaver does not exist yet: %s\n", kMissingFileAdvice);
        return;
    }
    const ProgramsList list(*text);
    if (!list.found()) {
        std::printf("~/.xscreensaver has no programs: list: %s\n", kMissingFileAdvice);
        return;
    }
    if (list.crlf()) {
        std::printf("~/.xscreensaver has CR LF line ends, across which the daemon joins no lines: "
                    "not changed; %s\n",
                    kMissingFileAdvice);
        return;
    }
    std::vector<std::string> added, usersOwn;
    std::vector<std::string> entries;
    for (const auto& [program, entry] : programs) {
        const bool listed =
            std::any_of(list.entries().begin(), list.entries().end(),
                        [&](const ProgramEntry& e) { return e.program == program; });
        if (!listed) {
            added.push_back(program);
            entries.push_back(entry);
        } else if (!record.entries.count(program)) {
            usersOwn.push_back(program);
        }
    }
    if (!usersOwn.empty())
        std::printf("~/.xscreensaver lists %s already as you wrote them: left as they are\n",
                    Names(usersOwn).c_str());
    if (added.empty()) {
        if (usersOwn.empty()) std::printf("~/.xscreensaver lists the programs already\n");
        return;
    }
    const fs::path backup = Home() / ".xscreensaver.somnara-backup";
    if (CreateFileOnce(backup, *text, 0600))
        std::printf("backed up to %s\n", Printable(backup.string()).c_str());
    record.entries.insert(added.begin(), added.end());
    WriteRegistrationRecord(recordPath, record);
    ReplaceFile(PreferencesPath(), list.WithAdded(entries));
    std::printf("added %zu programs to the list of ~/.xscreensaver\n", added.size());
}

// Leftovers of a run killed while writing are cleared before anything else is written.
void ClearLeftovers(const std::vector<SaverFile>& files, const std::string& recordPath) {
    for (const SaverFile& file : files)
        RemoveLeftoverTemporaries(file.path);
    for (const fs::path& path :
         {PreferencesPath(), Home() / ".xscreensaver.somnara-backup", fs::path(recordPath)})
        RemoveLeftoverTemporaries(path);
}

} // namespace

void Register(const HostOptions& options) {
    const std::vector<Saver> savers = Savers(options);
    const std::vector<SaverFile> files = SaverFiles(savers);
    DaemonEntries entries;
    for (const Saver& saver : savers)
        entries.push_back({saver.program(), DaemonEntry(saver)});
    const FolderLock lock(Home());
    const std::optional<std::string> preferences = ReadPreferences();
    const std::string recordPath = RegistrationRecordPath();
    RegistrationRecord record = ReadRegistrationRecord(recordPath);
    for (const fs::path& folder :
         {files.front().path.parent_path(), files.back().path.parent_path(),
          fs::path(recordPath).parent_path()})
        MakeFolder(folder);
    ClearLeftovers(files, recordPath);
    WriteSaverFiles(files, record, recordPath);
    RegisterWithXScreenSaver(entries, preferences, record, recordPath);
}

void Unregister(const HostOptions&) {
    const FolderLock lock(Home());
    const std::optional<std::string> preferences = ReadPreferences();
    const std::string recordPath = RegistrationRecordPath();
    RegistrationRecord record = ReadRegistrationRecord(recordPath);
    if (record.empty()) {
        std::printf("nothing to take out: there is no record of a somnara register (%s)\n",
                    Printable(recordPath).c_str());
        return;
    }
    RemoveLeftoverTemporaries(recordPath);
    size_t removed = 0, changed = 0;
    for (const auto& [path, fingerprint] : record.files) {
        RemoveLeftoverTemporaries(path);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error))) continue;
        if (!HoldsWhatWasWritten(path, fingerprint)) {
            ++changed;
            continue;
        }
        if (!fs::remove(path, error))
            throw HostError(1, "cannot remove " + Printable(path) + " (" + error.message() + ")");
        ++removed;
    }
    std::printf("removed %zu desktop entries and XML files under %s\n", removed,
                Printable(DataHome().string()).c_str());
    if (changed > 0)
        std::printf("left %zu that changed since somnara register wrote them\n", changed);
    record.files.clear();

    if (preferences && !record.entries.empty()) {
        RemoveLeftoverTemporaries(PreferencesPath());
        const std::string without = ProgramsList(*preferences).WithoutPrograms(record.entries);
        if (without != *preferences) {
            ReplaceFile(PreferencesPath(), without);
            std::printf("took the programs register added out of ~/.xscreensaver\n");
        }
    }
    record.entries.clear();
    WriteRegistrationRecord(recordPath, record);
}

} // namespace somnara::host
