// `somnara register` and `somnara unregister`: our screen-saver programs added to, and taken out
// of, what the user's daemons read: the `programs:` list of ~/.xscreensaver (backed up once to
// ~/.xscreensaver.somnara-backup before the first change) and, for xfce4-screensaver and
// mate-screensaver, a desktop entry and the XML per program under $XDG_DATA_HOME.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "commands.h"
#include "host_options.h"
#include "replace_file.h"
#include "saver_files.h"
#include "xscreensaver_programs.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

struct Saver {
    std::string module;
    fs::path modulePath, programPath;
};

fs::path Home() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        throw HostError(2,
                        "HOME is not set to an absolute folder: there is no user to register for");
    return home;
}

fs::path DataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    return Home() / ".local" / "share";
}

// Installed, the programs are in libexec/xscreensaver beside bin/; in the build tree, in bin/.
fs::path ProgramsFolder() {
    std::error_code error;
    const fs::path own = fs::read_symlink("/proc/self/exe", error).parent_path();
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
        if (fs::is_regular_file(program, error)) savers.push_back({module, entry.path(), program});
    }
    if (savers.empty())
        throw HostError(2, "no screen-saver programs found (modules in " + options.modulesDir +
                               ", programs in " + programs.string() + ")");
    std::sort(savers.begin(), savers.end(),
              [](const Saver& a, const Saver& b) { return a.module < b.module; });
    return savers;
}

// The daemon puts its hack folder first on PATH; anything else is named by its path.
std::string DaemonCommand(const Saver& saver) {
    const bool inHackFolder = saver.programPath.parent_path() == kHackFolder;
    std::string program =
        inHackFolder ? saver.programPath.filename().string() : saver.programPath.string();
    if (program.find_first_of(" \t*?$&!<>[];`'\"=\\#") != std::string::npos)
        throw HostError(2, saver.programPath.string() +
                               ": the path holds blanks or shell characters; install the "
                               "programs in a plain folder");
    return program + " --root";
}

std::vector<std::string> DaemonCommands(const std::vector<Saver>& savers) {
    std::vector<std::string> commands;
    for (const Saver& saver : savers)
        commands.push_back(DaemonCommand(saver));
    return commands;
}

fs::path DesktopEntryPath(const Saver& saver) {
    return DataHome() / "applications" / "screensavers" / ("somnara-" + saver.module + ".desktop");
}
fs::path XmlPath(const Saver& saver) {
    return DataHome() / "xscreensaver" / "config" / ("somnara-" + saver.module + ".xml");
}

const char* const kMissingFileAdvice =
    "run xscreensaver-settings once and change any setting (it then writes the file with its "
    "list of savers), then run somnara register again";

void RegisterWithXScreenSaver(const std::vector<Saver>& savers) {
    const fs::path file = Home() / ".xscreensaver";
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) {
        std::printf("~/.xscreensaver does not exist yet: %s\n", kMissingFileAdvice);
        return;
    }
    const std::string text = ReadRegularFile(file);
    const std::optional<std::string> changed = AddPrograms(text, DaemonCommands(savers));
    if (!changed) {
        std::printf("~/.xscreensaver has no programs: list: %s\n", kMissingFileAdvice);
        return;
    }
    if (*changed == text) {
        std::printf("~/.xscreensaver lists the programs already\n");
        return;
    }
    const fs::path backup = Home() / ".xscreensaver.somnara-backup";
    if (CreateFileOnce(backup, text, 0600)) std::printf("backed up to %s\n", backup.c_str());
    ReplaceFile(file, *changed);
    std::printf("added to the programs of ~/.xscreensaver the ones it did not list yet\n");
}

} // namespace

void Register(const HostOptions& options) {
    const std::vector<Saver> savers = Savers(options);
    for (const Saver& saver : savers) {
        const SaverFacts facts = ReadSaverFacts(saver.modulePath, "somnara-" + saver.module);
        for (const auto& [path, text] :
             {std::pair{DesktopEntryPath(saver), DesktopEntry(facts, saver.programPath)},
              std::pair{XmlPath(saver), ConfigurationXml(facts)}}) {
            fs::create_directories(path.parent_path());
            ReplaceFile(path, text);
        }
    }
    std::printf("wrote %zu desktop entries and XML files under %s\n", savers.size(),
                DataHome().c_str());
    RegisterWithXScreenSaver(savers);
}

void Unregister(const HostOptions& options) {
    const std::vector<Saver> savers = Savers(options);
    for (const Saver& saver : savers)
        for (const fs::path& path : {DesktopEntryPath(saver), XmlPath(saver)})
            fs::remove(path);
    std::printf("removed the desktop entries and XML files under %s\n", DataHome().c_str());
    const fs::path file = Home() / ".xscreensaver";
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) return;
    const std::string text = ReadRegularFile(file);
    const std::string changed = RemovePrograms(text, DaemonCommands(savers));
    if (changed == text) return;
    ReplaceFile(file, changed);
    std::printf("took the programs out of ~/.xscreensaver\n");
}

} // namespace somnara::host
