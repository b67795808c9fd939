/*
 * Finds out what the machine offers a test: programs, Python modules, files and a usable
 * "localhost". The Missing functions gather the names of absent things into one text, empty when
 * nothing is absent, which the header's macros turn into a skip or a failure. Programs are only
 * looked up, while modules are tried by really importing them in a child process.
 */
#include "tests/common/required_tools.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/common/run_tool.h"

extern char **environ;

namespace test_common {

namespace {

void Add(std::string *list, const std::string &name)
{
    if (!list->empty())
        *list += ", ";
    *list += name;
}

// Runs argv with every stream on /dev/null; true when it exits with 0.
bool RunsCleanly(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // posix_spawn finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 0 to 2 are opened in the child alone, so an import error's traceback does not
    // reach the test's own output.
    for (int fd = 0; fd < 3; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started || waitpid(pid, &status, 0) != pid)
        return false;
    // A child ended by a signal has no exit status, hence the WIFEXITED test first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool InCi()
{
    const char *ci = std::getenv("CI");
    // "0" also counts as not being under CI, like an empty value or "false".
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

std::string FindTool(const std::string &tool)
{
    if (tool.empty())
        return {};
    // A name with a slash, relative ones included, is never searched for on PATH, as in a shell.
    if (tool.find('/') != std::string::npos)
        return access(tool.c_str(), X_OK) == 0 ? tool : std::string();
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // With <=, an empty entry at the end is still seen: for "/bin:" start becomes 5, the size, and
    // the current folder is tried. An unset PATH likewise gives one round with ".".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty PATH entry means the current folder by POSIX convention.
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + tool;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string ToolOrFailure(const std::string &tool)
{
    const std::string path = FindTool(tool);
    if (path.empty())
        ADD_FAILURE() << tool << " is missing: the test cannot run it";
    return path;
}

std::string MissingTools(std::initializer_list<std::string> tools)
{
    std::string missing;
    for (const std::string &t : tools)
        if (FindTool(t).empty())
            Add(&missing, t);
    return missing;
}

std::string MissingPythonModules(std::initializer_list<std::string> modules)
{
    const std::string python = kSystemPython;
    // Without the interpreter every import would fail, so it is named alone instead of listing
    // each module.
    if (access(python.c_str(), X_OK) != 0)
        return python;
    std::string missing;
    // Each module gets its own process, so one that fails to import does not hide the state of the
    // others.
    for (const std::string &m : modules)
        if (!RunsCleanly({python, "-c", "import " + m}))
            Add(&missing, "python3 module " + m);
    return missing;
}

std::string MissingFiles(std::initializer_list<std::string> paths)
{
    std::string missing;
    for (const std::string &p : paths)
        if (access(p.c_str(), F_OK) != 0)
            Add(&missing, p);
    return missing;
}

const std::string &LocalhostProblem()
{
    // The static is initialized on the first call, and later calls return the same text without
    // another lookup.
    static const std::string problem = [] {
        addrinfo hints{};
        // Both address families are asked for, so that the message can show an IPv6 answer such as
        // ::1.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const int err = getaddrinfo("localhost", nullptr, &hints, &found);
        if (err != 0) {
            std::string why = std::string("localhost does not resolve (") + gai_strerror(err) + ")";
            return why + (access("/etc/hosts", F_OK) != 0 ? ": /etc/hosts missing?" : ": not in /etc/hosts?");
        }
        std::string seen;
        bool loopback = false;
        for (const addrinfo *a = found; a; a = a->ai_next) {
            char text[INET6_ADDRSTRLEN] = "?";
            if (a->ai_family == AF_INET) {
                const in_addr at = reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr;
                loopback = loopback || ntohl(at.s_addr) == INADDR_LOOPBACK;
                inet_ntop(AF_INET, &at, text, sizeof text);
            } else if (a->ai_family == AF_INET6) {
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(a->ai_addr)->sin6_addr, text, sizeof text);
            }
            Add(&seen, text);
        }
        freeaddrinfo(found);
        return loopback ? std::string() : "localhost resolves to " + seen + ", not to 127.0.0.1: see /etc/hosts";
    }();
    return problem;
}

}  // namespace test_common
