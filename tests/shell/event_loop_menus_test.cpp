// Command chords through the main loop reach the menus, also past a modeless
// dialog in front, which keeps its own keys.
#include <gtest/gtest.h>

#include "platform/dialogs/dialogs.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/job_stand_ins.h"
#include "shell/window_base.h"
#include "shell/window_stand_ins.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/menu_fixture.h"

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

}  // namespace
