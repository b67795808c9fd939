// Temporary files, their clean-up, the picture-type test and attachment
// alias files.
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/attachment_aliases.h"
#include "store/picture_types.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"
#include <cstring>
#include "store_fixture.h"

using TemporaryFilesTest = StoreTest;

// The longest result is 28 bytes: 18 from the front, "..", and 8 from the end. The 40 letters and
// digits keep "ABCDEFGHIJKLMNOPQR" and "6789abcd"; 28 bytes pass unchanged and 29 are the first to
// be cut.
TEST(TemporaryNames, LongWantedNameIsShortened)
{
    struct Case {
        std::string wanted, expected;
    } const cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", "ABCDEFGHIJKLMNOPQR..6789abcd"},
        {std::string(28, 'x'), std::string(28, 'x')},
        {std::string(29, 'y'), std::string(18, 'y') + ".." + std::string(8, 'y')},
        {"photo.jpg", "photo.jpg"},
    };
    for (const auto &c : cases) {
        Str63 out;
        FleTmpNamCut(Pstr(c.wanted).data(), out);
        EXPECT_EQ(FromPstr(out), c.expected);
    }
}

// The match goes by listed spellings, not by ignoring case: "gif " and "tiff" count as pictures,
// but "png " does not. The fourth byte matters too, so "JPG " passes and "JPG." fails.
TEST(PictureTypes, JpegAlwaysOthersUnlessJpegOnly)
{
    struct Case {
        const char type[5];
        bool any, jpegOnly;
    } const cases[] = {
        {"JPEG", true, true},   {"JPG ", true, true},   {"Jpeg", true, true},  {"jpeg", true, true},
        {"jpg ", true, true},   {"PNG ", true, false},  {"TIFF", true, false}, {"tiff", true, false},
        {"GIF ", true, false},  {"gif ", true, false},  {"PICT", true, false}, {"TEXT", false, false},
        {"png ", false, false}, {"JPG.", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FleIssImg(FOUR_CHAR_CODE(c.type), 0), c.any) << c.type;
        EXPECT_EQ(FleIssImg(FOUR_CHAR_CODE(c.type), 1), c.jpegOnly) << c.type;
    }
}

TEST_F(TemporaryFilesTest, PutWritesTheDataWithTypeAndCreator)
{
    OpenSpool();
    FSSpec spec;
    const std::string data = "hello, temporary world";
    // The creator comes before the type in this call, the reverse of FInfo and of the FleHfs
    // records below. The checks on fdType and fdCreator would catch a swap.
    ASSERT_EQ(FleTmpPut(&spec, data.data(), long(data.size()), FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"),
                        Pstr("note.txt").data(), 0),
              0);
    EXPECT_EQ(FromPstr(spec.name), "note.txt");
    auto bytes = ReadFileBytes(SpoolPath() + "/Temporary/note.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), data);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("ttxt"));

    // The same wanted name again gets a unique one.
    FSSpec second;
    ASSERT_EQ(FleTmpPut(&second, "x", 1, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), Pstr("note.txt").data(), 0),
              0);
    // The number goes after the whole name, extension included, and the first file is not
    // overwritten.
    EXPECT_EQ(FromPstr(second.name), "note.txt.1");
}

TEST_F(TemporaryFilesTest, PutWithoutNameUsesATemporaryName)
{
    OpenSpool();
    FSSpec spec;
    ASSERT_EQ(FleTmpPut(&spec, "abc", 3, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), nullptr, 0), 0);
    const std::string name = FromPstr(spec.name);
    // Stops the test on a short name, since size() - 4 is unsigned and would wrap around in the
    // substr below.
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_LE(name.size(), 31u);
    // The name is made up by the call, so the path has to come from the spec.
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    EXPECT_EQ(ReadFileBytes(path).size(), 3u);
}

