// The spool tree: made on a first start, found on the next, followed through
// a symbolic link or an alias file, never taken in another letter case.
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "platform/resources/resources.h"
#include "store/attachment_aliases.h"
#include "store/general_state.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store_fixture.h"

namespace {

// Sets up folders, links and files on disk, runs the spool's start-up, and compares what
// global_fle and global_fle_gen then hold with the tree itself. FleDirInt records the folder ids,
// raises first_run when it had to make something, and on failure returns kErrFolder and leaves the
// offending name for DlgInfPrmGet. A restart is played by FleGblNew followed by FleDirInt, with
// first_run cleared beforehand where its value is checked. The last tests use the finished tree to
// open the user's resource file and to find free file names.
const char *const kSubFolders[] = {"Mailbox",   "Drafts",    "Attachments",     "Temporary",
                                   "Resources", "Templates", "Templates/System"};

// stat follows symbolic links, so a link to a folder counts as one, while an alias file is a plain
// file to it and a missing path gives false.
bool IsDir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder id of a path, as the File Manager sees it.
SInt32 DirId(const std::string &path) { return PathToDirID(path.c_str()); }

}  // namespace

using SpoolFolderTest = StoreTest;

TEST_F(SpoolFolderTest, FirstStartMakesTheWholeTree)
{
    ASSERT_EQ(FleDirInt(), 0);
    EXPECT_TRUE(global_fle->spool_ready);
    EXPECT_TRUE(global_fle_gen.first_run);
    for (const char *sub : kSubFolders)
        EXPECT_TRUE(IsDir(SpoolPath() + "/" + sub)) << sub;
    EXPECT_EQ(global_fle->dirSpool, DirId(SpoolPath()));
    EXPECT_EQ(global_fle->dirMailbox, DirId(SpoolPath() + "/Mailbox"));
    EXPECT_EQ(global_fle->dirDrafts, DirId(SpoolPath() + "/Drafts"));
    EXPECT_EQ(global_fle->dirAttachments, DirId(SpoolPath() + "/Attachments"));
    EXPECT_EQ(global_fle->dirTemporary, DirId(SpoolPath() + "/Temporary"));
    EXPECT_EQ(global_fle->dirResources, DirId(SpoolPath() + "/Resources"));
    EXPECT_EQ(global_fle->dirTemplates, DirId(SpoolPath() + "/Templates"));
    EXPECT_EQ(global_fle->dirSystem, DirId(SpoolPath() + "/Templates/System"));
}

TEST_F(SpoolFolderTest, SecondStartFindsTheTree)
{
    ASSERT_EQ(FleDirInt(), 0);
    // Taken by value: the next start fills global_fle again, and a pointer would compare the new
    // ids with themselves.
    const FleGbl first = *global_fle;
    // Cleared by hand so that a set flag afterwards can only come from the second start.
    global_fle_gen.first_run = 0;
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    EXPECT_FALSE(global_fle_gen.first_run);
    EXPECT_EQ(global_fle->dirSpool, first.dirSpool);
    EXPECT_EQ(global_fle->dirMailbox, first.dirMailbox);
    EXPECT_EQ(global_fle->dirSystem, first.dirSystem);
}

TEST_F(SpoolFolderTest, MissingSubFolderIsMadeAgain)
{
    ASSERT_EQ(FleDirInt(), 0);
    ASSERT_EQ(rmdir((SpoolPath() + "/Drafts").c_str()), 0);
    global_fle_gen.first_run = 0;
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    // One missing sub-folder is enough to raise the flag again, though the rest of the tree was
    // found.
    EXPECT_TRUE(global_fle_gen.first_run);
    EXPECT_TRUE(IsDir(SpoolPath() + "/Drafts"));
}

TEST_F(SpoolFolderTest, MailSpoolAsSymbolicLinkIsFollowed)
{
    const std::string elsewhere = config_ + "/../elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config_ + "/TovanoSpool").c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), SpoolPath().c_str()), 0);
    ASSERT_EQ(FleDirInt(), 0);
    EXPECT_TRUE(IsDir(elsewhere + "/Mailbox"));
    EXPECT_TRUE(IsDir(elsewhere + "/Templates/System"));
    EXPECT_EQ(global_fle->dirMailbox, DirId(SpoolPath() + "/Mailbox"));
    // A second start finds the tree through the link.
    global_fle_gen.first_run = 0;
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    EXPECT_FALSE(global_fle_gen.first_run);
}

