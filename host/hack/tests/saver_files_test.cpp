// The screen-saver programs' files for the daemons, end to end: every program's XML passes the
// schema of the elements the daemons use and every option it names starts the program, its
// desktop entry passes desktop-file-validate, and values the dialog would refuse are refused
// with the option and the range named.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "../../tests/child_process.h"

namespace somnara_test {
namespace {

namespace fs = std::filesystem;

// The trailing slash lets a program's file name be appended directly to get its path.
const std::string kBin = SOMNARA_BINARY_DIR "/bin/";

// The links the build made, one per module with a program.
std::vector<std::string> Programs() {
    // Only symbolic links count: a regular file in the folder is passed over even if its name has
    // the prefix. The entry somnara-hack has to be excluded by name, because the prefix alone
    // would let it in.
    std::vector<std::string> programs;
    for (const fs::directory_entry& entry : fs::directory_iterator(kBin)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("somnara-") && name != "somnara-hack" && entry.is_symlink())
            programs.push_back(name);
    }
    // A directory iterator promises no order, so sorting keeps the order of runs and failure
    // messages the same from one machine to the next.
    std::sort(programs.begin(), programs.end());
    return programs;
}

// A headless run that reads and writes nothing of the machine's user.
std::map<std::string, std::string> QuietEnvironment(const TemporaryFolder& folder) {
    return {{"HOME", folder.path().string()},
            {"XDG_STATE_HOME", folder / "state"},
            {"SOMNARA_USER_PROFILE", folder / "none/profile.db"},
            {"SOMNARA_HEADLESS", "1"},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SOMNARA_MODULE_PATH", ""}};
}

// A non-zero status is recorded with EXPECT, so the caller still gets whatever was printed and
// goes on to the next program.
std::string Printed(const std::string& program, const std::string& option,
                    const TemporaryFolder& folder) {
    const Ended ended = RunToEnd(kBin + program, {option}, folder, QuietEnvironment(folder));
    EXPECT_EQ(ended.status, 0) << program << " " << option << ": " << ended.err;
    return ended.out;
}

// The other tests loop over Programs() and some would pass on an empty list; the fixed count
// catches a build that made no links. It has to change whenever a module gains or loses its
// program.
TEST(SaverFiles, ThereIsAProgramPerModuleButTheStub) {
    EXPECT_EQ(Programs().size(), 10u);
}

TEST(SaverFiles, XmlPassesTheSchema) {
    TemporaryFolder folder;
    for (const std::string& program : Programs()) {
        const std::string file = folder / (program + ".xml");
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before xmllint opens it.
        std::ofstream(file) << Printed(program, "-print-xml", folder);
        const Ended check =
            RunToEnd("/usr/bin/xmllint",
                     {"--noout", "--schema",
                      SOMNARA_SOURCE_DIR "/host/hack/tests/testdata/screensaver.xsd", file},
                     folder);
        EXPECT_EQ(check.status, 0) << program << ": " << check.err;
        EXPECT_NE(FileText(file).find("<screensaver name=\"" + program + "\""), std::string::npos);
    }
}

// The page XScreenSaver builds from the XML: the command that makes it the whole truth, no
// framed window (a daemon's window has none), and colour fields that say their form and default.
TEST(SaverFiles, XmlDescribesWhatTheDaemonsWindowCanShow) {
    TemporaryFolder folder;
    for (const std::string& program : Programs()) {
        const std::string xml = Printed(program, "-print-xml", folder);
        EXPECT_NE(xml.find("  <command arg=\"--root\"/>\n  <command arg=\"--no-profile\"/>\n"),
                  std::string::npos)
            << program;
        EXPECT_EQ(xml.find("framed"), std::string::npos) << program;
        EXPECT_EQ(xml.find("Standard"), std::string::npos) << program;
    }
    const std::string fade = Printed("somnara-ambrel", "-print-xml", folder);
    EXPECT_NE(fade.find("<string id=\"middle-color\" _label=\"Middle color (rrggbb, blank for the "
                        "default 0050ff)\" arg=\"--middle-color %\"/>"),
              std::string::npos)
        << fade;
    // The program still takes the setting where it has a window of its own.
    EXPECT_NE(Printed("somnara-ambrel", "-help", folder).find("-framed-window"), std::string::npos);
}

TEST(SaverFiles, DesktopEntryPassesTheValidatorAndNamesTheProgram) {
    TemporaryFolder folder;
    for (const std::string& program : Programs()) {
        const std::string file = folder / (program + ".desktop");
        // The text is kept as well as written out, because its lines are looked up below. Each is
        // sought with a newline on both sides, so an Exec line with anything after --root does not
        // match.
        const std::string entry = Printed(program, "-print-desktop", folder);
        std::ofstream(file) << entry;
        const Ended check = RunToEnd("/usr/bin/desktop-file-validate", {file}, folder);
        EXPECT_EQ(check.status, 0) << program << ": " << check.out << check.err;
        // The build tree is not the daemons' hack folder: the program by its whole path.
        for (const std::string& line :
             std::vector<std::string>{"Type=Application", "Exec=" + kBin + program + " --root",
                                      "TryExec=" + kBin + program, "Categories=Screensaver;"})
            EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << program << ": " << line;
    }
}

// What a settings dialog may put on the command line from one control of the XML: each
// alternative is one or more arguments.
using Alternatives = std::vector<std::vector<std::string>>;

// Splits on runs of white space and knows no quoting: "-points 255" gives two arguments,
// "--points=255" one, and an empty text none.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<Alternatives> ControlsOf(const std::string& xml) {
    std::vector<Alternatives> controls;
    // The space before the name and the =" after it make the whole name match, so asking for arg
    // does not find arg-set. A missing attribute gives an empty string, the same as an empty
    // value.
    const auto attribute = [](const std::string& element, const std::string& name) {
        std::smatch match;
        const std::regex pattern(" " + name + "=\"([^\"]*)\"");
        return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
    };
    // The value replaces the single character '%' before the split, so "-points %" with 255
    // becomes the two arguments -points and 255. Without a '%', find returns npos and replace
    // throws std::out_of_range.
    const auto withValue = [](std::string arg, const std::string& value) {
        arg.replace(arg.find('%'), 1, value);
        return Words(arg);
    };
    // Matches opening tags only, and [^>]* also spans line breaks; an attribute value containing
    // '>' would cut the tag short.
    const std::regex element("<(number|string|boolean|select)\\b[^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[1], text = it->str();
        Alternatives alternatives;
        // Both ends of the range must be accepted, so a range in the XML that is wider than the
        // program's own shows up as a refused option.
        if (kind == "number") {
            for (const char* end : {"low", "high", "default"})
                alternatives.push_back(withValue(attribute(text, "arg"), attribute(text, end)));
        } else if (kind == "string") {
            // One colour without and one with the leading '#', in lower and upper case, since both
            // spellings have to be accepted.
            alternatives = {withValue(attribute(text, "arg"), "ff8000"),
                            withValue(attribute(text, "arg"), "#0080FF")};
        } else if (kind == "boolean") {
            // A boolean has a single alternative, the one that differs from leaving the box alone,
            // so it is on the command line of every run. The arg-unset text serves only when
            // arg-set is missing or empty.
            const std::string set = attribute(text, "arg-set");
            alternatives = {Words(set.empty() ? attribute(text, "arg-unset") : set)};
        } else {
            // The search for options stops at this select's closing tag; otherwise those of later
            // selects would be counted as its own.
            const size_t end = xml.find("</select>", size_t(it->position()));
            const std::string options = xml.substr(size_t(it->position()), end - it->position());
            const std::regex option("arg-set=\"([^\"]*)\"");
            for (auto o = std::sregex_iterator(options.begin(), options.end(), option);
                 o != std::sregex_iterator(); ++o)
                alternatives.push_back(Words((*o)[1]));
            alternatives.push_back({}); // the option without arg-set: nothing on the line
        }
        // Each branch leaves at least one alternative, even if it holds no words; RunsFor relies
        // on that when it takes k modulo the list's size.
        controls.push_back(alternatives);
    }
    return controls;
}

// Run k takes every control's alternative k (modulo its count), so every alternative of the
// XML is on some run's command line; as few runs as the longest list.
std::vector<std::vector<std::string>> RunsFor(const std::vector<Alternatives>& controls) {
    // Starting at 1 gives a program without controls one run with no arguments. Lists of 3, 2 and
    // 1 alternatives give three runs, and the last (k = 2) takes alternatives 2, 0 and 0.
    size_t count = 1;
    for (const Alternatives& alternatives : controls)
        count = std::max(count, alternatives.size());
    std::vector<std::vector<std::string>> runs(count);
    for (size_t k = 0; k < count; ++k)
        for (const Alternatives& alternatives : controls)
            for (const std::string& word : alternatives[k % alternatives.size()])
                runs[k].push_back(word);
    return runs;
}

TEST(SaverFiles, EveryOptionOfTheXmlStartsTheProgram) {
    TemporaryFolder folder;
    struct Run {
        std::string program;
        std::vector<std::string> arguments;
    };
    std::vector<Run> runs;
    for (const std::string& program : Programs())
        for (const auto& arguments : RunsFor(ControlsOf(Printed(program, "-print-xml", folder))))
            runs.push_back({program, arguments});
    // Every program yields at least one run, so equal numbers would mean that no control with a
    // choice was found in any XML and the options went untested.
    ASSERT_GT(runs.size(), Programs().size());

    // A batch at a time, each running for a moment before the daemon's SIGTERM ends it; a
    // refused option would have ended it with status 2 by then.
    constexpr size_t kBatch = 8;
    const auto moment = std::chrono::milliseconds(700);
    // With 20 runs the batches are 8, 8 and 4; a batch shares one sleep, so it costs about one
    // moment instead of eight.
    for (size_t first = 0; first < runs.size(); first += kBatch) {
        std::vector<std::unique_ptr<Child>> children;
        for (size_t i = first; i < std::min(runs.size(), first + kBatch); ++i)
            children.push_back(std::make_unique<Child>(kBin + runs[i].program, runs[i].arguments,
                                                       folder.path(), std::to_string(i),
                                                       QuietEnvironment(folder)));
        std::this_thread::sleep_for(moment);
        // All are signalled before the first Wait, so they shut down side by side.
        for (auto& child : children)
            child->Signal(SIGTERM);
        for (size_t i = 0; i < children.size(); ++i) {
            const Ended ended = children[i]->Wait();
            std::string line = runs[first + i].program;
            for (const std::string& argument : runs[first + i].arguments)
                line += " " + argument;
            // Death by the signal itself is expected. A program that ended earlier on its own
            // fails here, with its status and error text in the message.
            EXPECT_EQ(ended.signal, SIGTERM)
                << line << ": status " << ended.status << ", " << ended.err;
            // Even a warning from a run that kept going counts as a failure.
            EXPECT_EQ(ended.err, "") << line;
        }
    }
}

// The arguments must not be empty, as the failure message prints the first one.
struct RefusedCase {
    const char* program;
    std::vector<std::string> arguments;
    const char* message; // what standard error must hold
};

TEST(SaverFiles, ValuesTheDialogRefusesAreBadUsageNamingOptionAndRange) {
    // Most numbers lie just outside a bound, such as 256 for 1 to 255. Messages name the option
    // with one dash even when it was given as --points=0, and the same option may have another
    // range, or not exist, in another program.
    const RefusedCase cases[] = {
        {"somnara-ambrel",
         {"-points", "256"},
         "-points '256': expected a whole number from 1 to 255"},
        {"somnara-feltrix", {"--points=0"}, "-points '0': expected a whole number from 1 to 255"},
        {"somnara-tarsel",
         {"-fade-length", "100"},
         "-fade-length '100': expected a whole number from 0 to 99"},
        {"somnara-dastrel",
         {"-middle-position", "-1"},
         "-middle-position '-1': expected a whole number from 0 to 99"},
        {"somnara-harnow",
         {"-points", "100001"},
         "-points '100001': expected a whole number from 1 to 100000"},
        {"somnara-harnow",
         {"-frame-delay", "1"},
         "-frame-delay '1': expected a whole number from 2 to 99"},
        {"somnara-harnow",
         {"-frame-delay", "10ms"},
         "-frame-delay '10ms': expected a whole number from 2 to 99"},
        {"somnara-lorimet", {"-speed", "52"}, "-speed '52': expected a whole number from 1 to 51"},
        {"somnara-blobs", {"-speed", "51"}, "-speed '51': expected a whole number from 0 to 50"},
        {"somnara-fluid", {"-color1", "ff800"}, "-color1 'ff800': expected a colour as rrggbb"},
        {"somnara-jorvel",
         {"-color4", "##ff8000"},
         "-color4 '##ff8000': expected a colour as rrggbb"},
        {"somnara-kessith",
         {"-resolution", "320x200"},
         "-resolution '320x200': expected one of screen, half, 320x240,"},
        {"somnara-kessith", {"-lower-cpu-load=1"}, "-lower-cpu-load takes no value"},
        {"somnara-blobs", {"-points", "5"}, "unknown option '-points'"},
    };
    TemporaryFolder folder;
    for (const RefusedCase& refused : cases) {
        const Ended ended =
            RunToEnd(kBin + refused.program, refused.arguments, folder, QuietEnvironment(folder));
        EXPECT_EQ(ended.status, 2) << refused.program << " " << refused.arguments[0];
        EXPECT_NE(ended.err.find(refused.message), std::string::npos)
            << refused.program << ": " << ended.err;
        // Exactly one line of error text: no usage help may follow the message.
        EXPECT_EQ(std::count(ended.err.begin(), ended.err.end(), '\n'), 1) << ended.err;
    }
}

} // namespace
} // namespace somnara_test