// An empty part is a file like any other: an empty one.  Bytes that are
// not there make none.
TEST_F(TemporaryFilesTest, PutNothingMakesAnEmptyFileAndNoBytesNone)
{
    OpenSpool();
    FSSpec spec;
    // The null pointer decides here, not the count: 10 bytes are asked for and none can be read.
    // The next call has a valid pointer and a count of 0, and succeeds.
    EXPECT_EQ(FleTmpPut(&spec, nullptr, 10, 0, 0, Pstr("missing").data(), 0), kErrCreate);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Temporary/missing"));
    EXPECT_EQ(FleTmpPut(&spec, "abc", 0, 0, 0, Pstr("empty").data(), 0), 0);
    ASSERT_TRUE(PathExists(SpoolPath() + "/Temporary/empty"));
    EXPECT_EQ(ReadFileBytes(SpoolPath() + "/Temporary/empty").size(), 0u);
}

TEST_F(TemporaryFilesTest, FailedWriteIsReportedAndTheFileRemoved)
{
    OpenSpool();
    std::string data(64 * 1024, 'z');
    FSSpec spec;
    SInt16 err;
    {
        // The 64 KB of data meet a limit of 16 KB, so the file can be started but not finished.
        // The inner block ends the limit before the checks below run; err is declared outside it
        // to survive.
        FileSizeLimit limit(16 * 1024);
        err = FleTmpPut(&spec, data.data(), long(data.size()), FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"),
                        Pstr("big.dat").data(), 0);
    }
    EXPECT_EQ(err, kErrWrite);
    EXPECT_FALSE(PathExists(SpoolPath() + "/Temporary/big.dat"));
    // The "._" file beside it holds the Finder information and the resource fork. It has to go
    // with the data file, or it would stay behind without an owner.
    EXPECT_FALSE(PathExists(SpoolPath() + "/Temporary/._big.dat"));
}

TEST_F(TemporaryFilesTest, DeleteAllRemovesFilesAndKeepsFolders)
{
    OpenSpool();
    const std::string dir = SpoolPath() + "/Temporary/";
    FSSpec spec;
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        ASSERT_EQ(FleTmpPut(&spec, "1", 1, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), Pstr(n).data(), 0), 0);
    // The folder and the two files below are made without the store. The clean-up must remove
    // "zz-plain" although FleTmpPut did not make it, yet leave the folder and what is in it alone.
    ASSERT_EQ(mkdir((dir + "keep").c_str(), 0700), 0);
    WriteFileBytes(dir + "keep/inner", {'1'});
    WriteFileBytes(dir + "zz-plain", {'1'});
    FleTmpDelAll();
    for (const char *n : {"a.txt", "b.txt", "c.txt", "zz-plain", "._a.txt"})
        EXPECT_FALSE(PathExists(dir + n)) << n;
    EXPECT_TRUE(PathExists(dir + "keep/inner"));
}

TEST_F(TemporaryFilesTest, DesktopFolderMissing)
{
    OpenSpool();
    // A desktop folder that does not exist is not made.
    WriteFileBytes(config_ + "/user-dirs.dirs", {});
    // The desktop's place is read from user-dirs.dirs, so the test points that file at a folder it
    // controls.
    const std::string desk = config_ + "/../no-desktop";
    std::string line = "XDG_DESKTOP_DIR=\"" + desk + "\"\n";
    WriteFileBytes(config_ + "/user-dirs.dirs", std::vector<unsigned char>(line.begin(), line.end()));
    FSSpec spec;
    // The 1 after the extension selects the desktop as the place. The missing folder gives an
    // error of its own, and the parameter left for the message names the folder, not the file.
    EXPECT_EQ(FleTmpGen(&spec, 0, 0, Pstr("x").data(), ".tmp", 1, 0), kErrNoDesktop);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Desktop Folder");
    // Once the folder exists the same call succeeds, so the earlier failure is not remembered. The
    // file is called "x", not "x.tmp": the extension is not added to a usable wanted name.
    ASSERT_EQ(mkdir(desk.c_str(), 0700), 0);
    EXPECT_EQ(FleTmpGen(&spec, 0, 0, Pstr("x").data(), ".tmp", 1, 0), 0);
    EXPECT_TRUE(PathExists(desk + "/x"));
}

