/*
 * Makes, finds, titles and paints compose windows and keeps their layout in step with typing.
 * WinWrtOpn reuses a window that WinWrtFnd finds, or has WinWrtNew build a hidden one and then
 * shows it. WinWrtNew fills the record first, since the window's size depends on it, then makes
 * the window, its fields, its controls and its drag support, and undoes these if a step fails.
 * Afterwards the shell calls in through the handlers stored in the record, and other modules
 * through the hook tables filled here.
 */
#include "compose_windows/compose_window.h"

#include <cstring>

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_path.h"
#include "compose_windows/compose_cursor.h"
#include "compose_windows/compose_ruler.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_scrolling.h"
#include "shell/job_stand_ins.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_drag.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_toolbar.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_saving.h"
#include "foundation/error_codes.h"
#include "foundation/pascal_strings.h"
#include "platform/files/file_names.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/mailbox_menus.h"
#include "shell/menu_adjust.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_positions.h"
#include "store/draft_files.h"
#include "store/element_scripts.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "transfer/compose_window_hooks.h"
#include "views/object_hooks.h"
#include "shell/scroll_values.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kWrtTxtLst = 131;  // compose window texts
constexpr SInt16 kWrtTxtStd = 22;   // "Standard template: "
constexpr SInt16 kWrtTxtTpl = 23;   // "Template: "
constexpr SInt16 kWrtTxtUnt = 24;   // "untitled"
constexpr SInt16 kWrtTxtStdNam = 29;  // the four standard templates' names, 29 to 32
constexpr UInt16 kWrtModStd = 0x100;

// Appends a length-prefixed text to another, cut at 255 bytes.
void WinWrtPstrCat(Str255 out, const unsigned char *more)
{
    // With 250 bytes in out and 10 in more, room is 5 and only the first five are copied, so the
    // length byte cannot overflow.
    const unsigned room = 255u - out[0];
    const unsigned n = more[0] < room ? more[0] : room;
    std::memcpy(out + 1 + out[0], more + 1, n);
    out[0] = UInt8(out[0] + n);
}

// The height the window shows around its text area, for the remembered places.
SInt16 WinWrtBarHgtPrc(WindowRef window) { return WinWrtBarHgt(window); }

}  // namespace

Boolean WinWrtIssTep(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    return rfc && (rfc->mode & kWrtModTpl);
}

// Walks the windows from the front and returns the first match. The mode must be equal as a whole,
// so a standard template's window is not found under another template mode.
WindowRef WinWrtFnd(UInt16 mode, const TocSmr *smr, const FSSpec *tpl)
{
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w)) {
        const WinWrtRfc *rfc = WinWrtGet(w);
        if (!rfc || rfc->mode != mode)
            continue;
        // A template window without a file name never matches, so each request for an untitled
        // template leads to a new window. The names are compared with their length byte, byte for
        // byte.
        if (rfc->mode & kWrtModTpl) {
            // The whole FSSpec must match: two templates of one
            // name in different folders are different documents.
            if (tpl && rfc->tplSpc.name[0] && rfc->tplSpc.vRefNum == tpl->vRefNum && rfc->tplSpc.parID == tpl->parID &&
                std::memcmp(rfc->tplSpc.name, tpl->name, size_t(tpl->name[0]) + 1) == 0)
                return w;
        } else if (rfc->smr == smr) {
            // Drafts match by the address of the summary, so a copy with the same contents finds
            // nothing.
            return w;
        }
    }
    return nullptr;
}

void WinWrtOpn(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl)
{
    WindowRef w = WinWrtFnd(mode, smr, tpl);
    if (!w) {
        CsrSetAlt(4);
        w = WinWrtNew(mode, smr, doc, isNew, tpl);
        // Set back before the null check, so a failed opening does not leave the alternate cursor
        // in place.
        CsrSetAlt(0);
    }
    if (!w)
        return;
    // Only a hidden window needs this; one that is already visible goes straight to SelectWindow.
    // The controls are shown before the window so that they are there when it appears.
    if (!WinAccIssVis(w)) {
        WinWrtCtlShw(w);
        WinShw(w);
        // Its first update paints the whole window, whatever was drawn into
        // the port while it was hidden.
        Rect all;
        GetWindowPortBounds(w, &all);
        (void)InvalWindowRect(w, &all);  // fails only for a null window or rectangle
        MnuAdjTol();
    }
    SelectWindow(w);
}

