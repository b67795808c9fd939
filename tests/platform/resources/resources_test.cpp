// The Resource Manager over resource forks written by us and over the
// program's own resource file.
#include "platform/resources/resource_fork_format.h"
#include "platform/resources/resources.h"
#include "tests/platform/files/files_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Tests the Resource Manager by writing resources, closing their file and reading them back, and
// by looking up texts in the program's own resource file. The fixture resets the chain of open
// files around each test. NewResFile creates and opens a file, which becomes the current one, so
// the AddResource calls that follow go there. Handles pass from the test to the file when they are
// added, and back again when they are removed or detached. Calls report failure through ResError,
// which has to be read before the next Resource Manager call.
constexpr ResType kWinState = FOUR_CHAR_CODE("RsmW");
constexpr ResType kAlias = FOUR_CHAR_CODE("alis");
constexpr ResType kStrList = FOUR_CHAR_CODE("STR#");

// A null handle reads as "<null>", so a missing resource fails a comparison instead of crashing
// and is told apart from an empty one, which reads as "". The bytes are copied and outlive the
// handle.
std::string Bytes(Handle h) { return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string("<null>"); }

// The caller owns the handle until AddResource accepts it; after a refused add it is still the
// caller's to dispose of.
Handle MakeHandle(const std::string &bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

class Resources : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        ResetResourceChainForTesting();
    }
    void TearDown() override
    {
        // Reset before the base class tears down, the reverse of SetUp, so no resource file of
        // this test is still open when the folder goes.
        ResetResourceChainForTesting();
        TempFolder::TearDown();
    }
    SInt16 NewResFile(const std::string &name)
    {
        // fnfErr is the result expected of Spec here: the name must not exist yet.
        FSSpec s = Spec(name, fnfErr);
        FSpCreateResFile(&s, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("Pref"), 0);
        EXPECT_EQ(ResError(), noErr);
        const SInt16 ref = FSpOpenResFile(&s, fsRdWrPerm);
        // EXPECT, since a function returning a value cannot use ASSERT. A failed open is therefore
        // still returned, as kResFileNotOpened.
        EXPECT_NE(ref, kResFileNotOpened);
        return ref;
    }
};

TEST_F(Resources, TheProgramsAlertTextsAreThere)
{
    // A Pascal string: s[0] holds the length and the text starts at s + 1. GetIndString returns
    // nothing, so an empty string is the sign of a missing item or list.
    Str255 s;
    // a reserved mailbox name, a character no name may hold, characters the
    // text cannot keep, a file of another store
    for (SInt16 code : {105, 107, 110, 111})
        EXPECT_GT((GetIndString(s, 303, code), s[0]), 0) << "item " << code;
    for (SInt16 code = 1; code <= 104; code++) {
        GetIndString(s, 303, code);
        EXPECT_GT(s[0], 0) << "item " << code;
    }
    GetIndString(s, 303, 48);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(s + 1), s[0]),
              "There is not enough memory. Quit other programs and try again.");
    GetIndString(s, 303, 112);
    EXPECT_EQ(s[0], 0) << "past the last item";
    GetIndString(s, 30303, 1);
    EXPECT_EQ(s[0], 0) << "a missing list";
    EXPECT_NE(ApplicationResFile(), kResFileNotOpened);
}

// A code with a name is raised somewhere, so its alert says what happened, in
// each language, and not only "an unexpected error (n)".
TEST_F(Resources, EveryNamedCodeHasAnAlertTextOfItsOwn)
{
    // Read from the source tree at run time, so a newly added code is checked without a change
    // here.
    std::ifstream header(std::string(TOVANO_SOURCE_DIR) + "/foundation/error_codes.h");
    ASSERT_TRUE(header) << "foundation/error_codes.h";
    // Matches only codes written as plain positive decimals in this exact form; other declarations
    // are passed over.
    const std::regex named(R"(constexpr SInt16 (kErr\w+) = (\d+);)");
    std::vector<std::pair<std::string, SInt16>> codes;
    for (std::string line; std::getline(header, line);) {
        std::smatch m;
        if (std::regex_search(line, m, named))
            codes.emplace_back(m[1], SInt16(std::stoi(m[2])));
    }
    // If the header's style changed, the pattern would match nothing and the loops below would
    // pass without checking anything. This stops that.
    ASSERT_GT(codes.size(), 40u);
    // Each language's list is the English number plus a multiple of 1000.
    for (SInt16 list : {303, 1303, 2303})  // English, Japanese, German
        for (const auto &[name, code] : codes) {
            Str255 s;
            GetIndString(s, list, code);
            const std::string text(reinterpret_cast<char *>(s + 1), s[0]);
            EXPECT_FALSE(text.empty()) << name << " in list " << list;
            // The general message carries the code in brackets, so for code 48 a text holding
            // "(48)" counts as the fallback. A code's own text must therefore not quote its number
            // that way.
            EXPECT_EQ(text.find("(" + std::to_string(code) + ")"), std::string::npos)
                << name << " in list " << list << ": " << text;
        }
}

