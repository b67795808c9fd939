#include "tool_windows/nickname_panes.h"

#include <cstdlib>
#include <cstring>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_names.h"
#include "foundation/mac_roman_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/services/sound.h"
#include "platform/system/date_time.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "platform/system/system.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/scrolling.h"
#include "shell/sounds.h"
#include "store/nickname_words.h"
#include "store/nicknames.h"
#include "store/store_reports.h"
#include "tool_windows/nickname_storing.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/tool_text_panes.h"
#include "transfer/header_words.h"
#include "views/separator_drawing.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kNicLblGap = 26;      // the label and frame band above each pane
constexpr SInt16 kNicSclWid = 15;      // the address pane's scroll bar beside it
constexpr SInt16 kNicDrgBnd = 26;      // the bands above and below the address pane that scroll it under a drag
constexpr UInt32 kNicDrgDly = 15;      // ticks a drag rests in a band before the pane scrolls
constexpr SInt32 kNicSclPstEnd = 5;    // lines the address pane scrolls past its end

SInt16 NicLh()
{
    const SInt16 h = global_fnt[kFntCmp] ? global_fnt[kFntCmp]->line_height : 0;
    return h > 0 ? h : 12;
}

SInt32 &NicStp() { return *reinterpret_cast<SInt32 *>(&global_win->scl_amount); }

Nic *NicSel(const WinNicRfc *rfc) { return rfc && rfc->selEmt ? static_cast<Nic *>(rfc->selEmt->data) : nullptr; }

// The pane's whole text and each byte's type.
std::string NicTxt(WEReference we, NicBytTyp *types)
{
    Handle h = WEGetText(we);
    const SInt32 n = WEGetTextLength(we);
    std::string text = h && n > 0 ? std::string(*h, size_t(n)) : std::string();
    if (types) {
        types->resize(text.size());
        for (SInt32 i = 0; i < n; i++)
            (*types)[size_t(i)] = WECharByte(i, we);
    }
    return text;
}

void NicRpl(WEReference we, const void *text, SInt32 length)
{
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    (void)WEInsert(text, length, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
}

// The address (or note) pane's text with, in a Roman set-up, every line
// that holds text of a Japanese face turned back into encoded words (its
// bytes Shift_JIS in that face, Mac Roman in any other); *types follows.
std::string NicAdrWrd(WEReference we, std::string text, NicBytTyp *types)
{
    if (TxtScpTwoByte())
        return text;
    std::vector<bool> japanese(text.size(), false);
    for (SInt32 at = 0; at < SInt32(text.size());) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, we);
        if (run.runEnd <= at)
            break;
        if (!run.runObject && QDFontScript(run.runStyle.tsFont) == smJapanese)
            for (SInt32 i = run.runStart < at ? at : run.runStart; i < run.runEnd && i < SInt32(text.size()); i++)
                japanese[size_t(i)] = true;
        at = run.runEnd;
    }
    std::string out;
    NicBytTyp outTypes;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\r', start);
        end = end == std::string::npos ? text.size() : end;
        bool kanji = false;
        for (size_t i = start; i < end && !kanji; i++)
            kanji = japanese[i] && UInt8(text[i]) >= 0x80;
        if (!kanji) {
            out.append(text, start, end - start);
            outTypes.insert(outTypes.end(), types->begin() + long(start), types->begin() + long(end));
        } else {
            std::string utf8;
            for (size_t i = start; i < end;) {
                size_t j = i;
                while (j < end && japanese[j] == japanese[i])
                    j++;
                const std::string_view piece(text.data() + i, j - i);
                utf8 += japanese[i] ? SjsTxtTooUtf(piece) : MacTxtTooUtf(piece);
                i = j;
            }
            const std::string words = ThrCmdNicWrd(utf8);
            out += words;
            outTypes.insert(outTypes.end(), words.size(), SInt16(0));
        }
        if (end < text.size()) {
            out += '\r';
            outTypes.push_back(0);
        }
        start = end + 1;
    }
    *types = outTypes;
    return out;
}

Boolean NicNamFre(ConstStr255Param name, void *reference)
{
    return FleNicChk(name, *static_cast<const SInt32 *>(reference));
}

