// somnara's command line: every command and option with its help line and its check, read into
// the commands' option records. The only file that knows the parser, so the commands stay plain
// functions and the parser's header is compiled once.
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "commands.h"
#include "module_directory.h"
#include "printable.h"

namespace somnara::host {

namespace {

// Carried by each HostError thrown in this file, so a mistyped option, a value out of range and a
// missing command are told to the caller in the same way.
constexpr int kBadUsage = 2;
constexpr int kLargestScreenSide = 16384;
// The message in Seconds spells this bound out by hand, so the two have to change together.
constexpr double kMostSeconds = 1e6;
constexpr long long kMostRecordedFrames = 1000000;
constexpr long long kMostDemoFrames = 100000;

// A value as a message quotes it: an empty one visibly.
std::string Shown(const std::string& value) {
    return value.empty() ? "''" : Printable(value);
}

// Leaves only by throwing, so a check or a lambda that calls it needs no return value for the bad
// case. Reject("--format", "bmp", "png or gif") gives "--format bmp: expected png or gif".
[[noreturn]] void Reject(const std::string& option, const std::string& value,
                         const std::string& expected) {
    throw HostError(kBadUsage, option + " " + Shown(value) + ": expected " + expected);
}

// A check that ends the command with the host's own one-line message, which names the option as
// the user wrote it. Its empty description keeps the help at the option's type name.
CLI::Validator Check(std::string option, std::function<bool(const std::string&)> valid,
                     std::string expected) {
    // The lambda copies its captures because the parser runs it long after Check has returned. An
    // empty string is the parser's sign for a good value. A bad one throws instead of returning
    // text, since the parser would wrap returned text in wording of its own.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (!valid(text)) Reject(option, text, expected);
            return {};
        },
        "");
}

// True only when the whole text is one number that fits Number. from_chars skips no spaces and
// takes no plus sign, so " 5" and "+5" fail; "10ms" fails because it stops at the m, and a number
// too large comes back as an error rather than cut short.
template <typename Number> bool ParsesAs(const std::string& text, Number& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [stop, error] = std::from_chars(first, last, value);
    return first != last && error == std::errc() && stop == last;
}

