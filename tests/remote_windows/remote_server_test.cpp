// Whole remote listings against a private Dovecot: the user marks rows with
// keys, buttons and clicks in the mark cells, then OK; python3's poplib then
// lists exactly the messages not chosen for deletion and the store holds
// exactly the chosen ones.  Cancel, Escape and quitting change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "remote_windows/remote_window.h"
#include "shell/event_dispatch.h"
#include "shell/font_records.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "store/mailboxes.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/remote_windows/remote_test_rows.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "views/list_view.h"

using namespace remote_test;

namespace {

// The Toolbox event modifier bit for Shift. A click that carries it extends the selection from the
// row clicked before, so clicks on rows 0 and 3 select four rows.
constexpr UInt16 kShift = 0x0200;

// The messages of make_messages.py.
std::vector<std::string> Messages(int count)
{
    std::string output;
    // A failure here is recorded but does not stop the test, because the function has to return a
    // value. Callers whose checks depend on the count compare the size themselves.
    EXPECT_EQ(
        TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/remote_windows/make_messages.py",
                 std::to_string(count)},
                &output),
        0);
    std::vector<std::string> out;
    std::string::size_type start = 0;
    // Each message ends with a NUL byte, and a piece is kept only when its NUL is found, so text
    // after the last NUL is dropped. Two NULs in a row would give an empty message.
    for (std::string::size_type end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        out.push_back(output.substr(start, end - start));
    return out;
}

std::string MessageId(const std::string &text)
{
    const auto at = text.find("Message-ID: <");
    return at == std::string::npos ? "" : text.substr(at + 13, text.find('>', at) - at - 13);
}

class RemoteServer : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        FntInt();  // the fonts and row heights, as the program's start makes them
        WinBasPrf().tbr_style = kPrfTbrIcn;  // a toolbar style, so the column header has its height
        WinPosLod(nullptr);
        // An empty string stands for a running server; otherwise the server's own error text is
        // passed on.
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    }

    // Runs a listing of `user`'s maildrop; once the window is open each step
    // runs in turn, the loop running a few passes between them.
    bool Listing(Aco *aco, const std::vector<std::function<void(WindowRef)>> &steps)
    {
        // The callback holds these counters by reference, so they must outlive the whole run of
        // Check.
        size_t next = 0;
        int wait = 0;
        steps_run_ = 0;
        return Check(2, aco, [&] {
            WindowRef w = WinFnd(kWinKndRmt);
            // The test for remaining steps keeps the index in range while the window is still open
            // after the last step. The wait counts only passes with the window open and a step
            // left, so each step runs on the eighth such pass, after the events posted by the step
            // before have had time to be handled.
            if (!w || next >= steps.size() || ++wait < 8)
                return;
            wait = 0;
            // The index moves on before the step's body runs, while steps_run_ follows only after
            // it has returned.
            steps[next++](w);
            steps_run_ = next;
        });
    }
    size_t steps_run_ = 0;
};

}  // namespace

