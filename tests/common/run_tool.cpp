/*
 * Runs a program with its standard input and output tied to two temporary files, then reads the
 * output file back. Because files and not pipes carry the data, a large input or output cannot
 * block parent and child on each other. The Python variant only puts the fixed interpreter in
 * front of the arguments.
 */
#include "tests/common/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/common/files.h"
#include "tests/common/required_tools.h"

extern char **environ;

namespace test_common {

namespace {

std::string TempPath(const char *tag)
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tovano-tool-" + tag + "-XXXXXX";
    // mkstemp creates the file and replaces the X's in path itself, so the name is reserved before
    // the child opens it.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    return path;
}

}  // namespace

bool RunTool(const std::vector<std::string> &argv, const std::string &input, std::string *out, int *status)
{
    // Set first, so that every early or failed return leaves -1 and not an old value.
    if (status)
        *status = -1;
    if (argv.empty() || !out)
        return false;
    // The lookup happens here because posix_spawn, unlike posix_spawnp, does not search PATH.
    const std::string program = FindTool(argv[0]);
    const std::string inPath = TempPath("in"), outPath = TempPath("out");
    bool ran = false;
    if (!program.empty() && !inPath.empty() && !outPath.empty() && WriteAll(inPath, input)) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char *> args;
        args.push_back(const_cast<char *>(program.c_str()));
        for (size_t i = 1; i < argv.size(); i++)
            args.push_back(const_cast<char *>(argv[i].c_str()));
        args.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) == 0) {
            int st = 0;
            // A signal may interrupt the wait; it is repeated so that the output is not read
            // before the child has ended.
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            if (status)
                *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            *out = ReadAll(outPath);
            // Success means that the program ran, not that it exited with 0; callers who care must
            // look at status.
            ran = true;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // TempPath answers an empty string on failure, so only files that were made are removed,
    // whether or not the program ran.
    if (!inPath.empty())
        unlink(inPath.c_str());
    if (!outPath.empty())
        unlink(outPath.c_str());
    return ran;
}

bool RunPython(const std::vector<std::string> &args, const std::string &input, std::string *out, int *status)
{
    std::vector<std::string> argv{kSystemPython};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, input, out, status);
}

}  // namespace test_common
