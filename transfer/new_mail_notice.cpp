/*
 * Announces the result of a mail check in the ways the common settings switch on, and keeps at
 * most one Notification Manager request posted. The request record, its text and its icon suite
 * are static because the system goes on using them after NMInstall returns. NtcNteIns therefore
 * takes the old request back before it refills them.
 */
#include "transfer/new_mail_notice.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/resources/icons.h"
#include "platform/services/services.h"
#include "platform/system/bits.h"
#include "shell/information_dialogs.h"
#include "shell/sounds.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/accounts.h"
#include "store/mailboxes.h"

namespace {

constexpr SInt16 kNtcIcnApp = 128;  // the program's icon family
constexpr SInt16 kNtcIcnAlr = 208;  // the alert's icon family
constexpr SInt16 kNtcStrLst = 303;  // the alert texts
constexpr IconSelectorValue kNtcIcnSml = 0xFF00;

NMRec ntc_rec;
bool ntc_on = false;
Str255 ntc_txt;
IconSuiteRef ntc_icn = nullptr;

bool NtcFlgTst(long bit)
{
    // Toolbox bits count from the high end of the byte: bit 0 is 0x80, bit 4 is 0x08. Without
    // loaded settings every choice reads as off.
    return global_aco && global_aco->cmn && BitTst(static_cast<const void *>(global_aco->cmn->blk + kAcoCmnFlg), bit);
}

bool NtcIssBkg() { return WinBasGen().in_background || !IsProgramInForeground(); }

void NtcNteRmv_remove()
{
    // The request goes before its icon suite, since the record still points at the icons.
    if (ntc_on)
        (void)NMRemove(&ntc_rec);  // a request already gone has nothing to remove
    ntc_on = false;
    if (ntc_icn)
        (void)DisposeIconSuite(ntc_icn, true);  // fails only for a null suite
    ntc_icn = nullptr;
}

void Ntc_JustMbx(Boolean front)
{
    Mbx *mbx = FleMbxFndBid(kMbxIdnJustRcvd, nullptr, nullptr);
    WindowRef open = WinFolHokFnd(mbx);
    if (front && open && IsWindowCollapsed(open))
        return;  // the user put it away: leave it so
    WinFolHokOpn(mbx, front);
}

void Ntc_Sound()
{
    Str255 name;
    name[0] = 0;
    const char *text = global_aco && global_aco->cmn ? global_aco->cmn->txt[4] : nullptr;
    // Builds a Pascal string; stopping at 255 keeps the length byte from wrapping to 0. A missing
    // setting gives an empty name.
    for (const char *p = text ? text : ""; *p && name[0] < 255; p++)
        name[++name[0]] = static_cast<unsigned char>(*p);
    SndPly(name);
}

void Ntc_Nomail() { DlgInfNew(kDlgInfKndNte, kNteNoNewMail, nullptr); }

}  // namespace

void Ntc(UInt32 received, Boolean noMailAllowed)
{
    if (received) {
        if (NtcFlgTst(kNtcFlgJst))
            Ntc_JustMbx(NtcFlgTst(kNtcFlgFrt));
        if (NtcFlgTst(kNtcFlgSnd))
            Ntc_Sound();
        if (NtcFlgTst(kNtcFlgNte))
            NtcNteIns(false, true);
    } else if (noMailAllowed && NtcFlgTst(kNtcFlgNon)) {
        Ntc_Nomail();
    }
}

void NtcJst()
{
    if (NtcFlgTst(kNtcFlgJst))
        Ntc_JustMbx(false);
}

void NtcNteIns(Boolean withText, Boolean appIcon)
{
    NtcNteRmv_remove();
    // Tested after the removal, so a call made in front still clears an earlier notification.
    if (!NtcIssBkg())
        return;
    std::memset(&ntc_rec, 0, sizeof ntc_rec);
    ntc_rec.qType = nmType;
    ntc_rec.nmMark = 1;
    // Without the icons the notification is still posted, with a null icon handle.
    if (GetIconSuite(&ntc_icn, appIcon ? kNtcIcnApp : kNtcIcnAlr, kNtcIcnSml) != noErr)
        ntc_icn = nullptr;
    ntc_rec.nmIcon = reinterpret_cast<Handle>(ntc_icn);
    if (withText) {
        WinBasStrGet(ntc_txt, kNtcStrLst, kNteAttention);
        ntc_rec.nmStr = ntc_txt;
    }
    // If the install fails, the icon suite stays in ntc_icn until the next removal disposes of it.
    ntc_on = NMInstall(&ntc_rec) == noErr;
}

void NtcNteRmv(Boolean force)
{
    if (!force && NtcIssBkg())
        return;
    NtcNteRmv_remove();
}

Boolean NtcNteIss() { return ntc_on; }
