#include "compose_windows/compose_commands.h"

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/system/date_time.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"

namespace {

constexpr SInt16 kKeyTab = 0x09, kKeyRet = 0x0D, kKeyEnt = 0x03, kKeyEsc = 0x1B;
constexpr SInt16 kKeyLft = 0x1C, kKeyRgt = 0x1D, kKeyUpp = 0x1E, kKeyDwn = 0x1F;
constexpr SInt16 kKeyHom = 0x01, kKeyEnd = 0x04, kKeyPgu = 0x0B, kKeyPgd = 0x0C;
constexpr SInt16 kModCmd = 0x0100, kModSft = 0x0200;
constexpr SInt16 kNteSnding = 64, kNteSent = 65;

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

bool isCaretMoveKey(SInt16 key)
{
    return key == kKeyLft || key == kKeyRgt || key == kKeyUpp || key == kKeyDwn || key == kKeyHom || key == kKeyEnd ||
           key == kKeyPgu || key == kKeyPgd;
}

// Activates another field and keeps its caret in view.
void activateField(WindowRef window, WegEmt *to)
{
    if (!to)
        return;
    WinWrtWegClkClk(window, to);
    WinWrtKeyPst(window, -1, 1);
}

// The edit commands on the active field.
void runEditCommand(WindowRef window, WinWrtRfc *rfc, UInt32 command)
{
    WEReference we = fieldView(rfc->actFld);
    const UInt32 n = command - kMnuCmdQut;
    const bool changes = n == 16 || n == 17 || n == 19 || n == 21;
    if (changes && (rfc->redOnl || (rfc->actFld && rfc->actFld->readOnly)))
        return;
    const SInt32 height = WinWrtWegGetHgt(rfc->actFld);
    if (we) {
        SInt32 s = 0, e = 0;
        switch (n) {
        case 16: WEUndo(we); break;
        case 17: WECut(we); break;
        case 18: WECopy(we); break;
        case 19: WEPaste(we); break;
        case 21: WEDelete(we); break;
        case 22: WESetSelection(0, 0x7FFFFFFF, we); break;
        case 23:
            WEGetSelection(&s, &e, we);
            WESetSelection(e, e, we);
            break;
        default: break;
        }
    }
    if (changes) {
        WinDitSet(window, true);
        rfc->mrkDty = 1;
        WinWrtKeyPst(window, height, 1);
    }
    WinBasMnuAdj();
}

}  // namespace

void WinWrtKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    rfc->chgTick = TickCount();
    SInt16 key = character == kKeyEnt ? kKeyRet : character;
    const bool modifying = !isCaretMoveKey(key) && key != kKeyTab && key != kKeyEsc;
    if (rfc->mode == kWrtModDrf && rfc->smr && !FleTocSmrIssEbl(rfc->smr)) {
        // A draft handed to the send job, or sent, takes no keys.
        if (modifying)
            DlgInfNew(kDlgInfKndNte, (rfc->smr->flags & kSmrSent) ? kNteSent : kNteSnding, nullptr);
        return;
    }
    WegEmt *act = rfc->actFld;
    if (key == kKeyTab && act && (act->kind < kWegBody || (modifiers & kModSft))) {
        activateField(window, (modifiers & kModSft) ? WinWrtWegFndPrv(rfc->doc, act, true)
                                                    : WinWrtWegFndNxt(rfc->doc, act, true));
        return;
    }
    if (key == kKeyEsc) {
        runEditCommand(window, rfc, kMnuCmdQut + 23);
        return;
    }
    if (!act || act->readOnly || (modifiers & kModCmd) || !fieldView(act))
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt32 height = WinWrtWegGetHgt(act);
    WEKey(key, EventModifiers(modifiers), fieldView(act));
    WinWrtKeyPst(window, height, isCaretMoveKey(key) ? 0 : 1);
    if (modifying) {
        WinDitSet(window, true);
        MnuAdjTol();
        if (act == rfc->bdyFld)
            rfc->mrkDty = 1;
    }
    if (act->isTitle)
        WinWrtWegUpd(window, nullptr);
    WinWrtRulDrw(window, 0);
    SetPort(saved);
}

Boolean WinWrtMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return false;
    if (command == kMnuCmdCls)
        WinWrtCls(window);
    else if (command == kMnuCmdSav)
        WinWrtMnuFleSav(window);
    else if (command == kMnuCmdSavAs)
        WinWrtMnuFleSva(window);
    else if (command >= kMnuCmdQut + 16 && command <= kMnuCmdQut + 23 && command != kMnuCmdQut + 20)
        runEditCommand(window, rfc, command);
    else if (command == kMnuCmdQut + 64 || command == kMnuCmdQut + 65)
        WinWrtConBtn(window, command == kMnuCmdQut + 64 ? kWrtBtnNow : kWrtBtnLat);  // Send Now, Send Later
    else
        return false;
    WinBasMnuAdj();
    return true;
}
