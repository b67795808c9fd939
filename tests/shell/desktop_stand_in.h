// A private desktop for the shell's tests of other applications: fresh XDG
// folders in a temporary folder, and stand-in programs first on PATH that
// record every run, each argument kept whole (NUL-separated), so that a test
// sees exactly the argument vector a program was started with.  The
// environment comes back and the folder goes at the end.
#pragma once

#include "platform/files/files.h"

#include <map>
#include <string>
#include <vector>

class ShellDesk {
public:
    ShellDesk();
    ~ShellDesk();
    ShellDesk(const ShellDesk &) = delete;
    ShellDesk &operator=(const ShellDesk &) = delete;

    // Puts a recording stand-in named `program` in the private bin folder
    // (xdg-open is there from the start).
    void AddStandIn(const std::string &program) const;
    // Waits (at most five seconds) until `count` runs were recorded, and
    // answers them: each run is {program, arguments...}.
    std::vector<std::vector<std::string>> WaitForRuns(size_t count) const;
    // The runs recorded so far, without waiting.
    std::vector<std::vector<std::string>> Runs() const;

    // Writes a file under the root (folders made as needed); its path.
    std::string Write(const std::string &relative, const std::string &contents) const;
    // The Internet Config settings file.
    void WriteInternetConfig(const std::string &contents) const;
    // An FSSpec of a path.
    static FSSpec Spec(const std::string &path);

    // PATH without the stand-ins (nothing to run at all).
    void EmptyPath();

    std::string root;

private:
    void Set(const char *name, const std::string &value);
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

// Runs a command line and answers what it printed.
std::string ShellRun(const std::string &command);
// The contents of a file.
std::string ShellRead(const std::string &path);
