/*
 * Works out which Edit commands the front window can take and writes them as 0 or 1 into
 * global_ena. MnuAdjCalEdt first resets the shared entries, then calls the calculation for the
 * window's kind, which sets those that apply; a calculation that finds no record returns and
 * leaves the reset values. What a text allows is read once into a MnuAdjTxt, from a text-engine
 * instance, a TextEdit field or the control with the keyboard focus.
 */
#include "shell/edit_enabling.h"

#include "platform/controls/controls.h"
#include "platform/scrap/scrap.h"
#include "shell/global_records.h"
#include "shell/mailbox_window_records.h"
#include "shell/message_window_records.h"
#include "shell/tool_window_records.h"
#include "store/toc_lookups.h"

namespace {

UInt8 &Ena(int entry) { return global_ena[entry]; }

void EnaSetAll(std::initializer_list<int> entries, bool on)
{
    for (int e : entries)
        Ena(e) = on ? 1 : 0;
}

// The cast is unchecked: the caller must name the record type that belongs to the window's kind,
// and test the answer for null.
template <typename Rec> Rec *EdtRecGet(WindowRef window) { return reinterpret_cast<Rec *>(WinRfcGet(window)); }

// A selection from 0 to 5 in a text of 12 sets sel alone. An empty text (0, 0, 0) sets all and
// end0 but not sel, so Select All, which needs all to be false, is off there.
MnuAdjTxt MnuAdjTxtSelOf(SInt32 start, SInt32 end, SInt32 length)
{
    MnuAdjTxt t;
    t.sel = start != end;
    t.all = start == 0 && end == length;
    t.end0 = end == 0;
    return t;
}

// The field that takes typing when a text area of several fields has one;
// NULL for an index outside them.
WEReference EdtFldAtIdx(const WEReference *fields, int count, SInt32 index)
{
    return index >= 0 && index < count ? fields[index] : nullptr;
}

// Nickname and find windows: the active field, or Select All alone.
void EdtFldOrAllSet(WEReference field)
{
    if (!field) {
        Ena(19) = 1;
        return;
    }
    const MnuAdjTxt t = MnuAdjTxtWe(field);
    EnaSetAll({14, 15, 18, 20}, t.sel);
    Ena(16) = t.paste;
    Ena(19) = !t.all;
    // Follows the change count, not the undo history that the read and compose windows use.
    Ena(13) = t.chg;
}

}  // namespace

bool MnuAdjScrTxt()
{
    ScrapRef scrap = nullptr;
    ScrapFlavorFlags flags = 0;
    // Asking for the flavor's flags tells whether it is there without fetching its data.
    return GetCurrentScrap(&scrap) == noErr && GetScrapFlavorFlags(scrap, FOUR_CHAR_CODE("TEXT"), &flags) == noErr;
}

MnuAdjTxt MnuAdjTxtWe(WEReference we)
{
    if (!we)
        return {};
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    MnuAdjTxt t = MnuAdjTxtSelOf(start, end, WEGetTextLength(we));
    const bool writable = WEFeatureFlag(weFReadOnly, weBitTest, we) == 0;
    const UInt32 changes = WEGetModCount(we);
    t.paste = writable && MnuAdjScrTxt();
    t.chg = changes != 0;
    // Which kind of step it is does not matter, only that there is one.
    t.undo = writable && WEFeatureFlag(weFUndo, weBitTest, we) != 0 && WEGetUndoInfo(nullptr, we) != weAKNone;
    return t;
}

MnuAdjTxt MnuAdjTxtTe(TEHandle te)
{
    if (!te)
        return {};
    long start = 0, end = 0;
    TEGetSelect(&start, &end, te);
    // undo and chg stay false for a TextEdit field, so callers cannot judge entry 13 by them.
    MnuAdjTxt t = MnuAdjTxtSelOf(SInt32(start), SInt32(end), SInt32(TEGetTextLength(te)));
    t.paste = MnuAdjScrTxt();
    return t;
}

bool MnuAdjTxtCtl(WindowRef window, MnuAdjTxt *out)
{
    ControlRef focus = nullptr;
    ControlEditTextSelectionRec sel{};
    Size size = 0;
    // A focused control that does not answer the selection tag counts as no text field. On false,
    // *out is left untouched.
    if (!window || GetKeyboardFocus(window, &focus) != noErr || !focus ||
        GetControlData(focus, 0, kControlEditTextSelectionTag, sizeof sel, &sel, &size) != noErr)
        return false;
    Size length = 0;
    (void)GetControlDataSize(focus, 0, kControlEditTextTextTag, &length);  // a tag this control's kind answers
    *out = MnuAdjTxtSelOf(sel.selStart, sel.selEnd, SInt32(length));
    out->paste = MnuAdjScrTxt();
    return true;
}

