/*
 * Takes each keystroke of a compose window and settles whether it moves between fields, scrolls,
 * or goes to the text engine of the active field. WinWrtKey first reduces shortcuts and Enter to
 * plain keys, then its switch sets flags that say whether the key still passes to the field and
 * what must be refreshed after it. The WinWrtKeyArw functions and WinWrtKeyDel may activate
 * another field themselves and then answer false, so the key is swallowed. A locked draft is
 * turned away after the switch, before any text is touched.
 */
#include "compose_windows/compose_keys.h"

#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "shell/global_records.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/menu_shortcuts.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/paragraph_reshaping.h"

namespace {

// kKeyDel is the code Backspace sends, 0x08.
constexpr SInt16 kKeyHom = 0x01, kKeyEnt = 0x03, kKeyEnd = 0x04, kKeyDel = 0x08, kKeyTab = 0x09;
constexpr SInt16 kKeyPgu = 0x0B, kKeyPgd = 0x0C, kKeyRet = 0x0D, kKeyEsc = 0x1B;
constexpr SInt16 kKeyLft = 0x1C, kKeyRgt = 0x1D, kKeyUpp = 0x1E, kKeyDwn = 0x1F;
constexpr SInt16 kNteSnding = 64, kNteSent = 65;
constexpr UInt32 kDelWait = 30;  // ticks Backspace holds off the body's recolouring

// The caret shortcuts of the shortcut table and the plain keys they stand for.
struct Shortcut {
    SInt16 entry;
    SInt16 key;
};
constexpr Shortcut kShortcuts[] = {{200, kKeyUpp}, {201, kKeyDwn}, {202, kKeyLft},
                                   {203, kKeyRgt}, {210, kKeyHom}, {211, kKeyEnd}};

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// Scrolls by the pending amount with the part's meaning.
void scrollBy(WinWrtRfc *rfc, SInt32 amount, SInt16 part)
{
    if (!global_win)
        return;
    // The cast keeps the bits of a negative amount: -0x7FFFFFFF is stored as 0x80000001.
    global_win->scl_amount = UInt32(amount);
    global_win->scl_part = part;
    WinWrtCtlPrcScl(rfc->rfc.lst.vScroll, part);
}

// A draft in the send job or sent: no key may change it.
bool isLocked(const WinWrtRfc *rfc) { return rfc->mode == kWrtModDrf && rfc->smr && !FleTocSmrIssEbl(rfc->smr); }

// Activates another field and keeps its caret in view (the caret at `caret`
// unless it is negative: 0x7FFFFFFF for the end).
void moveTo(WindowRef window, WegEmt *to, SInt32 caret, Boolean fitEnd)
{
    // Null when there is no field to go to; the active field and its caret then stay as they are.
    if (!to)
        return;
    WinWrtWegClkClk(window, to);
    // A negative caret leaves the selection the field had when it was last active.
    if (caret >= 0)
        WESetSelection(caret, caret, fieldView(to));
    WinWrtKeyPst(window, -1, fitEnd);
}

}  // namespace

Boolean WinWrtKeyArwDwnRgt(WindowRef window, Boolean right)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    WegEmt *act = rfc ? rfc->actFld : nullptr;
    WEReference we = fieldView(act);
    if (!we)
        return false;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    // A selection is left to the engine, even one that touches the end of the text.
    if (start != end)
        return true;
    const SInt32 length = WEGetTextLength(we);
    const bool atEnd = start >= length;
    const bool lastLine = WEOffsetToLine(start, we) >= WECountLines(we) - 1;
    // After a final Return there is still an empty line to go down to. With "ab\r", Down at offset
    // 1 stays in the field, while at offset 3, the end, it leaves.
    const bool endsWithReturn = length > 0 && WEGetChar(length - 1, we) == kKeyRet;
    if (right ? !atEnd : !(lastLine && (atEnd || !endsWithReturn)))
        return true;
    WegEmt *next = WinWrtWegFndNxt(rfc->doc, act, false);
    // Right lands at the start of the next field, Down on the selection that field already had.
    // With no other field the key is still swallowed and the caret only brought into view.
    if (next && next != act)
        moveTo(window, next, right ? 0 : -1, false);
    else
        WinWrtKeyPst(window, -1, false);
    return false;
}