TEST_F(SpoolFolderTest, MailSpoolAsAliasFileIsFollowed)
{
    const std::string elsewhere = config_ + "/../other-disk/spool";
    ASSERT_EQ(mkdir((config_ + "/../other-disk").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config_ + "/TovanoSpool").c_str(), 0700), 0);

    // An alias file "Mail Spool" whose 'alis' 0 resource points at the folder.
    FSSpec target, aliasFile;
    ASSERT_EQ(PathToFSSpec(elsewhere.c_str(), &target), noErr);
    // fnfErr is the expected answer: the name is still free, but the spec is filled in and serves
    // to create the file.
    ASSERT_EQ(PathToFSSpec(SpoolPath().c_str(), &aliasFile), fnfErr);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    FSpCreateResFile(&aliasFile, FOUR_CHAR_CODE("MACS"), FOUR_CHAR_CODE("fdrp"), 0);
    ASSERT_EQ(ResError(), noErr);
    SInt16 ref = FSpOpenResFile(&aliasFile, fsRdWrPerm);
    ASSERT_GE(ref, 0);
    // AddResource hands the alias over to the open resource file, and CloseResFile writes it out
    // and releases it, so the handle must not be used or disposed of after that.
    AddResource(reinterpret_cast<Handle>(alias), kFleAliRscTyp, 0, target.name);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);
    FleAliSetBit(&aliasFile);

    ASSERT_EQ(FleDirInt(), 0);
    // The recorded id is that of the alias's target, so the sub-folders are made there and not
    // beside the alias file.
    EXPECT_EQ(global_fle->dirSpool, DirId(elsewhere));
    EXPECT_TRUE(IsDir(elsewhere + "/Mailbox"));
    EXPECT_EQ(global_fle->dirMailbox, DirId(elsewhere + "/Mailbox"));
    EXPECT_FALSE(IsDir(SpoolPath()));  // still the alias file
}

TEST_F(SpoolFolderTest, AliasToAMissingFolderFails)
{
    const std::string gone = config_ + "/../gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config_ + "/TovanoSpool").c_str(), 0700), 0);
    FSSpec target, aliasFile;
    ASSERT_EQ(PathToFSSpec(gone.c_str(), &target), noErr);
    EXPECT_EQ(PathToFSSpec(SpoolPath().c_str(), &aliasFile), fnfErr);  // made below
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    FSpCreateResFile(&aliasFile, FOUR_CHAR_CODE("MACS"), FOUR_CHAR_CODE("fdrp"), 0);
    SInt16 ref = FSpOpenResFile(&aliasFile, fsRdWrPerm);
    ASSERT_GE(ref, 0);
    AddResource(reinterpret_cast<Handle>(alias), kFleAliRscTyp, 0, target.name);
    CloseResFile(ref);
    ASSERT_EQ(rmdir(gone.c_str()), 0);

    EXPECT_EQ(FleDirInt(), kErrFolder);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Mail Spool");
    EXPECT_FALSE(global_fle->spool_ready);
}

TEST_F(SpoolFolderTest, PlainFileWhereAFolderBelongsFails)
{
    ASSERT_EQ(FleDirInt(), 0);
    ASSERT_EQ(rmdir((SpoolPath() + "/Resources").c_str()), 0);
    WriteFileBytes(SpoolPath() + "/Resources", {'x'});
    ASSERT_EQ(FleGblNew(), 0);
    EXPECT_EQ(FleDirInt(), kErrFolder);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Resources");
}

