// The spool is the user's alone: every folder 0700 and every file 0600, an
// older spool tightened at start, and no store file reached through a planted
// symbolic link.
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "receive_fixture.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"

namespace {

// Checks modes and link handling by running real receives, saves and starts and then looking at
// the disk. OpenItems walks the tree with nftw, whose callback takes no user pointer, so
// CollectOpen leaves its findings in this global, which is cleared before each walk. The link
// tests put a file or folder outside the tree, plant a link to it, and check afterwards that its
// content or mode has not changed.
std::vector<std::string> g_open;  // items found open to others by the walk

// Links are skipped, as their own mode bits say nothing about access. Folders must be exactly 0700
// and the rest exactly 0600, so a mode that is too tight is listed as well. The mode is printed in
// decimal: 0644 shows as 420. Returning 0 keeps the walk going.
int CollectOpen(const char *path, const struct stat *st, int type, struct FTW *)
{
    if (type == FTW_SL)
        return 0;
    const mode_t want = type == FTW_D ? 0700 : 0600;
    if ((st->st_mode & 0777) != want)
        g_open.push_back(std::string(path) + " " + std::to_string(st->st_mode & 0777));
    return 0;
}

class SpoolSecurityTest : public ReceiveTest {
protected:
    std::string Top() const { return config_ + "/TovanoSpool"; }
    // Every item of the spool tree that is not owner-only.
    std::vector<std::string> OpenItems()
    {
        g_open.clear();
        // FTW_PHYS keeps the walk from following links out of the tree. The result is checked
        // because a walk that failed could leave the list empty and look like success.
        EXPECT_EQ(nftw(Top().c_str(), CollectOpen, 16, FTW_PHYS), 0);
        return g_open;
    }
    std::string Outside(const std::string &name) const { return config_ + "/../" + name; }
};

const char kBase64Text[] = "From: a@example.org\r\nSubject: coded\r\nContent-Type: text/plain\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\naGVsbG8gd29ybGQ=\r\n";

TEST_F(SpoolSecurityTest, EveryFolderAndFileIsOwnerOnly)
{
    Start();
    ASSERT_EQ(Receive("From: a@example.org\r\nSubject: plain\r\n\r\nhello\r\n"), 0);
    ASSERT_EQ(Receive(kBase64Text), 0);
    ASSERT_EQ(Save(), 0);
    FSSpec tmp;
    ASSERT_EQ(FleTmpPut(&tmp, "data", 4, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), nullptr, 0), 0);
    EXPECT_EQ(OpenItems(), std::vector<std::string>{});
}

TEST_F(SpoolSecurityTest, AnOlderSpoolIsTightenedAtStart)
{
    Start();
    ASSERT_EQ(Receive("From: a@example.org\r\nSubject: plain\r\n\r\nhello\r\n"), 0);
    ASSERT_EQ(Save(), 0);
    ASSERT_EQ(std::system(("chmod -R go+rX '" + Top() + "'").c_str()), 0);
    // go+rX turns 0600 into 0644 and 0700 into 0755. Unless they are seen listed here, the empty
    // list at the end would prove nothing.
    ASSERT_FALSE(OpenItems().empty());
    OpenSpool();
    EXPECT_EQ(OpenItems(), std::vector<std::string>{});
}

// A link planted in "Mailbox" in place of a temporary or a message file.
struct Planted {
    const char *name;
    const char *message;
    SInt16 code;        // what receiving answers
    const char *param;  // the file named in the report ("" none)
};

TEST_F(SpoolSecurityTest, PlantedLinksInTheMailboxFolderAreNotFollowed)
{
    const Planted cases[] = {
        {"Inc.tmp", "From: a@example.org\r\nSubject: plain\r\n\r\nhello\r\n", 0, ""},
        {"Ic2.tmp", kBase64Text, 0, ""},
        {"_Inbox", "From: a@example.org\r\nSubject: plain\r\n\r\nhello\r\n", kErrOpenWrite, "_Inbox"},
    };
    for (const Planted &c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const std::string victim = Outside(std::string("victim-") + c.name);
        WriteFileBytes(victim, {'k', 'e', 'e', 'p'});
        struct stat before;
        ASSERT_EQ(stat(victim.c_str(), &before), 0);
        const std::string at = MailboxPath(c.name);
        unlink(at.c_str());
        ASSERT_EQ(symlink(victim.c_str(), at.c_str()), 0);
        ReportsClr();
        // A link under a temporary name must not stop the mail, while one at "_Inbox" makes
        // receiving fail and name that file. The target keeps its content in both cases.
        EXPECT_EQ(Receive(c.message), c.code);
        if (c.code) {
            EXPECT_EQ(FromPstr(DlgInfPrmGet()), c.param);
        }
        const std::vector<unsigned char> kept = ReadFileBytes(victim);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
        struct stat st;
        ASSERT_EQ(stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, before.st_mode) << "the target's mode is left alone";
        unlink(at.c_str());
        unlink(victim.c_str());
    }
}

TEST_F(SpoolSecurityTest, TemporaryFolderSwappedForALinkIsNotEmptied)
{
    Start();
    const std::string elsewhere = Outside("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    WriteFileBytes(elsewhere + "/precious", {'x'});
    const std::string temporary = SpoolPath() + "/Temporary";
    ASSERT_EQ(rmdir(temporary.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), temporary.c_str()), 0);
    // The swap comes after Start, so a check made at start-up cannot catch it and FleTmpDelAll has
    // to notice the link itself.
    FleTmpDelAll();
    EXPECT_TRUE(PathExists(elsewhere + "/precious"));
    EXPECT_EQ(std::system(("rm -rf '" + elsewhere + "'").c_str()), 0);
}

TEST_F(SpoolSecurityTest, SpoolFoldersThatAreLinksAreRefused)
{
    for (const char *name : {"Mailbox", "Temporary", "Drafts"}) {
        SCOPED_TRACE(name);
        const std::string elsewhere = Outside(std::string("elsewhere-") + name);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
        struct stat before;
        ASSERT_EQ(stat(elsewhere.c_str(), &before), 0);
        const std::string at = SpoolPath() + "/" + name;
        ASSERT_EQ(std::system(("rm -rf '" + at + "'").c_str()), 0);
        ASSERT_EQ(symlink(elsewhere.c_str(), at.c_str()), 0);
        EXPECT_EQ(FleDirInt(), kErrFolder);
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), name);
        struct stat st;
        ASSERT_EQ(stat(elsewhere.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, before.st_mode);
        // Puts a real folder back so that the next round's report names its own link; a "Mailbox"
        // link left in place could be reported again instead of "Temporary".
        unlink(at.c_str());
        ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
        rmdir(elsewhere.c_str());
    }
}

}  // namespace