void NicSclPos(WinNicRfc *rfc)
{
    WEReference we = rfc->pane[kNicPanAdr];
    if (!we)
        return;
    LongRect dest, view;
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    const SInt32 want = view.top - CtlLngGetVal(rfc->adrScl);
    WEScroll(0, want - dest.top, we);
}

Boolean NicClkLop(WEReference we)
{
    SRefCon ref = 0;
    (void)WEGetInfo(weRefCon, &ref, we);  // a selector the engine knows, on a live instance
    auto *window = reinterpret_cast<WindowRef>(ref);
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return true;
    Point mouse;
    GetMouse(&mouse);
    const Rect &r = rfc->paneRct[kNicPanAdr];
    if (mouse.v > r.bottom)
        NicStp() = NicLh();
    else if (mouse.v < r.top)
        NicStp() = -NicLh();
    else
        return true;
    WinNicSclPrc(rfc->adrScl, kControlIndicatorPart);
    return true;
}

OSErr NicTsmPre(WEReference we)
{
    // Inline input takes the keyboard script's font when the selection's is
    // of another script.
    TextStyle style{};
    WEStyleMode mode = weDoFont;
    const SInt16 keyScript = SInt16(GetScriptManagerVariable(smKeyScript));
    if (!WEContinuousStyle(&mode, &style, we) || FontToScript(style.tsFont) != keyScript) {
        style.tsFont = SInt16(GetScriptVariable(keyScript, smScriptAppFond));
        (void)WESetStyle(weDoFont, &style, we);  // on failure the text stays, only its style is not applied
    }
    return noErr;
}

OSErr NicTsmPst(WEReference we, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    SRefCon ref = 0;
    (void)WEGetInfo(weRefCon, &ref, we);  // a selector the engine knows, on a live instance
    WinNicWeeKeyPst(reinterpret_cast<WindowRef>(ref));
    return noErr;
}

SInt16 NicPanAt(const WinNicRfc *rfc, Point where, SInt16 outset)
{
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        Rect r = rfc->paneRct[p];
        InsetRect(&r, SInt16(-outset), SInt16(-outset));
        if (PtInRect(where, &r))
            return p;
    }
    return kNicPanNon;
}

// The frame around a pane: 4 pixels out, the address pane's taking in its
// scroll bar.
Rect NicFrm(const WinNicRfc *rfc, SInt16 pane)
{
    Rect r = rfc->paneRct[pane];
    InsetRect(&r, -4, -4);
    if (pane == kNicPanAdr)
        r.right = SInt16(r.right + kNicSclWid);
    return r;
}

}  // namespace

void WinNicWeeClc(WindowRef window, Rect panes[kNicPanCnt])
{
    WinNicRfc *rfc = WinNicGet(window);
    Rect w;
    GetWindowPortBounds(window, &w);
    const SInt16 lh = NicLh();
    const Rect &l = rfc->rfc.lst.rect;
    const SInt16 left = SInt16(l.right + 27), right = SInt16(w.right - 23);
    SInt32 top = l.top + kNicLblGap;
    panes[kNicPanNam] = Rect{SInt16(top), left, SInt16(top + lh), right};
    top += lh + kNicLblGap;
    SInt32 avail = w.bottom - top - 46;
    avail = avail / lh * lh;
    SInt32 adr = SInt32(double(avail) * 0.8);
    adr = adr / lh * lh;
    SInt32 note = avail - adr;
    if (note < 0) {
        note = 1;
        adr = avail - 1;
    }
    if (adr < 1)
        adr = 1;
    panes[kNicPanAdr] = Rect{SInt16(top), left, SInt16(top + adr), SInt16(right - kNicSclWid)};
    top += adr + kNicLblGap;
    panes[kNicPanNot] = Rect{SInt16(top), left, SInt16(top + note), right};
}

