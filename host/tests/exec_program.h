// The last step of starting a test's child: the forked process becomes the program.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace somnara_test {

// Ends the forked child that could not become the program with a line on its standard error
// (which the test reads), so that a failed start says why.
[[noreturn]] inline void FailStart(int status, const std::string& what, int error) {
    const std::string line = "the test child " + what + ": " + std::strerror(error) + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(status);
}

// Runs program with the arguments in place of the calling (forked) process; says why on standard
// error and exits with 127 when it cannot be run.
[[noreturn]] inline void ExecProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    FailStart(127, "cannot run " + program, errno);
}

} // namespace somnara_test
