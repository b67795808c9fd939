// The printing session: Page Setup kept for the run and forgotten when
// cancelled, one print dialog per job, the page range cut to the message's
// pages, and the job's settings and session released on every path.
#include "shell/printing_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dialogs/dialogs.h"
#include "shell/global_records.h"
#include "shell_fixture.h"
#include "tests/platform/services/desktop_sandbox.h"
#include "tests/platform/dialogs/print_dialog_script.h"

namespace {

using namespace print_script;

// Serves as the context handed to PrtCbnSsnBgn. It records what LayOut was given, and its pages
// value is the message length that a typed range is cut to.
struct Layout {
    int calls = 0;
    PMRect rect{};
    SInt32 pages = 3;
};

// Copies the rectangle out so that a test can check the paper in use after the job has begun. The
// line count is a whole-number division: a bottom of 100 gives 8 lines.
void LayOut(void *context, PMRect *rect, SInt32 *count, SInt32 *lines)
{
    auto *l = static_cast<Layout *>(context);
    l->calls++;
    l->rect = *rect;
    *count = l->pages;
    *lines = SInt32(rect->bottom / 12);
}

// Types a page range into the Print dialog's fields when it is shown.
UInt32 g_from, g_to;
// Leaves the fields alone unless the Print dialog is shown and g_to is nonzero, so tests that set
// no range keep the dialog's own values. Shown runs last, after the range is in the fields.
void ShownWithRange(DialogRef d, int kind)
{
    if (kind == 1 && g_to) {
        for (auto [item, n] : {std::pair{6, g_from}, std::pair{8, g_to}}) {
            DialogItemType type;
            Handle h;
            Rect r;
            GetDialogItem(d, DialogItemIndex(item), &type, &h, &r);
            Str255 s;
            // Builds a Pascal string: snprintf's result becomes the length byte. For 99, s[0] is
            // 2, the digits follow, and the closing zero in s[3] is not counted.
            s[0] = UInt8(std::snprintf(reinterpret_cast<char *>(s + 1), 200, "%u", n));
            SetDialogItemText(h, s);
        }
    }
    Shown(d, kind);
}

class PrintingSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        host_script::fresh();
        g_script = &script;
        g_from = g_to = 0;
        PMSetDialogShownProc(ShownWithRange);
        // This script takes the place of lp and copies its first argument to printed.pdf, the file
        // Pages() examines.
        desk.Write("bin/lp", "#!/bin/sh\ncp \"$1\" '" + desk.root + "/printed.pdf'\n");
        std::filesystem::permissions(desk.root + "/bin/lp", std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        (void)PrtCbnSsnEnd();  // lets go of what a test left; the tests check their own ends
        // The format is global and outlives a job, so it must be released and cleared here;
        // otherwise the next test would start with it and its first job would not show Page Setup.
        if (global_gen->prn_format) {
            EXPECT_EQ(PMRelease(static_cast<PMPageFormat>(global_gen->prn_format)), noErr);
        }
        global_gen->prn_format = nullptr;
        // The hook and g_script must not outlast the fixture, because g_script points at its
        // script member.
        PMSetDialogShownProc(nullptr);
        g_script = nullptr;
        WMResetForTesting();
    }
    OSStatus Begin()
    {
        SInt32 count = 0, lines = 0;
        // Starts at a value other than 0, so the check below proves that a successful PrtCbnSsnBgn
        // wrote the flag.
        UInt8 flag = 9;
        PMRect rect;
        OSStatus err = PrtCbnSsnBgn(&layout, &rect, &count, &lines, &flag, LayOut, nullptr);
        if (err == kPMNoError) {
            EXPECT_EQ(flag, 0);
        }
        return err;
    }
    // Returns pdfinfo's page line, or an empty string if the command cannot be started or prints
    // no such line.
    std::string Pages() const
    {
        FILE *p = popen(("pdfinfo '" + desk.root + "/printed.pdf' | grep Pages").c_str(), "r");
        char buf[256] = {0};
        size_t n = p ? fread(buf, 1, sizeof buf - 1, p) : 0;
        if (p)
            pclose(p);
        return std::string(buf, n);
    }