namespace {

// A file outside the spool to attach.
FSSpec MakeAttached(const std::string &path)
{
    // The file is written first because PathToFSSpec returns noErr only for a file that exists.
    // The zeroed info keeps kIsAlias off the target, so the flag seen on an alias file comes from
    // FleAliNew.
    WriteFileBytes(path, {'d', 'a', 't', 'a'});
    FSSpec spec;
    EXPECT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    FInfo info{};
    info.fdType = FOUR_CHAR_CODE("JPEG");
    info.fdCreator = FOUR_CHAR_CODE("prvw");
    EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
    return spec;
}

}  // namespace

TEST_F(TemporaryFilesTest, AliasFilesAreUniqueAndResolve)
{
    OpenSpool();
    FleHfs dragged{FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("prvw"), 0, MakeAttached(config_ + "/../picture.jpg")};
    FSSpec first, second;
    ASSERT_EQ(FleAliNew(&first, &dragged), 0);
    ASSERT_EQ(FleAliNew(&second, &dragged), 0);  // same tick: same temporary name wanted
    EXPECT_NE(FromPstr(first.name), FromPstr(second.name));
    const std::string name = FromPstr(first.name);
    EXPECT_EQ(name.substr(name.size() - 4), ".atc");
    EXPECT_EQ(first.parID, global_fle->dirAttachments);

    // An alias file takes the type and creator of its target and adds kIsAlias. Resolving it must
    // lead back to both the name and the folder of the dragged file.
    for (const FSSpec *a : {&first, &second}) {
        FInfo info;
        ASSERT_EQ(FSpGetFInfo(a, &info), noErr);
        EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("JPEG"));
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("prvw"));
        EXPECT_TRUE(info.fdFlags & kIsAlias);
        FSSpec target;
        ASSERT_EQ(FleAliRso(&target, a), 0);
        EXPECT_EQ(FromPstr(target.name), "picture.jpg");
        EXPECT_EQ(target.parID, dragged.fileSpec.parID);
    }
    // The resource carries the target's name.
    SInt16 ref = FSpOpenResFile(&first, fsRdPerm);
    ASSERT_GE(ref, 0);
    // Get1Resource searches only the current resource file, which FSpOpenResFile has just made the
    // alias file. The handle belongs to that file and is gone after CloseResFile, so the name is
    // read out first.
    Handle h = Get1Resource(kFleAliRscTyp, 0);
    ASSERT_NE(h, nullptr);
    SInt16 id;
    ResType type;
    Str255 rname;
    GetResInfo(h, &id, &type, rname);
    EXPECT_EQ(FromPstr(rname), "picture.jpg");
    CloseResFile(ref);
}

TEST_F(TemporaryFilesTest, ResolvingAFileWithoutAliasFails)
{
    OpenSpool();
    // The folder and the ".atc" ending are those of a real alias file; only the alias resource is
    // absent. That alone must make the resolving fail.
    FSSpec plain = MakeAttached(SpoolPath() + "/Attachments/plain.atc");
    FSSpec target;
    EXPECT_EQ(FleAliRso(&target, &plain), kErrRead);
}

TEST_F(TemporaryFilesTest, CopiedAttachmentPointsAtTheSameFile)
{
    OpenSpool();
    FleHfs record{FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("prvw"), 0, MakeAttached(config_ + "/../photo.jpg")};
    FSSpec alias;
    ASSERT_EQ(FleAliNew(&alias, &record), 0);
    FleHfs copy = record;
    // FleCpyAta expects a record whose fileSpec names the alias file, not the picture. On success
    // it puts the new alias file there, in the same folder, and the target stays the same.
    copy.fileSpec = alias;
    ASSERT_EQ(FleCpyAta(&copy, Pstr("copy.atc").data()), 0);
    EXPECT_EQ(FromPstr(copy.fileSpec.name), "copy.atc");
    EXPECT_EQ(copy.fileSpec.parID, alias.parID);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&copy.fileSpec, &info), noErr);
    EXPECT_TRUE(info.fdFlags & kIsAlias);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("JPEG"));
    FSSpec target;
    ASSERT_EQ(FleAliRso(&target, &copy.fileSpec), 0);
    EXPECT_EQ(FromPstr(target.name), "photo.jpg");
    // A second copy under a name already taken (two copies made in one tick)
    // gets a name of its own and leaves the first one alone.
    FleHfs again = record;
    // Starts from the first alias again, so both copies want "copy.atc". The number is added as
    // for temporary files, and the first copy must still resolve afterwards.
    again.fileSpec = alias;
    ASSERT_EQ(FleCpyAta(&again, Pstr("copy.atc").data()), 0);
    EXPECT_EQ(FromPstr(again.fileSpec.name), "copy.atc.1");
    ASSERT_EQ(FleAliRso(&target, &copy.fileSpec), 0);
    ASSERT_EQ(FleAliRso(&target, &again.fileSpec), 0);
    EXPECT_EQ(FromPstr(target.name), "photo.jpg");
}