TEST_F(Resources, TheEmptyTrashQuestionHasItsWordsInEachLanguage)
{
    // Items 8 and 9 stand before and after the count of messages.
    Str255 s;
    for (SInt16 list : {302, 1302, 2302})
        for (SInt16 item : {8, 9}) {
            GetIndString(s, list, item);
            // More than one character, so a lone space does not pass for words.
            EXPECT_GT(s[0], 1) << list << " item " << item;
        }
}

TEST_F(Resources, ResourceFileWrittenByUsIsReadBackResourceByResource)
{
    const SInt16 ref = NewResFile("Pfs");
    // The items cover the edges of the format: no name, a negative id, the largest id, no data at
    // all, and 70000 bytes, more than a 16-bit length can hold. The first string is given its
    // length, 8, because it contains zero bytes that would otherwise end it.
    struct Item {
        ResType type;
        SInt16 id;
        std::string name, data;
    } items[] = {
        {kWinState, 128, "", std::string("\x00\x10\x00\x20\x01\x00\x02\x00", 8) + std::string(12, '\x01')},
        {kWinState, 129, "read", std::string(20, '\x02')},
        {kAlias, 0, "Letter.txt", "alias bytes"},
        {FOUR_CHAR_CODE("PRF1"), -5, "", ""},
        {kWinState, 32767, "", std::string(70000, 'z')},
    };
    for (const Item &it : items) {
        // AddResource puts the handle in the current file, which NewResFile has just opened. From
        // here the file owns it, so the test does not dispose of it.
        AddResource(MakeHandle(it.data), it.type, it.id, it.name.empty() ? nullptr : P(it.name).data());
        ASSERT_EQ(ResError(), noErr);
    }
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);

    FSSpec s = Spec("Pfs");
    // Opened afresh after the close, so what follows is read from disk and not from the handles
    // added above.
    const SInt16 again = FSpOpenResFile(&s, fsRdPerm);
    ASSERT_NE(again, kResFileNotOpened);
    EXPECT_EQ(CurResFile(), again);
    // Three of the five items are kWinState; with kAlias and PRF1 that makes three types.
    EXPECT_EQ(Count1Resources(kWinState), 3);
    EXPECT_EQ(Count1Types(), 3);
    for (const Item &it : items) {
        Handle h = Get1Resource(it.type, it.id);
        ASSERT_NE(h, nullptr) << it.id;
        EXPECT_EQ(Bytes(h), it.data);
        EXPECT_EQ(HomeResFile(h), again);
        EXPECT_NE(HGetState(h) & kHandleIsResourceMask, 0);
        SInt16 id = 0;
        ResType type = 0;
        Str255 name;
        GetResInfo(h, &id, &type, name);
        EXPECT_EQ(id, it.id);
        EXPECT_EQ(type, it.type);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), it.name);
        EXPECT_EQ(Get1Resource(it.type, it.id), h) << "the same handle while loaded";
    }
    Handle named = Get1NamedResource(kAlias, P("Letter.txt").data());
    EXPECT_EQ(Bytes(named), "alias bytes");
    // Indexes start at 1 and follow the order of adding, so 2 is id 129. Index 4 is one past the
    // three there are.
    EXPECT_EQ(Bytes(Get1IndResource(kWinState, 2)), std::string(20, '\x02'));
    EXPECT_EQ(Get1IndResource(kWinState, 4), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    CloseResFile(again);
}

