/*
 * Turns key presses in the mailbox window into selection moves, scrolling, opening and renaming.
 * WinMbxKey first carries out what the key means for the list, then opens a pending name field and
 * hands it the key, and opens the mailbox only if no field took part. Tab is built on the two
 * arrow functions, which do nothing while a rename is open or pending, so Tab ends the rename
 * first.
 */
#include "mailbox_windows/mailbox_keys.h"

#include "mailbox_windows/mailbox_selection.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/events/events.h"
#include "shell/global_records.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"

namespace {

constexpr UInt16 kMbxKeySpc = 0x31;  // the Space bar's key code
constexpr SInt16 kMbxModCmd = 0x100, kMbxModShf = 0x200;

enum : SInt16 {
    kChrEnt = 3,
    kChrTab = 9,
    kChrPgUp = 11,
    kChrPgDn = 12,
    kChrRet = 13,
    kChrEsc = 27,
    kChrLft = 28,
    kChrRgt = 29,
    kChrUp = 30,
    kChrDwn = 31,
};

bool WinMbxSpcIssDwn()
{
    KeyMap keys{};
    GetKeys(keys);
    // The key map holds one bit per key code: 0x31 is 49, so the Space bar is bit 1 of byte 6.
    return (keys[kMbxKeySpc / 8] >> (kMbxKeySpc % 8)) & 1;
}

// What Escape does: the rename ends and nothing stays selected.
void WinMbxKeyEsc(WindowRef window)
{
    WinMbxTicRst();
    // The field commits to the selected mailbox, so it must close before the selection is cleared.
    WinMbxTedCls(window);
    WinMbxSel(window, -1);
    LstUpdAllCb(window);
}

bool WinMbxIssRen(const WinMbxRfc *mbx) { return mbx->tedRen || mbx->tedPnd; }

// The visible element beside the selected one (walk through open levels).
bool WinMbxSelHasNbr(const WinMbxRfc *mbx, bool forward)
{
    // The walk moves these copies, and the window's selection stays as it is.
    PavQdr *level = mbx->selLvl;
    PavQdrEmt *e = mbx->selEmt;
    if (!e)
        return false;
    if (forward)
        PavQdrGetNxtEmt(&level, &e, 0);
    else
        PavQdrGetPrvEmt(&level, &e, 0);
    return e != nullptr;
}

}  // namespace

void WinMbxKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    // Enter is treated as Return from here on, both for committing a name and for opening.
    if (character == kChrEnt)
        character = kChrRet;
    switch (character) {
    case kChrTab:
        if (mbx->tedRen) {
            WinMbxTicRst();
            WinMbxTedCls(window);
            LstUpdAllCb(window);
        }
        // A rename still pending would make the arrow functions return at once, and Tab would not
        // move.
        mbx->tedPnd = 0;
        WinMbxKeyTab(window, modifiers);
        break;
    case kChrPgUp:
    case kChrPgDn: {
        const SInt16 part = character == kChrPgUp ? kLstPrtPgUp : kLstPrtPgDwn;
        if (global_win)
            global_win->scl_part = part;
        LstSclPrc(mbx->rfc.lst.vScroll, part);
        break;
    }
    // Returns at once, so Escape neither starts a pending rename nor reaches the code that opens.
    case kChrEsc: WinMbxKeyEsc(window); return;
    case kChrLft:
    case kChrRgt:
        // While a name is edited, Command-Left and Right move in it.
        if ((modifiers & kMbxModCmd) && !mbx->tedRen)
            WinMbxKey_triangle(window, character == kChrRgt);
        break;
    case kChrUp: WinMbxKeyUpp(window); break;
    case kChrDwn: WinMbxKeyDwn(window); break;
    default: break;
    }
    // A pending rename starts with this key. The field opens with its whole text selected, so a
    // first typed letter replaces the old name.
    if (!mbx->tedRen)
        WinMbxTedEnt(window);
    // A key the name field takes is the field's alone: the Return that
    // commits a name does not also open the mailbox.
    const bool named = mbx->tedRen;
    if (named)
        WinMbxTedKey(window, character, modifiers);
    if (!named && !mbx->tedRen && (character == kChrRet || WinMbxSpcIssDwn()))
        WinMbxMnuSelOpn(window);
}

void WinMbxKeyTab(WindowRef window, SInt16 modifiers)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return;
    const bool back = (modifiers & kMbxModShf) != 0;
    const SInt32 wrapRow = back ? 0 : mbx->rfc.lst.rowCount - 1;
    if (mbx->selRow >= 0 && mbx->selRow == wrapRow)
        WinMbxKeyEsc(window);
    // With no selection, Up picks the first row and Down the last, hence the swap. With 5 rows,
    // Tab on row 4 deselects, then Up selects row 0; Shift-Tab on row 0 deselects, then Down
    // selects row 4.
    if ((mbx->selRow < 0) != back)
        WinMbxKeyUpp(window);
    else
        WinMbxKeyDwn(window);
}

void WinMbxKeyDwn(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || WinMbxIssRen(mbx) || mbx->rfc.lst.rowCount <= 0)
        return;
    ControlRef bar = mbx->rfc.lst.vScroll;
    if (mbx->selRow < 0) {
        WinMbxSel(window, mbx->rfc.lst.rowCount - 1);
        CtlLngSetVal(bar, CtlLngGetMax(bar));
        LstInt(window);
    } else if (WinMbxSelHasNbr(mbx, true)) {
        const SInt32 row = mbx->selRow + 1;
        WinMbxSel(window, row);
        // With scroll 3 and 10 shown rows, rows 3 to 12 are visible, so row 13 is the first that
        // needs a scroll step.
        if (row >= WinGetSclVal(window) + mbx->rfc.lst.shownRows)
            LstSclPrcPrc(window, bar, -1);
    }
    LstUpdAllCb(window);
}

void WinMbxKeyUpp(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || WinMbxIssRen(mbx) || mbx->rfc.lst.rowCount <= 0)
        return;
    ControlRef bar = mbx->rfc.lst.vScroll;
    if (mbx->selRow < 0) {
        WinMbxSel(window, 0);
        CtlLngSetVal(bar, 0);
        LstInt(window);
    } else if (WinMbxSelHasNbr(mbx, false)) {
        const SInt32 row = mbx->selRow - 1;
        WinMbxSel(window, row);
        if (row < WinGetSclVal(window))
            LstSclPrcPrc(window, bar, 1);
    }
    LstUpdAllCb(window);
}

void WinMbxKey_triangle(WindowRef window, Boolean expand)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->selEmt)
        return;
    UInt8 children = 0, expanded = 0;
    PavQdrHasChd(&children, &expanded, mbx->selEmt);
    // Past this test the state differs from the one asked for, so the toggle below sets exactly
    // that state.
    if (!children || bool(expanded) == bool(expand))
        return;
    mbx->selEmt->child->expanded ^= 1;
    // Opening or closing a level changes how many rows are shown, and the resize after it needs
    // the new count.
    mbx->rfc.lst.rowCount = global_mbx ? SInt32(PavQdrCnt(global_mbx->perm, 0)) : 0;
    WinMbxRsz(window);
    if (global_mbx)
        global_mbx->dirty = 1;
}
