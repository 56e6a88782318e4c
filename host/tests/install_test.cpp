// The install layout and the Debian package: `cmake --install` puts every part where the daemons
// and the programs look for it, a copy of the prefix elsewhere still runs with the original
// gone, and `cpack -G DEB` builds a package with the /usr layout that lintian passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "child_process.h"

namespace somnara_test {
namespace {

namespace fs = std::filesystem;

// Defined ahead of kModules and kPrograms, which are built from it before main; within one source
// file such constants are set up in the order they stand, so moving it below them would have them
// read a string not yet constructed.
const std::string kBuild = SOMNARA_BINARY_DIR;

// Gives the middle part of each matching file name: with "somnara-" and no suffix, "somnara-fluid"
// becomes "fluid"; with no prefix and ".so", "blobs.so" becomes "blobs". A missing folder throws,
// and since the callers are constants, that ends the program before the first test.
std::vector<std::string> Names(const fs::path& folder, const std::string& prefix,
                               const std::string& suffix) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // somnara-hack matches the prefix but is the one executable the program links point to,
        // not a module's program.
        if (name.starts_with(prefix) && name.ends_with(suffix) && name != "somnara-hack")
            names.push_back(
                name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    }
    // Directory order is unspecified; sorting keeps the lists the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// What the build made: the modules, and the modules with a program.
const std::vector<std::string> kModules = Names(kBuild + "/modules", "", ".so");
const std::vector<std::string> kPrograms = Names(kBuild + "/bin", "somnara-", "");

// Every path an installed prefix must hold, relative to it.
std::vector<std::string> ExpectedFiles() {
    // The paths have no leading slash, as one test appends them to a prefix and another to
    // "./usr/".
    std::vector<std::string> files = {
        "bin/somnara", "lib/somnara/libplatform.so", "libexec/xscreensaver/somnara-hack",
        "share/doc/somnara/copyright", "share/doc/somnara/changelog.Debian.gz"};
    for (const std::string& module : kModules)
        files.push_back("lib/somnara/modules/" + module + ".so");
    // A module without a program of its own gets just the .so above, none of these three.
    for (const std::string& module : kPrograms) {
        files.push_back("libexec/xscreensaver/somnara-" + module);
        files.push_back("share/xscreensaver/config/somnara-" + module + ".xml");
        files.push_back("share/applications/screensavers/somnara-" + module + ".desktop");
    }
    return files;
}

// Headless, with the user's files in the folder.
std::map<std::string, std::string> Environment(const TemporaryFolder& folder) {
    // HOME and the profile lie in the test's folder, so a run leaves the tester's own settings
    // alone; the SDL drivers need neither a display nor a sound device.
    return {{"HOME", folder.path().string()},
            {"SOMNARA_MODULE_PATH", ""},
            {"SOMNARA_USER_PROFILE", folder / "profile.db"},
            {"SOMNARA_HEADLESS", "1"},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

Ended RunInstalled(const std::string& program, const std::vector<std::string>& arguments,
                   const TemporaryFolder& folder) {
    return RunToEnd(program, arguments, folder, Environment(folder));
}

TEST(Install, LaysOutThePrefixAndACopyOfItRunsWithTheOriginalGone) {
    // With an incomplete build the lists would shrink and the loops below would check less without
    // failing; the fixed count prevents that.
    ASSERT_EQ(kPrograms.size(), 10u);
    TemporaryFolder folder;
    const std::string first = folder / "first", second = folder / "second";
    const Ended installed =
        RunToEnd("/usr/bin/cmake", {"--install", kBuild, "--prefix", first}, folder);
    ASSERT_EQ(installed.status, 0) << installed.err;
    for (const std::string& file : ExpectedFiles())
        EXPECT_TRUE(fs::exists(fs::path(first) / file)) << file;
    // Other packages share lib/, so the private libraries have to stay in their own subfolder.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(first) / "lib"))
        EXPECT_EQ(entry.path().filename(), "somnara") << "nothing generic in lib/";
    // The link target is a bare name. An absolute one would lead from the copy back into the first
    // prefix, which is removed below.
    EXPECT_EQ(fs::read_symlink(fs::path(first) / "libexec/xscreensaver/somnara-fluid"),
              "somnara-hack");
    // The line breaks on both sides make this match the whole Exec line, with the prefix given at
    // install time.
    EXPECT_NE(FileText(first + "/share/applications/screensavers/somnara-fluid.desktop")
                  .find("\nExec=" + first + "/libexec/xscreensaver/somnara-fluid --root\n"),
              std::string::npos);

    // -a copies the program links as links.
    ASSERT_EQ(RunToEnd("/bin/cp", {"-a", first, second}, folder).status, 0);
    // Has to come before the runs: a path that still leads to the first prefix now fails instead
    // of being found there.
    fs::remove_all(first);
    const Ended list = RunInstalled(second + "/bin/somnara", {"list"}, folder);
    EXPECT_EQ(list.status, 0) << list.err;
    // One line per module; the cast matches the signed result of std::count.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), long(kModules.size()));
    const std::string program = second + "/libexec/xscreensaver/somnara-blobs";
    const Ended version = RunInstalled(program, {"-version"}, folder);
    EXPECT_EQ(version.status, 0) << version.err;
    // The name printed is that of the link it was started by, not somnara-hack.
    EXPECT_TRUE(version.out.starts_with("somnara-blobs ")) << version.out;
    // The copied desktop file still names the first prefix, so the right path can only come from
    // where the program runs now.
    const Ended desktop = RunInstalled(program, {"-print-desktop"}, folder);
    EXPECT_NE(desktop.out.find("\nExec=" + program + " --root\n"), std::string::npos);

    // A short headless run from the copy, with a setting, ended as a daemon ends it.
    Child run(program, {"-speed", "50"}, folder.path(), "copy", Environment(folder));
    // Time to start up: a run that fails early has exited by itself by then, and shows a status
    // below instead of SIGTERM.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Signal(SIGTERM);
    const Ended ended = run.Wait();
    EXPECT_EQ(ended.signal, SIGTERM) << "status " << ended.status << ": " << ended.err;
    EXPECT_EQ(ended.err, "");
}

// A per-user install puts the desktop entries and XML where register writes its own: they are
// the install's, and register then unregister leaves every one of them as it was.
TEST(Install, RegisterThenUnregisterLeavesWhatAPerUserInstallPut) {
    TemporaryFolder home;
    // The prefix lies under the HOME that Environment sets, so the install and register meet in
    // the same folders.
    const std::string prefix = home / ".local";
    ASSERT_EQ(RunToEnd("/usr/bin/cmake", {"--install", kBuild, "--prefix", prefix}, home).status,
              0);
    std::map<std::string, std::string> installed;
    for (const char* folder : {"/share/applications/screensavers", "/share/xscreensaver/config"})
        for (const fs::directory_entry& entry : fs::directory_iterator(prefix + folder))
            installed[entry.path()] = FileText(entry.path());
    // One desktop entry and one XML file per program, 20 for 10 programs, and nothing else in
    // either folder.
    ASSERT_EQ(installed.size(), 2 * kPrograms.size());

    std::map<std::string, std::string> environment = Environment(home);
    environment.insert({{"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}});
    // The order matters: unregister is the step that could take the install's files for register's
    // own and delete them.
    for (const char* command : {"register", "unregister"}) {
        const Ended ended = RunToEnd(prefix + "/bin/somnara", {command}, home, environment);
        EXPECT_EQ(ended.status, 0) << command << ": " << ended.err;
    }
    for (const auto& [path, contents] : installed)
        EXPECT_EQ(FileText(path), contents) << path;
}

TEST(Package, HasTheUsrLayoutItsDocumentsAndPassesLintian) {
    TemporaryFolder folder;
    // -B keeps the package and its work files out of the build tree.
    const Ended built = RunToEnd(
        "/usr/bin/cpack",
        {"-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B", folder.path().string()},
        folder);
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    std::vector<std::string> packages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path().string());
    // Just the start of the package's file name is known here, so it is found by its extension and
    // has to be the only one.
    ASSERT_EQ(packages.size(), 1u);
    const std::string& package = packages[0];
    EXPECT_TRUE(fs::path(package).filename().string().starts_with("somnara_")) << package;

    // The listing has one entry per line with the path after a space, hence the space in the
    // searches.
    const std::string contents = RunToEnd("/usr/bin/dpkg-deb", {"-c", package}, folder).out;
    for (const std::string& file : ExpectedFiles())
        EXPECT_NE(contents.find(" ./usr/" + file), std::string::npos) << file;
    // Folders count too: an entry outside /usr, such as one in /etc, fails.
    for (const std::string& line : Lines(contents))
        EXPECT_NE(line.find(" ./usr/"), std::string::npos) << line;

    const std::string depends =
        RunToEnd("/usr/bin/dpkg-deb", {"-f", package, "Depends"}, folder).out;
    // Searched as parts of the field, so a version bound or a longer name such as libpng16-16t64
    // still matches.
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libsqlite3-0", "libpng16-16"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;

    // Unpacks the files without installing the package, so it needs no root rights and runs no
    // package scripts.
    ASSERT_EQ(RunToEnd("/usr/bin/dpkg-deb", {"-x", package, folder / "root"}, folder).status, 0);
    // In the daemons' hack folder the programs are named bare.
    EXPECT_NE(FileText(folder / "root/usr/share/applications/screensavers/somnara-fluid.desktop")
                  .find("\nExec=somnara-fluid --root\n"),
              std::string::npos);

    // Errors alone make the status nonzero; warnings are let through.
    const Ended lintian = RunToEnd("/usr/bin/lintian", {"--fail-on", "error", package}, folder);
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
    EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
}

} // namespace
} // namespace somnara_test
