// Names in the system script against names on disk, folder listings by
// index, the folder itself, and ids that last.
#include "files_test_support.h"

#include "platform/system/script.h"

#include <sys/stat.h>

namespace {

// The tests create files and folders through the File Manager calls or directly on disk, then look
// from the other side: with stat for the name on disk, or with the catalogue calls for the name in
// the system script. They share the folder dirId_, whose path is root_, and mostly list it by an
// index that counts from 1. Many catalogue calls write results over the fields that chose the
// item, so a parameter block has to be refilled before it is used again. TearDown restores English
// before the base class cleans up, since names are converted by the system language.
class Catalogue : public TempFolder {
protected:
    void TearDown() override
    {
        SetSystemLanguage(langEnglish);
        TempFolder::TearDown();
    }
    // Returns the name of the index-th item in a folder and checks the call's result against
    // `expect`. The name buffer starts out zeroed, so its length byte is 0 unless the call fills
    // it in.
    std::string NameAt(SInt32 dir, SInt16 index, OSErr expect = noErr, bool *isDir = nullptr)
    {
        Str255 name{};
        CInfoPBRec pb{};
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioVRefNum = kRootVRefNum;
        pb.hFileInfo.ioDirID = dir;
        pb.hFileInfo.ioFDirIndex = index;
        EXPECT_EQ(PBGetCatInfoSync(&pb), expect) << index;
        if (isDir)
            *isDir = (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0;
        return std::string(reinterpret_cast<char *>(name + 1), name[0]);
    }
};

TEST_F(Catalogue, NamesConvertBetweenTheSystemScriptAndUtf8)
{
    // A slash separates folders on disk and a colon does so in Mac paths, so each stands for the
    // other when a name crosses over: "A/B" is stored as "A:B".
    struct Case {
        std::string mac;   // Mac Roman bytes
        std::string disk;  // UTF-8 on disk
    } cases[] = {
        {"Caf\x8E", "Café"},
        {"A/B", "A:B"},
        {"Gr\x9F\xA7"
         "e",
         "Grüße"},
        {"\xA5 list", "• list"},
    };
    for (const Case &c : cases) {
        FSSpec spec = Spec(c.mac, fnfErr);
        ASSERT_EQ(FSpCreate(&spec, 0x3F3F3F3F, 0x54455854, 0), noErr) << c.disk;
        struct stat st;
        EXPECT_EQ(stat((root_ + "/" + c.disk).c_str(), &st), 0) << c.disk;
    }
    // A name made on disk shows up in the listing in the system script.
    std::ofstream(root_ + "/x:y") << "";
    std::vector<std::string> names;
    // Counts up from 1 until the call fails, which marks the end of the listing.
    for (SInt16 i = 1;; i++) {
        Str255 name{};
        CInfoPBRec pb{};
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioDirID = dirId_;
        pb.hFileInfo.ioFDirIndex = i;
        if (PBGetCatInfoSync(&pb) != noErr)
            break;
        names.emplace_back(reinterpret_cast<char *>(name + 1), name[0]);
    }
    // Four names made above and the one made on disk. "• list" comes last because its first byte
    // on disk, 0xE2, is above the ASCII letters.
    EXPECT_EQ(names, (std::vector<std::string>{"A/B", "Caf\x8E",
                                               "Gr\x9F\xA7"
                                               "e",
                                               "x/y", "\xA5 list"}))
        << "sidecars are hidden; names sort by their form on disk";
}

TEST_F(Catalogue, JapaneseSystemScriptNamesAreShiftJis)
{
    SetSystemLanguage(langJapanese);
    const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
    FSSpec spec = Spec(sjis, fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 0x3F3F3F3F, 0x54455854, 1), noErr);
    struct stat st;
    EXPECT_EQ(stat((root_ + "/日本語").c_str(), &st), 0);
    // The file is the only item in the folder, so index 1 must give back the same Shift-JIS bytes.
    EXPECT_EQ(NameAt(dirId_, 1), sjis);
    FSSpec bad{};
    // 0x81 begins a two-byte character, and with no second byte the name cannot be converted.
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P("\x81").data(), &bad), bdNamErr) << "a lone first byte";
}

