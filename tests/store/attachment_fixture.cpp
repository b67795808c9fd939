/*
 * Records what the attachment code asks of the shell and runs outside programs to judge its
 * output. The recorders write to one shared record, which tests read through Calls() and which is
 * cleared whenever the recorders are installed. Set-up opens the store before the spool and
 * scratch folders, whose paths lie inside it.
 */
#include "attachment_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "store/shell_services.h"

namespace {

ShellCalls shell_calls;

void RecFlg(const FSSpec *, UInt16 flags)
{
    shell_calls.flagCalls++;
    shell_calls.flags = flags;
}

void RecDat(const FSSpec *, UInt32 created, UInt32 modified, UInt32 backedUp)
{
    // Each call overwrites the dates of the one before; the counter alone tells how many there
    // were.
    shell_calls.dateCalls++;
    shell_calls.created = created;
    shell_calls.modified = modified;
    shell_calls.backedUp = backedUp;
}

// The Trash of the test: the file goes, its name is remembered.
SInt16 RecDel(const FSSpec *file)
{
    OSErr err = FSpDelete(file);
    // A failed delete is passed back and leaves no name in the list.
    if (err == noErr)
        shell_calls.trashed.push_back(FromPstr(file->name));
    return err;
}

}  // namespace

const ShellCalls &Calls() { return shell_calls; }

void ShellRecorderIns()
{
    shell_calls = ShellCalls{};
    global_shl_hok = FleShlHok{nullptr, RecFlg, RecDat, RecDel, nullptr};
}

void ShellRecorderRmv() { global_shl_hok = FleShlHok{}; }

void AttachmentTest::SetUp()
{
    StoreTest::SetUp();
    ShellRecorderIns();
    OpenSpool();
    ASSERT_EQ(mkdir(Scratch().c_str(), 0700), 0);
}

void AttachmentTest::TearDown()
{
    ShellRecorderRmv();
    StoreTest::TearDown();
}

std::vector<std::string> AttachmentTest::TempFiles() const
{
    std::vector<std::string> out;
    if (DIR *d = opendir(TempPath().c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != ".." && n.compare(0, 2, "._") != 0)
                out.push_back(n);
        }
        closedir(d);
    }
    // readdir gives no fixed order, so sorting lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Input goes through a temporary file because popen's pipe runs one way, here for the output.
bool RunTool(const std::string &command, const std::string &input, std::string *out)
{
    char inName[] = "/tmp/tovano-tool-in-XXXXXX";
    const int fd = mkstemp(inName);
    if (fd < 0)
        return false;
    FILE *in = fdopen(fd, "wb");
    const bool written = in && std::fwrite(input.data(), 1, input.size(), in) == input.size();
    if (in)
        std::fclose(in);
    bool ok = false;
    if (written) {
        // The parentheses give the input to the whole command; in "cd x && tool" a bare
        // redirection would reach just the tool.
        const std::string full = "(" + command + ") < '" + inName + "'";
        if (FILE *p = popen(full.c_str(), "r")) {
            std::string got;
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                got.append(buf, n);
            const int status = pclose(p);
            // A program ended by a signal counts as failed; its output is still handed back.
            ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (out)
                *out = got;
        }
    }
    std::remove(inName);
    return ok;
}

bool HaveTool(const char *name) { return RunTool(std::string("command -v ") + name + " >/dev/null", "", nullptr); }

std::string Str(const std::vector<unsigned char> &v) { return std::string(v.begin(), v.end()); }
