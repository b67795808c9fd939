// Shortcuts: the match test for keys that are no menu item, the keys put on
// the menu items (also without the Command key), a changed table put on the
// menus again, and F1 to F4.
#include <gtest/gtest.h>

#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_shortcuts.h"
#include "shell/window_stand_ins.h"
#include "store/key_table.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/menu_fixture.h"

namespace {

class MenuShortcuts : public MenuTest {};

TEST_F(MenuShortcuts, KeyPressesAgainstTheTable)
{
    Build();
    // `index` is an entry of global_key, and `character` is what the key event carries. Control
    // turns a letter into its place in the alphabet, so K, the eleventh, arrives as 0x0B. Option-R
    // arrives as the Mac Roman character 0xA8 and has to be turned back into R before it can
    // match. Caps lock and the mouse button bit are ignored, while a Shift that the entry lacks
    // prevents a match.
    struct Case {
        const char *what;
        SInt16 character;
        UInt16 modifiers;
        SInt16 index;
        bool match;
    } cases[] = {
        {"Control-K is caret up", 0x0B, kGblKeyCtl, 200, true},
        {"Control-K with caps lock on still matches", 0x0B, kGblKeyCtl | kGblKeyCap, 200, true},
        {"Control-K with Shift does not", 0x0B, kGblKeyCtl | kGblKeyShf, 200, false},
        {"K alone does not", 'k', 0, 200, false},
        {"Control-J is caret down, not up", 0x0A, kGblKeyCtl, 200, false},
        {"Control-J", 0x0A, kGblKeyCtl, 201, true},
        {"Option-Command-R typed as 0xA8", SInt16(0xA8), kGblKeyCmd | kGblKeyOpt, 72, true},
        {"Option-Shift-Command-R (0xE4) needs Shift in the entry", SInt16(0xE4), kGblKeyCmd | kGblKeyOpt | kGblKeyShf,
         72, false},
        {"0xA8 with Command only is no R", SInt16(0xA8), kGblKeyCmd, 71, false},
        {"Command-r in lower case", 'r', kGblKeyCmd, 71, true},
        {"Command-R in capitals", 'R', kGblKeyCmd, 71, true},
        {"Command-r with caps lock", 'r', kGblKeyCmd | kGblKeyCap, 71, true},
        {"Command-Shift-n", 'N', kGblKeyCmd | kGblKeyShf, 3, true},
        {"Command-n is not Command-Shift-N", 'n', kGblKeyCmd, 3, false},
        {"the mouse button bit is no modifier", 'r', kGblKeyCmd | 0x0080, 71, true},
        {"an index with an empty default", 'x', kGblKeyCmd, 210, false},
        {"index 0", 'r', kGblKeyCmd, 0, false},
        {"an index outside the table", 'r', kGblKeyCmd, 600, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GblKeyIss(c.character, c.modifiers, c.index), c.match) << c.what;
    // An entry not yet set never matches, whatever it holds.
    global_key[200].flg = 0;
    EXPECT_FALSE(GblKeyIss(0x0B, kGblKeyCtl, 200));
    // 0xBF and 0xC8 are what Option-O and Option-Shift-backslash type in Mac Roman. A plain
    // character such as 'q' passes through unchanged.
    EXPECT_EQ(GblKeyIss_convert_option(SInt16(0xBF)), 'O');
    EXPECT_EQ(GblKeyIss_convert_option(SInt16(0xC8)), '\\');
    EXPECT_EQ(GblKeyIss_convert_option('q'), 'q');
}

TEST_F(MenuShortcuts, AShortcutWithoutCommandFiresWithoutIt)
{
    Build();
    // The user gives Select All the key H without Command (Command-H is no
    // other item's key).
    global_key[46] = GblKeyEnt{'H', 0, 0, kGblKeySet};
    // The table was changed after Build had made the menus, so the item keeps its old key until
    // the table is put on the menus again.
    MnuIntCmd();
    MenuRef edit = GetMenuHandle(MnuIdBas(kMnuEdt));
    UInt8 mods = 0;
    ASSERT_EQ(GetMenuItemModifiers(edit, 8, &mods), noErr);
    // Menu keys imply Command unless this modifier bit says otherwise.
    EXPECT_EQ(mods, kMenuNoCommandModifier);
    WindowRef w = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\001x"));
    // The same key is tried both ways: plain H must choose the item, and Command-H must choose
    // nothing.
    for (UInt16 modifiers : {UInt16(0), UInt16(kHostCmdKey)}) {
        host_script::key(0x04, 'h', modifiers);
        EventRecord e;
        ASSERT_TRUE(host_script::next(keyDownMask, &e));
        const long result = MenuEvent(&e);
        if (modifiers == 0) {
            // MenuEvent packs the menu ID into the high 16 bits and the item into the low 16; menu
            // 129 with item 8 would be 0x00810008.
            EXPECT_EQ(result, (long(MnuIdBas(kMnuEdt)) << 16) | 8);
            MnuSel(SInt32(result));
            EXPECT_EQ(reinterpret_cast<WinStdRfc *>(WinRfcGet(w))->last_cmd, MnuCmdQut(22));
        } else {
            EXPECT_EQ(result, 0) << "with Command it is another key";
        }
    }
    // A matching MenuEvent leaves the menu's title highlighted, so it is put back by hand.
    HiliteMenu(0);
}

TEST_F(MenuShortcuts, TheDeleteKeyAndTheNewShortcutFollowTheTable)
{
    Build();
    MenuRef file = GetMenuHandle(MnuIdBas(kMnuFle));
    CharParameter ch = 0;
    SInt16 glyph = 0;
    GetItemCmd(file, 4, &ch);
    EXPECT_EQ(GetMenuItemKeyGlyph(file, 4, &glyph), noErr);
    // Character 8 is backspace, which has no visible form, so the menu needs the glyph to show the
    // key.
    EXPECT_EQ(ch, 8);
    EXPECT_EQ(glyph, kMenuDeleteLeftGlyph);
    // The New shortcut sits on the mailbox item, and on the signature item
    // while a signature window is in front.
    MenuRef add = GetMenuHandle(kMnuNew);
    // An item without a key reads as 0, which lets the checks below see that the shortcut has left
    // one item as well as reached the other.
    auto keyOf = [&](UInt16 item) {
        CharParameter c = 0;
        GetItemCmd(add, item, &c);
        return c;
    };
    EXPECT_EQ(keyOf(1), 'N');
    EXPECT_EQ(keyOf(2), 0);
    WinSigOpn();
    // Opening the signature window is not enough for this test; the adjustment moves the key from
    // item 1 to item 2 according to the front window.
    MnuAdjFleNew();
    EXPECT_EQ(keyOf(1), 0);
    EXPECT_EQ(keyOf(2), 'N');
    // 0x2D is the virtual key code of N.
    host_script::key(0x2D, 'N', kHostCmdKey | kHostShiftKey);
    EventRecord e;
    ASSERT_TRUE(host_script::next(keyDownMask, &e));
    const long result = MenuEvent(&e);
    EXPECT_EQ(result, (long(kMnuNew) << 16) | 2);
    HiliteMenu(0);
}

TEST_F(MenuShortcuts, FunctionKeysAreUndoCutCopyPasteWhenEnabled)
{
    Build();
    WindowRef w = WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\001x"));
    auto *rfc = reinterpret_cast<WinStdRfc *>(WinRfcGet(w));
    // The cast holds only while the tests run on the headless host, whose beep count stands in for
    // a sound.
    auto *headless = static_cast<HeadlessDriver *>(Host());
    // `code` is the virtual key code of F1 to F4 in turn, and `entry` the place in global_ena that
    // switches the command on or off.
    struct Case {
        UInt8 code;
        int entry;
        MnuCmdId command;
    } cases[] = {
        {0x7A, 13, MnuCmdQut(16)}, {0x78, 14, MnuCmdQut(17)}, {0x63, 15, MnuCmdQut(18)}, {0x76, 16, MnuCmdQut(19)}};
    for (const Case &c : cases) {
        for (UInt8 on : {UInt8(1), UInt8(0)}) {
            global_ena[c.entry] = on;
            rfc->cmd_count = 0;
            const long beeps = headless->beepCount();
            EventRecord e{};
            e.what = keyDown;
            // The message holds the key code in its second byte and the character in the lowest,
            // so F1 gives 0x7A10. Function keys all carry the character 0x10, so only the code
            // tells them apart.
            e.message = (UInt32(c.code) << 8) | 0x10;
            // Answers true even when the command is off: the key counts as handled, with a beep
            // instead of a command.
            EXPECT_TRUE(EvtKey_function_key(&e));
            if (on) {
                EXPECT_EQ(rfc->cmd_count, 1u);
                EXPECT_EQ(rfc->last_cmd, c.command);
                EXPECT_EQ(headless->beepCount(), beeps);
            } else {
                EXPECT_EQ(rfc->cmd_count, 0u);
                EXPECT_EQ(headless->beepCount(), beeps + 1);
            }
        }
    }
    EventRecord f5{};
    f5.what = keyDown;
    f5.message = (0x60 << 8) | 0x10;
    // 0x60 is F5, which has no command here, so the key is left for others to handle.
    EXPECT_FALSE(EvtKey_function_key(&f5));
}

}  // namespace