void WinWrtOpnDrfIns()
{
    // No document is passed, so WinWrtNew reads the draft from its file.
    WinWrtOpnDrfSet([](TocSmr *smr) { WinWrtOpn(kWrtModDrf, smr, nullptr, 0, nullptr); });
}

void WinWrtCmdHokIns()
{
    global_cmd_wrt_hok.opn = WinWrtOpn;
    global_cmd_wrt_hok.fnd = WinWrtFnd;
    global_cmd_wrt_hok.cls = WinWrtCls;
    global_cmd_wrt_hok.tolDelToc = WinWrtTolDelToc;
    global_cmd_wrt_hok.mnuFleSav = WinWrtMnuFleSav;
    global_cmd_wrt_hok.mnuFleSavSav = WinWrtMnuFleSavSav;
    global_cmd_wrt_hok.savBsm = WinWrtSavBsm;
}

void WinWrtHokIns()
{
    global_wrt_hok.keyPst = WinWrtKeyPst;
    global_wrt_hok.wegUpd = WinWrtWegUpd;
}

void WinWrtNew_Prc(WindowRef window)
{
    // The record is reached through the window, so this can run only once the window exists.
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    rfc->rfc.update = WinWrtUpd;
    rfc->rfc.content = WinWrtCon;
    rfc->rfc.activate = WinWrtAct;
    rfc->rfc.close = WinWrtCls;
    rfc->rfc.grow = WinWrtGrw;
    rfc->rfc.relayout = WinWrtRsz;
    rfc->rfc.zoom = WinZom;
    rfc->rfc.zoomSize = WinWrtZomClc;
    rfc->rfc.idle = WinWrtIdl;
    rfc->rfc.key = WinWrtKey;
    rfc->rfc.cursor = WinWrtCsr;
    rfc->rfc.menu = WinWrtMnuSel;
    rfc->rfc.wheel = WinWrtWhe;
    rfc->rfc.toolbarAdjust = WinWrtTolAdj;
    rfc->rfc.pathSelect = WinWrtPthSel;
}

