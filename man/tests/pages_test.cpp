// The manual pages as built: they render without a warning, install into their sections, name
// every command the program's --help names, and the dialog-script example in somnara(1) works.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks the built manual pages by running the real tools on them: groff, cmake, gzip, man and the
// somnara programs. RunShell returns the exit status and all output of a command, and the tests
// compare these with the page text read by ReadFile. Tests that write files do so in a TempFolder,
// which is removed when the test ends.
const std::string kBuiltPages = SOMNARA_BINARY_DIR "/man/";
const std::string kSomnara = SOMNARA_BINARY_DIR "/bin/somnara";

// A status of -1 means that the command could not be started through the pipe or did not exit
// normally.
struct Ran {
    int status = -1;
    std::string output; // standard output and standard error together
};

Ran RunShell(const std::string& command) {
    Ran ran;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    // The output is read to its end before pclose, so the command does not lose its reader while
    // it is still writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        ran.output.append(buffer, n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Reads the bytes unchanged, as the comparison with the unpacked page needs. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "somnara-man-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // literal.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The overload with an error code does not throw, which matters in a destructor.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

struct Page {
    const char* file;
    const char* section;
};
const Page kPages[] = {{"somnara.1", "man1"}, {"somnara-hack.6", "man6"}};

TEST(ManPages, RenderWithoutWarnings) {
    if (RunShell("command -v groff").status != 0) GTEST_SKIP() << "groff is not installed";
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        // With -z groff prints no formatted page and -ww turns on its warnings, so any output left
        // is a complaint.
        const Ran ran = RunShell("groff -man -ww -z '" + kBuiltPages + page.file + "'");
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.output, "");
    }
}

TEST(ManPages, InstallIntoTheirSections) {
    TempFolder prefix;
    const Ran install =
        RunShell("cmake --install '" SOMNARA_BINARY_DIR "' --component man --prefix '" +
                 prefix.path().string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;
    // man is optional: without it the installed file is still checked against the built page, and
    // just the display is left out.
    const bool haveMan = RunShell("command -v man").status == 0;
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const fs::path installed =
            prefix.path() / "share/man" / page.section / (std::string(page.file) + ".gz");
        ASSERT_TRUE(fs::is_regular_file(installed));
        EXPECT_EQ(RunShell("gzip -dc '" + installed.string() + "'").output,
                  ReadFile(kBuiltPages + page.file));
        if (!haveMan) continue;
        const Ran shown = RunShell("MANWIDTH=100 man --warnings -l '" + installed.string() + "'");
        EXPECT_EQ(shown.status, 0);
        EXPECT_NE(shown.output.find("somnara"), std::string::npos);
        EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
    }
}

// The commands under "Subcommands:" in somnara --help.
std::vector<std::string> HelpCommands() {
    const Ran help = RunShell("'" + kSomnara + "' --help");
    std::vector<std::string> commands;
    // Without the heading, find returns npos and substr throws, so the calling test fails instead
    // of working on an empty list.
    std::istringstream lines(help.output.substr(help.output.find("Subcommands:")));
    std::string line;
    std::getline(lines, line);
    const std::regex entry("  ([a-z]+) .*");
    // Keeps lines with exactly two spaces, a lower-case name and another space. The name is copied
    // out before the next getline changes the string that the match points into.
    for (std::smatch match; std::getline(lines, line);)
        if (std::regex_match(line, match, entry)) commands.push_back(match[1]);
    return commands;
}

TEST(ManPages, SomnaraNamesEveryCommand) {
    const std::string page = ReadFile(kBuiltPages + "somnara.1");
    const std::vector<std::string> commands = HelpCommands();
    // An empty or badly parsed list would let the loop below pass without checking anything.
    EXPECT_GE(commands.size(), 10u);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // A command's entry: .B name, or .BI/.BR "name ...".
        EXPECT_TRUE(std::regex_search(
            page, std::regex("\n\\.B " + command + "\n|\n\\.B[IR] \"" + command + " ")));
    }
}

TEST(ManPages, DialogScriptExampleWorks) {
    const std::string page = ReadFile(kBuiltPages + "somnara.1");
    const size_t example = page.find("An example");
    ASSERT_NE(example, std::string::npos);
    // The 4 skips ".nf" and its line break, so the script starts with the first line of the
    // example.
    const size_t start = page.find(".nf\n", example) + 4;
    const size_t end = page.find(".fi\n", start);
    ASSERT_LT(start, end);
    TempFolder folder;
    const std::string script = (folder.path() / "leave-out.txt").string();
    // The unnamed stream is closed at the end of this statement, so the script is completely
    // written before the program reads it.
    std::ofstream(script) << page.substr(start, end - start);
    const Ran ran = RunShell("SOMNARA_USER_PROFILE='" + (folder.path() / "p.db").string() + "' '" +
                             kSomnara + "' --headless setup fluid --script '" + script + "'");
    EXPECT_EQ(ran.status, 0) << ran.output;
    // Error output is captured too, so this also fails if the program prints a message besides the
    // 1.
    EXPECT_EQ(ran.output, "1\n");
}

} // namespace

// somnara-hack(6) lists each program's own options, as the program's -print-man prints them from
// its settings table.
TEST(ManPages, HackPageListsEveryProgramsOptions) {
    const std::string page = ReadFile(kBuiltPages + "somnara-hack.6");
    for (const char* module : {"ambrel", "tarsel", "dastrel", "feltrix", "harnow", "jorvel",
                               "kessith", "fluid", "lorimet", "blobs"}) {
        SCOPED_TRACE(module);
        const Ran section =
            RunShell("'" SOMNARA_BINARY_DIR "/bin/somnara-" + std::string(module) + "' -print-man");
        ASSERT_EQ(section.status, 0) << section.output;
        // An empty string would be found in any page, so the section must first show its own
        // heading.
        EXPECT_NE(section.output.find(".SS \"somnara\\-" + std::string(module)), std::string::npos);
        EXPECT_NE(page.find(section.output), std::string::npos);
    }
}
