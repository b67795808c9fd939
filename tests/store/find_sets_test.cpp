// Find sets and "Fnd": names compared byte for byte, a deleted mailbox
// removed from every set, the file read back by an outside reader, and damaged
// files stopped before anything is allocated.
#include "store/find_sets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "store/store_reports.h"
#include "reference_tool.h"
#include "store_fixture.h"
#include "tests/common/required_tools.h"

namespace {

// Exercises the find sets held in global_fnd and their "Fnd" file in the spool folder. Each test
// works on a zeroed global of its own, put in place of the program's pointer in SetUp and taken
// out again in TearDown. Sets are appended straight to the list, then looked up, deleted, written
// or read back through the FleFnd functions. The dirty flag links the steps: changes raise it, and
// a write does its work and clears it only when it is raised.
class FindSetsTest : public StoreTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the spool is open before the
        // global is swapped.
        StoreTest::SetUp();
        OpenSpool();
        saved_ = global_fnd;
        global_fnd = static_cast<FndGbl *>(std::calloc(1, sizeof(FndGbl)));
        global_fnd->list = PavLstNew(0);
    }
    void TearDown() override
    {
        // The list goes before the struct that holds its pointer, and the program's own pointer
        // returns only after both are freed.
        PavLstFre(global_fnd->list, FleFndFreLstEmt, 0);
        std::free(global_fnd);
        global_fnd = saved_;
        StoreTest::TearDown();
    }
    // Appends without touching dirty, so a test that wants the set on disk must raise the flag
    // itself or call something that does.
    FndSet *Add(const char *name, const std::vector<UInt16> &ids)
    {
        FndSet *set = FleFndNew();
        set->name = strdup(name);
        for (UInt16 id : ids)
            EXPECT_EQ(PavLstCat(set->mailboxes, FndSetDat(id), 0), 0);
        EXPECT_EQ(PavLstCat(global_fnd->list, set, 0), 0);
        return set;
    }
    static std::vector<UInt16> Ids(const FndSet *set)
    {
        std::vector<UInt16> v;
        for (const PavLstEmt *e = set->mailboxes->head; e; e = e->next)
            v.push_back(FndSetId(e));
        return v;
    }
    std::string FndPath() const { return SpoolPath() + "/Fnd"; }
    // A failed script gives an empty string, so callers must check for that before comparing.
    std::string Outside()
    {
        std::string out;
        if (!RunReferenceScript("tests/fixtures/store7/settings_reference.py", {"fnd", FndPath()}, "", &out))
            return "";
        return out;
    }

    FndGbl *saved_ = nullptr;
};

TEST_F(FindSetsTest, AStartWithoutTheFileWritesAnEmptyOne)
{
    // A missing file is no error: the read returns 0 with no sets and raises dirty, which makes
    // the next write create the file.
    ASSERT_EQ(FleFndFioRed(), 0);
    EXPECT_EQ(PavLstCnt(global_fnd->list), 0u);
    EXPECT_EQ(global_fnd->dirty, 1);
    global_fnd->options = 0x2C000000;
    ASSERT_EQ(FleFndFioWrt(), 0);
    EXPECT_EQ(global_fnd->dirty, 0);
    EXPECT_EQ(ReadFileBytes(FndPath()), (Bytes().u32(1).u32(0x2C000000).u32(0).v));
    // Clean: nothing is written.
    WriteFileBytes(FndPath(), {});
    // The file was just emptied by hand, so a write that ignored the flag would put the 12 bytes
    // back.
    ASSERT_EQ(FleFndFioWrt(), 0);
    EXPECT_TRUE(ReadFileBytes(FndPath()).empty());
}

TEST_F(FindSetsTest, NamesAreComparedByteForByte)
{
    Add("Work", {1, 2});
    Add("work", {3});
    EXPECT_FALSE(FleFndChk("Work"));
    EXPECT_FALSE(FleFndChk("work"));
    EXPECT_TRUE(FleFndChk("WORK"));
    // True means no set bears the name; a null name gives true as well.
    EXPECT_TRUE(FleFndChk(nullptr));
    EXPECT_EQ(Ids(FleFndFnd("work")), std::vector<UInt16>{3});
    EXPECT_EQ(FleFndFnd("Wor"), nullptr);
    // Deleting an unknown name changes nothing, not even the flag.
    FleFndDel("nothing");
    EXPECT_EQ(global_fnd->dirty, 0);
    EXPECT_EQ(PavLstCnt(global_fnd->list), 2u);
    FleFndDel("Work");
    EXPECT_EQ(global_fnd->dirty, 1);
    EXPECT_EQ(PavLstCnt(global_fnd->list), 1u);
    EXPECT_EQ(FleFndFnd("Work"), nullptr);
    EXPECT_NE(FleFndFnd("work"), nullptr);
}