Boolean WinWrtKeyArwUppLft(WindowRef window, Boolean left)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    WegEmt *act = rfc ? rfc->actFld : nullptr;
    WEReference we = fieldView(act);
    if (!we)
        return false;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    if (start != end)
        return true;
    // Left leaves only from offset 0, Up from anywhere on the first line.
    if (left ? start != 0 : WEOffsetToLine(start, we) != 0)
        return true;
    WegEmt *prev = WinWrtWegFndPrv(rfc->doc, act, false);
    // Left continues at the end of the previous field's text, mirroring Right, which enters at
    // offset 0.
    if (prev && prev != act)
        moveTo(window, prev, left ? 0x7FFFFFFF : -1, true);
    else
        WinWrtKeyPst(window, -1, true);
    return false;
}

Boolean WinWrtKeyDel(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    WEReference we = rfc ? fieldView(rfc->actFld) : nullptr;
    if (!we)
        return false;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    // Both ends are tested, so a selection starting at offset 0 still goes to the engine and is
    // deleted.
    if (start != 0 || end != 0)
        return true;
    moveTo(window, rfc->bdyFld, 0x7FFFFFFF, true);
    return false;
}

void WinWrtKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    // Stamped for every key, also one that changes no text, because WinWrtIdl measures its pause
    // in typing from here.
    rfc->chgTick = TickCount();
    SInt16 key = character;
    for (const Shortcut &s : kShortcuts)
        if (GblKeyIss(character, UInt16(modifiers), s.entry)) {
            // The shortcut's own modifiers are dropped, or a Command in them would turn a plain
            // caret step into a move to the end of the line.
            key = s.key;
            modifiers = 0;
            break;
        }
    // pass lets the key reach the field; modifying marks the window changed and, in a locked
    // draft, brings up the note; marks asks WinWrtIdl for a recolouring.
    bool pass = true, fitEnd = true, modifying = true, marks = true, indent = false, shifted = false, ends = false;
    const bool locked = isLocked(rfc);
    WegEmt *act = rfc->actFld;
    // Command with an arrow reaches the field as Control (Shift kept): a
    // move to the end of the line or the text, which stays in the field.
    const auto arrow = [&] {
        ends = (modifiers & (cmdKey | controlKey)) != 0;
        // Without this swap the Command test further down would keep the key from the field
        // altogether.
        if (ends)
            modifiers = SInt16((modifiers & shiftKey) | controlKey);
        modifying = marks = false;
        shifted = (modifiers & shiftKey) != 0;
    };
    if (key == kKeyEnt)
        key = kKeyRet;
    // A header of one line (the Subject and the like) takes Return as Tab:
    // a move to the next field.  Address fields keep a line per address.
    if (key == kKeyRet && act && act->kind < kWegBody && fieldView(act) &&
        WEFeatureFlag(weFOneLine, weBitTest, fieldView(act)) == weBitSet) {
        key = kKeyTab;
        // Shift must go, or Shift-Return would move back like Shift-Tab.
        modifiers = SInt16(modifiers & ~shiftKey);
    }
    switch (key) {
    case kKeyRet: indent = global_prf && BitTst(global_prf->bits_b, kPrfB_JpnBreak); break;
    // Shift-Tab goes back whatever the kind of field; a plain Tab moves on only from the kinds
    // before kWegBody and is typed as a character in the others.
    case kKeyTab:
        // Moving between fields changes no text: a locked draft takes it
        // silently.
        if (modifiers & shiftKey) {
            pass = modifying = marks = false;
            if (act && !locked)
                moveTo(window, WinWrtWegFndPrv(rfc->doc, act, true), -1, true);
        } else if (act && act->kind < kWegBody) {
            pass = modifying = marks = false;
            if (!locked) {
                // Expansion comes before the move because it works on the active field.
                if (global_prf && BitTst(global_prf->bits_a, kPrfA_CmpKey))
                    WinWrtMnuEdtExpAll(window);
                moveTo(window, WinWrtWegFndNxt(rfc->doc, act, true), -1, true);
            }
        }
        break;
    // Returns at once, so Esc also works in a locked draft and brings up no note.
    case kKeyEsc: WinWrtMnuEdt(window, kMnuCmdQut + 23); return;
    case kKeyDel:
        // At tick 1000 the change is stamped 1030, so WinWrtIdl, which wants more than 10 ticks of
        // quiet, recolours from tick 1041 at the earliest.
        if (act && act == rfc->bdyFld)
            rfc->chgTick += kDelWait;
        else if (act && act->kind == kWegFooter && !locked)
            pass = WinWrtKeyDel(window);
        break;
    case kKeyRgt:
    case kKeyDwn:
        arrow();
        fitEnd = false;
        // The order counts: WinWrtKeyArwDwnRgt may itself activate another field, so it must not
        // run for a locked draft or for a move to the end of the line.
        pass = !locked && (ends || WinWrtKeyArwDwnRgt(window, key == kKeyRgt));
        break;
    case kKeyLft:
    case kKeyUpp:
        arrow();
        // In the body, Left and Up never move to another field.
        if (act && act != rfc->bdyFld && !ends)
            pass = !locked && WinWrtKeyArwUppLft(window, key == kKeyLft);
        break;
    case kKeyPgu:
    case kKeyPgd: {
        const SInt16 part = key == kKeyPgu ? kWrtSclPgUp : kWrtSclPgDwn;
        SInt32 step = 0;
        WinWrtConSclCal(window, &step, part);
        scrollBy(rfc, step, part);
        // The key ends here, and as it changes nothing a locked draft can still be scrolled
        // without a note.
        pass = modifying = marks = false;
        break;
    }
    case kKeyHom:
    case kKeyEnd:
        // The whole 32-bit range: the ends of a document of any height.
        scrollBy(rfc, key == kKeyHom ? 0x7FFFFFFF : -0x7FFFFFFF, key == kKeyHom ? kWrtSclPgUp : kWrtSclPgDwn);
        pass = modifying = marks = false;
        break;
    default: break;
    }
    if (locked) {
        // Arrows and scrolling keys have cleared modifying and are dropped silently. isLocked has
        // already made sure that smr is not null.
        if (modifying)
            DlgInfNew(kDlgInfKndNte, (rfc->smr->flags & kSmrSent) ? kNteSent : kNteSnding, nullptr);
        return;
    }
    // Read again, since a move in the switch may have activated another field.
    act = rfc->actFld;
    if (act && !act->readOnly && !(modifiers & cmdKey)) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(window);
        if (WEReference we = fieldView(act); pass && we) {
            // Measured before WEKey, which may add or remove lines.
            const SInt32 height = WinWrtWegGetHgt(act);
            WEKey(key, EventModifiers(modifiers), we);
            if (indent) {
                // The Return is already in the text, so the caret now stands on the new line that
                // gets the indent.
                SInt32 start = 0, end = 0;
                WEGetSelection(&start, &end, we);
                WeeIdt(end, we);
            }
            WinWrtKeyPst(window, height, fitEnd);
            if (modifying)
                WinDitSet(window, true);
            // Shift with an arrow changes no text but does change the selection, so the toolbar is
            // brought up to date for it too.
            if (modifying || shifted) {
                MnuAdjTol();
                WinWrtCtlHilBar(window, IsWindowHilited(window));
            }
            if (marks)
                rfc->mrkDty = 1;
        }
        // Outside the test of pass, so it also runs when the key only moved into such a field.
        if (act->isTitle)
            WinWrtWegUpd(window, nullptr);
        if (modifying && act->kind == kWegSubject && rfc->mode == kWrtModDrf)
            WinWrtAdjTtl(window);
        SetPort(saved);
    }
    // Reached by moving and scrolling keys as well; Esc and keys refused by a locked draft have
    // returned before.
    if (rfc->rulShw)
        WinWrtRulDrw(window, 1);
}