WindowRef WinWrtNew(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl)
{
    if (mode == kWrtModDrf ? !smr : !doc)
        return nullptr;
    // The initializer of a local static runs once, so the hooks are installed by the first window
    // that gets this far and not again by later ones.
    static const bool kHooked = [] {
        WeeHokIns();
        WinWrtWegIntAtmTsmHdrInt();
        WinWrtHokIns();
        WinPosBarSet(kWinKndCmp, WinWrtBarHgtPrc);
        return true;
    }();
    (void)kHooked;
    // Until WinNewWin succeeds this function owns the record and must release it with std::free.
    // After that the record belongs to the window, and WinClsWin frees it.
    auto *rfc = static_cast<WinWrtRfc *>(WinRfcNew(kWinKndCmp, sizeof(WinWrtRfc), 0));
    if (!rfc) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    rfc->mode = mode;
    const PrfGbl *prf = global_prf;
    Weg *read = nullptr;  // a document read here is freed on failure
    if (mode == kWrtModDrf) {
        if (!doc) {
            read = doc = PavLstNew(0);
            // A list that could not be made is turned into a memory error here, so one branch
            // handles both failures and frees the list only if there is one.
            SInt16 err = doc ? FleWegFioRed(doc, smr->secs, smr->dSecs) : SInt16(kErrMemory);
            if (err) {
                if (doc)
                    FleWegFreAll(doc);
                std::free(rfc);
                DlgInfNew(kDlgInfKndCau, err, nullptr);
                return nullptr;
            }
        }
        rfc->smr = smr;
        rfc->smrEmt = FleTocSmrFndDrfBsc(smr);
        rfc->redOnl = !FleTocSmrIssEbl(smr);
        rfc->tolShw = prf && prf->cmp_tbr_hidden ? 0 : 1;
    } else {
        if (tpl)
            rfc->tplSpc = *tpl;
        // The hidden-toolbar preference applies to drafts only; a template window starts with its
        // toolbar whatever the preference says. The ruler and footer preferences below apply to
        // both.
        rfc->tolShw = 1;
    }
    rfc->doc = doc;
    rfc->rulShw = prf && prf->cmp_ruler_hidden ? 0 : 1;
    rfc->ftrShw = prf && prf->cmp_footer_hidden ? 0 : 1;
    rfc->newDoc = isNew;
    rfc->tabWid = prf && prf->tab_width ? prf->tab_width : 4;
    rfc->rfc.footerHeight = rfc->ftrShw ? kWrtFotHgt : 0;

    // The remembered places are those of the text area: add the chrome back.
    Rect std{}, usr{};
    Boolean equal = false;
    WinPosGet(&std, &usr, &equal, kWinPosCmp);
    // The shown flags and the footer height must be set before this sum. With a toolbar of 40, a
    // ruler of 20 and a footer of 16, both bottoms move down by 8 + 40 + 20 + 16 = 84.
    const SInt16 add = SInt16(8 + WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0) + rfc->rfc.footerHeight);
    std.bottom = SInt16(std.bottom + add);
    usr.bottom = SInt16(usr.bottom + add);
    // The shift is the same however many compose windows are open: 20 to the right and 18 down
    // from the remembered place.
    if (global_win && global_win->n_cmp > 0) {
        OffsetRect(&std, 20, 18);
        OffsetRect(&usr, 20, 18);
    }
    WinSht(&std, &usr);
    static const unsigned char kEmpty[] = {0};
    // The -1 is the Toolbox's way of asking for a place in front of all other windows. The title
    // stays empty until WinWrtAdjTtl sets it.
    WindowRef w = WinNewWin(&std, kEmpty, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1), true, rfc);
    if (!w) {
        std::free(rfc);
        if (read)
            FleWegFreAll(read);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    WinDitSet(w, false);
    WinWrtNew_Prc(w);
    // When the two remembered rectangles are equal, only the user state is set, from the standard
    // rectangle.
    if (equal) {
        WinAccSetUsrStt(w, &std);
    } else {
        WinAccSetStdStt(w, &std);
        WinAccSetUsrStt(w, &usr);
    }
    WinPosSet(w);

    GrafPtr saved = nullptr;
    // The caller's port is put back on both ways out, after a failure and after success.
    GetPort(&saved);
    SetPortWindowPort(w);
    // The content rectangle is worked out before the fields are made. Each later step runs only if
    // the one before it succeeded, so err keeps the first failure.
    WinWrtCtsClcRct(w);
    SInt16 err = WinWrtWegInt(w, 0);
    if (!err)
        err = WinWrtCtlInt(w);
    if (!err)
        err = WinWrtDrgIns(w);
    // The order matters: the controls and the scroll bar's data are reached through the record, so
    // they go before WinClsWin frees it. The document is dealt with last.
    if (err) {
        SetPort(saved);
        WinWrtCtlRls(w);
        CtlLngDet(rfc->rfc.lst.vScroll);  // the scroll bar's range, made before a failing button
        WinClsWin(w);                     // frees the record; the document is the caller's or ours
        // A document read here is freed whole. One passed in still belongs to the caller, so only
        // the text views made for this window are freed, and their pointers are cleared so that
        // the caller's fields do not refer to freed views.
        if (read)
            FleWegFreAll(read);
        else
            for (PavLstEmt *e = doc->head; e; e = e->next)
                if (auto *el = static_cast<WegEmt *>(e->data); el->view) {
                    WeeFre(static_cast<WEReference>(el->view));
                    el->view = nullptr;
                }
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return nullptr;
    }
    if (rfc->bdyFld)
        rfc->wrpClm = FleWegOptClmGet(rfc->bdyFld);
    WinWrtCtlAdjFot(w);
    WinWrtWegAdjViw(w);
    WinWrtAdjTtl(w);
    WinWrtWegClc(w);
    // Counted only once nothing more can fail; the count is what makes the next window open
    // shifted.
    if (global_win)
        global_win->n_cmp++;
    SetPort(saved);
    // Overrides the unmodified state set earlier, but only for a new document whose body carries
    // the flag.
    if (isNew && rfc->bdyFld && FleWegOptFlgBitTst(rfc->bdyFld, kWegFlgCmp))
        WinDitSet(w, true);
    rfc->chgTick = TickCount();
    MnuAdjTol();
    WinWrtCtlAdjFotChr(w);
    WinWrtCtlHilBar(w, false);
    return w;
}