TEST_F(FindSetsTest, ADeletedMailboxLeavesEverySetAndTheFile)
{
    // 0x101 stands first and last in A, so removal must go on after its first match.
    Add("A", {0x101, 0x102, 0x101});
    Add("B", {0x102, 0x101});
    Add("C", {0x103});
    FleFndSyc(0x101);
    EXPECT_EQ(global_fnd->dirty, 1);
    EXPECT_EQ(Ids(FleFndFnd("A")), std::vector<UInt16>{0x102});
    EXPECT_EQ(Ids(FleFndFnd("B")), std::vector<UInt16>{0x102});
    EXPECT_EQ(Ids(FleFndFnd("C")), std::vector<UInt16>{0x103});
    ASSERT_EQ(FleFndFioWrt(), 0);
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string out = Outside();
    ASSERT_FALSE(out.empty());
    // The first line is version, options and set count; then each name with its ids in decimal,
    // 0x102 being 258.
    EXPECT_EQ(out, "1 0 3\nA\t258\nB\t258\nC\t259\n");
    // And back in.
    PavLstFre(global_fnd->list, FleFndFreLstEmt, 1);
    ASSERT_EQ(FleFndFioRed(), 0);
    ASSERT_EQ(PavLstCnt(global_fnd->list), 3u);
    EXPECT_EQ(Ids(FleFndFnd("B")), std::vector<UInt16>{0x102});
}

TEST_F(FindSetsTest, DamagedFilesKeepWhatWasRead)
{
    // A set counts only when read whole: in the first row "two" promises three ids and holds one,
    // so just "one" stays. The id count 0x7FFFFFFF would need 0xFFFFFFFE bytes at two an id.
    struct Case {
        const char *what;
        Bytes file;
        SInt16 result;
        UInt32 sets;
    } cases[] = {
        {"cut inside the second set", Bytes().u32(1).u32(5).u32(2).text("one").u32(1).u16(7).text("two").u32(3).u16(1),
         kErrRead, 1},
        {"a count larger than the file", Bytes().u32(1).u32(0).u32(0xFFFFFFFF), kErrRead, 0},
        {"a count larger than the sets present", Bytes().u32(1).u32(0).u32(10).text("a").u32(0).text("b").u32(1).u16(3),
         kErrRead, 2},
        {"an id count larger than the file", Bytes().u32(1).u32(0).u32(1).text("x").u32(0x7FFFFFFF), kErrRead, 0},
        {"a name length beyond the file", Bytes().u32(1).u32(0).u32(1).u32(0x00FFFFFF).raw("abc"), kErrRead, 0},
        {"no header", Bytes().u16(1), kErrRead, 0},
        {"a later version is read as version 1", Bytes().u32(4).u32(9).u32(1).text("s").u32(0), 0, 1},
    };
    for (Case &c : cases) {
        // Passing 1 empties the list but leaves it usable, so each count covers this case alone.
        PavLstFre(global_fnd->list, FleFndFreLstEmt, 1);
        WriteFileBytes(FndPath(), c.file.v);
        ReportsClr();
        EXPECT_EQ(FleFndFioRed(), c.result) << c.what;
        EXPECT_EQ(PavLstCnt(global_fnd->list), c.sets) << c.what;
        if (c.result) {
            EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Fnd") << c.what;
        }
    }
}

TEST_F(FindSetsTest, TheFindWindowsPlace)
{
    Rect w, u;
    SInt32 scroll = 0;
    EXPECT_FALSE(FleFndRscRed(&w, &u, &scroll));
    // A Rect runs top, left, bottom, right, so left is 30 and the second one's right is 800.
    RsmW state = {{100, 30, 420, 530}, {0, 0, 600, 800}, 9};
    ASSERT_EQ(FleFndRscWrt(&state), 0);
    ASSERT_TRUE(FleFndRscRed(&w, &u, &scroll));
    EXPECT_EQ(w.left, 30);
    EXPECT_EQ(scroll, 9);
    // The sets written later keep the window's place.
    Add("kept", {1});
    // Without the raised flag the write would be skipped and the check below would prove nothing.
    global_fnd->dirty = 1;
    ASSERT_EQ(FleFndFioWrt(), 0);
    ASSERT_TRUE(FleFndRscRed(&w, &u, &scroll));
    EXPECT_EQ(u.right, 800);
}

}  // namespace
