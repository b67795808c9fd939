/*
 * Runs outside programs for the store tests and gathers the mail files they read. The two python
 * entry points build an argument list and pass it down to RunProgram(), which reduces the outcome
 * to one yes or no. The file listing and the splitter stand apart from that path and hold no
 * state.
 */
#include "reference_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>
#include "tests/common/run_tool.h"


bool RunMailReference(const std::vector<std::string> &args, const std::string &input, std::string *out)
{
    return RunReferenceScript("tests/fixtures/store2/mail_reference.py", args, input, out);
}

bool RunReferenceScript(const std::string &script, const std::vector<std::string> &args, const std::string &input,
                        std::string *out)
{
    const std::string python = test_common::kSystemPython;
    // A missing interpreter gives the same false as a script that failed, so callers cannot tell
    // the two apart.
    if (access(python.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> argv = {python, std::string(TOVANO_SOURCE_DIR) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input, out);
}

bool RunProgram(const std::vector<std::string> &argv, const std::string &input, std::string *out)
{
    int status = -1;
    // Success needs both a completed run and exit status 0.
    return test_common::RunTool(argv, input, out, &status) && status == 0;
}

std::vector<std::string> FilesOf(const std::string &dir, const std::string &prefix, const std::string &suffix)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            // The strict comparison asks for at least one character between prefix and suffix, so
            // "msg_.txt" does not match "msg_" and ".txt". It also keeps the two from overlapping
            // in a short name.
            if (n.size() > prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    // readdir gives names in no fixed order; sorting makes runs repeatable. A folder that cannot
    // be opened yields an empty list.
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

// "a,,b" split at ',' gives "a", "" and "b"; empty text gives one empty piece, so the result is
// never an empty list.
std::vector<std::string> Split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

