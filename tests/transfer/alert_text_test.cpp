// The text beside an alert's message: a report made without one names no
// file that an earlier operation left pending, neither a table read when a
// window opened nor a name left by an earlier event of the loop.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/key_codes.h"
#include "shell/event_loop.h"
#include "shell/information_dialogs.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/toc_loading.h"
#include "tests/platform/events/host_script.h"
#include "tests/transfer/send_fixture.h"

namespace hs = host_script;

namespace {

using AlertText = SendStoreTest;

std::string Shown() { return std::string(reinterpret_cast<const char *>(DlgInfRptGet()->param + 1), DlgInfRptGet()->param[0]); }

TEST_F(AlertText, AReportWithoutATextNamesNoFileAWindowReadBefore)
{
    // The Trash's window opens on a table read from its file.
    Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    ASSERT_NE(trash, nullptr);
    ASSERT_EQ(FleTocMemUnl(trash), 0);
    ASSERT_FALSE(trash->smr_loaded);
    WindowRef w = WinFolHokOpn(trash, false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(trash->smr_loaded);
    // A later failure that names no file (the quit's window places, say).
    DlgInfNew(kDlgInfKndCau, kErrOpenWrite, nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, kErrOpenWrite);
    EXPECT_EQ(Shown(), " ");
    WinRfcGet(w)->close(w);
    Pump();
}

TEST_F(AlertText, ANameLeftPendingLivesOnlyAsLongAsItsEvent)
{
    // What an event's work left pending and did not report ...
    DlgInfSetPrmTxt("_Trash.toc");
    hs::key(kVK_Escape, 0x1B);
    EventRecord e;
    for (int i = 0; i < 20 && EventAvail(everyEvent, &e); i++)
        EvtLopOne();
    // ... is gone once the loop is done with the event.
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    EXPECT_EQ(Shown(), " ");
    // A name left for a report of the same event is shown there.
    DlgInfSetPrmTxt("Mbx");
    DlgInfNew(kDlgInfKndCau, kErrWrite, nullptr);
    EXPECT_EQ(Shown(), "Mbx");
}

}  // namespace
