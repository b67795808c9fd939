#include "compose_windows/compose_saving.h"

#include <cstring>
#include <string>
#include <vector>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_header_names.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/text_utils.h"
#include "foundation/user_text.h"
#include "platform/system/script.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/navigation_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/template_menus.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/element_scripts.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/name_reports.h"
#include "store/safe_rewrite.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "store/toc_files.h"
#include "store/toc_lookups.h"
#include "store/user_files.h"

namespace {

constexpr UInt16 kWrtMbxDrf = 0xFFFD;
constexpr SInt16 kWrtTxtLst = 131;
constexpr SInt16 kWrtTxtNam = 25;  // the new template's name prompt
constexpr OSType kWrtTxtTyp = FOUR_CHAR_CODE("TEXT");
constexpr OSType kWrtTxtCrt = FOUR_CHAR_CODE("ttxt");

Toc *draftToc() { return FleTocFndBid(FleMbxFndBid(kWrtMbxDrf, nullptr, nullptr)); }

void redrawDraftFolder()
{
    if (WindowRef folder = WinFolHokFnd(FleMbxFndBid(kWrtMbxDrf, nullptr, nullptr))) {
        Rect all;
        GetWindowPortBounds(folder, &all);
        (void)InvalWindowRect(folder, &all);  // fails only for a null window or rectangle
    }
}

}  // namespace

SInt16 WinWrtMnuFleSavSav(Weg *doc, TocSmr *smr, UInt16 mode, const FSSpec *tpl)
{
    if (!doc)
        return 0;
    SInt16 err = 0;
    CsrSetAlt(4);
    // A stretch of the other script is kept where the field's runs now put it.
    for (PavLstEmt *l = doc->head; l; l = l->next)
        WinWrtWegSpnRed(static_cast<WegEmt *>(l->data));
    if (mode != kWrtModDrf) {
        err = FleTepFioWrt(doc, tpl);
    } else if (smr) {
        err = FleWegSmrGen(doc, smr);
        if (!err)
            err = FleWegFioWrt(doc, smr->secs, smr->dSecs);
    }
    CsrSetAlt(0);
    return err;
}

SInt16 WinWrtMnuFleSav_set_template_spec(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return 0;
    Str255 prompt, typed;
    StrGetIdx(prompt, kWrtTxtLst, kWrtTxtNam);
    typed[0] = 0;
    UInt8 ok = 0;
    DlgAskStr(typed, &ok, prompt, nullptr);
    if (!ok)
        return kErrCancelled;
    // Colons first, then the store's rule for a file name of the user's own
    // (no '/', control bytes, "." or "..", at most 31 bytes).
    Str255 name;
    name[0] = 0;
    for (int i = 1; i <= typed[0]; i++)
        if (typed[i] != ':')
            name[++name[0]] = typed[i];
    FSSpec spec{};
    if (SInt16 err = FleTepNewSpc(name, &spec)) {
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return err;
    }
    rfc->tplSpc = spec;
    return 0;
}

SInt16 WinWrtMnuFleSavSmr(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->smr)
        return 0;
    Toc *toc = draftToc();
    if (SInt16 err = toc ? FleTocCat(toc, rfc->smr, 0) : SInt16(kErrMemory))
        return err;
    // An open Draft window counts the new row and lists it, sorted, as it
    // does for mail filed by the parser.
    if (global_msg_par_hok.summaryLinked)
        global_msg_par_hok.summaryLinked(toc);
    redrawDraftFolder();
    rfc->smrEmt = FleTocSmrFndDrfBsc(rfc->smr);
    rfc->newDoc = 0;
    return 0;
}

namespace {

// Writes the Draft table with the draft just saved, so that a program killed
// from now on still lists the draft (queued, when it was queued); until then
// the table was written only with the other lists, and a kill left the draft's
// file with no row to reach it.  A table the send job holds, or one that
// cannot be written now, stays marked and goes with the next save; the second
// is said.
void WinWrtMnuFleSavToc()
{
    Toc *toc = draftToc();
    if (!toc)
        return;
    toc->dirty = 1;
    const SInt16 err = FleTocFioWrt(toc);
    if (err && err != kErrBusy)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

}  // namespace

SInt16 WinWrtMnuFleSav(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !WinDitIss(window))
        return 0;
    // A header name still being typed is checked first; a refused one is
    // reported and the name kept before it goes into the file instead.
    (void)WinWrtTolHedAddUsrChk(window);  // a refusal has been shown, the kept name put back
    if (rfc->bdyFld)
        FleWegOptClmSet(rfc->bdyFld, rfc->wrpClm);
    const bool tpl = (rfc->mode & kWrtModTpl) != 0;
    if (tpl && rfc->newDoc) {
        if (SInt16 err = WinWrtMnuFleSav_set_template_spec(window))
            return err;
        WinWrtAdjTtl(window);
    }
    if (SInt16 err = WinWrtMnuFleSavSav(rfc->doc, rfc->smr, rfc->mode, &rfc->tplSpc)) {
        // A draft is named as its save question named it, by its subject
        // (the file of the Drafts folder means nothing to its writer); a
        // template by its file.
        const std::string name = tpl ? std::string() : WinWrtDrfNamUtf(rfc);
        if (name.empty()) {
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        } else {
            DlgInfPrmClr();
            DlgInfNewUtf(kDlgInfKndCau, err, name.c_str());
        }
        return err;
    }
    if (!tpl) {
        redrawDraftFolder();
        WinWrtAdjTtl(window);
        WinWrtWegClc(window);
        if (rfc->newDoc)
            if (SInt16 err = WinWrtMnuFleSavSmr(window)) {
                DlgInfNew(kDlgInfKndCau, err, nullptr);
                return err;
            }
        WinWrtMnuFleSavToc();
    } else if (rfc->newDoc) {
        MnuRstTep();
        rfc->newDoc = 0;
    }
    WinDitSet(window, false);
    FleFlsVol();
    return 0;
}

