// Owner-only folders: what is there is tightened without following links,
// what is made there is the owner's alone, and a planted link is never
// opened.
#include "files_test_support.h"
#include "platform/files/owner_only.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks that marking a folder with FilesOwnerOnly restricts what is already in it, what is made
// in it later and how links in it are treated. Tests build a "spool" folder with plain host calls,
// mark it by its id, act through the file calls and compare permission bits on disk. Items outside
// the marked folder serve as controls that must keep their modes and contents.
class OwnerOnlyTest : public TempFolder {
protected:
    void TearDown() override
    {
        // The mark is held outside this fixture, so it is cleared here before the base class
        // removes the folder.
        FilesOwnerOnlyClr();
        TempFolder::TearDown();
    }
    // Uses lstat so that a link would report itself and not its target. The mask drops the file
    // type bits.
    static mode_t Mode(const std::string &path)
    {
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }
    void Write(const std::string &path, const std::string &text, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << text;
        // Set explicitly because the mode a new file gets depends on the process's umask.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }
};

TEST_F(OwnerOnlyTest, TightensWhatIsThereWithoutFollowingLinks)
{
    const std::string spool = root_ + "/spool";
    const std::string outside = root_ + "/outside";
    ASSERT_EQ(mkdir(spool.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((spool + "/Mailbox").c_str(), 0775), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    Write(spool + "/Mailbox/_Inbox", "mail", 0644);
    Write(spool + "/Mailbox/._Inbox", "sidecar", 0664);
    Write(outside + "/victim", "other", 0644);
    // One link leads to a folder and one to a file, so following either would show in the modes
    // checked under "outside".
    ASSERT_EQ(symlink(outside.c_str(), (spool + "/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/victim").c_str(), (spool + "/Mailbox/file-link").c_str()), 0);

    ASSERT_EQ(FilesOwnerOnly(kRootVRefNum, PathToDirID(spool.c_str())), noErr);
    EXPECT_EQ(Mode(spool), 0700u);
    EXPECT_EQ(Mode(spool + "/Mailbox"), 0700u);
    EXPECT_EQ(Mode(spool + "/Mailbox/_Inbox"), 0600u);
    EXPECT_EQ(Mode(spool + "/Mailbox/._Inbox"), 0600u);
    // The links' targets are not ours to change.
    EXPECT_EQ(Mode(outside), 0755u);
    EXPECT_EQ(Mode(outside + "/victim"), 0644u);
}

TEST_F(OwnerOnlyTest, NewItemsAreTheOwnersAlone)
{
    const std::string spool = root_ + "/spool";
    ASSERT_EQ(mkdir(spool.c_str(), 0700), 0);
    const SInt32 dir = PathToDirID(spool.c_str());
    ASSERT_EQ(FilesOwnerOnly(kRootVRefNum, dir), noErr);
    SInt32 made = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dir, P("Sub").data(), &made), noErr);
    // Sub was made after the mark, so its contents show that the restriction reaches folders
    // created later.
    FSSpec spec = Spec(":spool:Sub:letter", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), 0), noErr);
    WriteFork(spec, true, "resource bytes");  // written into the sidecar
    EXPECT_EQ(Mode(spool + "/Sub"), 0700u);
    EXPECT_EQ(Mode(spool + "/Sub/letter"), 0600u);
    EXPECT_EQ(Mode(spool + "/Sub/._letter"), 0600u);
    // Outside the marked folder nothing changes.
    const mode_t mask = umask(022);
    umask(mask);
    FSSpec plain = Spec("plain", fnfErr);
    ASSERT_EQ(FSpCreate(&plain, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), 0), noErr);
    EXPECT_EQ(Mode(root_ + "/plain"), 0644u & ~mask);
}

TEST_F(OwnerOnlyTest, PlantedLinkIsNeverOpened)
{
    const std::string spool = root_ + "/spool";
    ASSERT_EQ(mkdir(spool.c_str(), 0700), 0);
    Write(root_ + "/victim", "precious", 0644);
    ASSERT_EQ(symlink((root_ + "/victim").c_str(), (spool + "/Inc.tmp").c_str()), 0);
    ASSERT_EQ(symlink((root_ + "/nowhere").c_str(), (spool + "/dangling").c_str()), 0);
    // Before the mark, a link is followed as any program would.
    FSSpec link = Spec(":spool:Inc.tmp");
    EXPECT_EQ(ReadFork(link, false), "precious");
    ASSERT_EQ(FilesOwnerOnly(kRootVRefNum, PathToDirID(spool.c_str())), noErr);
    // The spec from before the mark is reused, so the refusal comes when the fork is opened. Even
    // plain reading is refused.
    for (SInt8 permission : {fsRdPerm, fsWrPerm, fsRdWrPerm, fsRdWrShPerm, fsCurPerm}) {
        SCOPED_TRACE(int(permission));
        SInt16 ref = 0;
        EXPECT_EQ(FSpOpenDF(&link, permission, &ref), permErr);
    }
    Boolean isLink = kFalse;
    // A link that cannot be opened can still be recognised as one.
    ASSERT_EQ(FSpIsLink(&link, &isLink), noErr);
    EXPECT_TRUE(isLink);
    // An exclusive creation refuses a dangling link as well.
    FSSpec dangling = Spec(":spool:dangling", fnfErr);
    // The lookup finds no file behind the link, yet the name itself is taken.
    EXPECT_EQ(FSpCreate(&dangling, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), 0), dupFNErr);
    // Following the link would have created this file.
    EXPECT_FALSE(std::ifstream(root_ + "/nowhere").good());
    EXPECT_EQ(Slurp(root_ + "/victim"), "precious");
    EXPECT_EQ(Mode(root_ + "/victim"), 0644u);
    FSSpec real = Spec(":spool", noErr);
    // The flag is still true from the link above, so the call must clear it.
    ASSERT_EQ(FSpIsLink(&real, &isLink), noErr);
    EXPECT_FALSE(isLink);
}

}  // namespace