TEST_F(RemoteServer, MarksByKeysButtonsAndCellsThenOk)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    const std::string user = dovecot.NewUser("marks", "pw");
    const std::vector<std::string> messages = Messages(30);
    ASSERT_EQ(messages.size(), 30u);
    ASSERT_TRUE(dovecot.Deliver(user, messages));
    // The subjects in server order before anything is deleted. An index here equals a row's index
    // in the unsorted window, which the last check relies on.
    const std::vector<std::string> before = ServerSubjects(dovecot.port(), user, "pw");
    ASSERT_EQ(before.size(), 30u);
    Aco *aco = Account("marked", LocalServer(dovecot.port()), user, "pw", false, true);

    std::vector<UInt32> none, rcv, del;
    SInt32 scrolledRow = -1;
    std::vector<UInt16> hilites;
    auto hilite = [&](WindowRef w) {
        hilites.clear();
        // Control numbers start at 1 and the ctl array at 0, hence n - 1. The order of this list
        // fixes the order of the expected values further down.
        for (SInt16 n : {kRmtCtlRcvOn, kRmtCtlRcvOff, kRmtCtlDelOn, kRmtCtlDelOff, kRmtCtlOk})
            hilites.push_back(GetControlHilite(WinRmtGet(w)->rmt.ctl[n - 1]));
    };
    std::vector<UInt16> hiliteIdle, hiliteSelected;
    EXPECT_TRUE(Listing(
        aco,
        {
            [&](WindowRef w) {
                // Every step has this shape: first read what the previous step's events led to,
                // then post new ones. Posted events take effect only when the loop runs again, so
                // reading after posting would still show the old state.
                hilite(w);
                hiliteIdle = hilites;
                host_script::key(0x0F, 'r');  // nothing selected: nothing marked
            },
            [&](WindowRef w) {
                none = Chosen(w, true);
                host_script::click(RowCell(w, 0, kRmtCtlBdy));
                // Rows 0 to 3 are now selected, which are the messages numbered 1 to 4.
                host_script::click(RowCell(w, 3, kRmtCtlSbj), kShift);
            },
            [&](WindowRef w) {
                hilite(w);
                hiliteSelected = hilites;
                host_script::key(0x0F, 'R');
            },
            [&](WindowRef w) {
                host_script::click(RowCell(w, 5, kRmtCtlFrm));
                host_script::click(RowCell(w, 6, kRmtCtlDte), kShift);
            },
            [&](WindowRef w) { host_script::click(Control(w, kRmtCtlDelOn)); },
            // Every row selected; a click in a selected row's delete cell
            // marks them all, scrolled away or not, and a second unmarks.
            [&](WindowRef w) {
                del = Chosen(w, false);
                // The menu command works at once, without a posted event, so the click posted next
                // already finds all 30 rows selected.
                WinRmtMnuSel(w, MnuCmdQut(22), 0);
                host_script::click(RowCell(w, 1, kRmtCtlDel));
            },
            [&](WindowRef w) {
                EXPECT_EQ(Chosen(w, false).size(), 30u) << "every selected row";
                EXPECT_EQ(WinRmtGet(w)->rmt.selCnt, 30) << "the selection stays";
                // This also takes the delete marks off rows 5 and 6, which is why the next step
                // has to set them again.
                host_script::click(RowCell(w, 1, kRmtCtlDel));
            },
            [&](WindowRef w) {
                EXPECT_TRUE(Chosen(w, false).empty());
                // Back to the earlier marks: rows 5 and 6 again.
                WinRmtMnuSel(w, MnuCmdQut(23), 0);
                host_script::click(RowCell(w, 5, kRmtCtlFrm));
                host_script::click(RowCell(w, 6, kRmtCtlDte), kShift);
                host_script::key(0x02, 'd');
            },
            // A page down, then one row there marked by its delete cell.
            [&](WindowRef) { host_script::key(0x79, 12); },
            [&](WindowRef w) {
                // RowCell needs a row that is on the page, so the row is taken from the scroll
                // position: with row 12 at the top this is row 13, whose message number is 14.
                scrolledRow = WinGetSclVal(w) + 1;
                // Makes this row the whole selection. Rows 5 and 6 were selected until now, and a
                // click in a selected row's delete cell acts on the selection.
                host_script::click(RowCell(w, scrolledRow, kRmtCtlBdy));
            },
            [&](WindowRef w) { host_script::click(RowCell(w, scrolledRow, kRmtCtlDel)); },
            [&](WindowRef w) {
                // The choices must be read before OK is clicked, because the window and its rows
                // are gone afterwards.
                rcv = Chosen(w, true);
                del = Chosen(w, false);
                window_loop::screenshot("remote_window_marked");
                host_script::click(Control(w, kRmtCtlOk));
            },
        }));
    // Shows that the whole script ran; without it, a window that closed early would leave later
    // steps silently undone.
    EXPECT_EQ(steps_run_, 12u);
    EXPECT_TRUE(none.empty());
    // 254 is the Control Manager's value for a disabled control and 0 that for an active one. The
    // order is receive on, receive off, delete on, delete off, OK, so only OK can be used here.
    EXPECT_EQ(hiliteIdle, (std::vector<UInt16>{254, 254, 254, 254, 0})) << "nothing selected";
    EXPECT_EQ(hiliteSelected, (std::vector<UInt16>{0, 254, 0, 254, 0})) << "four unmarked rows selected";
    // The row must lie beyond rows 5 and 6, or it would not be a third deletion of its own.
    ASSERT_GE(scrolledRow, 7);
    EXPECT_EQ(rcv, (std::vector<UInt32>{1, 2, 3, 4}));
    // Message numbers count from 1 and rows from 0, so rows 5 and 6 appear as 6 and 7.
    EXPECT_EQ(del, (std::vector<UInt32>{6, 7, UInt32(scrolledRow + 1)}));
    EXPECT_EQ(LastReport(), 0);
    EXPECT_EQ(WinFnd(kWinKndRmt), nullptr);
    EXPECT_EQ(WinBasWin().n_rmt, 0);

    std::vector<std::string> ids;
    for (const std::string &text : Stored(kMbxIdnInbox))
        ids.push_back(MessageId(text));
    EXPECT_EQ(ids, (std::vector<std::string>{"m00@remote.test", "m01@remote.test", "m02@remote.test",
                                             "m03@remote.test"}));
    std::vector<std::string> left;
    // Messages 1 to 4 were received but not marked for deletion, so they stay on the server too:
    // 30 less 3 leaves 27.
    for (size_t i = 0; i < before.size(); i++)
        if (i != 5 && i != 6 && SInt32(i) != scrolledRow)
            left.push_back(before[i]);
    EXPECT_EQ(ServerSubjects(dovecot.port(), user, "pw"), left) << "exactly the chosen ones deleted";
}

