#include "transfer/tls_accounts.h"

#include "store/store_reports.h"
#include "transfer/tls_session.h"

SInt16 TlsAcoChk(OtpAsyEpt *ept, Aco *aco, long bit)
{
    if (!ept || !aco)
        return 0;
    if (OtpAsyTlsIss(ept)) {
        if (!FleAcoFlgTst(aco, bit)) {
            FleAcoFlgSet(aco, bit, true);
            if (global_aco)
                global_aco->dirty = 1;
            // Kept on the disk now, not only when the program ends: a crash
            // in between would let the next run forget it.  A failure leaves
            // the list dirty for the save at the end, which reports it; the
            // file's name it left pending belongs to no alert of this job.
            if (FleAcoFioWrt() != 0)
                DlgInfPrmClr();
        }
        return 0;
    }
    return FleAcoFlgTst(aco, bit) ? OtpAsyTlsRef(ept, kTlsWhyGone) : 0;
}
