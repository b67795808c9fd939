#include "compose_windows/compose_fields.h"

#include "compose_windows/compose_chrome.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_layout.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "shell/menu_adjust.h"
#include "store/accounts.h"
#include "store/element_scripts.h"
#include "store/toc_lookups.h"
#include "views/object_hooks.h"
#include "views/object_restore.h"
#include "views/text_hooks.h"
#include "views/text_view.h"

namespace {

constexpr int kWrtColSig = 42, kWrtColSigBak = 43, kWrtColTtl = 44, kWrtColTtlBak = 45;
constexpr SInt16 kWrtRgtGap = 19;
constexpr SInt16 kWrtSclPnd = 129;  // scroll by the pending amount  // fields end this far left of the right edge

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }
WegEmt *elementOf(const PavLstEmt *l) { return static_cast<WegEmt *>(l->data); }

RGBColor composeColour(int slot)
{
    if (global_pf2 && slot >= 42 && slot < 42 + kPf2ColCmp)
        return global_pf2->col_cmp[slot - 42];
    return RGBColor{0, 0, 0};
}

bool isAddressField(SInt16 kind) { return kind == 1 || kind == 3 || kind == 5 || kind == 15; }
constexpr SInt16 kKndSnd = 11;  // Sender contents: an address too

// The compose text's font and size; a record without a size (no font could
// be measured) stands for 12 points, so that measuring and drawing agree.
TextStyle composeTextStyle()
{
    const FntGbl *f = global_fnt[kFntCmp];
    return TextStyle{f ? f->font : SInt16(0), 0, f && f->size > 0 ? f->size : SInt16(12), RGBColor{0, 0, 0}};
}

void setComposeFont()
{
    const TextStyle ts = composeTextStyle();
    TextFont(ts.tsFont);
    TextSize(ts.tsSize);
    TextFace(0);
}

// The view of a new field is its destination as the engine laid the text
// out; a title (and any field laid out again) keeps the rectangle given.
void placeView(WEReference we, const WegEmt *e, LongRect *r, bool fresh)
{
    if (e->isTitle) {
        WESetDestRect(r, we);
        WESetViewRect(r, we);
        (void)WECalText(we);  // fails only for a null instance
    } else {
        LongRect d = *r;
        if (!fresh)
            WESetDestRect(&d, we);
        (void)WECalText(we);  // fails only for a null instance
        WEGetDestRect(&d, we);
        d.bottom = d.top + WEGetHeight(0, 0x7FFFFFFF, we);
        WESetDestRect(&d, we);
        WESetViewRect(&d, we);
    }
    WEGetDestRect(r, we);
    if (!e->isTitle)
        r->bottom = r->top + WEGetHeight(0, 0x7FFFFFFF, we);
}

// The active field's height when an input method began to change it.
SInt32 tsm_height = -1;

OSErr noteHeightBeforeInput(WEReference we)
{
    LongRect d;
    WEGetDestRect(&d, we);
    tsm_height = d.bottom - d.top;
    return noErr;
}

OSErr followInputHeight(WEReference we, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    WindowRef window = WinWrtWinOfWe(we);
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return noErr;
    WinWrtKeyPst(window, tsm_height, 1);
    WinDitSet(window, true);
    rfc->mrkDty = 1;
    MnuAdjTol();
    return noErr;
}

constexpr UInt32 kNicPopWait = 30;  // ticks a still press waits for the nickname menu