TEST_F(Resources, ChangeWriteRemoveAndReleaseKeepTheFileSound)
{
    SInt16 ref = NewResFile("Mbx");
    AddResource(MakeHandle("one"), kWinState, 128, nullptr);
    AddResource(MakeHandle("two"), kWinState, 129, nullptr);
    AddResource(MakeHandle("three"), kWinState, 130, nullptr);
    // Puts the three on disk first, so the steps below change an existing file.
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);

    Handle h = Get1Resource(kWinState, 128);
    SetHandleSize(h, 5);
    // The handle is dereferenced again after SetHandleSize, which may move the block as it grows
    // from 3 to 5 bytes.
    std::memcpy(*h, "ONE!!", 5);
    // Marks the data as changed; without the mark WriteResource has nothing to write.
    ChangedResource(h);
    WriteResource(h);
    ASSERT_EQ(ResError(), noErr);
    Handle removed = Get1Resource(kWinState, 129);
    RemoveResource(removed);
    ASSERT_EQ(ResError(), noErr);
    // Removal turns the resource back into a plain handle, which the file no longer frees.
    EXPECT_EQ(HGetState(removed) & kHandleIsResourceMask, 0);
    DisposeHandle(removed);  // the caller's now
    Handle three = Get1Resource(kWinState, 130);
    SetHandleSize(three, 1);
    **three = '3';
    ChangedResource(three);
    ReleaseResource(three);  // changed data is kept for the update
    // There is no UpdateResFile before this: closing writes the removal and the shortened third
    // resource itself.
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);

    FSSpec s = Spec("Mbx");
    ref = FSpOpenResFile(&s, fsRdWrPerm);
    ASSERT_NE(ref, kResFileNotOpened);
    EXPECT_EQ(Bytes(Get1Resource(kWinState, 128)), "ONE!!");
    EXPECT_EQ(Get1Resource(kWinState, 129), nullptr);
    EXPECT_EQ(Bytes(Get1Resource(kWinState, 130)), "3");
    Handle d = Get1Resource(kWinState, 128);
    // Detaching only unties the handle in memory. The resource stays in the file, so the next
    // Get1Resource loads a new copy under another handle.
    DetachResource(d);
    EXPECT_EQ(HGetState(d) & kHandleIsResourceMask, 0);
    EXPECT_NE(Get1Resource(kWinState, 128), d) << "a detached handle is the caller's";
    DisposeHandle(d);
    CloseResFile(ref);
}