bool MnuAdjWrtInnSnd(WindowRef window)
{
    const auto *w = EdtRecGet<WinWrtRfc>(window);
    // Only a draft can be in the send job; the template modes answer false whatever their summary.
    return w && w->mode == kWrtModDrf && FleTocSmrPgsInnSnd(w->smr);
}

bool MnuAdjWrtEbl(WindowRef window)
{
    const auto *w = EdtRecGet<WinWrtRfc>(window);
    if (!w)
        return false;
    switch (w->mode) {
    // A draft that has no summary yet is no send job's.
    case kWrtModDrf: return !w->smr || FleTocSmrIssEbl(w->smr);
    case kWrtModTpl:
    case kWrtModTplNew:
    case kWrtModTplRpl:
    case kWrtModTplRpa:
    case kWrtModTplFwd: return true;
    default: return false;
    }
}

void MnuAdjCalEdt(WindowRef window, SInt16 kind)
{
    for (int e = 13; e <= 32; e++)
        Ena(e) = 0;
    Ena(52) = 0;
    // Set before the dispatch because MnuAdjCalEdtRmt and MnuAdjCalEdtMsc turn it off again.
    Ena(26) = 1;
    switch (kind) {
    case kWinKndMbx: MnuAdjCalEdtMbx(window); break;
    case kWinKndFol: MnuAdjCalEdtFol(window); break;
    case kWinKndRed: MnuAdjCalEdtRed(window); break;
    case kWinKndCmp: MnuAdjCalEdtWrt(window); break;
    case kWinKndSig: MnuAdjCalEdtSig(window); break;
    case kWinKndFil: MnuAdjCalEdtFil(window); break;
    case kWinKndNic: MnuAdjCalEdtNic(window); break;
    case kWinKndRmt: MnuAdjCalEdtRmt(window); break;
    case kWinKndFnd: MnuAdjCalEdtFnd(window); break;
    default: MnuAdjCalEdtMsc(kind); break;
    }
}

void MnuAdjCalEdtMbx(WindowRef window)
{
    const auto *w = EdtRecGet<WinMbxRfc>(window);
    if (!w)
        return;
    const bool editing = w->tedRen && w->tedNam;
    const MnuAdjTxt t = editing ? MnuAdjTxtTe(w->tedNam) : MnuAdjTxt{};
    EnaSetAll({14, 15}, editing && t.sel);
    Ena(16) = editing && MnuAdjScrTxt();
    // A caret is enough here: at 5, sel is false but entry 18 is on; at 0 it is off.
    Ena(18) = editing && !t.end0;
    Ena(19) = editing;
    Ena(20) = w->selRow >= 0;
}

void MnuAdjCalEdtFol(WindowRef window)
{
    const auto *w = EdtRecGet<WinFolRfc>(window);
    if (!w)
        return;
    const bool idle = !w->extRun;
    const UInt32 selected = w->toc ? w->toc->selected : 0;
    // A field counts only while its bar is shown; otherwise the rows decide, even if tedAct names
    // a field.
    WEReference field = w->barShw[kFolBarQfl] ? EdtFldAtIdx(w->tedFld, kFolTedCnt, w->tedAct) : nullptr;
    if (field) {
        const MnuAdjTxt t = MnuAdjTxtWe(field);
        Ena(13) = 1;
        EnaSetAll({14, 15}, t.sel);
        Ena(16) = t.paste;
        Ena(18) = !t.end0;
        EnaSetAll({19, 20}, idle);
    } else {
        const SInt32 rows = w->rfc.lst.rowCount;
        // On with 2 of 3 rows selected, off with 3 of 3 or an empty list. The 64-bit cast keeps
        // the unsigned count from being compared with a signed one.
        Ena(19) = idle && rows > 0 && SInt64(selected) < rows;
        Ena(20) = idle && selected > 0;
    }
    // Outside the range MnuAdjCalEdt clears, so it is written here whether on or off.
    Ena(44) = idle && selected > 0;
}

void MnuAdjCalEdtRed(WindowRef window)
{
    const auto *w = EdtRecGet<WinRedRfc>(window);
    if (!w)
        return;
    // The order decides: while pch_shw is set, the find field is not looked at, and the text is
    // either the one in pch_we or the message itself.
    if (w->pch_shw) {
        const MnuAdjTxt t = MnuAdjTxtWe(w->pch_fcs ? w->pch_we : w->we);
        Ena(13) = t.undo;
        EnaSetAll({14, 15, 18, 20}, t.sel);
        Ena(16) = t.paste;
        Ena(19) = !t.all;
        EnaSetAll({22, 24, 25, 27, 28}, true);
    } else if (w->fnd_shw && w->fnd_fcs) {
        const MnuAdjTxt t = MnuAdjTxtWe(w->fnd_we);
        Ena(13) = t.undo;
        EnaSetAll({14, 15, 18, 20}, t.sel);
        Ena(16) = t.paste;
        Ena(19) = !t.all;
    } else {
        // The message text is read only.
        const MnuAdjTxt t = MnuAdjTxtWe(w->we);
        EnaSetAll({15, 20}, t.sel);
        Ena(19) = !t.all;
    }
}

