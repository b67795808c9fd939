#include "mime_tool.h"

#include "platform/memory/memory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

extern char **environ;

namespace mime_tool {
namespace {

std::string TempPath(const char *tag)
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tovano-mime-" + tag + "-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    return path;
}

}  // namespace

bool Have(const std::string &path) { return access(path.c_str(), X_OK) == 0; }

bool Run(const std::vector<std::string> &argv, const std::string &input, std::string *out, int *status)
{
    std::string inPath = TempPath("in");
    std::string outPath = TempPath("out");
    if (inPath.empty() || outPath.empty())
        return false;
    {
        std::ofstream f(inPath, std::ios::binary);
        f.write(input.data(), std::streamsize(input.size()));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    bool ran = false;
    if (rc == 0) {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0) {
        }
        if (status)
            *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream f(outPath, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        *out = ss.str();
        ran = true;
    }
    unlink(inPath.c_str());
    unlink(outPath.c_str());
    return ran;
}

std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(gen() & 0xFF);
    return s;
}

Handle HandleFrom(const std::string &s)
{
    Handle h = NewHandle(Size(s.size()));
    if (h != nullptr && !s.empty())
        std::memcpy(*h, s.data(), s.size());
    return h;
}

std::string HandleText(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

std::string Replace(std::string s, const std::string &from, const std::string &to)
{
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

}  // namespace mime_tool