TEST_F(RemoteServer, CancelEscapeAndQuitChangeNothing)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    const std::vector<std::string> messages = Messages(6);
    struct Case {
        const char *name;
        std::function<void(WindowRef)> end;
        SInt16 report;  // the job's end: silent, or cancelled by the quit
    } cases[] = {
        {"Cancel", [](WindowRef w) { host_script::click(Control(w, kRmtCtlCan)); }, 0},
        {"Escape", [](WindowRef) { host_script::key(0x35, 27); }, 0},
        {"quit", [](WindowRef) { EvtQutSet(false); }, kErrCancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case asks for the same name, and the final count of six relies on each one
        // starting with an empty maildrop.
        const std::string user = dovecot.NewUser("cancel", "pw");
        ASSERT_TRUE(dovecot.Deliver(user, messages));
        Aco *aco = Account(std::string("cancelled by ") + c.name, LocalServer(dovecot.port()), user, "pw", false, true);
        std::vector<UInt32> rcv, del;
        // All six rows are selected and marked both ways, so a way of closing that carried out any
        // mark would show in the store or on the server.
        ASSERT_TRUE(Listing(aco, {
                                     [](WindowRef w) { WinRmtMnuSel(w, MnuCmdQut(22), 0); },
                                     [](WindowRef) { host_script::key(0x0F, 'r'); },
                                     [](WindowRef) { host_script::key(0x02, 'd'); },
                                     [&](WindowRef w) {
                                         rcv = Chosen(w, true);
                                         del = Chosen(w, false);
                                         c.end(w);
                                     },
                                 }));
        // Takes back the quit request of the last case, so that it does not reach whatever runs
        // next.
        EvtQutClr();
        EXPECT_EQ(rcv.size(), 6u);
        EXPECT_EQ(del.size(), 6u);
        EXPECT_EQ(WinFnd(kWinKndRmt), nullptr);
        EXPECT_EQ(WinBasWin().n_rmt, 0);
        EXPECT_EQ(LastReport(), c.report);
        EXPECT_TRUE(Stored(kMbxIdnInbox).empty());
        EXPECT_EQ(ServerSubjects(dovecot.port(), user, "pw").size(), 6u);
    }
}
