// Starting a built program as a child with its own arguments and environment, its output in
// files of a temporary folder, and collecting how it ended (status or signal).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "exec_program.h"

namespace somnara_test {

// A temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "somnara-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Ended {
    int status = -1;     // exit status, or -1 when a signal ended it
    int signal = 0;      // the signal that ended it, or 0
    bool killed = false; // still running at the wait's limit, so killed with SIGKILL
    std::string out, err;
};

class Child {
  public:
    // Output goes to files named by `tag` in `folder`; environment entries with an empty value
    // are removed.
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& folder, const std::string& tag,
          const std::map<std::string, std::string>& environment = {})
        : out_((folder / (tag + ".out")).string()), err_((folder / (tag + ".err")).string()) {
        pid_ = fork();
        if (pid_ != 0) return;
        dup2(open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        for (const auto& [name, value] : environment)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        somnara_test::ExecProgram(program, arguments);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !Reap(WNOHANG)) {
            kill(pid_, SIGKILL);
            Reap(0);
        }
    }

    void Signal(int number) const {
        if (pid_ > 0) kill(pid_, number);
    }
    // Whether it is still running; once it has ended, Wait() says how.
    bool Running() { return pid_ > 0 && !Reap(WNOHANG); }
    // Waits for the end, at most `limit`: a child still running then is killed and `killed`
    // says so, so a hung program fails its test with its output before ctest's timeout ends
    // the whole test.
    Ended Wait(std::chrono::milliseconds limit = std::chrono::seconds(100)) {
        Ended ended;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Running()) {
            ended.killed = true;
            kill(pid_, SIGKILL);
            Reap(0);
        }
        if (reaped_) {
            if (WIFEXITED(status_)) ended.status = WEXITSTATUS(status_);
            if (WIFSIGNALED(status_)) ended.signal = WTERMSIG(status_);
        }
        ended.out = FileText(out_);
        ended.err = FileText(err_);
        return ended;
    }

  private:
    // Collects the end if it has come (with options 0: waits for it); true once collected.
    bool Reap(int options) {
        if (!reaped_ && waitpid(pid_, &status_, options) == pid_) reaped_ = true;
        return reaped_;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string out_, err_;
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Runs the program to its end.
inline Ended RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                      const TemporaryFolder& folder,
                      const std::map<std::string, std::string>& environment = {}) {
    return Child(program, arguments, folder.path(), "run", environment).Wait();
}

} // namespace somnara_test
