#include "compose_windows/compose_header_names.h"

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "store/header_names.h"
#include "store/store_reports.h"

namespace {

// The title of a header of the user's own: open to typing.
bool isUserHeaderTitle(const WegEmt *e) { return e && e->isTitle && !e->readOnly; }

std::string elementText(const WegEmt *e)
{
    Handle h = FleWegGetTxt(e);
    return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

// A field name of a message header: printable ASCII without blank or colon
// (so a name never breaks or splits the header block it goes into).
bool isValidHeaderName(const std::string &name)
{
    if (name.size() < 2 || name.size() > kWrtHedNamMax || name.back() != ':')
        return false;
    for (size_t i = 0; i + 1 < name.size(); i++) {
        const auto c = UInt8(name[i]);
        if (c < 33 || c > 126 || c == ':')
            return false;
    }
    return true;
}

void sortAndRelayout(WindowRef window, WinWrtRfc *rfc)
{
    PavLstSrt(rfc->doc, FleWegSrt);
    (void)WinWrtTolWegInt(window);  // a failure has been shown
    WinWrtRsz(window);
}

}  // namespace

SInt16 WinWrtTolHedNamChk(const Weg *doc, const std::string &name, SInt16 *known)
{
    if (known)
        *known = kHrpNone;
    if (!isValidHeaderName(name))
        return kErrHeaderName;
    if (FleWegIssDup(doc, name.c_str()))
        return kErrHeaderTwice;
    const SInt16 k = HrpFndBtx(name.c_str());
    if (k != kHrpNone && global_hrp && global_hrp->generated[k])
        return kErrHeaderOwn;
    if (known)
        *known = k;
    return 0;
}

void WinWrtTolHedAddUsrPre(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !isUserHeaderTitle(rfc->actFld))
        return;
    if (rfc->hdrNamSav)
        DisposeHandle(rfc->hdrNamSav);
    rfc->hdrNamSav = nullptr;
    const std::string name = elementText(rfc->actFld);
    if (PtrToHand(name.data(), &rfc->hdrNamSav, SInt32(name.size())) != noErr)
        rfc->hdrNamSav = nullptr;
}

void WinWrtTolHedAddUsrRst(WindowRef window, WegEmt *field)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !field)
        return;
    std::string name = global_hrp ? global_hrp->name[kHrpOther] : "X-xxxxxx:";
    if (rfc->hdrNamSav)
        name.assign(*rfc->hdrNamSav, size_t(GetHandleSize(rfc->hdrNamSav)));
    // Short of memory the refused name stays, and the next check refuses it again.
    (void)WinWrtTolTxtRpl(field, name.data(), SInt32(name.size()));
}

void WinWrtTolHedAddUsrPst(WindowRef window)
{
    (void)WinWrtTolHedAddUsrChk(window);  // a refusal has been shown, the kept name put back
    if (WinWrtRfc *rfc = WinWrtGet(window); rfc && rfc->hdrNamSav) {
        DisposeHandle(rfc->hdrNamSav);
        rfc->hdrNamSav = nullptr;
    }
}

SInt16 WinWrtTolHedAddUsrChk(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !isUserHeaderTitle(rfc->actFld))
        return 0;
    WegEmt *title = rfc->actFld;
    const std::string name = elementText(title);
    SInt16 known = kHrpNone;
    const SInt16 err = WinWrtTolHedNamChk(rfc->doc, name, &known);
    if (err) {
        Str255 param;
        param[0] = UInt8(name.size() > 255 ? 255 : name.size());
        BlockMoveData(name.data(), param + 1, param[0]);
        DlgInfNew(kDlgInfKndCau, err, param);
        WinWrtTolHedAddUsrRst(window, title);
    } else if (known != kHrpNone && known * 2 != kWegOldAtaTtl) {
        // The pair becomes that header: a fixed title and the header's kinds.
        // (Not the old attachments header, whose pair a draft drops when read
        // back, taking the draft's attachment file with it.)
        WegEmt *contents = FleWegFndBid(rfc->doc, SInt16(title->kind + 1));
        title->kind = SInt16(2 * known);
        title->readOnly = 1;
        if (title->view)
            WEFeatureFlag(weFReadOnly, weBitSet, static_cast<WEReference>(title->view));
        if (contents)
            contents->kind = SInt16(2 * known + 1);
    }
    sortAndRelayout(window, rfc);
    // The name in force is the one to come back to while the field stays.
    if (!err && isUserHeaderTitle(title))
        WinWrtTolHedAddUsrPre(window);
    return err;
}