SInt16 WinNicWeeInt(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return kErrMemory;
    WinNicWeeClc(window, rfc->paneRct);
    SetPortWindowPort(window);
    TextFont(global_fnt[kFntCmp]->font);
    TextSize(global_fnt[kFntCmp]->size);
    static const WEClickLoopProcPtr clickLoop = NicClkLop;
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        // The address pane scrolls by its own bar.
        if (TolPanNew(window, rfc->paneRct[p], p != kNicPanAdr, NicTsmPre, NicTsmPst, &rfc->pane[p]) != 0)
            return kErrMemory;
        if (p == kNicPanAdr)
            (void)WESetInfo(weClickLoop, &clickLoop, rfc->pane[p]);  // a selector the engine knows, on a live instance
        if (p == kNicPanNam)
            WEFeatureFlag(weFOneLine, weBitSet, rfc->pane[p]);  // a name is one line: a pasted line break is a blank
        // In a Roman set-up Japanese typed or pasted into the addresses or
        // the note is taken in a Japanese face (kept as encoded words, as
        // Import and Add Sender keep it), whatever the pane holds already:
        // each line is read by the faces of its runs (NicAdrWrd).
        if (p != kNicPanNam && !TxtScpTwoByte()) {
            WEFeatureFlag(weFEitherScript, weBitSet, rfc->pane[p]);
            WEFeatureFlag(weFRunScripts, weBitSet, rfc->pane[p]);
        }
        WEDeactivate(rfc->pane[p]);
    }
    TextFont(1);
    TextSize(12);
    WinNicWeeAdj(window);
    return 0;
}

void WinNicWeeAdj(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    WinNicWeeClc(window, rfc->paneRct);
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        WEReference we = rfc->pane[p];
        if (!we)
            continue;
        LongRect view, dest;
        WEGetViewRect(&view, we);
        WEGetDestRect(&dest, we);
        const LongRect now = TolPanLng(rfc->paneRct[p]);
        dest.top += now.top - view.top;
        dest.left += now.left - view.left;
        dest.bottom += now.top - view.top;
        dest.right = dest.left + (now.right - now.left);
        WESetViewRect(&now, we);
        WESetDestRect(&dest, we);
        (void)WECalText(we);  // fails only for a null instance
    }
    if (ControlRef bar = rfc->adrScl) {
        const Rect &a = rfc->paneRct[kNicPanAdr];
        SizeControl(bar, 16, SInt16(a.bottom - a.top + 10));
        MoveControl(bar, SInt16(a.right + 4), SInt16(a.top - 5));
    }
    WinNicWeeSclAdjMax(window);
}

void WinNicWeeFre(WindowRef window)
{
    if (WinNicRfc *rfc = WinNicGet(window))
        TolPanFre(rfc->pane, kNicPanCnt);
}

SInt16 WinNicWeeIntCts(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->pane[0])
        return 0;
    for (WEReference we : rfc->pane) {
        WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
        WESetSelection(0, WEGetTextLength(we), we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    }
    SInt16 err = 0;
    if (const Nic *n = NicSel(rfc)) {
        err = WEInsert(n->name + 1, n->name[0], nullptr, nullptr, rfc->pane[kNicPanNam]) ? kErrMemory : 0;
        for (PavLstEmt *e = n->addresses ? n->addresses->head : nullptr; e && !err; e = e->next) {
            const auto *ads = static_cast<const AdsEnt *>(e->data);
            if (!ads || !ads->text)
                continue;
            if (WinNicWeeAdrIns(rfc->pane[kNicPanAdr], ads->text) ||
                WEInsert("\r", 1, nullptr, nullptr, rfc->pane[kNicPanAdr]))
                err = kErrMemory;
        }
        // A note kept as encoded words (Japanese in a Roman set-up) shows
        // as the Japanese it is, as a name does.
        if (!err && n->note && WinNicWeeAdrIns(rfc->pane[kNicPanNot], n->note))
            err = kErrMemory;
        if (!err)
            for (WEReference we : rfc->pane) {
                WESetSelection(0, 0, we);
                WEClearUndo(we);
                WEResetModCount(we);
            }
    } else {
        WinNicWeeActDea(window);
    }
    WinNicWeeActAll(window, IsWindowHilited(window));
    for (WEReference we : rfc->pane)
        WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    WinNicWeeSclAdjMax(window);
    return err;
}

