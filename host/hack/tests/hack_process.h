// Running the screen-saver programs (and somnara) as child processes for black-box tests: a
// temporary HOME, the environment a case asks for, standard output and error in files, and how
// the child ended (status or signal) and when.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/exec_program.h"

namespace somnara::hack_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline size_t LineCount(const std::string& text) {
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

inline std::string Program(const std::string& name) {
    return std::string(SOMNARA_BINARY_DIR "/bin/") + name;
}

struct Ended {
    bool exited = false;    // false: killed by a signal (or not collected)
    int status = -1;        // the exit status when exited
    int signal = 0;         // the signal that ended it otherwise
    std::string out, err;   // what it wrote
    Clock::time_point at{}; // when it was collected
};

// A temporary HOME with nothing in it; the children run there.
class Sandbox {
  public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "somnara-hack-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        fs::create_directories(home());
    }
    ~Sandbox() {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    fs::path home() const { return folder_ / "home"; }
    fs::path file(const std::string& name) const { return folder_ / name; }

    // Starts program with the arguments; the environment is the test's (headless, from CTest)
    // with HOME and the XDG folders unset or pointing into the sandbox, plus extra.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& extra = {}) const {
        const fs::path out = file("out"), err = file("err");
        const pid_t child = fork();
        if (child != 0) return child;
        setpgid(0, 0); // its own group, so that a test can end what it started
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFd, 1);
        dup2(errFd, 2);
        setenv("HOME", home().c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "SOMNARA_USER_PROFILE",
                                 "SOMNARA_MODULE_PATH", "XSCREENSAVER_WINDOW"})
            unsetenv(name);
        for (const auto& [name, value] : extra)
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        chdir(folder_.c_str());
        somnara_test::ExecProgram(program, arguments);
    }

    // Waits up to the given time; a child still running then is killed (and reported so).
    Ended Finish(pid_t child, std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        Ended ended;
        int status = 0;
        const auto deadline = Clock::now() + limit;
        pid_t got = 0;
        while ((got = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ended.at = Clock::now();
        if (got == 0) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            ended.signal = -1;
        } else if (WIFEXITED(status)) {
            ended.exited = true;
            ended.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            ended.signal = WTERMSIG(status);
        }
        ended.out = ReadFile(file("out"));
        ended.err = ReadFile(file("err"));
        return ended;
    }

    Ended Run(const std::string& program, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& extra = {}) const {
        return Finish(Start(program, arguments, extra));
    }

  private:
    fs::path folder_;
};

// The longest a child may take to end after a stop signal or a lost desktop. The design's bound
// holds where the end can lift the render thread out of idle time (root, or an RLIMIT_NICE of
// 20). Without that, the kernel ends the process only once its idle-time thread has been given
// the processor, which on a machine whose cores are all busy can take seconds; the bound is then
// the daemons' own limit (XScreenSaver reports a saver alive 10 s after SIGTERM), with room.
inline std::chrono::milliseconds EndBound(std::chrono::milliseconds designBound) {
    rlimit nice{};
    const bool canLeaveIdleTime =
        geteuid() == 0 || (getrlimit(RLIMIT_NICE, &nice) == 0 && nice.rlim_cur >= 20);
    return canLeaveIdleTime ? designBound : std::chrono::milliseconds(5000);
}

// Milliseconds from `from` to the child's end.
inline long long MillisecondsUntil(const Ended& ended, Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(ended.at - from).count();
}

} // namespace somnara::hack_test