// Japanese names on disk: the codes the Windows table reads otherwise keep
// the names they always had (0x8160 is "～" on disk, so a mailbox named so
// before is found), the signs kept at codes of their own are named as
// themselves (never as private-use characters), a yen sign keeps its
// full-width form, and a disk name that would come back as another file's
// name gets a short name instead.
TEST_F(Catalogue, JapaneseNamesKeepTheirFormsOnDisk)
{
    SetSystemLanguage(langJapanese);
    const struct {
        std::string sjis, disk;
    } cases[] = {
        {"A\x81\x60" "B", "A\uFF5E" "B"},         // as always
        {"\x81\x7C\x81\x91\x81\xCA", "\uFF0D\uFFE0\uFFE2"},
        {"\xF9\xFC\xF9\xE7", "\u2014\u2264"},  // an em dash, less-than or equal
        {"\x81\x8F" "100", "\uFFE5" "100"},
    };
    for (const auto &c : cases) {
        FSSpec spec = Spec(c.sjis, fnfErr);
        ASSERT_EQ(FSpCreate(&spec, 0x3F3F3F3F, 0x54455854, 1), noErr) << c.disk;
        struct stat st;
        EXPECT_EQ(stat((root_ + "/" + c.disk).c_str(), &st), 0) << c.disk;
        FSSpec again{};
        // The same bytes must lead back to the file just made, so the conversion has to agree with
        // itself on creating and on finding.
        EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(c.sjis).data(), &again), noErr) << c.disk;
    }
    // Made by another program: a half-width yen sign has no name of its own.
    std::ofstream(root_ + "/\u00A5" "5") << "";
    bool shortened = false;
    // Four files from the cases and the one made on disk give five items. All are searched for the
    // '#' that marks a short name, so the test does not depend on where it sorts.
    for (SInt16 i = 1; i <= 5; i++)
        shortened = shortened || NameAt(dirId_, i).find('#') != std::string::npos;
    EXPECT_TRUE(shortened);
}

TEST_F(Catalogue, DiskNamesThatDoNotFitGetShortNamesThatLeadBack)
{
    // At 55 characters this is over the limit of 31 for a file name.
    const std::string longName = "a very long name that is written by another program.txt";
    std::ofstream(root_ + "/" + longName) << "long";
    std::ofstream(root_ + "/漢字.txt") << "kanji";  // no Mac Roman form
    const std::string shortLong = NameAt(dirId_, 1);
    const std::string shortKanji = NameAt(dirId_, 2);
    EXPECT_LE(shortLong.size(), 31u);
    EXPECT_EQ(shortLong.rfind("a very long name", 0), 0u) << shortLong;
    EXPECT_NE(shortLong.find('#'), std::string::npos);
    // Neither character has a Mac Roman form, so nothing readable is left to put before the '#'.
    EXPECT_EQ(shortKanji[0], '#') << shortKanji;
    // Opening by the short name and reading the contents proves that it leads to the right file.
    EXPECT_EQ(ReadFork(Spec(shortLong), false), "long");
    EXPECT_EQ(ReadFork(Spec(shortKanji), false), "kanji");
    FSSpec wrongId{};
    // A name of the short form whose number does not belong to a matching file must not be taken
    // for one.
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P("a very long#1").data(), &wrongId), fnfErr);
}

