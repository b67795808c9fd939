// Window-state resources in a settings file's resource fork.
#include "store/window_state_resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/resources/resources.h"

namespace {

// Gives the tests a fresh temporary directory and, in file_, a settings file named Mbx whose
// resource fork exists but holds no resources yet. Nothing carries over from one test to the next.
class WindowState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the template must be a writable string; dir_
        // takes the finished name afterwards.
        std::string tmpl = std::string(::testing::TempDir()) + "/rsmw-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        OSErr made = PathToFSSpec((dir_ + "/Mbx").c_str(), &file_);
        // fnfErr is as good as noErr here: the file does not exist yet, and the spec filled in is
        // what FSpCreateResFile needs to create it.
        ASSERT_TRUE(made == noErr || made == fnfErr) << made;
        FSpCreateResFile(&file_, FOUR_CHAR_CODE("TOVA"), FOUR_CHAR_CODE("Sett"), 0);
        ASSERT_EQ(ResError(), noErr);
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string dir_;
    FSSpec file_{};
};

TEST_F(WindowState, TwentyBigEndianBytes)
{
    // Both rectangles are given as top, left, bottom, right. Eight 16-bit values and the 32-bit
    // scroll make 16 + 4 = 20 bytes; the negative values show that signs survive.
    RsmW s{{47, 9, 203, 512}, {40, -3, 600, 1000}, -2};
    UInt8 b[kRsmWSiz];
    RsmWPut(s, b);
    // High byte first: 47 is 00 2F, 512 is 02 00, -3 is FF FD, and the scroll of -2 fills the last
    // four bytes as FF FF FF FE.
    const UInt8 want[kRsmWSiz] = {0x00, 0x2F, 0x00, 0x09, 0x00, 0xCB, 0x02, 0x00, 0x00, 0x28,
                                  0xFF, 0xFD, 0x02, 0x58, 0x03, 0xE8, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(std::memcmp(b, want, kRsmWSiz), 0);
    RsmW back{};
    RsmWGet(b, &back);
    EXPECT_EQ(back.window.bottom, 203);
    EXPECT_EQ(back.user.left, -3);
    EXPECT_EQ(back.scroll, -2);
}

TEST_F(WindowState, RoundTripsThroughTheResourceFork)
{
    EXPECT_EQ(RscRsmCnt(&file_, kRscTypRsmW), 0);
    RsmW s{{47, 9, 203, 512}, {50, 20, 400, 700}, 1234567};
    ASSERT_EQ(RsmWSav(&file_, 128, s), 0);
    EXPECT_EQ(RscRsmCnt(&file_, kRscTypRsmW), 1);
    RsmW back{};
    ASSERT_TRUE(RsmWLod(&file_, 128, &back));
    EXPECT_EQ(back.window.right, 512);
    EXPECT_EQ(back.user.bottom, 400);
    EXPECT_EQ(back.scroll, 1234567);

    // Saving again replaces the data of the same resource.
    s.scroll = 7;
    ASSERT_EQ(RsmWSav(&file_, 128, s), 0);
    EXPECT_EQ(RscRsmCnt(&file_, kRscTypRsmW), 1);
    ASSERT_TRUE(RsmWLod(&file_, 128, &back));
    EXPECT_EQ(back.scroll, 7);
    EXPECT_FALSE(RsmWLod(&file_, 129, &back)) << "missing resource";

    // The fork is closed again after each call: the file opens afresh.
    SInt16 ref = FSpOpenResFile(&file_, fsRdPerm);
    ASSERT_NE(ref, -1);
    // Get1Resource searches the current resource file only, so this file is made current for the
    // lookup and the former one put back before closing.
    SInt16 saved = CurResFile();
    UseResFile(ref);
    Handle h = Get1Resource(kRscTypRsmW, 128);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), kRsmWSiz);
    Str255 name;
    SInt16 id;
    ResType type;
    GetResInfo(h, &id, &type, name);
    // The name is a Pascal string: its length is in name[0] and the letters start at name[1].
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "Rsc");
    UseResFile(saved);
    CloseResFile(ref);
}

TEST_F(WindowState, ShortResourcesAreZeroFilledAndMissingFilesFail)
{
    Handle four = NewHandle(4);
    std::memcpy(*four, "\x01\x02\x03\x04", 4);
    // The literal is split because F is a hex digit: written in one piece, the escape would run on
    // and take the F of Four.
    const unsigned char kName[] = "\x04"
                                  "Four";
    ASSERT_EQ(RscRsmSav(&file_, four, kRscTypRsmW, 200, kName), 0);
    DisposeHandle(four);
    // Asking for kRsmWSiz bytes of a 4-byte resource gives a handle of the full 20, with bytes 4
    // to 19 zero.
    Handle h = RscRsmLod(&file_, kRscTypRsmW, kRsmWSiz, 200);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetHandleSize(h), kRsmWSiz);
    const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
    EXPECT_EQ(p[3], 4);
    for (long i = 4; i < kRsmWSiz; i++)
        EXPECT_EQ(p[i], 0) << i;
    DisposeHandle(h);
    // A wanted size of 0 means the resource as stored, so the length stays 4.
    Handle whole = RscRsmLod(&file_, kRscTypRsmW, 0, 200);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(GetHandleSize(whole), 4);
    DisposeHandle(whole);

    FSSpec missing;
    EXPECT_EQ(PathToFSSpec((dir_ + "/Nothing").c_str(), &missing), fnfErr);  // named, not there
    Handle data = NewHandle(kRsmWSiz);
    EXPECT_EQ(RscRsmSav(&missing, data, kRscTypRsmW, 128, nullptr), kErrOpenWrite);
    EXPECT_EQ(RscRsmLod(&missing, kRscTypRsmW, kRsmWSiz, 128), nullptr);
    EXPECT_EQ(RscRsmCnt(&missing, kRscTypRsmW), 0);
    DisposeHandle(data);
}

}  // namespace

namespace {

// A settings file written before it had a resource fork: the fork is made
// beside its data, and the state saved there.
TEST_F(WindowState, AFileWithDataGetsItsForkBesideIt)
{
    FSSpec data;
    OSErr made = PathToFSSpec((dir_ + "/Filters").c_str(), &data);
    ASSERT_TRUE(made == noErr || made == fnfErr);
    ASSERT_EQ(FSpCreate(&data, FOUR_CHAR_CODE("TOVA"), FOUR_CHAR_CODE("Filt"), 0), noErr);
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&data, fsRdWrPerm, &ref), noErr);
    long n = 4;
    // The text holds NUL bytes, so its length comes from n and not from a string length.
    ASSERT_EQ(FSWrite(ref, &n, "\0\0\0\3"), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    RsmW s{{40, 50, 300, 400}, {0, 0, 500, 600}, 7};
    // Saving does not create a fork by itself: it fails to open one until FSpCreateResFile has
    // added it to the existing file.
    EXPECT_EQ(RsmWSav(&data, 128, s), kErrOpenWrite) << "no fork yet";
    FSpCreateResFile(&data, FOUR_CHAR_CODE("TOVA"), FOUR_CHAR_CODE("Filt"), 0);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(RsmWSav(&data, 128, s), 0);
    RsmW back{};
    ASSERT_TRUE(RsmWLod(&data, 128, &back));
    EXPECT_EQ(back.scroll, 7);
}

}  // namespace
