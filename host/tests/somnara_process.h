// Running build/bin/somnara as a child process with a private user profile, for the host's end
// to end tests.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "exec_program.h"
#include "somnara/profile.h"

namespace somnara_test {

namespace fs = std::filesystem;

// Runs the somnara binary as a forked child, captures its two output streams in files of a
// temporary folder, and returns them with the exit status. Start launches a child and Finish,
// given the same slot, waits for it and reads its files; Run does both in turn. Children of one
// sandbox share its user profile, so a later run sees what an earlier one stored. Finish them
// before the sandbox goes, as its destructor deletes the folder. A file that cannot be opened
// reads as empty text.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A final newline adds no extra line: "1\n" and "1" both give one. Empty text gives an empty
// vector, so check before calling back().
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Outcome {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out, err;
};

// A temporary folder holding the user profile the children use.
class HostSandbox {
  public:
    HostSandbox() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "somnara-host-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        userProfile_ = File("user/profile.db");
    }
    ~HostSandbox() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    // A copy would delete the same folder a second time, possibly while the other still uses it.
    HostSandbox(const HostSandbox&) = delete;
    HostSandbox& operator=(const HostSandbox&) = delete;

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    const std::string& userProfile() const { return userProfile_; }

    // In a child: its standard output and error into the slot's files, which Finish reads.
    void RedirectOutput(int slot = 0) const {
        const int outFd =
            open(File("out" + std::to_string(slot)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd =
            open(File("err" + std::to_string(slot)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFd, 1);
        dup2(errFd, 2);
    }

    // The environment of a run on a real X display through SDL, with this folder as its home.
    std::map<std::string, std::string> OnScreen(const std::string& display) const {
        return {{"DISPLAY", display},         {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"}, {"SOMNARA_HEADLESS", "0"},
                {"HOME", File("")},           {"XDG_RUNTIME_DIR", File("")}};
    }

    // Starts somnara with the arguments; Finish collects it. Two may run at once.
    pid_t Start(const std::vector<std::string>& arguments, int slot = 0,
                const std::map<std::string, std::string>& environment = {}) const {
        const pid_t child = fork();
        if (child != 0) return child;
        RedirectOutput(slot);
        setenv("SOMNARA_USER_PROFILE", userProfile_.c_str(), 1);
        unsetenv("SOMNARA_MODULE_PATH");
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        const std::string program = SOMNARA_BINARY_DIR "/bin/somnara";
        somnara_test::ExecProgram(program, arguments);
    }
    Outcome Finish(pid_t child, int slot = 0) const {
        Outcome outcome;
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        outcome.out = ReadFile(File("out" + std::to_string(slot)));
        outcome.err = ReadFile(File("err" + std::to_string(slot)));
        return outcome;
    }
    Outcome Run(const std::vector<std::string>& arguments) const {
        return Finish(Start(arguments));
    }

    // Every value of a profile file, keyed by application and key.
    static std::map<std::string, std::vector<uint8_t>> Values(const std::string& profile) {
        std::vector<somnara::platform::ProfileEntry> entries;
        std::string error;
        // ASSERT needs a void function, so a failed read is recorded here and the function still
        // returns a map.
        EXPECT_TRUE(somnara::platform::ReadProfileEntries(profile, entries, error))
            << profile << ": " << error;
        std::map<std::string, std::vector<uint8_t>> values;
        for (const auto& entry : entries)
            values[entry.application + "/" + entry.key] = entry.value;
        return values;
    }

  private:
    fs::path folder_;
    std::string userProfile_;
};

} // namespace somnara_test
