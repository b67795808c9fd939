#include "read_windows/find_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/text_alike.h"
#include "foundation/text_search.h"
#include "foundation/text_utils.h"
#include "platform/system/script.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/services/appearance.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/scrolling.h"
#include "shell/window_globals.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "views/separator_drawing.h"
#include "views/text_view.h"

namespace {

constexpr SInt16 kFldWid = 200;
constexpr SInt16 kMrkSlt = 11;  // message-view colour of the marks
constexpr EventModifiers kModCmd = 0x0100;
constexpr SInt32 kSelEnd = 0x7FFFFFFF;
constexpr RGBColor kBlack{0, 0, 0};

LongRect Lng(const Rect &r)
{
    LongRect l;
    WERectToLongRect(&r, &l);
    return l;
}

// The field's view and destination; the record's field area and bar
// rectangle are set on the way.
void WinRedTed_Clc(WindowRef window, WinRedRfc *record, Rect *view, Rect *dest)
{
    Rect port{};
    GetWindowPortBounds(window, &port);
    const SInt16 top = record->tbr_shw ? SInt16(record->rfc.toolbarHeight) : 0;
    const SInt16 bottom = SInt16(top + record->rfc.barHeight);
    const SInt16 w = SInt16(WinRedBarLblWid(kWinRedBarFnd) + 1);
    *view = Rect{SInt16(top + 5), SInt16(w + 4), SInt16(top + 20), SInt16(w + 4 + kFldWid)};
    *dest = *view;
    dest->right = SInt16(std::min(32767, view->right * 10));
    record->fnd_rct = Rect{top, 0, bottom, view->right};
    record->bar_rct = Rect{top, 0, bottom, SInt16(std::max<int>(view->right, port.right - 15))};
}

// The bar's field, when the bar is shown and the field has the focus.
WEReference FocusedField(const WinRedRfc *record)
{
    return record && record->fnd_shw && record->fnd_fcs ? record->fnd_we : nullptr;
}

void FieldToFindText(WindowRef window, WEReference field)
{
    WinRedWeeIlmSet(window, nullptr, field ? WEGetText(field) : nullptr);
}

OSErr TsmPre(WEReference) { return noErr; }

OSErr TsmPost(WEReference field, SInt32, SInt32, SInt32, SInt32, SInt32)
{
    SRefCon owner = nullptr;
    (void)WEGetInfo(weRefCon, &owner, field);  // a selector the engine knows, on a live instance
    FieldToFindText(static_cast<WindowRef>(owner), field);
    return noErr;
}

WEPreUpdateProcPtr tsm_pre = nullptr;
WEPostUpdateProcPtr tsm_post = nullptr;

// The pane's text, the characters drawn alike folded to one form in its
// Japanese runs (text_alike.h), and where each byte of it came from (one
// more offset, the text's length, at the end).
std::string FoldedPane(WEReference pane, const char *text, SInt32 length, std::vector<UInt32> *from)
{
    std::string out;
    std::vector<UInt32> piece;
    from->clear();
    for (SInt32 at = 0; at < length;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, pane);
        const SInt32 end = std::min(length, std::max(run.runEnd, at + 1));
        const std::string_view bytes(text + at, size_t(end - at));
        if (QDFontScript(run.runStyle.tsFont) == smJapanese) {
            out += FndLikSjsMap(bytes, &piece);
            piece.pop_back();
            for (UInt32 k : piece)
                from->push_back(UInt32(at) + k);
        } else {
            out.append(bytes);
            for (SInt32 k = at; k < end; k++)
                from->push_back(UInt32(k));
        }
        at = end;
    }
    from->push_back(UInt32(length));
    return out;
}