    DesktopSandbox desk;
    DialogScript script;
    Layout layout;
};

TEST_F(PrintingSession, CancelledPageSetupKeepsNoFormatAndTheNextJobAsksAgain)
{
    script.cancel[0] = true;
    EXPECT_EQ(PrtCbnSsnPgeInt(), kPMCancel);
    EXPECT_EQ(global_gen->prn_format, nullptr);
    script.cancel[0] = false;
    ASSERT_EQ(Begin(), kPMNoError);
    EXPECT_EQ(script.shown[0], 2);  // the job ran Page Setup first
    EXPECT_EQ(script.shown[1], 1);
    EXPECT_EQ(layout.calls, 1);
    EXPECT_EQ(layout.rect.right, 595 - 72);
    EXPECT_EQ(PrtCbnSsnEnd(), kPMNoError);
    EXPECT_EQ(global_gen->prn_state, nullptr);
    EXPECT_EQ(global_gen->prn_settings, nullptr);
    EXPECT_NE(global_gen->prn_format, nullptr);
}

TEST_F(PrintingSession, PagesAboveTheMessageAreCut)
{
    g_from = 1;
    g_to = 99;
    script.clicks[1] = {5};  // From:
    ASSERT_EQ(Begin(), kPMNoError);
    EXPECT_EQ(PrtCbnSsnFstPge(), 1u);
    EXPECT_EQ(PrtCbnSsnLstPge(), 3u);
    // With three pages this asks for the next page twice, for pages 2 and 3; the first needs no
    // call.
    for (UInt32 p = 2; p <= PrtCbnSsnLstPge(); p++)
        ASSERT_EQ(PrtCbnSsnNxtPge(), kPMNoError);
    ASSERT_EQ(PrtCbnSsnEnd(), kPMNoError);
    EXPECT_NE(Pages().find("3"), std::string::npos) << Pages();
}

TEST_F(PrintingSession, TwoJobsShowTwoPrintDialogsAndShareTheFormat)
{
    script.clicks[0] = {5};  // US Letter
    ASSERT_EQ(Begin(), kPMNoError);
    void *format = global_gen->prn_format;
    ASSERT_EQ(PrtCbnSsnEnd(), kPMNoError);
    ASSERT_EQ(Begin(), kPMNoError);
    ASSERT_EQ(PrtCbnSsnEnd(), kPMNoError);
    EXPECT_EQ(script.shown[0], 1);
    EXPECT_EQ(script.shown[1], 2);
    EXPECT_EQ(global_gen->prn_format, format);
    // 612 - 72 is 540, so the second job still laid out on the paper chosen in the first.
    EXPECT_EQ(layout.rect.right, 612 - 72);
    // Page Setup after the jobs works on a new session.
    EXPECT_EQ(PrtCbnSsnPgeInt(), kPMNoError);
    EXPECT_NE(global_gen->prn_state, nullptr);
}

TEST_F(PrintingSession, CancelledPrintDialogReleasesTheJob)
{
    script.cancel[1] = true;
    EXPECT_EQ(Begin(), kPMCancel);
    // Begin failed, so PrtCbnSsnEnd is not called here: the cancelled start itself must have
    // cleared both.
    EXPECT_EQ(global_gen->prn_state, nullptr);
    EXPECT_EQ(global_gen->prn_settings, nullptr);
    EXPECT_EQ(PrtCbnSsnPot(), nullptr);
    script.cancel[1] = false;
    ASSERT_EQ(Begin(), kPMNoError);  // the next job shows its dialog again
    EXPECT_EQ(script.shown[1], 2);
    EXPECT_NE(PrtCbnSsnPot(), nullptr);
}

}  // namespace