// The engine's click loop: a still press in an address field pops up the
// nickname menu; dragging a selection above or below the text area scrolls
// the fields one row at a time.  Always goes on.
Boolean dragScrollClickLoop(WEReference we)
{
    WindowRef window = WinWrtWinOfWe(we);
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !global_win)
        return true;
    Point p;
    GetMouse(&p);
    // A press held still in an address field (at once with Control) pops
    // the nickname menu up.
    const Point pressed = WinWrtWegClkPnt();
    if (rfc->actFld && isAddressField(rfc->actFld->kind) && p.v == pressed.v && p.h == pressed.h) {
        bool pop = (GetCurrentKeyModifiers() & controlKey) != 0;
        for (const UInt32 start = TickCount(); !pop && StillDown();) {
            Point now;
            GetMouse(&now);
            if (now.v != p.v || now.h != p.h)
                break;
            pop = TickCount() - start > kNicPopWait;
        }
        if (pop) {
            WinWrtWegClkPntClr();
            WinWrtWegClkNic(rfc->actFld);
            return true;
        }
    }
    const SInt16 row = WinGetHgt(window);
    if (p.v < rfc->rfc.lst.rect.top)
        global_win->scl_amount = UInt32(SInt32(row));
    else if (p.v > rfc->rfc.lst.rect.bottom)
        global_win->scl_amount = UInt32(-SInt32(row));
    else
        return true;
    WinWrtSclPrc(window, kWrtSclPnd);
    return true;
}

// Sets up a freshly made instance and loads the element's text.
[[nodiscard]] SInt16 setUpFieldView(WindowRef window, WinWrtRfc *rfc, WegEmt *e, WEReference we)
{
    WEFeatureFlag(weFDragAndDrop, weBitSet, we);
    // Undo toggles the last step (see WEUndo): with the Edit menu's one
    // Undo item, a history of several steps could not be walked forward
    // again, and what was undone would be lost.
    WEFeatureFlag(weFUndo, weBitSet, we);
    WEFeatureFlag(weFOutlineHilite, weBitSet, we);
    WEFeatureFlag(weFJapaneseLineBreak, weBitSet, we);
    // Text typed or pasted into a field of ASCII may need the other script.
    if (!e->isTitle)
        WEFeatureFlag(weFEitherScript, weBitSet, we);
    // A header of words (Subject and the like) is one line on the wire: a
    // line break typed, pasted or dropped into it is a blank there, and so
    // here.  Address fields keep a line per address.
    if (!e->isTitle && e->kind < kWegBody && !isAddressField(e->kind) && e->kind != kKndSnd)
        WEFeatureFlag(weFOneLine, weBitSet, we);
    if (global_ges && global_ges->tsm_in_use && global_win && global_win->hok[kWinHokCmpTsmPre]) {
        // A selector the engine knows, on a live instance.
        (void)WESetInfo(wePreTSMHook, &global_win->hok[kWinHokCmpTsmPre], we);
        // A selector the engine knows, on a live instance.
        (void)WESetInfo(wePostTSMHook, &global_win->hok[kWinHokCmpTsmPst], we);
    }
    WeeSetDrgThh(we);
    TextStyle ts = composeTextStyle();
    // A field kept in Shift_JIS (a reply to Japanese mail in a Roman
    // set-up) draws its text as Japanese.
    if (!e->isTitle && FleWegSptGet(e) == smJapanese)
        ts.tsFont = QDJapaneseFont(ts.tsFont);
    // One kept in Mac Roman (a Latin-1 name or subject replied to in a
    // Japanese set-up) draws it in a Roman face.
    else if (!e->isTitle && TxtScpTwoByte())
        ts.tsFont = QDRomanFont(ts.tsFont);
    // On failure the text stays, only its style is not applied.
    (void)WESetStyle(weDoFont | weDoSize | weDoFace, &ts, we);
    if (e->isTitle)
        WESetAlignment(weFlushRight, we);
    const SRefCon ref = window;
    (void)WESetInfo(weRefCon, &ref, we);  // a selector the engine knows, on a live instance
    if (global_win && global_win->hok[kWinHokCmpClkLop])
        // A selector the engine knows, on a live instance.
        (void)WESetInfo(weClickLoop, &global_win->hok[kWinHokCmpClkLop], we);
    // An object whose kind has no handlers still keeps its data and is
    // saved; it is only drawn, sized and dragged without them.
    if (e->kind > kWegBody - 1) {
        (void)WinWrtWegObjHdrInsHfs(we);
        // A selector the engine knows, on a live instance.
        (void)WESetInfo(weHiliteDropAreaHook, reinterpret_cast<const void *>(&global_win->hok[kWinHokDrgHil]), we);
        (void)WESetTabSize(SInt16(rfc->tabWid * WinBasChrWid(kFntCmp)), we);  // fails only for a null instance
        (void)WEInstallTabHooks(we);  // fails only for a null instance
    }
    if (rfc->mode & kWrtModTpl)
        (void)WinWrtWegObjHdrInsPrm(we);
    // Returns and tabs marked when the Composing page asks for it; a hook
    // that cannot be kept leaves the text drawn plain.
    if (global_prf && global_prf->cmp_invisibles)
        (void)WEInstallShowInvisiblesHook(we);
    if (e->text && GetHandleSize(e->text) > 0) {
        HLock(e->text);
        const OSErr err = WEInsert(*e->text, GetHandleSize(e->text), nullptr, nullptr, we);
        HUnlock(e->text);
        if (err)
            return kErrMemory;
        if (e->objects)
            WeeObjRep(e->objects, we);
        // A stretch kept in the other script (a Latin-1 sender's name in a
        // Shift_JIS reply) is drawn, and typed on, in that script's face.
        WegSpn span;
        if (!e->isTitle && FleWegSpnGet(e, UInt32(WEGetTextLength(we)), &span)) {
            // The stretch's face first goes from its start to the text's end,
            // then the field's comes back after it: a selection ends on a
            // character of the face under it, and the stretch's last byte
            // ("é" of "Dupré") read in the other script would be the lead
            // byte of a character that runs past the stretch.
            TextStyle face = ts;
            face.tsFont = FleWegSpnSpt(e) == smJapanese ? QDJapaneseFont(ts.tsFont) : QDRomanFont(ts.tsFont);
            const SInt32 end = WEGetTextLength(we);
            WESetSelection(SInt32(span.start), end, we);
            (void)WESetStyle(weDoFont, &face, we);  // on failure the stretch keeps the field's face
            if (span.start + span.length < UInt32(end)) {
                WESetSelection(SInt32(span.start + span.length), end, we);
                (void)WESetStyle(weDoFont, &ts, we);  // on failure the rest keeps the stretch's face
            }
        }
    }
    // The engine holds the text now; a draft in the running send job keeps
    // its own copy for the job.
    if (e->text && !(rfc->smr && FleTocSmrPgsInnSnd(rfc->smr))) {
        DisposeHandle(e->text);
        e->text = nullptr;
    }
    WinWrtWegCol(e);
    if (e->readOnly || rfc->redOnl)
        WEFeatureFlag(weFReadOnly, weBitSet, we);
    WESetSelection(0, 0, we);
    // What is typed before a stretch that begins the text (a reply's
    // attribution) is in the field's own script, not the stretch's.
    WegSpn lead;
    if (!e->isTitle && FleWegSpnGet(e, UInt32(WEGetTextLength(we)), &lead) && lead.start == 0)
        (void)WESetStyle(weDoFont, &ts, we);  // on failure the typing takes the stretch's face
    WEClearUndo(we);
    WEResetModCount(we);
    return 0;
}

}  // namespace