// Every match of the find text from the pane's start: underlined in the mark
// colour.  Answers the count.  Characters drawn alike match each other, as
// in Find: the find text and the pane's Japanese text are searched folded to
// one form, and each match marks the characters that gave it.
SInt32 MarkWord(const WinRedRfc *record, WEReference pane)
{
    Handle text = WEGetText(pane);
    const SInt32 length = WEGetTextLength(pane);
    if (!text || length <= 0 || record->fnd_len == 0)
        return 0;
    const std::string word = TxtScpTwoByte() ? FndLikSjs(record->fnd_txt) : std::string(record->fnd_txt);
    std::vector<UInt32> from;
    const std::string folded = FoldedPane(pane, *text, length, &from);
    const auto want = SInt16(word.size());
    TextStyle mark{};
    mark.tsFace = underline;
    mark.tsColor = global_pf2 ? global_pf2->col_viw[kMrkSlt] : kBlack;
    const auto n = SInt32(folded.size());
    SInt32 hits = 0, at = 0;
    while (at < n) {
        SInt32 remaining = n - at;
        SInt16 matched = 0;
        UInt16 skipped = 0;
        const char *found = FndCin(folded.data() + at, word.c_str(), &remaining, &matched, &skipped, 0, 1);
        if (!found || matched != want)
            break;
        const SInt32 start = SInt32(found - folded.data()), end = start + matched + skipped;
        hits++;
        WESetSelection(SInt32(from[size_t(start)]), SInt32(from[size_t(end)]), pane);
        // On failure the text stays, only its style is not applied.
        (void)WESetStyle(weDoFace | weDoColor, &mark, pane);
        at = std::max(end, at + 1);
    }
    return hits;
}

}  // namespace

void WinRedBarLbl(Str255 out, SInt16 item)
{
    WinBasStrGet(out, kRedStrLst, item);
}

SInt16 WinRedBarLblWid(SInt16 item)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    const SInt16 font = port ? GetPortTextFont(port) : 0, size = port ? GetPortTextSize(port) : 0;
    TextFont(applFont);
    TextSize(12);
    Str255 label;
    WinRedBarLbl(label, item);
    const SInt16 w = StringWidth(label);
    TextFont(font);
    TextSize(size);
    return w;
}

void WinRedBarRsz(WindowRef window, SInt16 delta)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || delta == 0)
        return;
    SetPortWindowPort(window);
    Rect port{};
    GetWindowPortBounds(window, &port);
    SizeWindow(window, SInt16(port.right - port.left), SInt16(port.bottom - port.top + delta), true);
    GetWindowPortBounds(window, &port);
    const SInt16 top = record->tbr_shw ? SInt16(record->rfc.toolbarHeight) : 0;
    const Rect below{top, 0, port.bottom, SInt16(port.right - kWinRedSclWid)};
    SclExc(&below, delta);
    WinRedWeeOfs(window, delta);
    WinRedRsz(window);
}

void WinRedBarBkg(WindowRef window, const Rect *bar, Boolean lit)
{
    SetPortWindowPort(window);
    Rect r = *bar;
    r.left = SInt16(r.left - 1);
    r.right = SInt16(r.right + 1);
    r.top = SInt16(r.top - 1);
    (void)DrawThemeWindowHeader(&r, lit ? kThemeStateActive : kThemeStateInactive);  // drawing only
}

SInt16 WinRedBarFldNew(WindowRef window, const Rect &view, const Rect &dest, WEReference *out)
{
    SetPortWindowPort(window);
    TextFont(applFont);
    TextSize(12);
    const LongRect lv = Lng(view), ld = Lng(dest);
    WEReference field = nullptr;
    if (WeeNew(&lv, &field) != 0 || !field)
        return kErrMemory;
    WESetDestRect(&ld, field);
    // Undo toggles one step (see WEUndo); the words are one line, a pasted
    // line break a blank in them.
    for (SInt16 f : {weFDragAndDrop, weFUndo, weFAutoScroll, weFOneLine})
        WEFeatureFlag(f, weBitSet, field);
    WEClearUndo(field);
    WEResetModCount(field);
    WEDeactivate(field);
    SRefCon owner = window;
    (void)WESetInfo(weRefCon, &owner, field);  // a selector the engine knows, on a live instance
    *out = field;
    return 0;
}