// The copy's alias reaches the disk when its resource fork is closed: a full
// disk there fails the copy, and the record keeps pointing at the original.
TEST_F(TemporaryFilesTest, CopyThatCannotBeWrittenBackFails)
{
    OpenSpool();
    FleHfs record{FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("prvw"), 0, MakeAttached(config_ + "/../photo.jpg")};
    FSSpec alias;
    ASSERT_EQ(FleAliNew(&alias, &record), 0);
    record.fileSpec = alias;
    const std::string folder = SpoolPath() + "/Attachments/";
    char path[1024], sidecar[1024];
    ASSERT_EQ(FSSpecToPath(&alias, path, sizeof path), noErr);
    SidecarPathOf(path, sidecar, sizeof sidecar);
    // The alias lives in the resource fork, which is kept in the "._" file, so that file's size is
    // what a complete copy needs.
    const long full = long(ReadFileBytes(sidecar).size());
    // A resource file with nothing in it, as the copy starts, is smaller.
    FSSpec probe;
    // fnfErr is the expected answer for a new name; the spec is filled in all the same and can be
    // used to create the file.
    ASSERT_EQ(PathToFSSpec((folder + "probe").c_str(), &probe), fnfErr);
    FSpCreateResFile(&probe, FOUR_CHAR_CODE("prvw"), FOUR_CHAR_CODE("JPEG"), 0);
    ASSERT_EQ(ResError(), noErr);
    // The limit is one byte below the full size. This check proves that an empty resource file
    // still fits under it, so the copy gets past its creation and fails only when the alias is
    // written back.
    ASSERT_LT(long(ReadFileBytes(folder + "._probe").size()), full - 1);
    SInt16 err;
    {
        FileSizeLimit limit(full - 1);
        err = FleCpyAta(&record, Pstr("copy.atc").data());
    }
    EXPECT_EQ(err, kErrCreate);
    // The record changes only on success. After the failure it still names the old alias file,
    // which must still resolve.
    EXPECT_EQ(FromPstr(record.fileSpec.name), FromPstr(alias.name));
    FSSpec target;
    ASSERT_EQ(FleAliRso(&target, &record.fileSpec), 0);
    EXPECT_EQ(FromPstr(target.name), "photo.jpg");
}

TEST_F(TemporaryFilesTest, CopyOfAMissingAliasFileFails)
{
    OpenSpool();
    FleHfs record{FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("prvw"), 0, {}};
    EXPECT_EQ(PathToFSSpec((SpoolPath() + "/Attachments/missing.atc").c_str(), &record.fileSpec), fnfErr);
    const FSSpec before = record.fileSpec;
    EXPECT_EQ(FleCpyAta(&record, Pstr("new.atc").data()), kErrOpenRead);
    // The message names the source that could not be opened, not "new.atc", the name wanted for
    // the copy.
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "missing.atc");
    EXPECT_EQ(FromPstr(record.fileSpec.name), FromPstr(before.name));
}