// Both bounds are allowed values. The number parsed here is thrown away: the parser converts the
// same text again into the option's own variable, so the bounds given must fit that variable's
// type.
CLI::Validator WholeNumber(const std::string& option, long long least, long long most) {
    return Check(
        option,
        [=](const std::string& text) {
            long long value = 0;
            return ParsesAs(text, value) && value >= least && value <= most;
        },
        "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
}

// Anything but a finite number from 0 to 10^6 (inf, nan, 1e300, words) is bad usage.
CLI::Validator Seconds(const std::string& option) {
    // strtod itself takes "inf", "nan" and "1e300", so its success alone proves little: the first
    // two fall to isfinite, the third to the upper bound, and "10s" to the test that the end of
    // the text was reached.
    return Check(
        option,
        [](const std::string& text) {
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            // The test for empty text is needed: on "" strtod reads nothing and leaves end at the
            // start, which is also the end, so the next comparison would hold and the value would
            // pass as 0.
            return !text.empty() && end == text.c_str() + text.size() && std::isfinite(seconds) &&
                   seconds >= 0 && seconds <= kMostSeconds;
        },
        "a number of seconds from 0 to 1000000");
}

// An empty name is bad input, never "the default": a script's unset variable must not send the
// command to the user's own files.
CLI::Validator FileName(const std::string& option, const std::string& what) {
    // Looks only at emptiness. Whether the file or folder exists is left to the command, and "-"
    // passes, which --script relies on for standard input.
    return Check(
        option, [](const std::string& text) { return !text.empty(); }, what);
}

// "WxH", both sides 1..kLargestScreenSide.
void ParseScreenSize(const std::string& text, HostOptions& options) {
    const std::string expected = "WIDTHxHEIGHT with each side from 1 to " +
                                 std::to_string(kLargestScreenSide) + ", such as 1024x768";
    // Splits at the first x. "1024x768x2" leaves "768x2" as the height, which is no whole number
    // and is refused; so is "1024x", whose height is empty.
    const size_t x = text.find('x');
    if (x == std::string::npos) Reject("--screen", text, expected);
    // Whichever side is wrong, the message quotes the whole value as typed, not just the half that
    // failed.
    const auto side = [&](const std::string& digits) {
        int value = 0;
        if (!ParsesAs(digits, value) || value < 1 || value > kLargestScreenSide)
            Reject("--screen", text, expected);
        return value;
    };
    options.screenWidth = side(text.substr(0, x));
    options.screenHeight = side(text.substr(x + 1));
}

// The parser keeps a reference to module and writes to it during the parse, so the string must
// live until then. The app owns the command returned; callers only add options and a callback to
// it.
CLI::App* ModuleCommand(CLI::App& app, const char* name, const char* help, std::string& module) {
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("MODULE", module, "module name or module file (see somnara list)")
        ->required();
    return command;
}

// Test aids: they work, and stay out of the help.
void AddTestAids(CLI::App& command, TestAids& aids) {
    // An empty group name is how the parser is told to leave an option out of the help while still
    // accepting it.
    command.add_option("--fault-after", aids.faultAfter)
        ->check(WholeNumber("--fault-after", 0, std::numeric_limits<ULONG>::max()))
        ->group("");
    command.add_option("--depth", aids.depth)->check(WholeNumber("--depth", 1, 32))->group("");
}

// Where the help of the command (or of the whole line) is.
std::string HelpHint(const CLI::App* command) {
    // Climbs from the command to the top, putting each name in front. For dump the path grows from
    // "dump " to "profile dump ", giving "see somnara profile dump --help". The top level has no
    // parent, so the loop stops before adding its name, which the text already holds. A null
    // command gives "see somnara --help".
    std::string path;
    for (; command && command->get_parent(); command = command->get_parent())
        path = command->get_name() + " " + path;
    return "see somnara " + path + "--help";
}

// The innermost command the line named, if any.
const CLI::App* GivenCommand(const CLI::App& app) {
    // Called without arguments, get_subcommands lists the commands met on the line, not those that
    // exist. Following the first at each level leads from profile to dump; the result is null when
    // no command was recognised.
    const CLI::App* given = nullptr;
    for (const CLI::App* level = &app; !level->get_subcommands().empty();)
        given = level = level->get_subcommands().front();
    return given;
}

// The first word of the line that was no option or value of the command it was given to.
std::string UnexpectedWord(const CLI::App& app) {
    // Expects a parse that has already failed. Words that look like options are looked for first,
    // because an unknown option often leaves its value behind as a stray word, and the option is
    // the one worth naming.
    const CLI::App* command = GivenCommand(app);
    const std::string help = HelpHint(command);
    const std::vector<std::string> left = app.remaining(true);
    const std::vector<std::string> beforeCommand = app.remaining(false);
    // A lone "-" is short enough to miss this test and counts as a plain word.
    for (const std::string& word : left)
        if (word.size() > 1 && word[0] == '-') {
            // remaining(true) gathers the leftovers of all levels, remaining(false) those of the
            // top level alone. A word in the second list was given before the command, so the hint
            // points to the general help instead of the command's.
            const bool global =
                std::find(beforeCommand.begin(), beforeCommand.end(), word) != beforeCommand.end();
            // Cut at the equals sign, so "--colour=red" is reported as "--colour"; without one,
            // find gives npos and the whole word stays.
            return "unknown option " + Printable(word.substr(0, word.find('='))) + " (" +
                   (global ? HelpHint(nullptr) : help) + ")";
        }
    if (left.empty()) return help;
    // With no command recognised, the first leftover word is taken for a mistyped command name.
    if (!command)
        return "unknown command " + Shown(left.front()) + ": expected a command such as list (" +
               help + ")";
    return "unexpected argument " + Shown(left.front()) + " (" + help + ")";
}

} // namespace