void WinRedBarFldAdj(WindowRef window, WEReference field, const Rect &view, const Rect &dest)
{
    SetPortWindowPort(window);
    LongRect old;
    WEGetViewRect(&old, field);
    Rect oldView;
    WELongRectToRect(&old, &oldView);
    InsetRect(&oldView, -3, -3);
    const LongRect lv = Lng(view), ld = Lng(dest);
    WESetViewRect(&lv, field);
    WESetDestRect(&ld, field);
    (void)InvalWindowRect(window, &oldView);  // fails only for a null window or rectangle
}

void WinRedBarFldDrw(const Rect &view, Boolean lit, Boolean focused, WEReference field)
{
    Rect around = view;
    InsetRect(&around, -3, -3);
    EraseRect(&around);
    Rect frame = view;
    InsetRect(&frame, -1, -1);
    DrwBblRctBko(&frame, lit);
    if (lit && focused)
        DrwFcsRct(&view, true);
    RGBForeColor(&kBlack);
    if (field)
        WEUpdate(nullptr, field);
}

void WinRedBarLblDrw(WindowRef window, SInt16 item, const Rect &view, SInt16 gap)
{
    const RGBColor &ink = IsWindowHilited(window) || !global_col ? kBlack : global_col->col[5];
    RGBForeColor(&ink);
    TextFont(applFont);
    TextSize(12);
    TextFace(normal);
    Str255 label;
    WinRedBarLbl(label, item);
    MoveTo(SInt16(view.left - gap - StringWidth(label)), SInt16(view.bottom - 2));
    DrawString(label);
}

SInt16 WinRedTedInt(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || record->fnd_we)
        return 0;
    Rect view, dest;
    WinRedTed_Clc(window, record, &view, &dest);
    if (WinRedBarFldNew(window, view, dest, &record->fnd_we) != 0)
        return kErrMemory;
    WinRedTsmHdrInt(record->fnd_we);
    return 0;
}

void WinRedTsmHdrInt(WEReference field)
{
    if (!tsm_pre) {
        tsm_pre = TsmPre;
        tsm_post = TsmPost;
    }
    (void)WESetInfo(wePreTSMHook, &tsm_pre, field);  // a selector the engine knows, on a live instance
    (void)WESetInfo(wePostTSMHook, &tsm_post, field);  // a selector the engine knows, on a live instance
}

Boolean WinRedMnuSelExtEna(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    return record && !record->pch_mod && !record->pch_shw;
}

void WinRedMnuSelExt(WindowRef window, UInt8 resize)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!WinRedMnuSelExtEna(window) || WinRedTedInt(window) != 0)
        return;
    SetPortWindowPort(window);
    // The field starts empty each time; the find text (and the marks) stay.
    WESetSelection(0, kSelEnd, record->fnd_we);
    (void)WEDelete(record->fnd_we);  // memFullErr at worst: the text is left as it was
    record->fnd_shw = record->fnd_shw ? 0 : 1;
    const SInt16 delta = SInt16(record->fnd_shw ? record->rfc.barHeight : -record->rfc.barHeight);
    if (resize)
        WinRedBarRsz(window, delta);
    WinRedTedAdj(window);
    if (record->fnd_shw)
        WinRedTedActAct(window);
    else
        WinRedTedDea(window);
}

void WinRedTedAdj(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->fnd_we)
        return;
    Rect view, dest;
    WinRedTed_Clc(window, record, &view, &dest);
    WinRedBarFldAdj(window, record->fnd_we, view, dest);
    (void)InvalWindowRect(window, &record->bar_rct);  // fails only for a null window or rectangle
}