TEST_F(Catalogue, ListingByIndexTheFolderItselfAndCounts)
{
    SInt32 sub = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("b folder").data(), &sub), noErr);
    FSSpec file = Spec("a file", fnfErr);
    // The creator comes before the type, as the checks on fdCreator and fdType below show.
    ASSERT_EQ(FSpCreate(&file, 0x51767574, 0x4D736773, 0), noErr);
    WriteFork(file, false, "12345");
    WriteFork(file, true, "rsrc");
    bool isDir = false;
    EXPECT_EQ(NameAt(dirId_, 1, noErr, &isDir), "a file");
    EXPECT_FALSE(isDir);
    EXPECT_EQ(NameAt(dirId_, 2, noErr, &isDir), "b folder");
    EXPECT_TRUE(isDir);
    // The folder holds two items, so index 3 is past the end.
    NameAt(dirId_, 3, fnfErr);

    CInfoPBRec pb{};
    Str255 name{};
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioDirID = dirId_;
    pb.hFileInfo.ioFDirIndex = 1;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.hFileInfo.ioFlFndrInfo.fdType, 0x4D736773u);
    EXPECT_EQ(pb.hFileInfo.ioFlLgLen, 5);
    // The lengths of the two forks are reported apart: 5 bytes of data and 4 of resources.
    EXPECT_EQ(pb.hFileInfo.ioFlRLgLen, 4);
    EXPECT_EQ(pb.hFileInfo.ioFlParID, dirId_);
    // On return ioDirID holds the file's own id in place of the folder's that was passed in.
    const SInt32 fileId = pb.hFileInfo.ioDirID;

    // The folder itself, by index -1, and its contents count.
    pb = CInfoPBRec{};
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioDrDirID = sub;
    pb.dirInfo.ioFDirIndex = -1;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "b folder");
    EXPECT_EQ(pb.dirInfo.ioDrDirID, sub);
    EXPECT_EQ(pb.dirInfo.ioDrParID, dirId_);
    EXPECT_EQ(pb.dirInfo.ioDrNmFls, 0);
    // The same block is used again with the index still at -1, now for the parent folder.
    pb.dirInfo.ioDrDirID = dirId_;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    // The count takes in folders as well as files: "a file" and "b folder".
    EXPECT_EQ(pb.dirInfo.ioDrNmFls, 2);

    // By name, and the n-th file only.
    pb = CInfoPBRec{};
    // With the index at 0 the name is an input, and the item is looked up by it.
    auto fileName = P("a file");
    pb.hFileInfo.ioNamePtr = fileName.data();
    pb.hFileInfo.ioDirID = dirId_;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.hFileInfo.ioDirID, fileId) << "a file keeps its id";
    HParamBlockRec hp{};
    hp.fileParam.ioNamePtr = name;
    hp.fileParam.ioDirID = dirId_;
    hp.fileParam.ioFDirIndex = 1;
    ASSERT_EQ(PBHGetFInfoSync(&hp), noErr);
    EXPECT_EQ(hp.fileParam.ioFlFndrInfo.fdCreator, 0x51767574u);
    EXPECT_EQ(hp.fileParam.ioDirID, fileId) << "ioDirID receives the file's id";
    // The previous call left the file's id here, so the folder's has to be set again.
    hp.fileParam.ioDirID = dirId_;
    // In the plain listing index 2 is "b folder"; this call counts files only and finds no second
    // one.
    hp.fileParam.ioFDirIndex = 2;
    EXPECT_EQ(PBHGetFInfoSync(&hp), fnfErr) << "folders are not counted";

    // Ids last across a rename of the folder.
    FSSpec folder = Spec("b folder");
    ASSERT_EQ(FSpRename(&folder, P("c folder").data()), noErr);
    // Uses the id from before the rename; the stat below shows that the file landed in the renamed
    // folder.
    FSSpec inRenamed = Spec("inside", fnfErr, sub);
    ASSERT_EQ(FSpCreate(&inRenamed, 0, 0, 0), noErr);
    struct stat st;
    EXPECT_EQ(stat((root_ + "/c folder/inside").c_str(), &st), 0);

    // The root, and the volume's path form.
    FSSpec rootSpec{};
    ASSERT_EQ(FSMakeFSSpec(kRootVRefNum, fsRtDirID, nullptr, &rootSpec), noErr);
    EXPECT_EQ(rootSpec.parID, fsRtParID);
    FSSpec full{};
    // Builds a full Mac path, the volume name first and then every slash turned into a colon. Such
    // a path needs no volume or folder, hence the two zeros in the call.
    std::string path = "Linux" + root_ + "/a file";
    for (char &c : path)
        if (c == '/')
            c = ':';
    ASSERT_EQ(FSMakeFSSpec(0, 0, P(path).data(), &full), noErr);
    EXPECT_EQ(full.parID, dirId_);
}

