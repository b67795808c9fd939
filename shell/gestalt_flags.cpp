/*
 * Asks Gestalt what the system offers, keeps the answers as flags in global_ges, and works out the
 * menu id ranges in global_mnu. Both records start zeroed, so a flag that nothing sets reads 0.
 * GblInt_mnu queries the system version itself and so does not need GblInt_ges to have run.
 */
#include "shell/gestalt_flags.h"

#include "foundation/error_codes.h"
#include "platform/system/system.h"
#include "shell/global_records.h"

#include <cstdlib>

SInt16 GblInt_ges()
{
    global_ges = static_cast<GesGbl *>(std::calloc(1, sizeof(GesGbl)));
    if (!global_ges)
        return kErrMemory;
    GesGbl *g = global_ges;
    SInt32 r = 0;
    if (Gestalt(gestaltAppearanceAttr, &r) == noErr) {
        g->appearance = 1;
        if (Gestalt(gestaltAppearanceVersion, &r) == noErr && r > 0x010F)
            g->appearance11 = 1;
    }
    if (Gestalt(gestaltTSMgrVersion, &r) == noErr && r > 0)
        g->tsm = 1;
    if (Gestalt(gestaltDragMgrAttr, &r) == noErr) {
        g->drag = (r & gestaltDragMgrPresent) ? 1 : 0;
        g->drag_images = (r & gestaltDragMgrHasImageSupport) ? 1 : 0;
    }
    if (Gestalt(gestaltThreadMgrAttr, &r) == noErr && (r & gestaltThreadMgrPresent))
        g->threads = 1;
    g->nav = 1;
    if (Gestalt(gestaltQuickTime, &r) == noErr && r > 0x024FFFFF)
        g->quicktime25 = 1;
    g->sys_version = 0x0700;
    if (Gestalt(gestaltSystemVersion, &r) == noErr) {
        g->sys_version = UInt32(r);
        // The version is packed in hexadecimal digits, so the first value to pass is 0x0850,
        // system 8.5.
        g->sys85_icons = g->sys85_proxies = r > 0x084F ? 1 : 0;
    }
    if (Gestalt(gestaltMenuMgrAttr, &r) == noErr && (r & gestaltMenuMgrAquaLayoutMask))
        g->aqua = 1;
    return 0;
}

SInt16 GblInt_mnu()
{
    global_mnu = static_cast<MnuGbl *>(std::calloc(1, sizeof(MnuGbl)));
    if (!global_mnu)
        return kErrMemory;
    SInt32 sys = 0;
    bool known = Gestalt(gestaltSystemVersion, &sys) == noErr;
    GblInt_mnu_rng(global_mnu, known, sys);
    return 0;
}

void GblInt_mnu_rng(MnuGbl *mnu, bool known, SInt32 sysVersion)
{
    bool large = known && sysVersion > 0x085F;
    mnu->range = large ? 1000 : 75;
    mnu->first_mbx = large ? 10000 : 18;
    // The ranges adjoin without overlap: with 75 ids they are 18 to 92, 93 to 167 and 168 to 242.
    mnu->first_tra = UInt16(mnu->first_mbx + mnu->range);
    mnu->first_tpl = UInt16(mnu->first_mbx + 2 * mnu->range);
}