// Tries the Subject field first, then the summary, and finally the word for an unnamed draft. The
// summary is used only when the field or its text handle is missing: an empty field counts as an
// empty subject and gives "untitled".
void WinWrtDrfNamGet(const WinWrtRfc *rfc, Str255 name)
{
    name[0] = 0;
    if (!rfc)
        return;
    // The field as it stands, typed or pasted, saved or not.
    const WegEmt *field = rfc->doc ? FleWegFndBid(rfc->doc, kWegSubject) : nullptr;
    if (Handle text = field ? FleWegGetTxt(field) : nullptr) {
        const Size size = GetHandleSize(text);
        const char *bytes = *text;
        Size n = 0;
        // Stops at the first carriage return or at 255 bytes, the most a Str255 holds. A 300-byte
        // line is cut to 255 and then clipped, because the cut may fall inside a two-byte
        // character.
        while (n < size && n < 255 && bytes[n] != '\r')
            n++;
        name[0] = UInt8(n);
        std::memcpy(name + 1, bytes, size_t(n));
        if (n == 255 && size > 255)
            PavMscPstClp(name);
    } else {
        const char *subject = rfc->smr ? rfc->smr->subj : nullptr;
        PavMscC2P(name, subject);
        if (subject && std::strlen(subject) > 255)
            PavMscPstClp(name);
    }
    if (!name[0])
        StrGetIdx(name, kWrtTxtLst, kWrtTxtUnt);
}

std::string WinWrtDrfNamUtf(const WinWrtRfc *rfc)
{
    Str255 name, untitled;
    WinWrtDrfNamGet(rfc, name);
    // "untitled" is the set-up's word, in the system script: named as such.
    StrGetIdx(untitled, kWrtTxtLst, kWrtTxtUnt);
    // The comparison includes the length byte, so a subject that only begins with the word is not
    // taken for it. A subject that is exactly that word also gives an empty result.
    if (std::memcmp(name, untitled, size_t(name[0]) + 1) == 0)
        return std::string();
    const WegEmt *subject = rfc && rfc->doc ? FleWegFndBid(rfc->doc, kWegSubject) : nullptr;
    std::string utf8;
    // Without a text handle in the Subject field the name came from the summary, and it is read in
    // the system script. A failed conversion clears whatever was written to the output.
    if (!files::ScriptTextToUtf8(std::string(reinterpret_cast<const char *>(name + 1), name[0]),
                                 subject && FleWegGetTxt(subject) ? FleWegSptGet(subject) : GetSystemScript(), utf8))
        utf8.clear();
    return utf8;
}

void WinWrtAdjTtl(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    Str255 title;
    title[0] = 0;
    if (rfc->mode == kWrtModDrf) {
        WinWrtDrfNamGet(rfc, title);
    } else if (rfc->mode == kWrtModTpl) {
        StrGetIdx(title, kWrtTxtLst, kWrtTxtTpl);
        // A template that has no file yet is called "untitled" after the prefix.
        if (rfc->tplSpc.name[0]) {
            WinWrtPstrCat(title, rfc->tplSpc.name);
        } else {
            Str255 untitled;
            StrGetIdx(untitled, kWrtTxtLst, kWrtTxtUnt);
            WinWrtPstrCat(title, untitled);
        }
    } else if ((rfc->mode & kWrtModTpl) && (rfc->mode & kWrtModStd) &&
               (rfc->mode == kWrtModTplNew || rfc->mode == kWrtModTplRpl || rfc->mode == kWrtModTplRpa ||
                rfc->mode == kWrtModTplFwd)) {
        StrGetIdx(title, kWrtTxtLst, kWrtTxtStd);
        // The template by the set-up's name for it; its file keeps the
        // store's fixed name.
        const SInt16 k = rfc->mode == kWrtModTplNew   ? 0
                         : rfc->mode == kWrtModTplRpl ? 1
                         : rfc->mode == kWrtModTplRpa ? 2
                                                      : 3;
        Str255 name;
        // The reply mode gives k = 1 and so text 30. If that text is empty, the template's file
        // name is used in its place.
        StrGetIdx(name, kWrtTxtLst, SInt16(kWrtTxtStdNam + k));
        WinWrtPstrCat(title, name[0] ? name : rfc->tplSpc.name);
    }
    // A subject is drawn in the face of the script its field keeps it in,
    // as the field is: Japanese for a reply to Japanese mail in a Roman
    // set-up, Roman for a reply to Latin mail in a Japanese one.
    const WegEmt *subject = rfc->doc ? FleWegFndBid(rfc->doc, kWegSubject) : nullptr;
    SInt16 font = systemFont;
    if (rfc->mode == kWrtModDrf && subject) {
        const SInt16 script = FleWegSptGet(subject);
        // The font changes only when the subject's script differs from the system font's;
        // templates and drafts without a Subject field keep the system font.
        if (script != QDFontScript(systemFont))
            font = script == smJapanese ? QDJapaneseFont(systemFont) : QDRomanFont(systemFont);
    }
    // Set before the comparison below, so a change of script reaches the title bar even when the
    // title's bytes are the same.
    SetWindowTitleFont(window, font);
    Str255 shown;
    GetWTitle(window, shown);
    // WinWrtAdjTtl may run often while a subject is typed; an unchanged title leaves here without
    // being set again.
    if (std::memcmp(shown, title, size_t(title[0]) + 1) == 0)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    SetWTitle(window, title);
    SetPort(saved);
}