TEST(TemporaryNames, TwoByteCharactersAreNeverSplit)
{
    // The script decides which bytes begin a two-byte character. Under Japanese, 0x82 is such a
    // lead byte, so the cuts below have pairs to respect.
    SetSystemLanguage(langJapanese);
    ASSERT_EQ(FileNameScript(), smJapanese);
    // 17 ASCII bytes, then a two-byte character across the 18-byte mark; a
    // two-byte character across the start of the last 8 bytes.
    std::string wanted = std::string(17, 'a') + "\x82\xA0" + std::string(10, 'b') + "\x82\xA2" + "1234567";
    Str63 out;
    FleTmpNamCut(Pstr(wanted).data(), out);
    // A cut after 18 bytes would keep a lone 0x82, so the front shrinks to 17. The last 8 bytes
    // would begin with 0xA2, the second half of a pair, so the end shrinks to 7. The result has 17
    // + 2 + 7 = 26 bytes, not 28.
    EXPECT_EQ(FromPstr(out), std::string(17, 'a') + ".." + "1234567");
    // Unique names cut their base the same way.
    std::string base = std::string(28, 'c') + "\x82\xA0" + "d";  // 31 bytes
    Str63 name;
    // One byte more than the text, for the length byte in front; name + 1 below skips it again.
    std::memcpy(name, Pstr(base).data(), base.size() + 1);
    // The pair takes bytes 29 and 30. A limit of 29 would split it and falls back to 28, while a
    // limit of 30 takes it whole.
    EXPECT_EQ(FleNamCutLen(name + 1, 29), 28u);
    EXPECT_EQ(FleNamCutLen(name + 1, 30), 30u);
    // The language is global and would change the name cutting in later tests.
    ResetSystemLanguageFromLocale();
}

TEST(TemporaryNames, NamesFromMailStayInTheFolder)
{
    // Separators become '_', while control characters are dropped. "." and ".." give an empty
    // name, which the caller has to replace. "._sidecar" loses its dot, since "._" marks the files
    // that hold resource forks. The name with a NUL is built with its length, 4, or the string
    // would end after the "n".
    struct Case {
        std::string wanted, expected;
    } const cases[] = {
        {"::etc:passwd", "__etc_passwd"},
        {"../../x", ".._.._x"},
        {"..", ""},
        {".", ""},
        {"._sidecar", "_sidecar"},
        {"a\rb\nc", "abc"},
        {std::string("n\0ul", 4), "nul"},
        {"ok name.pdf", "ok name.pdf"},
        {"::", "__"},
        {"2026/12 report.pdf", "2026_12 report.pdf"},
    };
    for (const auto &c : cases) {
        Str255 out;
        FleTmpNamSaf(Pstr(c.wanted).data(), out);
        EXPECT_EQ(FromPstr(out), c.expected) << c.wanted;
    }
}

TEST_F(TemporaryFilesTest, HostileWantedNameIsMadeInTemporary)
{
    OpenSpool();
    FSSpec spec;
    ASSERT_EQ(FleTmpPut(&spec, "x", 1, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"),
                        Pstr("::::Preferences:evil").data(), 0),
              0);
    // The folder is checked as well as the name: in a classic Mac path, a run of leading colons
    // climbs to the folders above.
    EXPECT_EQ(spec.parID, global_fle->dirTemporary);
    // A path is one name, each ':' and '/' in it held by '_'.
    EXPECT_TRUE(PathExists(SpoolPath() + "/Temporary/____Preferences_evil"));
    ASSERT_EQ(FleTmpPut(&spec, "x", 1, kUnknownType, kUnknownType, Pstr("dir/sub/inner.txt").data(), 0), 0);
    EXPECT_EQ(FromPstr(spec.name), "dir_sub_inner.txt");
    // A name that is none becomes a plain one, with the extension asked for.
    ASSERT_EQ(FleTmpPut(&spec, "x", 1, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), Pstr("..").data(), 0), 0);
    EXPECT_EQ(spec.parID, global_fle->dirTemporary);
    EXPECT_EQ(FromPstr(spec.name), "Attachment");
    ASSERT_EQ(FleTmpPut(&spec, "x", 1, kUnknownType, kUnknownType, Pstr("a/").data(), 0, ".png"), 0);
    EXPECT_EQ(FromPstr(spec.name), "a_");
    ASSERT_EQ(FleTmpPut(&spec, "x", 1, kUnknownType, kUnknownType, Pstr(" ").data(), 0, ".png"), 0);
    EXPECT_EQ(FromPstr(spec.name), "Attachment.png");
}