TEST_F(SpoolFolderTest, LowerCaseMailboxIsNotTaken)
{
    ASSERT_EQ(mkdir((config_ + "/TovanoSpool").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(SpoolPath().c_str(), 0700), 0);
    ASSERT_EQ(mkdir((SpoolPath() + "/mailbox").c_str(), 0700), 0);
    // A differently cased "mailbox" stops the start: it is neither used nor joined by a second
    // folder "Mailbox", and the spool stays not ready.
    EXPECT_EQ(FleDirInt(), kErrFolder);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Mailbox");
    EXPECT_FALSE(IsDir(SpoolPath() + "/Mailbox"));
    EXPECT_FALSE(global_fle->spool_ready);
}

TEST_F(SpoolFolderTest, SubFoldersOnlyWhenAFolderWasChosen)
{
    const std::string chosen = config_ + "/../chosen";
    ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
    // These fields stand for a choice already made: the volume, the chosen folder's id and the
    // ready flag. With them set, FleDirIntSdr only adds the sub-folders and does not go to the
    // default place, which is why no "TovanoSpool" appears.
    global_fle->vRefNum = kRootVRefNum;
    global_fle->dirSpool = DirId(chosen);
    global_fle->spool_ready = 1;
    ASSERT_EQ(FleDirIntSdr(), 0);
    EXPECT_TRUE(IsDir(chosen + "/Mailbox"));
    EXPECT_TRUE(IsDir(chosen + "/Templates/System"));
    EXPECT_FALSE(IsDir(config_ + "/TovanoSpool"));
}

TEST_F(SpoolFolderTest, UserResourceFile)
{
    OpenSpool();
    EXPECT_EQ(FleRscInt(), fnfErr);
    FSSpec spec;
    const std::string path = SpoolPath() + "/Resources/user.rsrc";
    (void)PathToFSSpec(path.c_str(), &spec);  // fnfErr still fills it
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
    ASSERT_EQ(ResError(), noErr);
    // With the file in place the answer is a positive resource file reference, which the caller
    // has to close. The same SInt16 carries an error code such as fnfErr when there is no file.
    SInt16 ref = FleRscInt();
    ASSERT_GT(ref, 0);
    CloseResFile(ref);
}

TEST_F(SpoolFolderTest, UniqueNames)
{
    OpenSpool();
    const std::string dir = SpoolPath() + "/Temporary/";
    // A name holds at most 31 bytes, so the counter's suffix eats into the base when needed: 31
    // 'a's become 29 plus ".1", while "Letter" has room and becomes "Letter.1".
    struct Case {
        std::vector<std::string> existing;
        std::string wanted;
        std::string expected;
    } const cases[] = {
        {{}, "Letter", "Letter"},
        {{"Letter"}, "Letter", "Letter.1"},
        {{"Letter", "Letter.1"}, "Letter", "Letter.2"},
        {{std::string(31, 'a')}, std::string(31, 'a'), std::string(29, 'a') + ".1"},
        {{std::string(31, 'b')}, std::string(31, 'b'), std::string(29, 'b') + ".1"},
        {{"Folder"}, "Folder", "Folder.1"},  // a folder of that name counts too
    };
    int round = 0;
    for (const auto &c : cases) {
        // A folder for each case keeps the files of earlier ones from counting as taken.
        const std::string sub = dir + "r" + std::to_string(round++) + "/";
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        for (const auto &e : c.existing) {
            if (e == "Folder") {
                ASSERT_EQ(mkdir((sub + e).c_str(), 0700), 0);
            } else
                WriteFileBytes(sub + e, {});
        }
        FSSpec spec;
        const OSErr named = PathToFSSpec((sub + c.wanted).c_str(), &spec);
        EXPECT_TRUE(named == noErr || named == fnfErr) << c.wanted;  // the wanted name may be free
        FleRep(&spec);
        EXPECT_EQ(FromPstr(spec.name), c.expected) << c.wanted;
    }
    // From ten on the counter takes two digits and the base gives way.
    const std::string sub = dir + "tens/";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string base(31, 'c');
    WriteFileBytes(sub + base, {});
    // With the plain name and ".1" to ".9" taken, the next free one is ".10". Its 3 bytes leave 28
    // for the base, and 28 + 3 is again 31.
    for (int i = 1; i <= 9; i++)
        WriteFileBytes(sub + std::string(29, 'c') + "." + std::to_string(i), {});
    FSSpec spec;
    EXPECT_EQ(PathToFSSpec((sub + base).c_str(), &spec), noErr);
    FleRep(&spec);
    EXPECT_EQ(FromPstr(spec.name), std::string(28, 'c') + ".10");
}