TEST_F(Resources, SearchChainNewestFirstThenTheProgramsFile)
{
    const SInt16 older = NewResFile("older");
    AddResource(MakeHandle("older"), kWinState, 1, nullptr);
    AddResource(MakeHandle("only in older"), kWinState, 2, nullptr);
    UpdateResFile(older);
    const SInt16 newer = NewResFile("newer");
    AddResource(MakeHandle("newer"), kWinState, 1, nullptr);
    UpdateResFile(newer);
    EXPECT_EQ(CurResFile(), newer);
    EXPECT_EQ(Bytes(GetResource(kWinState, 1)), "newer");
    EXPECT_EQ(Bytes(GetResource(kWinState, 2)), "only in older");
    // Get1Resource looks in the current file alone, where GetResource goes on down the chain.
    EXPECT_EQ(Get1Resource(kWinState, 2), nullptr);
    // Counts each file's resources, shadowed ones too: one in newer and two in older, though id 1
    // is in both.
    EXPECT_EQ(CountResources(kWinState), 3);
    EXPECT_NE(GetResource(kStrList, 303), nullptr) << "the program's file ends the chain";
    // The search starts at the current file and goes on to older ones, so newer is now passed over
    // although it is still open.
    UseResFile(older);
    EXPECT_EQ(Bytes(GetResource(kWinState, 1)), "older");
    UseResFile(newer);
    FSSpec s = Spec("newer");
    EXPECT_EQ(FSpOpenResFile(&s, fsRdWrPerm), newer) << "an open file answers its own number";
    CloseResFile(newer);
    // One close is enough although the file was opened twice, and the next older file becomes
    // current.
    EXPECT_EQ(Bytes(GetResource(kWinState, 1)), "older");
    CloseResFile(older);
    EXPECT_EQ(GetResource(kWinState, 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(Resources, Failures)
{
    FSSpec missing = Spec("missing", fnfErr);
    EXPECT_EQ(FSpOpenResFile(&missing, fsRdPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), fnfErr);

    // Writes only the data fork, so the file exists but has no resources.
    std::ofstream(root_ + "/plain") << "no fork";
    FSSpec plain = Spec("plain");
    EXPECT_EQ(FSpOpenResFile(&plain, fsRdPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), eofErr) << "an empty resource fork";

    // A fork whose map points outside it.
    SInt16 fork = 0;
    // Opens the fork as raw bytes, past the Resource Manager, so that a damaged map can be
    // written.
    ASSERT_EQ(FSpOpenRF(&plain, fsRdWrPerm, &fork), noErr);
    std::vector<std::uint8_t> bad = resfork::EmptyFork();
    // Bytes 4 to 7 of a fork hold the map offset, high byte first, so this changes the lowest
    // byte.
    bad[7] = 0xF0;  // map offset far past the end
    long n = long(bad.size());
    ASSERT_EQ(FSWrite(fork, &n, bad.data()), noErr);
    ASSERT_EQ(FSClose(fork), noErr);
    EXPECT_EQ(FSpOpenResFile(&plain, fsRdPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), mapReadErr);

    const SInt16 ref = NewResFile("x");
    FSSpec x = Spec("x");
    FSpCreateResFile(&x, 0, 0, 0);
    EXPECT_EQ(ResError(), dupFNErr) << "a fork that already holds a map";
    Handle h = MakeHandle("a");
    AddResource(h, kWinState, 1, nullptr);
    // h belongs to the file since the first add. A second add is refused even under another id,
    // and the first entry stays.
    AddResource(h, kWinState, 2, nullptr);
    EXPECT_EQ(ResError(), addResFailed) << "already a resource";
    AddResource(nullptr, kWinState, 3, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    Handle plainHandle = NewHandle(1);
    RemoveResource(plainHandle);
    EXPECT_EQ(ResError(), rmvResFailed);
    DisposeHandle(plainHandle);
    EXPECT_EQ(Get1Resource(kWinState, 99), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    CloseResFile(ref);
    // The number is no longer in the chain after the first close, so the second one reports an
    // error.
    CloseResFile(ref);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(Resources, AFileWithResourcesInItsDataForkOpensByItsDataFork)
{
    resfork::Image img;
    resfork::Resource r;
    r.type = kStrList;
    r.id = 303;
    // A STR# list starts with a two-byte count, high byte first, here 1. Each string follows with
    // its length byte, here 4.
    r.data = {0, 1, 4, 'M', 'i', 'n', 'e'};
    img.resources.push_back(r);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(resfork::Encode(img, bytes));
    // Written as an ordinary file, so the resource map lies in the data fork and FSpOpenResFile
    // has to find it there.
    std::ofstream(root_ + "/user.rsrc", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    FSSpec s = Spec("user.rsrc");
    const SInt16 ref = FSpOpenResFile(&s, fsRdWrShPerm);
    ASSERT_NE(ref, kResFileNotOpened) << ResError();
    Str255 text;
    GetIndString(text, 303, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), "Mine") << "the user's file comes first";
    CloseResFile(ref);
    // With the user's file closed, the same item comes from the program's own list again.
    GetIndString(text, 303, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), "The desktop folder could not be found.");
}

TEST_F(Resources, ReadOnlyFileRefusesAdditions)
{
    SInt16 ref = NewResFile("ro");
    // Closed and reopened, because the read-only state comes from the permission given when the
    // file is opened.
    CloseResFile(ref);
    FSSpec s = Spec("ro");
    ref = FSpOpenResFile(&s, fsRdPerm);
    ASSERT_NE(ref, kResFileNotOpened);
    Handle h = MakeHandle("a");
    AddResource(h, kWinState, 1, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    // The add was refused, so the handle is still the test's.
    DisposeHandle(h);
    EXPECT_NE(GetResFileAttrs(ref) & mapReadOnly, 0);
    CloseResFile(ref);
}

// Runs lsar (Debian package unar) on a sidecar and answers its JSON listing.
std::string Lsar(const std::string &path)
{
    // The quotes keep a path with spaces in one piece. Error output is joined to the listing so
    // that a failing check prints it.
    const std::string cmd = "lsar -j '" + path + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Finds the first "key": digits pair by pattern, without parsing the JSON. A missing key or a
// value that is not a number gives -1, which the pattern, having no minus sign, can never read
// from the text.
long JsonNumber(const std::string &json, const std::string &key)
{
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": *([0-9]+)")))
        return -1;
    return std::stol(m[1]);
}

TEST_F(Resources, LsarListsASettingsFileWithTheTypeAndCreatorWeSet)
{
    ASSERT_EQ(std::system("command -v lsar >/dev/null"), 0) << "lsar (Debian package unar) is needed";
    const SInt16 ref = NewResFile("Pfs");  // creator 'Qvut', type 'Pref'
    AddResource(MakeHandle(std::string(20, '\x05')), kWinState, 128, nullptr);
    AddResource(MakeHandle("first preference record"), FOUR_CHAR_CODE("PRF1"), 128, nullptr);
    // Closing writes both resources, so the sidecar is complete before lsar reads it.
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    std::ifstream sidecar(root_ + "/._Pfs", std::ios::binary);
    ASSERT_TRUE(sidecar.good()) << "the resource fork lives in the sidecar";

    const std::string json = Lsar(root_ + "/._Pfs");
    // lsar prints the four characters as one decimal number, the same value FOUR_CHAR_CODE makes.
    EXPECT_EQ(JsonNumber(json, "XADFileType"), long(FOUR_CHAR_CODE("Pref"))) << json;
    EXPECT_EQ(JsonNumber(json, "XADFileCreator"), long(FOUR_CHAR_CODE("Qvut"))) << json;
    EXPECT_EQ(JsonNumber(json, "XADIsResourceFork"), 1) << json;
    FSSpec s = Spec("Pfs");
    SInt16 fork = 0;
    // The fork's length as the File Manager sees it must equal the length lsar reads from the
    // sidecar.
    ASSERT_EQ(FSpOpenRF(&s, fsRdPerm, &fork), noErr);
    long size = 0;
    ASSERT_EQ(GetEOF(fork, &size), noErr);
    EXPECT_EQ(FSClose(fork), noErr);
    EXPECT_EQ(JsonNumber(json, "XADFileSize"), size) << json;
}

}  // namespace