WegSpn WinWrtWegSpnViw(const WegEmt *e)
{
    WegSpn span;
    WEReference we = fieldView(e);
    // Only a Japanese set-up's Shift_JIS fields take such a stretch.
    if (!we || e->isTitle || !TxtScpTwoByte() || FleWegSptGet(e) != smJapanese)
        return span;
    const SInt16 other = FleWegSpnSpt(e);
    const SInt32 length = WEGetTextLength(we);
    for (SInt32 at = 0; at < length;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, we);
        if (run.runEnd <= at)
            break;
        const bool inOther = !run.runObject && QDFontScript(run.runStyle.tsFont) == other;
        if (inOther && span.length == 0)
            span.start = UInt32(run.runStart);
        if (inOther)
            span.length = UInt32(run.runEnd) - span.start;
        else if (span.length)
            break;  // the first stretch only
        at = run.runEnd;
    }
    return span;
}

void WinWrtWegSpnRed(WegEmt *e)
{
    if (fieldView(e) && !e->isTitle && TxtScpTwoByte() && FleWegSptGet(e) == smJapanese)
        FleWegSpnSet(e, WinWrtWegSpnViw(e));
}

void WinWrtWegSptFlw(WegEmt *e)
{
    WEReference we = fieldView(e);
    if (!we || e->isTitle)
        return;
    const SInt32 length = WEGetTextLength(we);
    WegSpn kept;
    if (FleWegSpnGet(e, UInt32(length), &kept))
        return;  // a stretch of the other script is recorded: both stay
    SInt16 script = -1;
    for (SInt32 at = 0; at < length;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, we);
        if (run.runEnd <= at)
            break;
        if (!run.runObject) {
            const SInt16 own = QDFontScript(run.runStyle.tsFont);
            if (script >= 0 && own != script)
                return;  // a stretch in the other script
            script = own;
        }
        at = run.runEnd;
    }
    if (script >= 0 && script != FleWegSptGet(e))
        FleWegSptSet(e, script);
}

