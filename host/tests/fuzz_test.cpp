// Seeded fuzzing of what users and files hand the host: settings records (random bytes after a
// valid header, loaded and saved by every module), dialog scripts (random lines over each setup
// dialog's controls) and command lines (random words). Every case must end by itself within a
// bound, never by a signal, with one of the statuses the command may give, and leave every record
// it stored valid. SOMNARA_FUZZ_ITERATIONS sets the cases per module and target (default 2, for
// CI), SOMNARA_FUZZ_SEED the seed (default 1); a failure names both, so it can be replayed.
#include <chrono>
#include <csignal>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "os2/prf.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;
using Clock = std::chrono::steady_clock;

const char* const kModules[] = {"ambrel",  "tarsel", "dastrel", "feltrix", "harnow", "jorvel",
                                "kessith", "fluid",  "lorimet", "blobs",   "pellow"};
constexpr size_t kHeaderLength = 44; // version, title and enabled flag: the framework's own check
// A case that takes longer is a hang; generous for sanitizer builds on a busy machine.
constexpr auto kCaseBound = std::chrono::seconds(60);

unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

const unsigned long kIterations = EnvironmentNumber("SOMNARA_FUZZ_ITERATIONS", 2);
const unsigned long kSeed = EnvironmentNumber("SOMNARA_FUZZ_SEED", 1);

struct Bounded {
    bool ended = false;    // ended by itself within the bound
    bool signaled = false; // ended by a signal
    Outcome outcome;
};

// Collects a child started by the sandbox; one that outlives the bound is killed.
Bounded Collect(const HostSandbox& sandbox, pid_t child) {
    Bounded result;
    const Clock::time_point deadline = Clock::now() + kCaseBound;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.ended = true;
    result.signaled = WIFSIGNALED(status);
    result.outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.outcome.out = ReadFile(sandbox.File("out0"));
    result.outcome.err = ReadFile(sandbox.File("err0"));
    return result;
}

std::string Shown(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& argument : arguments)
        shown += "'" + argument + "' ";
    return shown;
}

// Checks one case; the trace names the seed, the case and the command.
void ExpectSound(const Bounded& run, const std::set<int>& statuses, const std::string& what) {
    SCOPED_TRACE("SOMNARA_FUZZ_SEED=" + std::to_string(kSeed) + " " + what);
    ASSERT_TRUE(run.ended) << "no end within the bound";
    ASSERT_FALSE(run.signaled) << run.outcome.err;
    EXPECT_TRUE(statuses.count(run.outcome.status)) << run.outcome.status << "\n"
                                                    << run.outcome.err;
    EXPECT_EQ(run.outcome.err.find("crashed"), std::string::npos) << run.outcome.err;
}

std::vector<uint8_t> StoredRecord(const std::string& profile, const std::string& module) {
    for (const auto& [name, value] : HostSandbox::Values(profile))
        if (name.rfind("Somnara/", 0) == 0) return value;
    ADD_FAILURE() << module << ": no record in " << profile;
    return {};
}

// A valid record is the module's own length with the header the framework wrote.
void ExpectValidRecord(const std::vector<uint8_t>& record, const std::vector<uint8_t>& defaults,
                       const std::string& what) {
    ASSERT_EQ(record.size(), defaults.size()) << what;
    EXPECT_TRUE(std::equal(defaults.begin(), defaults.begin() + 40, record.begin())) << what;
}