void MnuAdjCalEdtWrt(WindowRef window)
{
    const auto *w = EdtRecGet<WinWrtRfc>(window);
    if (!w)
        return;
    const bool out = !MnuAdjWrtInnSnd(window);  // not in the send job
    const bool ebl = MnuAdjWrtEbl(window);
    const WegEmt *f = w->actFld;
    // Without an active field t is all false, so entries 15 and 20 go off while 19, which tests
    // for not all, stays on.
    const MnuAdjTxt t = f ? MnuAdjTxtWe(static_cast<WEReference>(f->view)) : MnuAdjTxt{};
    // Relies on the body's field kinds being numbered from kWrtFldBdy upwards.
    const bool body = f && f->kind >= kWrtFldBdy;
    const bool free = f && !f->readOnly;
    Ena(13) = out && ebl && t.undo;
    Ena(14) = free && out && t.sel && ebl;
    Ena(15) = t.sel;
    EnaSetAll({16, 17}, out && t.paste && ebl);
    Ena(18) = out && t.sel && ebl;
    Ena(19) = !t.all;
    Ena(20) = t.sel;
    EnaSetAll({21, 22, 23, 24, 25, 27, 28}, out && ebl && body);
    EnaSetAll({29, 30}, ebl);
    Ena(31) = free && out && ebl;
    Ena(52) = out && ebl && w->mode == kWrtModDrf;
    bool bodyText = false;
    // A body with a view is measured there, one without by the size of its text handle; with
    // neither it counts as empty.
    if (const WegEmt *b = w->bdyFld)
        bodyText =
            b->view ? WEGetTextLength(static_cast<WEReference>(b->view)) > 0 : b->text && GetHandleSize(b->text) > 0;
    Ena(32) = bodyText && ebl;
}

void MnuAdjCalEdtSig(WindowRef window)
{
    const auto *w = EdtRecGet<WinSigRfc>(window);
    if (!w)
        return;
    // Any other focus leaves the entries as MnuAdjCalEdt reset them.
    if (w->focus == kSigFocRen) {
        const MnuAdjTxt t = MnuAdjTxtTe(w->tedNam);
        EnaSetAll({14, 15}, t.sel);
        Ena(16) = MnuAdjScrTxt();
        // The handle is tested too because a missing field reads as end0 false, which alone would
        // turn this on.
        Ena(18) = w->tedNam && !t.end0;
        EnaSetAll({19, 20}, true);
    } else if (w->focus == kSigFocTxt) {
        const MnuAdjTxt t = MnuAdjTxtWe(w->pane);
        EnaSetAll({14, 15, 18, 20}, t.sel);
        Ena(16) = t.paste;
        Ena(19) = !t.all;
        Ena(13) = t.chg;
    }
}

void MnuAdjCalEdtFil(WindowRef window)
{
    const auto *w = EdtRecGet<WinFilRfc>(window);
    if (!w)
        return;
    MnuAdjTxt t;
    // selPos is tested first, so a focused field counts only when something is selected.
    if (w->selPos >= 0 && MnuAdjTxtCtl(window, &t)) {
        EnaSetAll({14, 15}, t.sel);
        Ena(16) = t.paste;
        Ena(18) = !t.end0;
        Ena(19) = 1;
    }
    Ena(20) = w->selPos >= 0;
}

void MnuAdjCalEdtNic(WindowRef window)
{
    if (const auto *w = EdtRecGet<WinNicRfc>(window))
        EdtFldOrAllSet(EdtFldAtIdx(w->pane, kNicPanCnt, w->panAct));
}

void MnuAdjCalEdtFnd(WindowRef window)
{
    if (const auto *w = EdtRecGet<WinFndRfc>(window))
        EdtFldOrAllSet(EdtFldAtIdx(w->fld, kFndFldCnt, w->focus));
}

void MnuAdjCalEdtRmt(WindowRef window)
{
    const auto *w = EdtRecGet<WinRmtRfc>(window);
    if (!w)
        return;
    // With 2 of 3 rows selected both entries are on; with no rows both are off, as 0 is neither
    // below nor above 0.
    Ena(19) = w->selCnt < w->rfc.lst.rowCount;
    Ena(20) = w->selCnt > 0;
    Ena(26) = 0;
}

// Bit 0x200 of the kind picks out the dialogs: 0x4208 has it and gets the three entries, while a
// kind without it gets 0 for them.
void MnuAdjCalEdtMsc(SInt16 kind)
{
    // Cut, Copy and Paste reach a modeless dialog as keys.
    EnaSetAll({14, 15, 16}, (kind & 0x200) != 0);
    Ena(26) = 0;
}
