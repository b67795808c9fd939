// Starting helper programs from tests without a shell: finding them on the
// PATH, a child process that is killed and reaped when it goes, running one to
// its end, and an X server of a test's own (Xvfb on a free display).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

inline std::string find_in_path(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (::access(p.c_str(), X_OK) == 0)
            return p.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// A child process started without a shell; killed and reaped on destruction.
struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output, when captured
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    bool start(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv, bool capture)
    {
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char **e = environ; *e; ++e) {
            std::string s = *e;
            bool replaced = false;
            for (const auto &x : extraEnv)
                if (s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0)
                    replaced = true;
            if (!replaced)
                envStore.push_back(s);
        }
        for (const auto &x : extraEnv)
            envStore.push_back(x);
        std::vector<char *> env;
        for (auto &s : envStore)
            env.push_back(s.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        int pipefd[2] = {-1, -1};
        if (capture) {
            if (::pipe(pipefd) != 0)
                return false;
            posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
            posix_spawn_file_actions_addclose(&fa, pipefd[0]);
        }
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // The signals a quit or a terminal sends come to the child at their
        // defaults, whatever the test was started with: a background job of
        // a script has SIGINT and SIGQUIT ignored, nohup SIGHUP, and an
        // ignored signal would stay so across the exec.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
            sigaddset(&defaults, signo);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        int rc = posix_spawn(&pid, argv[0].c_str(), &fa, &attr, args.data(), env.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
        if (capture) {
            ::close(pipefd[1]);
            out = pipefd[0];
        }
        return rc == 0;
    }
    // Reads its output until it holds a whole line with `word`, or the time
    // runs out; `got` receives what was read.
    bool wait_for(const char *word, int ms, std::string *seen = nullptr)
    {
        std::string local;
        std::string &got = seen ? *seen : local;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                ssize_t n = ::read(out, buf, sizeof buf);
                if (n <= 0)
                    return false;
                got.append(buf, size_t(n));
                size_t at = got.find(word);
                if (at != std::string::npos && got.find('\n', at) != std::string::npos)
                    return true;
            }
        }
        return false;
    }
    ~Child()
    {
        if (out >= 0)
            ::close(out);
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 50; ++i) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

inline int run(const std::vector<std::string> &argv, const std::vector<std::string> &env)
{
    Child c;
    if (!c.start(argv, env, false))
        return -1;
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    c.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts Xvfb with one screen of `geometry` ("WxHxD") on a display it picks
// itself (-displayfd); answers the display's name (":N"), or "" when it did
// not start within ten seconds.
inline std::string start_xvfb(Child &server, const std::string &xvfb, const std::string &geometry)
{
    if (!server.start({xvfb, "-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"}, {}, true))
        return {};
    std::string number;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && number.find('\n') == std::string::npos) {
        pollfd p{server.out, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = ::read(server.out, buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, size_t(n));
        }
    }
    if (number.find('\n') == std::string::npos)
        return {};
    return ":" + number.substr(0, number.find('\n'));
}

}  // namespace
