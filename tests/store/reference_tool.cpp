#include "reference_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

bool RunMailReference(const std::vector<std::string> &args, const std::string &input, std::string *out)
{
    return RunReferenceScript("tests/fixtures/store2/mail_reference.py", args, input, out);
}

bool RunReferenceScript(const std::string &script, const std::vector<std::string> &args, const std::string &input,
                        std::string *out)
{
    const std::string python = "/usr/bin/python3";
    if (access(python.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> argv = {python, std::string(TOVANO_SOURCE_DIR) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input, out);
}

bool RunProgram(const std::vector<std::string> &argv, const std::string &input, std::string *out)
{
    if (argv.empty())
        return false;
    char inName[] = "/tmp/tovano-run-in-XXXXXX";
    char outName[] = "/tmp/tovano-run-out-XXXXXX";
    const int in = mkstemp(inName);
    const int outFd = mkstemp(outName);
    if (in < 0 || outFd < 0)
        return false;
    bool ok = write(in, input.data(), input.size()) == ssize_t(input.size());
    close(in);
    close(outFd);
    std::vector<std::string> args = argv;
    std::vector<char *> cargv;
    for (std::string &a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, inName, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outName, O_WRONLY | O_TRUNC, 0600);
    pid_t pid = 0;
    int status = -1;
    if (ok && posix_spawn(&pid, args[0].c_str(), &fa, nullptr, cargv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out->clear();
    if (FILE *f = std::fopen(outName, "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out->append(buf, n);
        std::fclose(f);
    }
    unlink(inName);
    unlink(outName);
    return ok;
}

std::vector<std::string> FilesOf(const std::string &dir, const std::string &prefix, const std::string &suffix)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> MailCorpus()
{
    std::vector<std::string> files = FilesOf("/usr/lib/python3.11/test/test_email/data", "msg_", ".txt");
    const std::string go = "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata/";
    for (const char *dir : {"low-quality", "mail"}) {
        std::vector<std::string> more = FilesOf(go + dir, "", ".raw");
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

std::vector<std::string> Split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

