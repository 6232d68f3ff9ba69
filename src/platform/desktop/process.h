// Starting programs from an argument list, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace zt::platform::desktop {

// The program's full path from PATH (or the name itself when it holds a "/"
// and is executable); empty when there is none.
std::string findProgram(const std::string& name);

struct ProcessResult {
    bool started = false;
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out, err;
    std::string error;  // why it did not start
};

// Runs argv[0] (looked up on PATH) with stdin from /dev/null, waits for it
// and collects what it printed.
ProcessResult runProcess(const std::vector<std::string>& argv);

// Starts the program and returns at once; a background thread reaps it.
bool startDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace zt::platform::desktop
