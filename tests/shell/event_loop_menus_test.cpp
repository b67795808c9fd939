// Command chords through the main loop reach the menus, also past a modeless
// dialog in front, which keeps its own keys; a modal alert keeps them all.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/error_codes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/headless_driver.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/information_dialogs.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/window_base.h"
#include "shell/window_stand_ins.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/menu_fixture.h"
#include "tests/shell/window_loop.h"

namespace hs = host_script;

namespace {

// The US key code of a lower-case letter or Return.
UInt16 CodeOf(UInt8 ch)
{
    for (UInt16 k = 0; k < 128; k++)
        if (KeyCharacterForKeyCode(k) == ch)
            return k;
    return 0;
}

void Pump()
{
    for (int i = 0; i < 12 && EvtLopOne(); i++) {
    }
}

class EventLoopMenus : public MenuTest {};

TEST_F(EventLoopMenus, CommandQuitEndsTheLoop)
{
    Build();
    ASSERT_NE(WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>("\003Box")), nullptr);
    hs::key(CodeOf('q'), 'q', kHostCmdKey);
    Pump();
    EXPECT_TRUE(EvtQutIss());
    EXPECT_FALSE(EvtLopOne()) << "nothing keeps the program running";
}

// In front of everything, the accounts dialog takes Return itself; Command-N
// still reaches the menus.
TEST_F(EventLoopMenus, DialogKeepsItsKeysAndLeavesOthersToTheMenus)
{
    Build();
    DlgAcoOpn();
    ASSERT_NE(WinFnd(kWinKndAco), nullptr);
    const size_t before = CmdCalLog().size();
    hs::key(CodeOf('n'), 'n', kHostCmdKey);
    Pump();
    ASSERT_GT(CmdCalLog().size(), before) << "Command-N reaches the menus";
    EXPECT_EQ(CmdCalLog().back().name, "CmdCmp");
    hs::key(CodeOf('\r'), '\r');
    Pump();
    EXPECT_EQ(WinFnd(kWinKndAco), nullptr) << "Return closed the dialog through its key handler";
}

// While a modal alert is up, the keyboard and the menu bar are the alert's:
// a menu's command key or a click in the menu bar runs nothing and is
// refused with a beep, and the alert's own keys still answer it.  Both
// forms: the stop alert of a report and the yes/no question.
TEST_F(EventLoopMenus, AModalAlertRefusesMenuKeysAndMenuBarClicksWithABeep)
{
    Build();
    ASSERT_NE(WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>("\003Box")), nullptr);
    Pump();
    const Point menuBar{10, 110};  // on the menu titles
    struct Case {
        const char *what;
        std::function<void()> post;  // what the user does while the alert is up
        long refused;                // beeps for it
    } cases[] = {
        {"nothing", [] {}, 0},
        {"Command-N", [] { hs::key(CodeOf('n'), 'n', kHostCmdKey); }, 1},
        {"Command-Q", [] { hs::key(CodeOf('q'), 'q', kHostCmdKey); }, 1},
        {"Command-M and Command-comma",
         [] {
             hs::key(CodeOf('m'), 'm', kHostCmdKey);
             hs::key(CodeOf(','), ',', kHostCmdKey);
         },
         2},
        {"a click in the menu bar", [&] { hs::click(menuBar); }, 1},
    };
    struct Form {
        const char *what;
        std::function<bool()> run;  // shows the alert; whether OK answered it
    } forms[] = {
        {"the stop alert",
         [] {
             DlgInfNew(kDlgInfKndStp, kErrRename, reinterpret_cast<ConstStr255Param>("\011Inbox.toc"));
             return DlgInfRptGet()->shown == 1;
         }},
        {"the yes/no question",
         [] {
             UInt8 yes = 0;
             DlgAsk(&yes, reinterpret_cast<ConstStr255Param>("\006Empty?"), nullptr, nullptr, nullptr);
             return yes != 0;
         }},
    };
    long own = -1;  // the alert's own beeps, from the case with nothing done
    for (const Form &form : forms) {
        SCOPED_TRACE(form.what);
        own = -1;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const size_t calls = CmdCalLog().size();
            const long before = HostHeadless()->beepCount();
            c.post();
            hs::key(CodeOf('\r'), '\r');  // then Return answers the alert
            EXPECT_TRUE(form.run()) << "Return still answers OK";
            const long beeps = HostHeadless()->beepCount() - before;
            if (own < 0)
                own = beeps;
            EXPECT_EQ(beeps - own, c.refused) << "each refused key or click beeps";
            Pump();
            EXPECT_EQ(CmdCalLog().size(), calls) << "no menu command ran, during the alert or after it";
            EXPECT_FALSE(EvtQutIss());
            EXPECT_EQ(FrontNonFloatingWindow(), WinFnd(kWinKndFol)) << "nothing opened in front";
        }
    }
    // The question on screen in front of the folder window (a picture of
    // it for a person to look at); Command-N pressed while it is up beeps
    // and runs nothing, Return answers it.
    int shown = 0;
    DlgShnSet([&](DialogRef, SInt16) {
        shown++;
        window_loop::screenshot("modal_question_in_front");
        hs::key(CodeOf('n'), 'n', kHostCmdKey);
        hs::key(CodeOf('\r'), '\r');
    });
    {
        const size_t calls = CmdCalLog().size();
        const long before = HostHeadless()->beepCount();
        UInt8 yes = 0;
        DlgAsk(&yes, reinterpret_cast<ConstStr255Param>("\006Empty?"), nullptr, nullptr, nullptr);
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(HostHeadless()->beepCount() - before, own + 1);
        Pump();
        EXPECT_EQ(CmdCalLog().size(), calls);
    }
    DlgShnSet(nullptr);
    EXPECT_EQ(shown, 1);
    // Command-period is the question's Cancel, not a menu's key.
    const long before = HostHeadless()->beepCount();
    hs::key(CodeOf('.'), '.', kHostCmdKey);
    UInt8 yes = 1;
    DlgAsk(&yes, reinterpret_cast<ConstStr255Param>("\006Empty?"), nullptr, nullptr, nullptr);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(HostHeadless()->beepCount() - before, own) << "no beep beyond the question's own";
}

}  // namespace