TEST_F(Catalogue, SetCatInfoKeepsFlagsAndDates)
{
    FSSpec file = Spec("dated", fnfErr);
    ASSERT_EQ(FSpCreate(&file, 0x51767574, 0x54455854, 0), noErr);
    CInfoPBRec pb{};
    pb.hFileInfo.ioNamePtr = file.name;
    pb.hFileInfo.ioDirID = file.parID;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    // Changes the block that was just read, so the file type goes back unchanged and can be
    // checked afterwards.
    pb.hFileInfo.ioFlFndrInfo.fdFlags |= kHasCustomIcon;
    // Both dates are above 2147483647, so they survive only if they are treated as unsigned all
    // the way.
    pb.hFileInfo.ioFlCrDat = 3000000000u;
    pb.hFileInfo.ioFlMdDat = 3100000000u;
    pb.hFileInfo.ioFlBkDat = 0;
    // The read put the file's id here; the write needs the parent folder again to find the file by
    // name.
    pb.hFileInfo.ioDirID = file.parID;
    ASSERT_EQ(PBSetCatInfoSync(&pb), noErr);
    // A fresh block, so the values checked come from the file and not from what was set above.
    CInfoPBRec back{};
    back.hFileInfo.ioNamePtr = file.name;
    back.hFileInfo.ioDirID = file.parID;
    ASSERT_EQ(PBGetCatInfoSync(&back), noErr);
    EXPECT_EQ(back.hFileInfo.ioFlFndrInfo.fdFlags, kHasCustomIcon);
    EXPECT_EQ(back.hFileInfo.ioFlFndrInfo.fdType, 0x54455854u);
    EXPECT_EQ(back.hFileInfo.ioFlCrDat, 3000000000u);
    EXPECT_EQ(back.hFileInfo.ioFlMdDat, 3100000000u);
    EXPECT_EQ(back.hFileInfo.ioFlBkDat, 0u);
}

TEST_F(Catalogue, FindFolderFollowsTheXdgFolders)
{
    const std::string config = root_ + "/config";
    // Points the settings and temporary folders into the test folder, so the real ones of the user
    // are not touched.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
    SInt16 vol = 0;
    SInt32 id = 0;
    // Without leave to create, a folder that does not exist yet is reported as not found; the next
    // call makes it.
    EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, &vol, &id), fnfErr);
    ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vol, &id), noErr);
    EXPECT_EQ(vol, kRootVRefNum);
    EXPECT_EQ(id, PathToDirID(config.c_str()));
    ASSERT_EQ(FindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &vol, &id), noErr);
    struct stat st;
    const std::string tmp = root_ + "/tovano-" + std::to_string(getuid());
    ASSERT_EQ(stat(tmp.c_str(), &st), 0);
    // Only the owner may read, write or enter the temporary folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(id, PathToDirID(tmp.c_str()));
    // The desktop's place comes from this file in the config folder, which must exist by now; the
    // creating call above made it.
    std::ofstream(config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << root_ << "/Schreibtisch\"\n";
    EXPECT_EQ(FindFolder(kOnSystemDisk, kDesktopFolderType, kDontCreateFolder, &vol, &id), fnfErr);
    ASSERT_EQ(FindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, &vol, &id), noErr);
    EXPECT_EQ(id, PathToDirID((root_ + "/Schreibtisch").c_str()));
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ASSERT_EQ(FindFolder(kOnSystemDisk, kTrashFolderType, kCreateFolder, &vol, &id), noErr);
    EXPECT_EQ(id, PathToDirID((root_ + "/data/Trash/files").c_str()));
    unsetenv("XDG_DATA_HOME");
    // A temporary folder that someone else prepared is refused.
    ASSERT_EQ(rmdir(tmp.c_str()), 0);
    ASSERT_EQ(symlink(root_.c_str(), tmp.c_str()), 0);
    EXPECT_EQ(FindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &vol, &id), permErr);
    // An unknown folder type and an unknown volume give different errors.
    EXPECT_EQ(FindFolder(kOnSystemDisk, 0x78787878, kCreateFolder, &vol, &id), paramErr);
    EXPECT_EQ(FindFolder(7, kPreferencesFolderType, kCreateFolder, &vol, &id), nsvErr);
    // The environment belongs to the whole process, so later tests would otherwise look into this
    // test's folder.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("TMPDIR");
}

}  // namespace