namespace {

// Makes or re-places one field; *r comes back as its destination.
[[nodiscard]] SInt16 makeOrPlaceField(WindowRef window, WinWrtRfc *rfc, WegEmt *e, LongRect *r)
{
    WEReference we = fieldView(e);
    if (!we) {
        if (SInt16 err = WeeNew(r, &we))
            return err;
        e->view = we;
        if (SInt16 err = setUpFieldView(window, rfc, e, we)) {
            WeeFre(we);
            e->view = nullptr;
            return err;
        }
        placeView(we, e, r, true);
    } else {
        placeView(we, e, r, false);
    }
    return 0;
}

}  // namespace

SInt16 WinWrtWegIntHedTtl(const Weg *doc)
{
    if (!doc)
        return 0;
    SInt16 widest = 0;
    for (PavLstEmt *l = doc->head; l; l = l->next) {
        const WegEmt *e = elementOf(l);
        if (!e->isTitle)
            continue;
        Handle h = FleWegGetTxt(e);
        if (!h)
            continue;
        const SInt16 w = TextWidth(*h, 0, SInt16(GetHandleSize(h)));
        widest = w > widest ? w : widest;
    }
    return widest;
}

SInt16 WinWrtWegInt(WindowRef window, SInt32 top)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return 0;
    setComposeFont();
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    Rect all;
    GetWindowPortBounds(window, &all);
    SInt32 y = top + 4 + WinWrtTolHgt(rfc) + (rfc->rulShw ? kWrtRulHgt : 0);
    const SInt16 column = SInt16(WinWrtWegIntHedTtl(rfc->doc) + 12);
    // Headers: each contents field, then its title beside it.
    PavLstEmt *prev = nullptr;
    for (PavLstEmt *l = rfc->doc->head; l; prev = l, l = l->next) {
        WegEmt *e = elementOf(l);
        if (e->isTitle || e->kind >= kWegBody)
            continue;
        LongRect r{y, column + 4, y + 100, all.right - kWrtRgtGap};
        if (SInt16 err = makeOrPlaceField(window, rfc, e, &r))
            return err;
        if (isAddressField(e->kind))
            (void)WinWrtWegObjHdrInsNic(fieldView(e));  // without them an object still keeps its data
        const SInt32 height = r.bottom - r.top;
        if (prev && elementOf(prev)->isTitle) {
            LongRect t{y, 4, y + height, column};
            if (SInt16 err = makeOrPlaceField(window, rfc, elementOf(prev), &t))
                return err;
        }
        y += height;
    }
    y += WinGetHgt(window);
    // The signature field takes no typing in a draft unless the preferences
    // let it.
    if (WegEmt *sig = FleWegFndBid(rfc->doc, kWegFooter)) {
        sig->readOnly = rfc->mode == kWrtModDrf && !(global_prf && BitTst(global_prf->bits_b, kPrfB_CmpSav)) ? 1 : 0;
        if (WEReference we = fieldView(sig))
            WEFeatureFlag(weFReadOnly, sig->readOnly || rfc->redOnl ? weBitSet : weBitClear, we);
    }
    for (SInt16 kind : {kWegBody, kWegFooter}) {
        WegEmt *e = FleWegFndBid(rfc->doc, kind);
        if (!e)
            continue;
        LongRect r{y, 4, y + 1, all.right - kWrtRgtGap};
        if (SInt16 err = makeOrPlaceField(window, rfc, e, &r))
            return err;
        y += r.bottom - r.top;
        if (kind == kWegBody)
            rfc->bdyFld = e;
    }
    if (!rfc->actFld)
        WinWrtWegInt_set_act(window);
    WinWrtWegClc(window);
    return 0;
}