// Runs no command itself. The parse fills the local option records, then the callback of the
// command given stores a function in line.command for the caller to run with the host options.
// Callbacks may hold references to the locals because they run inside this call; the stored
// functions outlive it and therefore capture copies. After help or version the result has no
// command, which the caller must allow for.
CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    HostOptions& host = line.host;
    CLI::App app{"Runs, configures and records the Somnara screen-saver modules.", "somnara"};
    // Kept as text during the parse, since one value fills two fields; ParseScreenSize splits it
    // afterwards.
    std::string screen;
    app.add_option("--modules", host.modulesDir,
                   "module folder (default $SOMNARA_MODULE_PATH, else beside the program)")
        ->type_name("DIR")
        ->check(FileName("--modules", "a module folder"));
    app.add_option("--profile", host.profilePath,
                   "profile file for the settings (default the user profile)")
        ->type_name("FILE")
        ->check(FileName("--profile", "a profile file (leave the option out for the user "
                                      "profile)"));
    app.add_flag("--headless", host.headless, "use the off-screen desktop even with a display");
    app.add_option("--screen", screen, "size of the off-screen desktop (default 1024x768)")
        ->type_name("WxH");
    app.add_flag("--verbose", host.verbose,
                 "also say what is normal but may be worth knowing (a render thread the system "
                 "keeps at idle priority)");
    app.set_version_flag("--version", "somnara " SOMNARA_VERSION, "print the version and exit");
    // Exactly one command per line; none at all is a parse error, handled below.
    app.require_subcommand(1);

    app.add_subcommand("list", "one line per module, sorted by title: name, title, enabled flag")
        ->callback([&line] { line.command = ListModules; });

    std::string titled;
    ModuleCommand(app, "title", "the module's title", titled)->callback([&line, &titled] {
        line.command = [titled](const HostOptions& options) { PrintTitle(options, titled); };
    });

    EnabledOptions enabled;
    CLI::App* enabledCommand =
        ModuleCommand(app, "enabled", "prints the enabled flag; with VALUE sets it to VALUE first",
                      enabled.module);
    // A positional value has no dashes to name it by, so the message names the command too:
    // "enabled: VALUE 2: expected a whole number from 0 to 1".
    enabledCommand->add_option("VALUE", enabled.value, "the flag to store: 0 disabled, 1 enabled")
        ->check(WholeNumber("enabled: VALUE", 0, 1));
    enabledCommand->callback([&line, &enabled] {
        line.command = [enabled](const HostOptions& options) { PrintEnabled(options, enabled); };
    });

    SetupOptions setup;
    CLI::App* setupCommand = ModuleCommand(
        app, "setup", "the setup dialog; prints the dialog's result (1 after OK, 0 after Cancel)",
        setup.module);
    setupCommand
        ->add_option("--script", setup.script,
                     "drive the dialogs with a dialog script (- for standard input)")
        ->type_name("FILE|-")
        ->check(FileName("--script", "a dialog script file, or - for standard input"));
    setupCommand->callback([&line, &setup] {
        line.command = [setup](const HostOptions& options) { RunSetup(options, setup); };
    });

    RunOptions run;
    CLI::App* runCommand = ModuleCommand(
        app, "run",
        "saves until a key, a mouse button or a mouse move (or S seconds); prints frames and fps",
        run.module);
    runCommand->add_option("--seconds", run.seconds, "stop after S seconds")
        ->type_name("S")
        ->check(Seconds("--seconds"));
    // The full range of int, negative numbers included. The check is there so that words and
    // overflowing numbers get the host's own message.
    runCommand
        ->add_option("--priority", run.priority,
                     "the integer passed with the start request (default 0)")
        ->type_name("N")
        ->check(WholeNumber("--priority", std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max()));
    runCommand
        ->add_option("--screenshot", run.screenshot,
                     "write the desktop as shown just before the stop")
        ->type_name("FILE.png")
        ->check(FileName("--screenshot", "a file name such as shot.png"));
    runCommand->add_flag("--fps", run.showRate, "show frames per second in a corner");
    runCommand->add_flag("--smooth", run.smooth,
                         "smooth the picture when it is enlarged (default: exact pixel blocks)");
    runCommand->add_flag("--unpaced", run.unpaced,
                         "off screen: draw frames as fast as they come, not at 60 fps");
    AddTestAids(*runCommand, run.aids);
    runCommand->callback([&line, &run] {
        line.command = [run](const HostOptions& options) { RunModule(options, run); };
    });

    RecordOptions record;
    std::string format = "png";
    CLI::App* recordCommand = ModuleCommand(
        app, "record", "saves off-screen and writes the first N frames the module shows",
        record.module);
    recordCommand->add_option("--frames", record.frames, "frames to write")
        ->type_name("N")
        ->required()
        ->check(WholeNumber("--frames", 1, kMostRecordedFrames));
    recordCommand->add_option("--out", record.out, "folder for frame-NNNNNN.png or frames.gif")
        ->type_name("DIR")
        ->required()
        ->check(FileName("--out", "a folder"));
    recordCommand->add_option("--seed", record.seed, "seed for the modules' random generator")
        ->type_name("S")
        ->check(WholeNumber("--seed", std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max()));
    recordCommand->add_option("--format", format, "png (default) or gif")
        ->type_name("png|gif")
        ->check(Check(
            "--format", [](const std::string& text) { return text == "png" || text == "gif"; },
            "png or gif"));
    AddTestAids(*recordCommand, record.aids);
    recordCommand->callback([&line, &record, &format] {
        // Must come before the next line, which copies the record: set later, the flag would miss
        // the stored command. The check on --format has let only two words through, so anything
        // but gif means png.
        record.gif = format == "gif";
        line.command = [record](const HostOptions& options) { RecordModule(options, record); };
    });

    DemoOptions demo;
    static const std::string demoHelp =
        "every module in turn: on screen when there is a display (" + DemoKeysHelp() +
        "), else as recordings in ./demo/";
    CLI::App* demoCommand = app.add_subcommand("demo", demoHelp);
    // Two names for one option, both writing demo.seconds. The parser accepts the on-screen and
    // off-screen options side by side, so RunDemo receives them all.
    demoCommand
        ->add_option("--each,--seconds", demo.seconds,
                     "on screen: seconds per module (default 10; 0: until a key)")
        ->type_name("S")
        ->check(Seconds("--each"));
    demoCommand
        ->add_option("--frames", demo.frames, "off screen: frames recorded per module (default 90)")
        ->type_name("N")
        ->check(WholeNumber("--frames", 1, kMostDemoFrames));
    demoCommand->add_option("--out", demo.out, "off screen: the folder (default demo)")
        ->type_name("DIR")
        ->check(FileName("--out", "a folder"));
    demoCommand->callback([&line, &demo] {
        line.command = [demo](const HostOptions& options) { RunDemo(options, demo); };
    });

    CycleOptions cycle;
    CLI::App* cycleCommand = app.add_subcommand(
        "cycle", "the enabled modules in turn until a key or a click, as a screen saver would");
    cycleCommand
        ->add_option("--each", cycle.seconds,
                     "seconds per module (default 60; 0: the first until a key or a click)")
        ->type_name("S")
        ->check(Seconds("--each"));
    cycleCommand->add_flag("--shuffle", cycle.shuffle, "a new random order for every round");
    cycleCommand->callback([&line, &cycle] {
        line.command = [cycle](const HostOptions& options) { RunCycle(options, cycle); };
    });

    std::string reset;
    ModuleCommand(app, "reset",
                  "removes the module's settings from the profile, so its defaults come back",
                  reset)
        ->callback([&line, &reset] {
            line.command = [reset](const HostOptions& options) { ResetModule(options, reset); };
        });

    app.add_subcommand("register", "our screen-saver programs added to the user's daemons")
        ->callback([&line] { line.command = Register; });
    app.add_subcommand("unregister", "our screen-saver programs taken out of the user's daemons")
        ->callback([&line] { line.command = Unregister; });

    std::string dumped;
    CLI::App* profile = app.add_subcommand("profile", "what a profile holds");
    // Profile does nothing alone: "somnara profile" is a parse error whose hint leads to "somnara
    // profile --help".
    profile->require_subcommand(1);
    CLI::App* dump = profile->add_subcommand(
        "dump", "every application, key, length and value (hex) of FILE, else the profile in use");
    // Optional, and left empty when omitted. As the check refuses an explicit "", an empty name
    // reaching DumpProfile can only mean that no FILE was given.
    dump->add_option("FILE", dumped, "profile file")
        ->check(FileName("profile dump: FILE", "a profile file"));
    dump->callback([&line, &dumped] {
        line.command = [dumped](const HostOptions& options) { DumpProfile(options, dumped); };
    });

    // The order of the handlers matters: the help, version and extras exceptions all derive from
    // CLI::ParseError, so that one has to come last or it would turn a request for help into bad
    // usage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        // For these requests exit prints the text asked for; its return value is not needed, as an
        // empty command line already says there is nothing to run.
        app.exit(request);
        return {};
    } catch (const CLI::CallForAllHelp& request) {
        app.exit(request);
        return {};
    } catch (const CLI::CallForVersion& request) {
        app.exit(request);
        return {};
    } catch (const CLI::ExtrasError&) {
        throw HostError(kBadUsage, UnexpectedWord(app));
    } catch (const CLI::ParseError& error) {
        // A word that is no command leaves the parser asking for a command; name the word.
        if (!GivenCommand(app) && !app.remaining().empty())
            throw HostError(kBadUsage, UnexpectedWord(app));
        // Other errors, such as a missing MODULE or --frames, keep the parser's wording and gain
        // the hint for the innermost command reached.
        throw HostError(kBadUsage,
                        std::string(error.what()) + " (" + HelpHint(GivenCommand(app)) + ")");
    }
    // Filling in host after the callbacks have run is in time, because the stored command takes
    // the host options as an argument when it is called instead of capturing them.
    if (!screen.empty()) ParseScreenSize(screen, host);
    if (host.modulesDir.empty()) host.modulesDir = DefaultModulesDirectory();
    return line;
}

} // namespace somnara::host