void StoreRecord(const std::string& profile, const std::vector<uint8_t>& record) {
    std::vector<somnara::platform::ProfileEntry> entries;
    std::string error;
    ASSERT_TRUE(somnara::platform::ReadProfileEntries(profile, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    const HINI ini = PrfOpenProfile(0, profile.c_str());
    ASSERT_NE(ini, 0u);
    EXPECT_TRUE(PrfWriteProfileData(ini, entries[0].application.c_str(), entries[0].key.c_str(),
                                    const_cast<uint8_t*>(record.data()),
                                    static_cast<ULONG>(record.size())));
    PrfCloseProfile(ini);
}

// The module's default record, in a profile of its own.
std::vector<uint8_t> Defaults(const HostSandbox& sandbox, const std::string& module,
                              const std::string& profile) {
    EXPECT_EQ(sandbox.Run({"--profile", profile, "title", module}).status, 0) << module;
    return StoredRecord(profile, module);
}

// Bytes after the header: a few set to random or boundary values, sometimes all of them.
std::vector<uint8_t> Mutated(std::vector<uint8_t> record, std::mt19937& random) {
    static const uint8_t kBoundaries[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    const bool all = random() % 4 == 0;
    const size_t count = all ? record.size() : 1 + random() % 6;
    for (size_t i = 0; i < count && record.size() > kHeaderLength; ++i) {
        const size_t at = all ? i : kHeaderLength + random() % (record.size() - kHeaderLength);
        if (at < kHeaderLength) continue;
        record[at] = random() % 2 ? kBoundaries[random() % std::size(kBoundaries)]
                                  : static_cast<uint8_t>(random());
    }
    return record;
}

// Each module loads a record with random fields, records two frames from it (but the stub, which
// shows none) and stores it again through its dialog: no crash, no hang, and what is stored
// afterwards is valid.
TEST(Fuzz, SettingsRecords) {
    HostSandbox sandbox;
    std::mt19937 random(static_cast<std::mt19937::result_type>(kSeed));
    for (const char* module : kModules) {
        const std::string profile = sandbox.File(std::string(module) + ".db");
        const std::vector<uint8_t> defaults = Defaults(sandbox, module, profile);
        ASSERT_GE(defaults.size(), kHeaderLength) << module;
        WriteFile(sandbox.File("ok.script"), "key ENTER\nkey ENTER\nkey ESCAPE\nkey ESCAPE\n");
        for (unsigned long i = 0; i < kIterations; ++i) {
            const std::vector<uint8_t> record = Mutated(defaults, random);
            StoreRecord(profile, record);
            const std::string out = sandbox.File("frames");
            fs::remove_all(out);
            const std::vector<std::string> recordRun = {"--profile", profile, "record", module,
                                                        "--frames",  "2",     "--out",  out};
            // The stub shows no frame at all, so there is nothing to record.
            if (std::string(module) != "pellow")
                ExpectSound(Collect(sandbox, sandbox.Start(recordRun)), {0, 1},
                            "case " + std::to_string(i) + ": " + Shown(recordRun));
            const std::vector<std::string> setup = {
                "--profile", profile, "setup", module, "--script", sandbox.File("ok.script")};
            ExpectSound(Collect(sandbox, sandbox.Start(setup)), {0, 2, 3},
                        "case " + std::to_string(i) + ": " + Shown(setup));
            ExpectValidRecord(StoredRecord(profile, module), defaults,
                              std::string(module) + " case " + std::to_string(i));
        }
    }
}

std::vector<std::string> ControlIds(const HostSandbox& sandbox, const std::string& module,
                                    const std::string& profile) {
    WriteFile(sandbox.File("dump.script"), "dump\n");
    const Outcome dump = sandbox.Run(
        {"--profile", profile, "setup", module, "--script", sandbox.File("dump.script")});
    std::vector<std::string> ids;
    const std::regex control(R"(^\s*(?:dialog )?(\d+) )");
    for (const std::string& line : Lines(dump.out)) {
        std::smatch match;
        if (std::regex_search(line, match, control)) ids.push_back(match[1]);
    }
    return ids;
}

// One random script line over the dialog's control ids.
std::string ScriptLine(const std::vector<std::string>& ids, std::mt19937& random,
                       const std::string& shotFile) {
    static const char* const kWords[] = {"",
                                         "0",
                                         "1",
                                         "99",
                                         "-1",
                                         "65536",
                                         "ff8000",
                                         "zz",
                                         "~Red",
                                         "640 x 480",
                                         "#",
                                         "\t",
                                         "99999999999999999999"};
    static const char* const kKeys[] = {"ENTER", "ESCAPE", "TAB", "ALT+R", "ALT+", "F1", ""};
    static const char* const kProperties[] = {"text",  "checked", "enabled",
                                              "value", "color",   "size"};
    const auto pick = [&](const auto& list) {
        return std::string(list[random() % std::size(list)]);
    };
    const std::string id =
        ids.empty() || random() % 8 == 0 ? pick(kWords) : ids[random() % ids.size()];
    switch (random() % 12) {
    case 0:
    case 1:
        return "click " + id;
    case 2:
        return "slide " + id + " " + pick(kWords);
    case 3:
        return "type " + id + " " + pick(kWords);
    case 4:
        return "select " + id + " " + pick(kWords);
    case 5:
        return "focus " + id;
    case 6:
    case 7:
        return "key " + pick(kKeys);
    case 8:
        return "expect " + id + " " + pick(kProperties) + " " + pick(kWords);
    case 9:
        return random() % 2 ? "dump" : "expect caption " + pick(kWords);
    case 10:
        return "shot " + shotFile;
    default:
        return random() % 2 ? "# " + pick(kWords) : pick(kWords) + " " + id;
    }
}

// Random scripts drive each module's setup dialog: the driver ends every one with one of its
// statuses, and a record the dialog stored is valid.
TEST(Fuzz, DialogScripts) {
    HostSandbox sandbox;
    std::mt19937 random(static_cast<std::mt19937::result_type>(kSeed) + 1);
    for (const char* module : kModules) {
        const std::string profile = sandbox.File(std::string(module) + ".db");
        const std::vector<uint8_t> defaults = Defaults(sandbox, module, profile);
        const std::vector<std::string> ids = ControlIds(sandbox, module, profile);
        EXPECT_FALSE(ids.empty()) << module;
        for (unsigned long i = 0; i < kIterations; ++i) {
            std::string script;
            const size_t lines = 1 + random() % 24;
            for (size_t line = 0; line < lines; ++line)
                script += ScriptLine(ids, random, sandbox.File("shot.png")) + "\n";
            WriteFile(sandbox.File("random.script"), script);
            const std::vector<std::string> setup = {
                "--profile", profile, "setup", module, "--script", sandbox.File("random.script")};
            ExpectSound(Collect(sandbox, sandbox.Start(setup)), {0, 2, 3, 4},
                        std::string(module) + " case " + std::to_string(i) + ", script:\n" +
                            script);
            ExpectValidRecord(StoredRecord(profile, module), defaults,
                              std::string(module) + " case " + std::to_string(i));
        }
    }
}

// Random words as the command line. The commands that save until a key (run, cycle, demo, setup
// without a script) are left out, as without input they rightly never end, and so is
// --fault-after, whose purpose is a crash.
TEST(Fuzz, CommandLines) {
    HostSandbox sandbox;
    std::mt19937 random(static_cast<std::mt19937::result_type>(kSeed) + 2);
    WriteFile(sandbox.File("notes.txt"), "not a profile\n");
    const std::vector<std::string> words = {"list",
                                            "title",
                                            "enabled",
                                            "profile",
                                            "dump",
                                            "record",
                                            "reset",
                                            "--frames",
                                            "--out",
                                            "--seed",
                                            "--format",
                                            "png",
                                            "gif",
                                            "--modules",
                                            "--profile",
                                            "--screen",
                                            "--headless",
                                            "--help",
                                            "--depth",
                                            "0",
                                            "1",
                                            "2",
                                            "-1",
                                            "100",
                                            "1e9",
                                            "nan",
                                            "inf",
                                            "4294967296",
                                            "640x480",
                                            "0x0",
                                            "x",
                                            "",
                                            "-",
                                            "--",
                                            "--=",
                                            "\x01\x1b[2J",
                                            "é",
                                            std::string(300, 'a'),
                                            "fluid",
                                            "harnow",
                                            "blobs",
                                            "pellow",
                                            "nosuch",
                                            sandbox.File("notes.txt"),
                                            sandbox.File("p.db"),
                                            sandbox.File("out"),
                                            sandbox.File(""),
                                            SOMNARA_MODULE_DIR "/blobs.so"};
    const unsigned long cases = kIterations * std::size(kModules);
    for (unsigned long i = 0; i < cases; ++i) {
        std::vector<std::string> arguments;
        const size_t count = random() % 7;
        for (size_t w = 0; w < count; ++w)
            arguments.push_back(words[random() % words.size()]);
        const Bounded run = Collect(sandbox, sandbox.Start(arguments));
        ExpectSound(run, {0, 1, 2}, "case " + std::to_string(i) + ": " + Shown(arguments));
        if (run.outcome.status == 2) {
            EXPECT_EQ(Lines(run.outcome.err).size(), 1u) << Shown(arguments) << run.outcome.err;
        }
    }
}

} // namespace
