// The store's side of the reports: the pending parameter text, which text a
// report shows beside its message, and the line on standard error that
// stands for the dialogs when no shell has installed them.
#include "store/store_reports.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_codes.h"
#include "store_fixture.h"

namespace {

class StoreReportsTest : public StoreTest {
protected:
    void TearDown() override
    {
        // A test can end with text still pending, as the standard error test does with "Aco"; it
        // is dropped here before the base class frees the store.
        DlgInfPrmClr();
        StoreTest::TearDown();
    }

    // What DlgInfNew writes on standard error without a reporter installed.
    static std::string Line(UInt32 kind, SInt16 code, const char *param)
    {
        // The fixture's recorder is set aside so that DlgInfNew falls back to standard error, then
        // put back, so reports made this way are not counted in Reports().
        const DlgInfHok installed = global_dlg_inf_hok;
        global_dlg_inf_hok = {};
        testing::internal::CaptureStderr();
        // The vector from Pstr is a temporary that lives until the end of this statement, long
        // enough for the call.
        DlgInfNew(kind, code, param ? Pstr(param).data() : nullptr);
        std::string out = testing::internal::GetCapturedStderr();
        global_dlg_inf_hok = installed;
        return out;
    }
};

TEST_F(StoreReportsTest, ThePendingTextGoesWithTheNextLowCodeOnly)
{
    struct Case {
        const char *what;
        SInt16 code;
        const char *param;    // passed with the report, or NULL
        const char *shown;    // beside the message
        const char *pending;  // left afterwards
    };
    // The rows depend on their order, because "Fil" is set once before the loop. The first two
    // leave it pending, the third takes it, and the fourth finds nothing left and shows a single
    // space.
    const Case cases[] = {
        {"its own parameter wins", kErrWrite, "+ERR no", "+ERR no", "Fil"},
        {"kErrUnreported and above never take it", kErrUnreported, nullptr, " ", "Fil"},
        {"a low code takes it", kErrUnreported - 1, nullptr, "Fil", ""},
        {"once", kErrUnreported - 1, nullptr, " ", ""},
    };
    DlgInfSetPrmStr(Pstr("Fil").data());
    for (const Case &c : cases) {
        Str255 shown;
        DlgInfPrmTak(shown, c.code, c.param ? Pstr(c.param).data() : nullptr);
        EXPECT_EQ(FromPstr(shown), c.shown) << c.what;
        EXPECT_EQ(FromPstr(DlgInfPrmGet()), c.pending) << c.what;
    }
}

TEST_F(StoreReportsTest, TextsAreKeptWhole)
{
    // The pending text is held with a one-byte length, so 300 characters come back as 255. The
    // shorter reply that follows must replace it completely, with no tail of the longer text.
    DlgInfSetPrmTxt(std::string(300, 'r').c_str());
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), std::string(255, 'r')) << "cut at 255 bytes";
    const std::string reply = "-ERR mailbox locked";
    DlgInfSetPrmTxt(reply.c_str());
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), reply);
    // A null string empties the pending text, just as DlgInfPrmClr does further down.
    DlgInfSetPrmStr(nullptr);
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
    DlgInfSetPrmStr(Pstr("Sts").data());
    DlgInfPrmClr();
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
}

TEST_F(StoreReportsTest, TheInstalledReporterGetsEveryReport)
{
    // No parameter is passed with the report, so the recorder gets "Mbx" by way of DlgInfPrmTak,
    // which also explains why nothing is pending afterwards.
    DlgInfSetPrmStr(Pstr("Mbx").data());
    DlgInfNew(kDlgInfKndCau, kErrRead, nullptr);
    EXPECT_EQ(Reports().count, 1u);
    EXPECT_EQ(Reports().kind, kDlgInfKndCau);
    EXPECT_EQ(Reports().code, kErrRead);
    EXPECT_EQ(Reports().param, "Mbx");
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
}

TEST_F(StoreReportsTest, WithoutTheShellEachReportIsALineOnStandardError)
{
    DlgInfSetPrmStr(Pstr("Mbx").data());
    std::string line = Line(kDlgInfKndCau, kErrRead, nullptr);
    // rfind with position 0 can match only at the start, so this tests the prefix; the number
    // after the kind is the report's code, 7 for kErrRead.
    EXPECT_EQ(line.rfind("tovano: error 7: ", 0), 0u) << line;
    EXPECT_NE(line.find("[Mbx]\n"), std::string::npos) << line;
    EXPECT_EQ(DlgInfPrmGet()[0], 0) << "taken, as a dialog would take it";

    // Set again because the first report used up "Mbx". The stop report prints empty brackets and
    // leaves "Aco" pending.
    DlgInfSetPrmStr(Pstr("Aco").data());
    line = Line(kDlgInfKndStp, kErrMemory, nullptr);
    EXPECT_EQ(line.rfind("tovano: stop 48: ", 0), 0u) << line;
    EXPECT_NE(line.find("[]\n"), std::string::npos) << "the stop alert never takes the pending text: " << line;
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");

    line = Line(kDlgInfKndNte, kNteNoNewMail, "3 messages");
    EXPECT_EQ(line.rfind("tovano: note 93: ", 0), 0u) << line;
    EXPECT_NE(line.find("[3 messages]\n"), std::string::npos) << line;
    EXPECT_EQ(Reports().count, 0u) << "the installed reporter saw none of them";
}

}  // namespace