void WinRedTedUpd(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->fnd_shw || !record->fnd_we)
        return;
    SetPortWindowPort(window);
    const Boolean lit = IsWindowHilited(window);
    Rect view, dest;
    WinRedTed_Clc(window, record, &view, &dest);
    WinRedBarBkg(window, &record->bar_rct, lit);
    WinRedBarLblDrw(window, kWinRedBarFnd, view, 4);
    // The count, smaller, 10 pixels after the field.
    Str255 prefix;
    WinRedBarLbl(prefix, kWinRedBarCnt);
    char count[300];
    const int n = std::snprintf(count, sizeof count, "%.*s%ld", int(prefix[0]),
                                reinterpret_cast<const char *>(prefix + 1), long(record->hit_cnt));
    TextSize(9);
    MoveTo(SInt16(view.right + 10), SInt16(view.bottom - 2));
    DrawText(count, 0, SInt16(std::clamp(n, 0, 255)));
    TextSize(12);
    WinRedBarFldDrw(view, lit, record->fnd_fcs, record->fnd_we);
}

Boolean WinRedTedClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->fnd_shw || !record->fnd_we)
        return false;
    SetPortWindowPort(window);
    const Boolean hit = PtInRect(where, &record->fnd_rct);
    if (hit) {
        WinRedTedDea(window);
        WinRedTedActAct(window);
        WEClick(where, modifiers, TickCount(), record->fnd_we);
    }
    WinRedTedUpd(window);
    return hit;
}

void WinRedTedAct(WindowRef window, Boolean active, Boolean redraw)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->fnd_we)
        return;
    SetPortWindowPort(window);
    if (active && record->fnd_shw && record->fnd_fcs)
        WEActivate(record->fnd_we);
    else
        WEDeactivate(record->fnd_we);
    if (redraw) {
        Rect port{};
        GetWindowPortBounds(window, &port);
        Rect area = record->fnd_rct;
        area.right = port.right;
        (void)InvalWindowRect(window, &area);  // fails only for a null window or rectangle
    }
    if (record->fnd_shw)
        WinRedTedUpd(window);
}

void WinRedBarFcs(WindowRef window, WEReference field, UInt8 *focused, bool on)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !field)
        return;
    *focused = on ? 1 : 0;
    const bool lit = IsWindowHilited(window);
    // One of the field and the pane shows a caret, never both.
    if (on) {
        if (lit)
            WEActivate(field);
        if (record->we)
            WEDeactivate(record->we);
    } else {
        WEDeactivate(field);
        if (record->we && lit)
            WEActivate(record->we);
    }
}

Boolean WinRedBarFldKey(WEReference field, SInt16 character, EventModifiers modifiers)
{
    switch (character) {
    case 9:
    case 3:
    case 13: return false;
    case 27: WESetSelection(kSelEnd, kSelEnd, field); return false;
    default: break;
    }
    if (!WEFieldTakesKey(character, modifiers))
        return false;
    WEKey(character, modifiers, field);
    return true;
}

void WinRedTedActAct(WindowRef window)
{
    if (WinRedRfc *record = WinRedRfcGet(window))
        WinRedBarFcs(window, record->fnd_we, &record->fnd_fcs, true);
}

void WinRedTedDea(WindowRef window)
{
    if (WinRedRfc *record = WinRedRfcGet(window))
        WinRedBarFcs(window, record->fnd_we, &record->fnd_fcs, false);
}

Boolean WinRedTedKey(WindowRef window, SInt16 character, EventModifiers modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    WEReference field = FocusedField(record);
    if (!field)
        return false;
    SetPortWindowPort(window);
    // Escape closes the bar, as its command does; the pane takes the focus.
    if (character == 27 && !(modifiers & kModCmd)) {
        WinRedMnuSelExt(window, 1);
        return true;
    }
    if (WinRedBarFldKey(field, character, modifiers))
        FieldToFindText(window, field);
    return true;
}