OSErr WinNicWeeAdrIns(WEReference we, const char *text)
{
    bool decoded = false;
    const std::string sjis = FleNicWrdSjs(text, &decoded);
    if (!decoded)
        return WEInsert(text, SInt32(std::strlen(text)), nullptr, nullptr, we);
    // A Japanese set-up's pane is Shift_JIS throughout: the name is shown,
    // and kept when the pane is stored, as its own text.
    if (TxtScpTwoByte())
        return WEInsert(sjis.data(), SInt32(sjis.size()), nullptr, nullptr, we);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    if (const OSErr err = WEInsert(sjis.data(), SInt32(sjis.size()), nullptr, nullptr, we))
        return err;
    TextStyle face{};
    const SInt16 paneFont = global_fnt[kFntCmp] ? global_fnt[kFntCmp]->font : 1;
    face.tsFont = QDJapaneseFont(paneFont);
    const SInt32 after = start + SInt32(sjis.size());
    WESetSelection(start, after, we);
    (void)WESetStyle(weDoFont, &face, we);  // on failure the name keeps the pane's face
    WESetSelection(after, after, we);
    // What comes after it is the pane's own text again.
    face.tsFont = paneFont;
    (void)WESetStyle(weDoFont, &face, we);  // only the typing style: cannot fail on a live pane
    return noErr;
}

SInt16 WinNicWeeKep(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    Nic *n = NicSel(rfc);
    if (!n || !rfc->pane[0])
        return 0;

    // The name: what the pane shows is what is stored.
    WEReference namePane = rfc->pane[kNicPanNam];
    NicBytTyp types;
    const std::string typed = NicTxt(namePane, &types);
    const std::string name = NicNamFit(typed, types);
    if (name != typed)
        NicRpl(namePane, name.data(), SInt32(name.size()));
    n->name[0] = UInt8(name.size());
    std::memcpy(n->name + 1, name.data(), name.size());
    std::memset(n->name + 1 + name.size(), 0, 255 - name.size());
    if (!FleNicChk(n->name, rfc->selRow)) {
        SInt32 position = rfc->selRow;
        TxtNewNam(n->name, 0, NicNamFre, &position);
        NicRpl(namePane, n->name + 1, n->name[0]);
        SysBeep(1);
    }

    // The note; without memory for it the old one stays, and the caller
    // hears of it once the addresses are stored.
    SInt16 err = 0;
    NicBytTyp noteTypes;
    const std::string note =
        NicAdrWrd(rfc->pane[kNicPanNot], NicTxt(rfc->pane[kNicPanNot], &noteTypes), &noteTypes);
    if (char *copy = static_cast<char *>(std::malloc(note.size() + 1))) {
        std::memcpy(copy, note.data(), note.size());
        copy[note.size()] = 0;
        std::free(n->note);
        n->note = copy;
    } else {
        err = kErrMemory;
    }

    // The addresses: a new list, put in place only once it is whole.
    const std::string text = NicAdrWrd(rfc->pane[kNicPanAdr], NicTxt(rfc->pane[kNicPanAdr], &types), &types);
    PavLst *fresh = PavLstNew(0);
    if (!fresh)
        return kErrMemory;
    for (const std::string &piece : NicAdrSpl(text, types)) {
        AdsEnt *entry = AdsParOne(piece.c_str());
        if (!entry || PavLstCat(fresh, entry, 0)) {
            PavLstFre(fresh, PavLstFreEmt, 0);
            return kErrMemory;
        }
    }
    PavLstFre(n->addresses, PavLstFreEmt, 0);
    n->addresses = fresh;

    MnuRstNic();
    WinNicUpdOlyCts(window);
    WinNicDrt();
    return err;
}

void WinNicWeeActAct(WindowRef window, SInt16 pane)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!NicSel(rfc))
        return;
    if (rfc->panAct == kNicPanNam || rfc->panAct == kNicPanAdr)
        if (const SInt16 err = WinNicWeeKep(window))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
    rfc->panAct = pane;
    if (pane >= 0 && pane < kNicPanCnt)
        WEActivate(rfc->pane[pane]);
}

void WinNicWeeActDea(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || rfc->panAct < 0 || rfc->panAct >= kNicPanCnt)
        return;
    WEReference we = rfc->pane[rfc->panAct];
    WEDeactivate(we);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    WESetSelection(end, end, we);
}

void WinNicWeeDeaAll(WindowRef window)
{
    WinNicWeeActDea(window);
    if (WinNicRfc *rfc = WinNicGet(window))
        rfc->panAct = kNicPanNon;
}