void WinWrtWegAdjDst(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    Rect all;
    GetWindowPortBounds(window, &all);
    SInt32 d = 0;
    LongRect contents{};
    // Titles stand before their contents: lay the contents first, then the
    // title takes its height.
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        WegEmt *e = elementOf(l);
        WEReference we = fieldView(e);
        if (!we || e->isTitle)
            continue;
        LongRect r;
        WEGetDestRect(&r, we);
        r.top += d;
        r.bottom += d;
        r.right = all.right - kWrtRgtGap;
        const SInt32 before = r.bottom;
        WESetDestRect(&r, we);
        (void)WECalText(we);  // fails only for a null instance
        r.bottom = r.top + WEGetHeight(0, 0x7FFFFFFF, we);
        WESetDestRect(&r, we);
        d += r.bottom - before;
        contents = r;
        if (l->prev && elementOf(l->prev)->isTitle)
            if (WEReference t = fieldView(elementOf(l->prev))) {
                LongRect tr;
                WEGetDestRect(&tr, t);
                tr.top = contents.top;
                tr.bottom = contents.bottom;
                WESetDestRect(&tr, t);
            }
    }
}

void WinWrtWegAdjViw(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    Rect area = rfc->rfc.lst.rect;
    InsetRect(&area, 4, 4);
    LongRect la;
    WERectToLongRect(&area, &la);
    for (PavLstEmt *l = rfc->doc->tail; l; l = l->prev) {
        WegEmt *e = elementOf(l);
        WEReference we = fieldView(e);
        if (!we)
            continue;
        LongRect d;
        WEGetDestRect(&d, we);
        if (e->isTitle && l->next)
            if (WEReference c = fieldView(elementOf(l->next))) {
                LongRect cd;
                WEGetDestRect(&cd, c);
                d.bottom = cd.bottom;
                WESetDestRect(&d, we);
            }
        LongRect v{d.top > la.top ? d.top : la.top, d.left > la.left ? d.left : la.left,
                   d.bottom < la.bottom ? d.bottom : la.bottom, d.right < la.right ? d.right : la.right};
        if (v.bottom < v.top)
            v.bottom = v.top;
        WESetViewRect(&v, we);
    }
}

static void WinWrtWegOfsFlds(WindowRef window, SInt32 dy, bool afterActive)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !dy)
        return;
    bool moving = !afterActive;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        WegEmt *e = elementOf(l);
        if (moving)
            if (WEReference we = fieldView(e)) {
                LongRect d;
                WEGetDestRect(&d, we);
                WEOffsetLongRect(&d, 0, dy);
                WESetDestRect(&d, we);
            }
        if (e == rfc->actFld)
            moving = true;
    }
}

void WinWrtWegOfsAll(WindowRef window, SInt32 dy) { WinWrtWegOfsFlds(window, dy, false); }
void WinWrtWegOfsTal(WindowRef window, SInt32 dy) { WinWrtWegOfsFlds(window, dy, true); }

SInt32 WinWrtWegGetHgt(const WegEmt *element)
{
    WEReference we = fieldView(element);
    if (!we)
        return 0;
    LongRect d;
    WEGetDestRect(&d, we);
    return d.bottom - d.top;
}

