// Store failures reach the user through the reporter: the failing function
// leaves the file's name, and the report that follows shows it once.
#include "shell/information_dialogs.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "store_fixture.h"

using FailureReportsTest = StoreTest;

TEST_F(FailureReportsTest, StoredNameIsShownOnceWithTheNextLowCode)
{
    OpenSpool();
    WriteFileBytes(MbxPath(), Bytes().u32(9).u32(0).v);
    const SInt16 err = FleMbxFioRed();
    ASSERT_EQ(err, 7);
    DlgInfNew(kDlgInfKndCau, 63, nullptr);  // 47 and above never take it
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), " ");
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndCau);
    EXPECT_EQ(DlgInfRptGet()->code, 7);
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), "Mbx");
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), " ");
}

TEST_F(FailureReportsTest, ParametersAndKinds)
{
    DlgInfSetPrmStr(Pstr("Aco").data());
    DlgInfNew(kDlgInfKndCau, 8, Pstr("+ERR no").data());  // its own parameter wins
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), "+ERR no");
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");
    DlgInfNew(kDlgInfKndCau, 48, nullptr);  // out of memory: the stop alert
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndStp);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");
    DlgInfSetPrmTxt(std::string(300, 'r').c_str());
    EXPECT_EQ(DlgInfPrmGet()[0], 255);
    DlgInfSetPrmTxt(nullptr);
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
    EXPECT_EQ(DlgInfRptGet()->count, 2u);
}