void WinNicWeeClkClk(WindowRef window, SInt16 pane)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || WEIsActive(rfc->pane[pane]))
        return;
    WinNicWeeActDea(window);
    WinNicWeeActAct(window, pane);
    WinNicUpdOlyCts(window);
}

void WinNicWeeActAll(WindowRef window, Boolean active)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || rfc->panAct < 0 || rfc->panAct >= kNicPanCnt)
        return;
    TolPanAct(rfc->pane[rfc->panAct], active);
}

Boolean WinNicWeeClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!NicSel(rfc))
        return true;
    WinNicWeeActDea(window);
    const SInt16 pane = NicPanAt(rfc, where, 2);
    if (pane == kNicPanNon)
        return true;
    WEReference we = rfc->pane[pane];
    if (!IsWindowHilited(window)) {
        // A background window hands over only a drag of its selected text.
        if (!TolPanDrgSel(we, where))
            return true;
        WEClick(where, modifiers, TickCount(), we);
        return false;
    }
    WinNicWeeClkClk(window, pane);
    WEClick(where, modifiers, TickCount(), we);
    return false;
}

void WinNicWeeKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || rfc->panAct < 0 || !WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    const SInt16 pane = rfc->panAct;
    switch (character) {
    case 9:
    case 3: {
        const SInt16 next = SInt16((pane + 1) % kNicPanCnt);
        WinNicWeeClkClk(window, next);
        if (pane == kNicPanNam)
            WinNicUpd(window);
        return;
    }
    case 13:
        if (pane == kNicPanNam) {
            WinNicWeeClkClk(window, kNicPanAdr);
            WinNicUpd(window);
            return;
        }
        WEKey(13, EventModifiers(modifiers), rfc->pane[pane]);
        WinNicWeeKeyPst(window);
        if (const SInt16 err = WinNicWeeKep(window))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        return;
    case 27: return;
    default:
        WEKey(character, EventModifiers(modifiers), rfc->pane[pane]);
        WinNicWeeKeyPst(window);
        return;
    }
}

void WinNicWeeKeyPst(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    WinNicDrt();
    if (rfc->panAct == kNicPanAdr) {
        WEReference we = rfc->pane[kNicPanAdr];
        SInt32 start = 0, end = 0;
        WEGetSelection(&start, &end, we);
        LongPoint p{};
        SInt16 h = 0;
        WEGetPoint(start, 0, &p, &h, we);
        LongRect view;
        WEGetViewRect(&view, we);
        const SInt16 lh = NicLh();
        if (p.v < view.top)
            WinNicWeeSclBy(window, -((view.top - p.v) / lh * lh));
        else if (p.v + h > view.bottom)
            WinNicWeeSclBy(window, (p.v + h - view.bottom) / lh * lh);
    }
    WinNicWeeSclAdjMax(window);
    WinNicCntDrw(window);
}

UInt32 WinNicWeeAdrCnt(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->pane[kNicPanAdr])
        return 0;
    NicBytTyp types;
    const std::string text = NicTxt(rfc->pane[kNicPanAdr], &types);
    return UInt32(NicAdrSpl(text, types).size());
}

Boolean WinNicMnuEdt(WindowRef window, UInt32 command)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || rfc->panAct < 0)
        return false;
    WEReference we = rfc->pane[rfc->panAct];
    bool changed = true;
    switch (command) {
    case MnuCmdQut(16): (void)WEUndo(we); break;  // nothing to undo is nothing to report
    case MnuCmdQut(17): (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
    case MnuCmdQut(18):
        (void)WECopy(we);  // a copy that fails leaves the clipboard as it was
        changed = false;
        break;
    case MnuCmdQut(19): (void)WEPaste(we); break;  // a paste that fails leaves the text as it was
    case MnuCmdQut(21):
        WESetSelection(0, WEGetTextLength(we), we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        break;
    case MnuCmdQut(22):
        WESetSelection(0, WEGetTextLength(we), we);
        changed = false;
        break;
    case MnuCmdQut(23):
        WESetSelection(0, 0, we);
        changed = false;
        break;
    default: return false;
    }
    if (changed || global_nic->dirty)
        WinNicWeeKeyPst(window);
    return true;
}

void WinNicWeeUpd(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->pane[0])
        return;
    SetPortWindowPort(window);
    if (IsWindowHilited(window) && rfc->panAct >= 0 && rfc->panAct < kNicPanCnt) {
        const Rect r = NicFrm(rfc, rfc->panAct);
        DrwFcsRct(&r, true);
    }
    for (WEReference we : rfc->pane)
        WEUpdate(nullptr, we);
}