void WinRedWeeIlmSet(WindowRef window, const char *text, Handle handle)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    const char *from = text ? text : handle && *handle ? *handle : "";
    size_t n = text ? std::strlen(text) : handle && *handle ? size_t(GetHandleSize(handle)) : 0;
    n = std::min(n, size_t(kWinRedStrCap - 1));
    std::memcpy(record->fnd_txt, from, n);
    // A cut that would keep the first byte of a two-byte character alone
    // drops it: the search would only ever meet it against a trail byte.
    const Boolean twoByte = TxtScpTwoByte();
    if (twoByte && n > 0 && n < (text ? std::strlen(text) : size_t(GetHandleSize(handle))) &&
        IsShiftJISLeadByte(UInt8(from[n - 1]))) {
        size_t start = 0;
        while (start + 1 < n)
            start += size_t(TxtChrLen(from, SInt32(start), SInt32(n), twoByte));
        if (start == n - 1)
            n--;
    }
    record->fnd_txt[n] = 0;
    record->fnd_len = UInt32(n);
    record->mrk_due = 1;
}

void WinRedWeeIlm(WindowRef window, WEReference pane)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !pane || WEInInlineSession(pane))
        return;
    SetPortWindowPort(window);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, pane);
    WEFeatureFlag(weFReadOnly, weBitClear, pane);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, pane);
    // The styles saved after loading wipe the earlier marks.  The style
    // scrap reads a size of 0 (the pane's own size) back as 1, so the sizes
    // of the runs, which marking never changes, are put back after it.
    std::vector<std::pair<std::pair<SInt32, SInt32>, SInt16>> sizes;
    for (SInt32 at = 0, n = WEGetTextLength(pane); at < n;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, pane);
        const SInt32 end = std::max(run.runEnd, at + 1);
        sizes.push_back({{at, end}, run.runStyle.tsSize});
        at = end;
    }
    WeeStyPut(record->sty, pane);
    for (const auto &[range, size] : sizes) {
        WERunInfo run{};
        WEGetRunInfo(range.first, &run, pane);
        if (run.runStyle.tsSize == size)
            continue;
        TextStyle ts{};
        ts.tsSize = size;
        WESetSelection(range.first, range.second, pane);
        (void)WESetStyle(weDoSize, &ts, pane);  // on failure the text stays, only its style is not applied
    }
    record->hit_cnt = MarkWord(record, pane);
    WESetSelection(selStart, selEnd, pane);
    WEFeatureFlag(weFReadOnly, weBitSet, pane);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, pane);
    WinRedRepWee(window);
    if (record->fnd_shw)
        (void)InvalWindowRect(window, &record->bar_rct);  // fails only for a null window or rectangle
    record->mrk_due = 0;
}

void WinRedTedIdl(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->mrk_due && !record->pch_mod && record->we)
        WinRedWeeIlm(window, record->we);
}

void WinRedWeeIlmAft(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->fnd_len && !record->pch_mod)
        record->mrk_due = 1;
}

Boolean WinRedTedEdt(WindowRef window, UInt32 command)
{
    WinRedRfc *record = WinRedRfcGet(window);
    WEReference field = FocusedField(record);
    if (!field || (record && (record->pch_shw || record->pch_mod)))
        return false;
    SetPortWindowPort(window);
    if (!WinRedBarFldEdt(field, command))
        return false;
    FieldToFindText(window, field);
    WinRedTedUpd(window);
    return true;
}

Boolean WinRedBarFldEdt(WEReference field, UInt32 command)
{
    switch (command) {
    case MnuCmdQut(16): (void)WEUndo(field); return true;  // nothing to undo is nothing to report
    case MnuCmdQut(17): (void)WECut(field); return true;  // a cut that fails leaves the text and the clipboard as they were
    case MnuCmdQut(18): (void)WECopy(field); return true;  // a copy that fails leaves the clipboard as it was
    case MnuCmdQut(19): (void)WEPaste(field); return true;  // a paste that fails leaves the text as it was
    case MnuCmdQut(21):
        WESetSelection(0, kSelEnd, field);
        (void)WEDelete(field);  // memFullErr at worst: the text is left as it was
        return true;
    case MnuCmdQut(22): WESetSelection(0, kSelEnd, field); return true;
    case MnuCmdQut(23): WESetSelection(kSelEnd, kSelEnd, field); return true;
    default: return false;
    }
}