void WinWrtWegClc(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        WegEmt *e = elementOf(l);
        e->layoutLength = fieldView(e) ? UInt32(WEGetTextLength(fieldView(e))) : 0;
        e->layoutHeight = UInt32(WinWrtWegGetHgt(e));
    }
}

Boolean WinWrtWegClcIssMod(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return false;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        const WegEmt *e = elementOf(l);
        const UInt32 len = fieldView(e) ? UInt32(WEGetTextLength(fieldView(e))) : 0;
        if (len != e->layoutLength || UInt32(WinWrtWegGetHgt(e)) != e->layoutHeight)
            return true;
    }
    return false;
}

void WinWrtWegCol(const WegEmt *element)
{
    WEReference we = fieldView(element);
    if (!we)
        return;
    RGBColor c{0, 0, 0};
    if (element->isTitle) {
        c = composeColour(kWrtColTtl);
    } else if (element->kind == kWegFrom) {
        c = composeColour(kWrtColTtl);
        if (const Aco *aco = FleAcoFndBid(FleWegOptAcoGet(element)); aco && BitTst(aco->blk + kAcoBlkFlg, kAcoFlgCol))
            c = RGBColor{UInt16((aco->blk[kAcoBlkCol] << 8) | aco->blk[kAcoBlkCol + 1]),
                         UInt16((aco->blk[kAcoBlkCol + 2] << 8) | aco->blk[kAcoBlkCol + 3]),
                         UInt16((aco->blk[kAcoBlkCol + 4] << 8) | aco->blk[kAcoBlkCol + 5])};
    } else if (element->kind == kWegFooter) {
        c = composeColour(kWrtColSig);
    }
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    const bool undo = WEFeatureFlag(weFUndo, weBitTest, we) > 0;
    WEFeatureFlag(weFUndo, weBitClear, we);
    WESetSelection(0, 0x7FFFFFFF, we);
    TextStyle ts{0, 0, 0, c};
    (void)WESetStyle(weDoColor, &ts, we);  // on failure the text stays, only its style is not applied
    WESetSelection(s, e, we);
    if (undo)
        WEFeatureFlag(weFUndo, weBitSet, we);
}

void WinWrtWegColBak(const WegEmt *element)
{
    RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
    if (element && element->isTitle)
        c = composeColour(kWrtColTtlBak);
    else if (element && element->kind == kWegFooter)
        c = composeColour(kWrtColSigBak);
    RGBBackColor(&c);
}

void WinWrtWegUpd(WindowRef window, RgnHandle region)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    RgnHandle clip = NewRgn();
    GetClip(clip);
    Rect area = rfc->rfc.lst.rect;
    InsetRect(&area, 4, 4);
    ClipRect(&area);
    Rect all;
    GetWindowPortBounds(window, &all);
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next) {
        WegEmt *e = elementOf(l);
        WEReference we = fieldView(e);
        if (!we)
            continue;
        WinWrtWegColBak(e);
        // Titles and the signature paint their band across their whole
        // height, so they are redrawn in full.
        if (e->isTitle || e->kind == kWegFooter) {
            LongRect d;
            WEGetDestRect(&d, we);
            Rect r;
            WELongRectToRect(&d, &r);
            if (e->kind == kWegFooter) {
                r.left = 0;
                r.right = SInt16(all.right - kWrtSclWid);
                r.bottom = rfc->rfc.lst.rect.bottom;
            }
            EraseRect(&r);
            WEUpdate(nullptr, we);
        } else {
            WEUpdate(region, we);
        }
    }
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    WinWrtDrwLin(window);
    SetClip(clip);
    DisposeRgn(clip);
    WinWrtDrwOut(window);
}

void WinWrtWegIntAtmTsmHdrInt()
{
    if (!global_win)
        return;
    global_win->hok[kWinHokCmpTsmPre] = reinterpret_cast<void *>(noteHeightBeforeInput);
    global_win->hok[kWinHokCmpTsmPst] = reinterpret_cast<void *>(followInputHeight);
    global_win->hok[kWinHokCmpClkLop] = reinterpret_cast<void *>(dragScrollClickLoop);
}