void WinNicIdl(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (rfc && rfc->panAct >= 0 && rfc->panAct < kNicPanCnt)
        WEIdle(nullptr, rfc->pane[rfc->panAct]);
}

Boolean WinNicWeeCsr(WindowRef window, Point where)
{
    WinNicRfc *rfc = WinNicGet(window);
    for (SInt16 p = 0; rfc && p < kNicPanCnt; p++)
        if (PtInRect(where, &rfc->paneRct[p])) {
            Point global = where;
            LocalToGlobal(&global);
            WEAdjustCursor(global, nullptr, rfc->pane[p]);
            return true;
        }
    return false;
}

void WinNicWeeSclAdjMax(WindowRef window)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->adrScl || !rfc->pane[kNicPanAdr])
        return;
    WEReference we = rfc->pane[kNicPanAdr];
    LongRect dest, view;
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    const SInt32 v = view.bottom - view.top;
    const SInt32 textHeight = WEGetHeight(0, WECountLines(we), we);
    SInt32 max = textHeight - v + kNicSclPstEnd * NicLh();
    CtlLngSetMax(rfc->adrScl, max > 0 ? max : 0);
    CtlViwSiz(rfc->adrScl, v);
}

void WinNicSclPrc(ControlRef control, SInt16 part)
{
    if (!control || part == 0)
        return;
    WindowRef window = GetControlOwner(control);
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    const SInt32 x = CtlLngGetVal(control), s = NicStp(), m = CtlLngGetMax(control);
    if ((x < m && s > 0) || (x >= 1 && s < 0)) {
        CtlLngSetVal(control, x + s);
        NicSclPos(rfc);
    }
}

void WinNicWeeSclBy(WindowRef window, SInt32 step)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->adrScl)
        return;
    NicStp() = step;
    WinNicSclPrc(rfc->adrScl, step < 0 ? kControlUpButtonPart : kControlDownButtonPart);
}

void WinNicWeeScl(ControlRef control, Point where, SInt16 part)
{
    WinNicRfc *rfc = WinNicGet(GetControlOwner(control));
    if (!rfc)
        return;
    const SInt16 lh = NicLh();
    const Rect &a = rfc->paneRct[kNicPanAdr];
    const SInt32 page = (a.bottom - a.top) - lh;
    if (part == kControlIndicatorPart) {
        // The thumb: the pane follows it, in whole lines, while it moves.
        HiliteControl(control, kControlIndicatorPart);
        IndicatorDragConstraint k{};
        k.limitRect.top = where.v;
        k.limitRect.left = where.h;
        SclLivSem(control, thumbCntl, &k);
        const SInt16 travel = SInt16(k.limitRect.bottom - k.limitRect.top > 0 ? k.limitRect.bottom - k.limitRect.top : 1);
        const SInt32 x0 = CtlLngGetVal(control), m = CtlLngGetMax(control);
        SInt32 last = x0, value = x0;
        SndDrgBgn();
        for (;;) {
            Point p;
            MouseTrackingResult result = 0;
            if (TrackMouseLocation(reinterpret_cast<GrafPtr>(GetWindowPort(GetControlOwner(control))), &p, &result) !=
                    noErr ||
                result == kMouseTrackingMouseUp)
                break;
            if (PtInRect(p, &k.slopRect)) {
                value = x0 + FixMul(m, FixRatio(SInt16(p.v - where.v), travel));
                value = value < 0 ? 0 : (value > m ? m : value);
            }
            value = value / lh * lh;
            if (value != last) {
                CtlLngSetVal(control, value);
                NicSclPos(rfc);
                WEUpdate(nullptr, rfc->pane[kNicPanAdr]);
                last = value;
            }
        }
        SndDrgEnd();
        HiliteControl(control, kControlNoPart);
        return;
    }
    switch (part) {
    case kControlUpButtonPart: NicStp() = -lh; break;
    case kControlDownButtonPart: NicStp() = lh; break;
    case kControlPageUpPart: NicStp() = -page; break;
    case kControlPageDownPart: NicStp() = page; break;
    default: NicStp() = 0; break;
    }
    static ControlActionUPP action = NewControlActionUPP(WinNicSclPrc);
    TrackControl(control, where, action);
}

