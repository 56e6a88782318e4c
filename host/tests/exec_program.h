// The last step of starting a test's child: the forked process becomes the program.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace somnara_test {

// Runs program with the arguments in place of the calling (forked) process; exits with 127 when
// it cannot be run.
[[noreturn]] inline void ExecProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

} // namespace somnara_test