// A forward's copy keeps its name: when "Attachments" has one, the copy goes
// into a folder of its own there, which the store counts as its copy and
// removes once the copy is gone.
TEST_F(TemporaryFilesTest, ACopyForAForwardKeepsItsNameInAFolderOfItsOwn)
{
    OpenSpool();
    FSSpec first, second;
    ASSERT_EQ(FleTmpGen(&first, kUnknownType, kUnknownType, Pstr("picture.png").data(), "", kTmpPlcAta, 0), 0);
    // Unlike in "Temporary", where the second file becomes "note.txt.1", both copies keep
    // "picture.png". The second therefore needs another parent folder, as the parID checks show.
    ASSERT_EQ(FleTmpGen(&second, kUnknownType, kUnknownType, Pstr("picture.png").data(), "", kTmpPlcAta, 0), 0);
    EXPECT_EQ(FromPstr(first.name), "picture.png");
    EXPECT_EQ(FromPstr(second.name), "picture.png");
    EXPECT_EQ(first.parID, global_fle->dirAttachments);
    ASSERT_NE(second.parID, global_fle->dirAttachments);
    for (const FSSpec *copy : {&first, &second}) {
        FleHfs record{kUnknownType, kUnknownType, 0, *copy};
        FSSpec alias, own;
        ASSERT_EQ(FleAliNew(&alias, &record), 0);
        // Tells the store's own copy from a file of the user's that is merely attached. It must
        // hold for both places, directly in "Attachments" and in the folder made for the second
        // copy.
        ASSERT_TRUE(FleAliOwnCpy(&alias, &own));
        EXPECT_EQ(own.parID, copy->parID);
    }
    char folder[1024];
    ASSERT_EQ(FSSpecToPath(&second, folder, sizeof folder), noErr);
    // The path of the folder is worked out while the copy still exists, by cutting the name off at
    // the last slash.
    const std::string path = std::string(folder).substr(0, std::string(folder).rfind('/'));
    ASSERT_EQ(FSpDelete(&second), noErr);
    // Called after the copy is deleted; the spec is still good for this, as it names the folder
    // through its parID.
    FleTmpAtaFdrDel(&second);
    EXPECT_FALSE(PathExists(path));
    FleTmpAtaFdrDel(&first);  // a copy directly in "Attachments" has no folder to go
    EXPECT_TRUE(PathExists(SpoolPath() + "/Attachments"));
}

namespace {

// Stands in for the system's extension mapping. Both results are set to unknown before the name is
// tested, so they hold a defined value also when 1, meaning no match, is returned.
SInt16 MapByExtension(ConstStr255Param name, OSType *creator, OSType *type)
{
    *creator = kUnknownType;
    *type = kUnknownType;
    const std::string n = FromPstr(name);
    if (n.size() < 4 || n.compare(n.size() - 4, 4, ".txt") != 0)
        return 1;
    *creator = FOUR_CHAR_CODE("ttxt");
    *type = FOUR_CHAR_CODE("TEXT");
    return 0;
}

}  // namespace

TEST_F(TemporaryFilesTest, UnknownTypeOrCreatorIsAskedOfTheExtensionMapping)
{
    OpenSpool();
    global_shl_hok.icfOst = MapByExtension;
    struct Case {
        const char *name;
        const char creator[5], type[5], wantCreator[5], wantType[5];
    } const cases[] = {
        {"a.txt", "????", "????", "ttxt", "TEXT"}, {"b.txt", "????", "BINA", "ttxt", "BINA"},
        {"c.txt", "CARO", "????", "CARO", "TEXT"}, {"d.txt", "CARO", "PDF ", "CARO", "PDF "},
        {"e.zzz", "????", "????", "????", "????"},
    };
    for (const auto &c : cases) {
        FSSpec spec;
        // (A forward's copy keeps them; a file for other programs has none.)
        ASSERT_EQ(FleTmpGen(&spec, FOUR_CHAR_CODE(c.creator), FOUR_CHAR_CODE(c.type), Pstr(c.name).data(), "",
                            kTmpPlcAta, 0),
                  0);
        FInfo info;
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE(c.wantCreator)) << c.name;
        EXPECT_EQ(info.fdType, FOUR_CHAR_CODE(c.wantType)) << c.name;
    }
    // Taken out again because the hook table is shared by the whole test program.
    global_shl_hok.icfOst = nullptr;
}
