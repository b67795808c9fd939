// Saving the changed lists: each dirty list is written, a failure is shown
// and the next list is still written, also while the program quits; a save
// that starts while another runs does nothing.
#include "shell/list_saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"
#include "store/filters.h"
#include "store/mailboxes.h"
#include "store/nicknames.h"
#include "store/pop_status.h"
#include "store/settings_lists.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

// The null name makes the spec stand for the spool directory itself, which is then turned into a
// host path for std::filesystem. The checks are EXPECT_EQ because gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::string SpoolPath()
{
    FSSpec spec;
    char path[1024];
    EXPECT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, nullptr, &spec), noErr);
    EXPECT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    return path;
}

// The lists and their flags are program-wide globals, so both SetUp and TearDown empty the three
// lists; otherwise entries would carry over from one test to the next.
class ListSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        ASSERT_EQ(FleDirInt(), 0);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleMbxGblNew(), 0);
        ASSERT_EQ(FleMbxSysNew(), 0);
        spool_ = SpoolPath();
        // A file left by an earlier run would let the existence checks pass without a save. Names
        // that do not exist are no error for remove_all.
        for (const char *name : {"Fil", "Sts", "Nic", "Sig", "Mbx"})
            fs::remove_all(spool_ + "/" + name);
        PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        // One entry in each of three lists, all three changed.
        EXPECT_EQ(PavLstCat(global_nic->list,
                            FleNicNew(reinterpret_cast<ConstStr255Param>("\x03"
                                                                         "ann")),
                            0),
                  0);
        EXPECT_EQ(PavLstCat(global_fil->list, FleFilNew(), 0), 0);
        EXPECT_EQ(PavLstCat(global_sts->list, FleStsNew(), 0), 0);
        global_nic->dirty = global_fil->dirty = global_sts->dirty = 1;
        global_sig->dirty = 0;
        global_mbx->dirty = 0;
    }
    void TearDown() override
    {
        // A saving flag left at 1, as the last test leaves it, would make the next SafSav return 0
        // without writing.
        EvtQutClr();
        global_fle->saving = 0;
        global_nic->dirty = global_fil->dirty = global_sts->dirty = 0;
        // Fil:new can be a folder with a child after the failure test, which a plain remove would
        // refuse.
        for (const char *name : {"Fil", "Fil:new", "Sts", "Nic"})
            fs::remove_all(spool_ + "/" + name);
        PavLstFre(global_nic->list, FleNicFreLstEmt, 1);
        PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
        PavLstFre(global_sts->list, FleStsFreEmt, 1);
        wl::clear();
    }
    std::string spool_;
};

TEST_F(ListSaving, EveryChangedListIsWritten)
{
    EXPECT_EQ(SafSav(), 0);
    for (const char *name : {"Fil", "Sts", "Nic"})
        EXPECT_TRUE(fs::is_regular_file(spool_ + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(spool_ + "/Sig")) << "an unchanged list is not written";
    EXPECT_EQ(global_nic->dirty + global_fil->dirty + global_sts->dirty, 0);
    EXPECT_EQ(global_fle->saving, 0);
}

TEST_F(ListSaving, AFailureIsShownAndTheListsAfterItAreStillWrittenAlsoWhileQuitting)
{
    // The filters' new file cannot be made: a folder with something in it
    // stands where it goes (the store's name "Fil/new" is "Fil:new" on disk).
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the save runs.
        std::ofstream(spool_ + "/Fil") << "old filters";
    }
    fs::create_directories(spool_ + "/Fil:new/kept");
    EvtQutSet(false);
    // The report is global as well, so the count is compared with its value before the save: one
    // failed list adds exactly one.
    const UInt32 reports = DlgInfRptGet()->count;
    const SInt16 err = SafSav();
    EXPECT_NE(err, 0);
    EXPECT_EQ(DlgInfRptGet()->count, reports + 1);
    EXPECT_EQ(DlgInfRptGet()->code, err);
    EXPECT_EQ(DlgInfRptGet()->shown, 1) << "a failed save is shown even while quitting";
    EXPECT_EQ(global_fil->dirty, 1) << "the filters stay changed for the next save";
    // Both other lists are checked, so the test holds wherever the filters come in the order of
    // saving.
    EXPECT_TRUE(fs::is_regular_file(spool_ + "/Sts"));
    EXPECT_TRUE(fs::is_regular_file(spool_ + "/Nic"));
    std::ifstream old(spool_ + "/Fil");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old filters") << "the old file stays";
}

TEST_F(ListSaving, ASaveWhileAnotherRunsDoesNothing)
{
    global_fle->saving = 1;
    EXPECT_EQ(SafSav(), 0);
    EXPECT_FALSE(fs::exists(spool_ + "/Nic"));
    EXPECT_EQ(global_nic->dirty, 1);
    // The flag belongs to the save already running, so the refused call must leave it at 1.
    EXPECT_EQ(global_fle->saving, 1);
}

}  // namespace