void WinWrtAct(WindowRef window, Boolean active)
{
    if (!WinWrtGet(window))
        return;
    WinBasMnuAdj();
    WinWrtCtlHilScl(window, active);
    WinWrtCtlHilBar(window, active);
    WinWrtWegActAll(window, active);
    if (active)
        WinWrtFotDrw(window);
}

void WinWrtUpd(WindowRef window)
{
    if (!WinWrtGet(window))
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Rect all;
    GetWindowPortBounds(window, &all);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    // The whole port is erased first, so everything that follows must be drawn again: controls,
    // ruler, fields and then footer.
    EraseRect(&all);
    {
        // The inner block ends this object's life right after DrawControls, so it is gone before
        // the ruler and the fields are drawn.
        WrtFotTon tone(window);
        DrawControls(window);
    }
    WinWrtRulDrw(window, 1);
    WinWrtWegUpd(window, nullptr);
    WinWrtFotDrw(window);
    WinAccUpdAqa(window);
    SetPort(saved);
}

void WinWrtUpdAll()
{
    for (WindowRef w = WinFrtWin(false); w; w = WinAccGetNxt(w))
        if (WinWrtGet(w))
            WinWrtUpd(w);
}

Boolean WinWrtUpdBsm(const TocSmr *smr)
{
    WindowRef w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    if (!w)
        return false;
    (void)WinWrtTolWegInt(w);  // a failure is shown; the fields stay as they were laid out
    // The layout is redone before painting, so that WinWrtUpd draws the fields at their new
    // places.
    WinWrtRsz(w);
    WinWrtUpd(w);
    return true;
}

SInt16 WinWrtSavBsm(const TocSmr *smr, UInt8 markChanged)
{
    WindowRef w = WinWrtFnd(kWrtModDrf, smr, nullptr);
    if (!w)
        return 0;
    if (markChanged)
        WinDitSet(w, true);
    return WinWrtMnuFleSav(w);
}

void WinWrtKeyPst(WindowRef window, SInt32 heightBefore, UInt8 fitEnd)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->actFld || !rfc->actFld->view)
        return;
    WinWrtWegSptFlw(rfc->actFld);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    // A negative height means the caller has none to compare; the fields below are then not moved,
    // but the caret and footer are still brought up to date.
    if (heightBefore >= 0) {
        // A field that grew from 40 to 54 gives 14, and the fields below move down by that much;
        // one that shrank gives a negative change and they move up.
        const SInt32 change = WinWrtWegGetHgt(rfc->actFld) - heightBefore;
        if (change) {
            Rect all, r = rfc->rfc.lst.rect;
            GetWindowPortBounds(window, &all);
            // The area to repaint starts at the list's top left and stops short of the footer,
            // when shown, and of the scroll bar.
            r.bottom = SInt16(all.bottom - (rfc->ftrShw ? kWrtFotHgt : 0));
            r.right = SInt16(all.right - kWrtSclWid);
            (void)InvalWindowRect(window, &r);  // fails only for a null window or rectangle
            // The fields are moved first, because the view and the scroll bar are then adjusted to
            // the new total height.
            WinWrtWegOfsTal(window, change);
            WinWrtWegAdjViw(window);
            WinWrtCtlAdjScl(window);
            WinWrtCtlShwScl(window);
        }
    }
    Rect view = rfc->rfc.lst.rect;
    InsetRect(&view, 4, 4);
    // Done after any change of height, so the caret is fitted to the final layout. Scrolling goes
    // through WinWrtSclPrc, within the list rectangle less 4 pixels on each side.
    WeeCrtFit(fitEnd ? 0 : 1, window, &view, static_cast<WEReference>(rfc->actFld->view), WinWrtSclPrc);
    WinWrtFotDrw(window);
    SetPort(saved);
}