void WinNicDrgHdrWee(WindowRef window, DragRef drag)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->pane[0])
        return;
    Point mouse{}, pinned{};
    (void)GetDragMouse(drag, &mouse, &pinned);  // fails only for a drag that is already gone
    GlobalToLocal(&mouse);
    // The address pane scrolls while the drag rests in a band above or below it.
    const Rect &a = rfc->paneRct[kNicPanAdr];
    const SInt32 value = CtlLngGetVal(rfc->adrScl);
    SInt32 direction = 0;
    if (mouse.v < a.top && mouse.v > a.top - kNicDrgBnd && value != 0)
        direction = -1;
    else if (mouse.v > a.bottom && mouse.v < a.bottom + kNicDrgBnd && value < CtlLngGetMax(rfc->adrScl))
        direction = 1;
    const UInt32 now = TickCount();
    if (direction == 0) {
        rfc->drgPanTick = 0;
    } else if (rfc->drgPanTick == 0) {
        rfc->drgPanTick = now + kNicDrgDly;
    } else if (now >= rfc->drgPanTick) {
        if (rfc->drgPan)
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingLeaveWindow, drag, false, rfc->drgPan);
        WinNicWeeSclBy(window, direction * WinGetHgt(window));
        if (rfc->drgPan)
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingEnterWindow, drag, false, rfc->drgPan);
        rfc->drgPanTick = now;
    }
    // The pane under the mouse shows where the text would go.
    WEReference under = nullptr;
    for (SInt16 p = 0; p < kNicPanCnt; p++)
        if (PtInRect(mouse, &rfc->paneRct[p]))
            under = rfc->pane[p];
    if (under != rfc->drgPan) {
        if (rfc->drgPan)
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingLeaveWindow, drag, false, rfc->drgPan);
        if (under)
            // A drag the text refuses is answered to the drag itself.
            (void)WETrackDrag(kDragTrackingEnterWindow, drag, false, under);
        rfc->drgPan = under;
    } else if (under) {
        // A drag the text refuses is answered to the drag itself.
        (void)WETrackDrag(kDragTrackingInWindow, drag, false, under);
    }
}

void WinNicDrgHdrWeeLve(WindowRef window, DragRef drag)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc)
        return;
    if (rfc->drgPan)
        // A drag the text refuses is answered to the drag itself.
        (void)WETrackDrag(kDragTrackingLeaveWindow, drag, false, rfc->drgPan);
    rfc->drgPan = nullptr;
    rfc->drgPanTick = 0;
}

OSErr WinNicRcvHdrWee(WindowRef window, DragRef drag)
{
    WinNicRfc *rfc = WinNicGet(window);
    if (!rfc || !rfc->pane[0])
        return dragNotAcceptedErr;
    DragAttributes attributes = 0;
    (void)GetDragAttributes(drag, &attributes);  // fails only for a drag that is already gone
    OSErr result = dragNotAcceptedErr;
    for (SInt16 p = 0; p < kNicPanCnt; p++) {
        WEReference we = rfc->pane[p];
        if (result == noErr || WEReceiveDrag(drag, false, we) != noErr)
            continue;  // one pane takes the text
        result = noErr;
        if (IsWindowHilited(window))
            WinNicWeeClkClk(window, p);
        WinNicWeeKeyPst(window);
        if (p != kNicPanAdr || (attributes & kDragInsideSenderWindow))
            continue;
        // Text from elsewhere goes on a line of its own.
        SInt32 s = 0, e = 0;
        WEGetSelection(&s, &e, we);
        const SInt32 length = WEGetTextLength(we);
        if (e > 0 && WEGetChar(e - 1, we) == 13)
            continue;
        if (e == length) {
            WESetSelection(e, e, we);
            (void)WEInsert("\r", 1, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
            WESetSelection(s, e, we);
        } else if (WEGetChar(e, we) == 13) {
            WESetSelection(s, s, we);
            (void)WEInsert("\r", 1, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
            WESetSelection(s + 1, e + 1, we);
        }
    }
    rfc->drgPan = nullptr;
    return result;
}
