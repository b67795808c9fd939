#include "desktop_stand_in.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

ShellDesk::ShellDesk()
{
    std::string tmpl = (fs::temp_directory_path() / "tovano-shell3-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    for (const char *d : {"config", "data", "bin", "runs", "docs", "empty"})
        fs::create_directories(root + "/" + d);
    Set("XDG_CONFIG_HOME", root + "/config");
    Set("XDG_DATA_HOME", root + "/data");
    const char *path = getenv("PATH");
    Set("PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin"));
    AddStandIn("xdg-open");
}

ShellDesk::~ShellDesk()
{
    // A variable that was absent before is removed, not set to an empty text, since a program can
    // tell the two apart.
    for (auto &[name, value] : saved_) {
        if (value.first)
            setenv(name.c_str(), value.second.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

void ShellDesk::Set(const char *name, const std::string &value)
{
    // Only the first change of a name saves its value. PATH is set by the constructor and again by
    // EmptyPath; saving the second time would keep the private PATH and lose the real one.
    if (!saved_.count(name)) {
        const char *old = getenv(name);
        saved_[name] = {old != nullptr, old ? old : ""};
    }
    setenv(name, value.c_str(), 1);
}

void ShellDesk::AddStandIn(const std::string &program) const
{
    // Each run writes its program name and arguments, NUL after each, to a
    // file of its own, renamed into place once complete.
    std::string path = root + "/bin/" + program;
    std::ofstream script(path);
    // $$ is the process id of the script's shell, which keeps runs that overlap in separate files.
    // mv is named by its full path, so it is found whatever PATH holds.
    script << "#!/bin/sh\n"
           << "out='" << root << "/runs'/$$\n"
           << "{ printf '%s\\0' '" << program
           << "'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.part\"\n"
           << "/bin/mv \"$out.part\" \"$out.run\"\n";
    script.close();
    chmod(path.c_str(), 0755);
}

std::vector<std::vector<std::string>> ShellDesk::Runs() const
{
    std::vector<std::vector<std::string>> runs;
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(root + "/runs")) {
        // A file still called .part is not complete and is passed over.
        if (e.path().extension() == ".run")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path &a, const fs::path &b) { return fs::last_write_time(a) < fs::last_write_time(b); });
    for (const auto &f : files) {
        std::string bytes = ShellRead(f.string());
        std::vector<std::string> run;
        size_t start = 0;
        // A NUL ends a string, so empty arguments survive: a, NUL, NUL, b, NUL gives "a", "" and
        // "b". Bytes after the last NUL are dropped.
        for (size_t i = 0; i < bytes.size(); i++) {
            if (bytes[i] == '\0') {
                run.push_back(bytes.substr(start, i - start));
                start = i + 1;
            }
        }
        runs.push_back(run);
    }
    return runs;
}

std::vector<std::vector<std::string>> ShellDesk::WaitForRuns(size_t count) const
{
    // Polls every 10 ms for up to 20 seconds. On a timeout the shorter list is returned, so a
    // caller has to check its size before indexing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::vector<std::string>> runs;
    while ((runs = Runs()).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return runs;
}

std::string ShellDesk::Write(const std::string &relative, const std::string &contents) const
{
    std::string path = root + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

void ShellDesk::WriteInternetConfig(const std::string &contents) const { Write("config/internet-config", contents); }

FSSpec ShellDesk::Spec(const std::string &path)
{
    FSSpec spec{};
    EXPECT_EQ(PathToFSSpec(path.c_str(), &spec), noErr) << path;
    return spec;
}

void ShellDesk::EmptyPath() { Set("PATH", root + "/empty"); }

std::string ShellRun(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string ShellRead(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