SInt16 WinWrtSvaWrt(const Weg *doc, const FSSpec *spec, UInt32 *headerBytes, std::vector<FleUsrRng> *headerScripts,
                    UInt32 *bodyBytes, UInt32 *footerBytes)
{
    const OSType creator = global_icf && global_icf->hlp_edt ? global_icf->hlp_edt : kWrtTxtCrt;
    FleSaf saf{};
    if (SInt16 err = FleSafOpn(&saf, spec, creator, kWrtTxtTyp))
        return err;
    return FleSafCls(&saf,
                     FleWegDmp(saf.fio, doc, headerBytes, bodyBytes, false, true, nullptr, headerScripts, footerBytes));
}

namespace {

SInt16 WinWrtSvaKnd(SInt16 script) { return script == smJapanese ? kUsrTxtSjs : kUsrTxtMac; }

// The stretches of the `written` bytes the dump made of a body or footer
// element: all of it in the element's own script, or, when it keeps a
// stretch of the other script (as its runs put it while shown) and the dump
// wrote that as it stands with nothing embedded before it, that stretch in
// the other one.
std::vector<FleUsrRng> WinWrtSvaEmt(const WegEmt *e, UInt32 written)
{
    const SInt16 own = WinWrtSvaKnd(FleWegSptGet(e));
    const std::vector<FleUsrRng> whole{FleUsrRng{written, own}};
    Handle h = e ? FleWegGetTxt(e) : nullptr;
    const UInt32 n = h ? UInt32(GetHandleSize(h)) : 0;
    WegSpn span = WinWrtWegSpnViw(e);
    if (!e || (!e->view && !FleWegSpnGet(e, n, &span)) || span.length == 0 || span.start + span.length > n ||
        span.start + span.length > written)
        return whole;
    if (std::memchr(*h, 0x01, span.start + span.length))
        return whole;
    return {FleUsrRng{span.start, own}, FleUsrRng{span.length, WinWrtSvaKnd(FleWegSpnSpt(e))},
            FleUsrRng{written - span.start - span.length, own}};
}

}  // namespace

SInt16 WinWrtSvaTxt(const Weg *doc, const FSSpec *spec)
{
    UInt32 header = 0, text = 0, footer = 0;
    std::vector<FleUsrRng> ranges;
    SInt16 err = WinWrtSvaWrt(doc, spec, &header, &ranges, &text, &footer);
    if (err)
        return err;
    // Written in the store's texts; the user gets a text file of the
    // desktop's kind, each header line's value read by its own field's
    // script, the body by its own and the signature by its own: a reply to
    // Japanese mail in a Roman set-up keeps its body in Shift_JIS while the
    // signature chosen for it stays the Mac Roman it was typed in.
    UInt32 listed = 0;
    for (const FleUsrRng &r : ranges)
        listed += r.length;
    const WegEmt *body = FleWegFndBid(doc, kWegBody);
    if (header > listed)
        ranges.push_back(FleUsrRng{header - listed, WinWrtSvaKnd(FleWegSptGet(body))});  // the blank line
    for (const FleUsrRng &r : WinWrtSvaEmt(body, text - footer))
        ranges.push_back(r);
    for (const FleUsrRng &r : WinWrtSvaEmt(FleWegFndBid(doc, kWegFooter), footer))
        ranges.push_back(r);
    return FleUsrTxtCnv(spec, &ranges);
}

SInt16 WinWrtMnuFleSva(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return 0;
    std::string proposed;
    char path[4096];
    if (rfc->mode & kWrtModTpl) {
        // A template proposes its own file's name as it is on disk.
        if (FSSpecToPath(&rfc->tplSpc, path, sizeof path) == noErr)
            proposed = std::strrchr(path, '/') + 1;
    } else {
        // The subject as its field shows it now (a new message's summary
        // learns it only when saved), read by the field's own script,
        // whatever the set-up's.
        const WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
        Handle text = subject ? FleWegGetTxt(subject) : nullptr;
        const std::string typed = text && *text ? std::string(*text, size_t(GetHandleSize(text))) : std::string();
        proposed = TxtGenFnnUtf(typed.c_str(), FleWegSptGet(subject), ".txt");
    }
    FSSpec spec{};
    NavReplyRecord reply{};
    if (NavSvaSgl(proposed.empty() ? nullptr : proposed.c_str(), &spec, &reply) != 1)
        return 0;
    CsrSetAlt(4);
    SInt16 err = WinWrtSvaTxt(rfc->doc, &spec);
    CsrSetAlt(0);
    // A file written under a stand-in takes its long chosen name now.
    const OSErr named = NavCompleteSave(&reply, 0);
    if (!err && named != noErr)
        err = kErrRename;
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    (void)NavDisposeReply(&reply);  // fails only for a null reply
    return err;
}
