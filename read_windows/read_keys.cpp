/*
 * Sends each key in a read window either to the part that has the focus or to the reading
 * commands. WinRedKey tries kKeyTargets in order and stops at the first entry that holds the
 * focus; if none does, WinRedKey_nml turns the character into a scroll or a step to another
 * message. Scrolls go through the scroll bar's action procedure, steps through WinRedWeeRep, and
 * paging past either end of a message becomes a step.
 */
#include "read_windows/read_keys.h"

#include "foundation/toolbox_basics.h"
#include "platform/quickdraw/quickdraw.h"
#include "read_windows/find_bar.h"
#include "read_windows/patch_mode.h"
#include "read_windows/read_commands.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_navigation.h"
#include "read_windows/read_scrolling.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "views/control_routines.h"

namespace {

constexpr SInt16 kKeyShift = 56;   // virtual key codes in the key map
constexpr SInt16 kKeyOption = 58;

// Character codes, unlike the key codes above. The page, left and right values must stay equal to
// the kRedChr values in the header.
enum : SInt16 {
    kChrTab = 9,
    kChrPgUp = 11,
    kChrPgDn = 12,
    kChrEsc = 27,
    kChrLeft = 28,
    kChrRight = 29,
    kChrUp = 30,
    kChrDown = 31,
    kChrSpace = 32,
};

// Who takes a key while a field or the patched text has the focus.  The
// find bar and the patch mode take keys through their own modules (NULL:
// the key is theirs, and nothing is done with it here).
struct KeyTarget {
    bool (*holds)(const WinRedRfc *record);
    void (*take)(WindowRef window, SInt16 character, SInt16 modifiers);
};

void KeyPatch(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinRedPchKey(window, character, EventModifiers(modifiers));
}
void KeyFind(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinRedTedKey(window, character, EventModifiers(modifiers));
}

// Order matters: while pch_shw is set, one of the first two entries always matches, so the find
// field gets keys only when it is clear.
constexpr KeyTarget kKeyTargets[] = {
    {[](const WinRedRfc *r) { return r->pch_shw && r->pch_fcs; }, KeyPatch},   // the patch field
    {[](const WinRedRfc *r) { return r->pch_shw && !r->pch_fcs; }, KeyPatch},  // the pane in patch mode
    {[](const WinRedRfc *r) { return r->fnd_shw && r->fnd_fcs; }, KeyFind},    // the find field
};

// The button a key stands for shows its pressed look (on a shown toolbar).
void Flash(WindowRef window, const WinRedRfc *record, SInt16 id, bool fast)
{
    if (!record->tbr_shw)
        return;
    if (fast)
        CtlFshFst(window, record->ctl[id]);
    else
        CtlFsh(window, record->ctl[id]);
}

// One scroll of the pane through the scroll bar's action procedure.
void Scroll(const WinRedRfc *record, SInt32 step, SInt16 part)
{
    if (ControlRef bar = record->rfc.lst.vScroll) {
        // The action procedure is given only the bar and the part, so the step must be set
        // beforehand. Positive steps move towards the top, negative ones towards the end.
        WinRedSclStpSet(step, part);
        WinRedCtlPrcScl(bar, part);
    }
}

}  // namespace

void WinRedKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    for (const KeyTarget &t : kKeyTargets) {
        if (t.holds(record)) {
            if (t.take)
                t.take(window, character, modifiers);
            return;
        }
    }
    WinRedKey_nml(window, character);
    if (record->tbr_shw)
        WinRedCtlShwNxt(window);
}

void WinRedKey_nml(WindowRef window, SInt16 character)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const bool shift = PavMscIssPrs(kKeyShift) != 0;
    const bool option = PavMscIssPrs(kKeyOption) != 0;
    // Space becomes a page key before the switch, so it also steps to another message at the ends.
    if (character == kChrSpace)
        character = shift ? kChrPgUp : kChrPgDn;
    WinRedCtlHilBarClc(window);
    const SInt32 line = WinGetHgt(window);
    SInt32 view = 0;
    if (record->we) {
        LongRect r;
        WEGetViewRect(&r, record->we);
        view = r.bottom - r.top;
    }
    switch (character) {
    case kChrLeft:
        if (record->at_top)
            Flash(window, record, kRedBtnPrv, false);
        // The second argument means forward, so Shift reverses the arrow: left goes back,
        // Shift-left goes forward. The letter keys ignore Shift.
        WinRedWeeRep(window, shift, 0);
        break;
    case 'P':
    case 'p':
        if (record->at_top)
            Flash(window, record, kRedBtnPrv, false);
        WinRedWeeRep(window, 0, 0);
        break;
    case kChrRight:
        if (record->at_btm)
            Flash(window, record, kRedBtnNxt, false);
        WinRedWeeRep(window, !shift, 0);
        break;
    case kChrTab:
    case 'N':
    case 'n':
        if (record->at_btm)
            Flash(window, record, kRedBtnNxt, false);
        WinRedWeeRep(window, 1, 0);
        break;
    case kChrUp: Scroll(record, line, kControlUpButtonPart); break;
    case kChrDown: Scroll(record, -line, kControlDownButtonPart); break;
    case 'B':
    case 'b': Scroll(record, view / 2, kControlUpButtonPart); break;
    case 'D':
    case 'd': Scroll(record, -(view / 2), kControlDownButtonPart); break;
    case kChrPgUp:
        if (record->at_top || option) {
            Flash(window, record, kRedBtnPrv, true);
            // Going back, WinRedWeeRep ignores the last argument and takes the nearest earlier
            // message that qualifies.
            WinRedWeeRep(window, 0, 1);
        } else {
            Flash(window, record, kRedBtnPgu, true);
            // A page is one line short of the view, so a line of the old text stays in sight: a
            // view 300 high with lines of 12 scrolls by 288.
            Scroll(record, view - line, kControlPageUpPart);
        }
        break;
    case kChrPgDn:
        if (record->at_btm || option) {
            Flash(window, record, kRedBtnNxt, true);
            // The last argument lets the step prefer the next unread message when the preference
            // asks for it; if there is none, the plain next message is taken, as for the right
            // arrow.
            WinRedWeeRep(window, 1, 1);
        } else {
            Flash(window, record, kRedBtnPgd, true);
            Scroll(record, line - view, kControlPageDownPart);
        }
        break;
    case kChrEsc: WinRedMnuSel(window, MnuCmdQut(23), 0); break;
    default: break;
    }
    WinRedTolAdj(window);
    SetPort(saved);
}
