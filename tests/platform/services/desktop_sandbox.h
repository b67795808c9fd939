// A private desktop for a test: fresh XDG folders in a temporary folder, and
// a stand-in xdg-open first on PATH that writes each argument it is given,
// one per line, to a log, so that a test can see what would have been
// opened.  Restores the environment and removes the folder at the end.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class DesktopSandbox {
public:
    DesktopSandbox()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tovano-desk-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        for (const char *d : {"config", "data", "run", "bin", "docs"})
            std::filesystem::create_directories(root + "/" + d);
        chmod((root + "/run").c_str(), 0700);
        openerLog = root + "/opened.log";
        std::ofstream script(root + "/bin/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openerLog << "'\n";
        script.close();
        chmod((root + "/bin/xdg-open").c_str(), 0755);
        Set("XDG_CONFIG_HOME", root + "/config");
        Set("XDG_DATA_HOME", root + "/data");
        Set("XDG_RUNTIME_DIR", root + "/run");
        const char *path = getenv("PATH");
        Set("PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin"));
    }

    ~DesktopSandbox()
    {
        for (auto &[name, value] : saved) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Waits (at most five seconds) until the stand-in opener has been run
    // `count` times, and answers what it was given.
    std::vector<std::string> WaitForOpened(size_t count) const
    {
        std::vector<std::string> lines;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            lines.clear();
            std::ifstream in(openerLog);
            std::string line;
            while (std::getline(in, line))
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return lines;
    }

    std::string Write(const std::string &relative, const std::string &contents) const
    {
        std::string path = root + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
    std::string openerLog;

private:
    void Set(const std::string &name, const std::string &value)
    {
        if (!saved.count(name)) {
            const char *old = getenv(name.c_str());
            saved[name] = {old != nullptr, old ? old : ""};
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::map<std::string, std::pair<bool, std::string>> saved;
};
