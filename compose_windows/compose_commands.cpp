#include "compose_windows/compose_commands.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_nicknames.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_view_toggles.h"
#include "compose_windows/compose_window.h"
#include "foundation/charset_text.h"
#include "foundation/quoting.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/fonts.h"
#include "platform/scrap/scrap.h"
#include "platform/system/script.h"
#include "shell/cursor_region.h"
#include "shell/finder_info.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/navigation_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/element_scripts.h"
#include "store/mailboxes.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "views/control_routines.h"
#include "views/reshape_commands.h"

namespace {

constexpr SInt16 kKndIrt = 17;  // In-Reply-To contents
constexpr SInt16 kEnaShift = 63;  // the enable entry noting Shift held when the menus were adjusted

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// Whether Shift is held now or was when the menus were last adjusted.
bool shiftHeld() { return (GetCurrentKeyModifiers() & shiftKey) || (global_ena && global_ena[kEnaShift]); }

// The column a reshaping command works at: the wrap column, or with Shift
// the one asked for (false on Cancel).
[[nodiscard]] bool reshapeColumn(const WinWrtRfc *rfc, SInt16 offered, SInt16 *column)
{
    *column = offered;
    if (!shiftHeld())
        return true;
    return DlgWrp(column, rfc->wrpClm) != 0;
}

void reshape(WindowRef window, const WinWrtRfc *rfc, SInt16 operation, SInt16 offered, bool ask)
{
    SInt16 column = offered;
    if (ask && !reshapeColumn(rfc, offered, &column))
        return;
    WinWrtWegJst(window, operation, column);
}

}  // namespace

void WinWrtMnuEdt_paste_q(WEReference we)
{
    Handle text = NewHandle(0);
    if (!text)
        return;
    if (ScpGet(text, FOUR_CHAR_CODE("TEXT")) >= 0) {
        TxtInsPbl(text);
        HLock(text);
        // At worst (memFullErr) the text is left as it was.
        (void)WEInsert(*text, GetHandleSize(text), nullptr, nullptr, we);
        HUnlock(text);
    }
    DisposeHandle(text);
}

namespace {

// The clipboard's text and style runs ('TEXT' and 'styl' flavors); false
// when it has no styled text (text from another program).
bool scrapStyled(std::string *text, std::string *styles)
{
    ScrapRef ref = nullptr;
    Size styleSize = 0, textSize = 0;
    if (GetCurrentScrap(&ref) != noErr || GetScrapFlavorSize(ref, FOUR_CHAR_CODE("styl"), &styleSize) != noErr ||
        GetScrapFlavorSize(ref, FOUR_CHAR_CODE("TEXT"), &textSize) != noErr || styleSize < 4 || textSize <= 0)
        return false;
    styles->assign(size_t(styleSize), '\0');
    text->assign(size_t(textSize), '\0');
    if (GetScrapFlavorData(ref, FOUR_CHAR_CODE("styl"), &styleSize, styles->data()) != noErr ||
        GetScrapFlavorData(ref, FOUR_CHAR_CODE("TEXT"), &textSize, text->data()) != noErr)
        return false;
    styles->resize(size_t(styleSize));
    text->resize(size_t(textSize));
    return true;
}

// The clipboard's styled text in Mac Roman: each stretch of it in a
// Japanese face converted (what Mac Roman lacks left out and added to
// *lost), the rest as it is; *japanese tells whether any such stretch holds
// more than ASCII.  Empty when the clipboard has no styled text.
std::string scrapInRoman(bool *japanese, std::string *lost)
{
    *japanese = false;
    std::string text, styles;
    if (!scrapStyled(&text, &styles))
        return std::string();
    auto u32 = [&styles](size_t at) {
        return UInt32(UInt8(styles[at])) << 24 | UInt32(UInt8(styles[at + 1])) << 16 |
               UInt32(UInt8(styles[at + 2])) << 8 | UInt32(UInt8(styles[at + 3]));
    };
    constexpr size_t kRun = 16;  // start, font, face, pad, size, colour
    const size_t runs = std::min<size_t>(u32(0), (styles.size() - 4) / kRun);
    std::string roman;
    UInt32 done = 0;
    for (size_t r = 0; r < runs; r++) {
        const size_t at = 4 + r * kRun;
        const UInt32 start = std::min<UInt32>(u32(at), UInt32(text.size()));
        const UInt32 end = std::min<UInt32>(r + 1 < runs ? u32(at + kRun) : UInt32(text.size()), UInt32(text.size()));
        if (start < done || end < start)
            continue;  // a damaged run: its text goes as it is
        roman.append(text, done, start - done);
        const std::string_view piece = std::string_view(text).substr(start, end - start);
        const SInt16 font = SInt16(UInt16(UInt8(styles[at + 4])) << 8 | UInt8(styles[at + 5]));
        const bool high = std::any_of(piece.begin(), piece.end(), [](char c) { return UInt8(c) >= 0x80; });
        if (QDFontScript(font) == smJapanese && high) {
            *japanese = true;
            roman += SjsTxtTooMac(piece, lost);
        } else {
            roman += piece;
        }
        done = end;
    }
    roman.append(text, done, std::string::npos);
    return roman;
}

}  // namespace

namespace {

// Whether the field's text, less the selection a paste replaces, is all
// ASCII, the same bytes in either script.
bool fieldIsAscii(WEReference we)
{
    Handle text = WEGetText(we);
    const SInt32 length = WEGetTextLength(we);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    for (SInt32 k = 0; k < length; k++)
        if ((k < start || k >= end) && UInt8((*text)[k]) >= 0x80)
            return false;
    return true;
}

// A field of ASCII text becomes one kept in `script`: its text in that
// script's face, and the caret's typing style too, so what comes next is
// kept and drawn in it.  (A selection that is not ASCII is about to be
// replaced.)
void fieldTakesScript(WegEmt *field, WEReference we, SInt16 script)
{
    WERunInfo run{};
    WEGetRunInfo(0, &run, we);
    TextStyle face = run.runStyle;
    face.tsFont = script == smJapanese ? QDJapaneseFont(run.runStyle.tsFont) : QDRomanFont(run.runStyle.tsFont);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WESetStyle(weDoFont, &face, we);  // on failure the ASCII text keeps its face
    WESetSelection(start, end, we);
    if (start == end)
        (void)WESetStyle(weDoFont, &face, we);  // the typing style: never fails on a live field
    FleWegSptSet(field, script);
}

// Puts pasted text (already in the field's script) at the selection, as a
// quotation when `quote`; with no memory nothing is pasted, and a failed
// insert leaves the text as it was.
void insertPasted(const std::string &text, WEReference we, Boolean quote)
{
    Handle h = nullptr;
    if (PtrToHand(text.data(), &h, long(text.size())) != noErr)
        return;
    if (quote)
        TxtInsPbl(h);
    HLock(h);
    (void)WEInsert(*h, GetHandleSize(h), nullptr, nullptr, we);
    DisposeHandle(h);
}

}  // namespace

Boolean WinWrtWegPstHst(WegEmt *field, WEReference we, const std::string &utf8, Boolean quote)
{
    // The engine chooses the script as it does for typed text: a field of
    // ASCII takes the one that holds more of the text.
    const SInt16 script = WEScriptForText(we, utf8.c_str());
    std::string lost;
    const std::string text = ScrapUTF8ToScriptText(utf8, script, &lost);
    insertPasted(text, we, quote);
    WinWrtWegSptFlw(field);
    ReportLostText(lost.c_str());
    return true;
}

Boolean WinWrtWegPstSpt(WegEmt *field, WEReference we, Boolean quote)
{
    if (!field || !we || field->isTitle)
        return false;
    ScrapRef ref = nullptr;
    std::string host;
    if (GetCurrentScrap(&ref) == noErr && GetScrapHostText(ref, &host) == noErr)
        return WinWrtWegPstHst(field, we, host, quote);
    if (TxtScpTwoByte() || FleWegSptGet(field) == smJapanese)
        return false;
    bool japanese = false;
    std::string lost;
    const std::string roman = scrapInRoman(&japanese, &lost);
    if (!japanese)
        return false;
    if (fieldIsAscii(we)) {
        // The field becomes a Shift_JIS one; the paste then keeps its script.
        fieldTakesScript(field, we, smJapanese);
        return false;
    }
    // A field with Mac Roman text that Shift_JIS may not hold stays Mac
    // Roman: the pasted Japanese comes in as Mac Roman, and what that lacks
    // is named.
    insertPasted(roman, we, quote);
    if (!lost.empty())
        ReportLostText(lost.c_str());
    return true;
}

void WinWrtMnuEdt(WindowRef window, UInt32 command)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    WEReference we = fieldView(rfc->actFld);
    const UInt32 n = command - kMnuCmdQut;
    const bool changes = n == 16 || n == 17 || n == 19 || n == 20 || n == 21;
    // A draft that may no longer change, or a field that takes no typing,
    // is left alone and not marked.
    const bool locked = rfc->redOnl || (rfc->mode == kWrtModDrf && rfc->smr && !FleTocSmrIssEbl(rfc->smr));
    if (changes && (locked || (rfc->actFld && rfc->actFld->readOnly)))
        return;
    const SInt32 height = WinWrtWegGetHgt(rfc->actFld);
    if (we) {
        SInt32 start = 0, end = 0;
        switch (n) {
        case 16: (void)WEUndo(we); break;  // nothing to undo is nothing to report
        case 17: (void)WECut(we); break;  // a cut that fails leaves the text and the clipboard as they were
        case 18: (void)WECopy(we); break;  // a copy that fails leaves the clipboard as it was
        case 19:
            if (!WinWrtWegPstSpt(rfc->actFld, we, false))
                (void)WEPaste(we);  // a paste that fails leaves the text as it was
            break;
        case 20:
            if (!WinWrtWegPstSpt(rfc->actFld, we, true))
                WinWrtMnuEdt_paste_q(we);
            break;
        case 21: (void)WEDelete(we); break;  // memFullErr at worst: the text is left as it was
        case 22: WESetSelection(0, 0x7FFFFFFF, we); break;
        case 23:
            WEGetSelection(&start, &end, we);
            WESetSelection(end, end, we);
            break;
        case 24: reshape(window, rfc, kWrtJstAut, rfc->wrpClm, true); break;
        case 27: reshape(window, rfc, kWrtJstUnw, rfc->wrpClm, false); break;
        case 28: reshape(window, rfc, kWrtJstWrp, SInt16(rfc->wrpClm - 2), true); break;
        case 29: reshape(window, rfc, kWrtJstSftLef, rfc->wrpClm, false); break;
        case 30: reshape(window, rfc, kWrtJstSftRig, rfc->wrpClm, false); break;
        default: break;
        }
    }
    if (changes) {
        WinDitSet(window, true);
        rfc->mrkDty = 1;
        if (we) {
            const bool inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we) > 0;
            WinWrtKeyPst(window, height, 1);
            if (!inhibited)
                WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
        }
    }
    WinBasMnuAdj();
}

void WinWrtMnuEdtAta(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->bdyFld)
        return;
    FSSpec spec{};
    if (NavAta(&spec) != 1)
        return;
    WinWrtCtlSetFot(window);
    CsrSetAlt(4);
    FdrHfs found{};
    if (FdrSpcTooHfs(&found, &spec) == noErr) {
        const HFSFlavor file{found.fileType, found.fileCreator, found.fdFlags, found.fileSpec};
        if (WinWrtWegHfsIns(nullptr, window, kWrtOfsEnd, rfc->bdyFld, &file) == noErr)
            WinDitSet(window, true);
    }
    CsrSetAlt(0);
}

void WinWrtMnuSelRel(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    const WegEmt *irt = rfc && rfc->doc ? FleWegFndBid(rfc->doc, kKndIrt) : nullptr;
    Handle text = irt ? FleWegGetTxt(irt) : nullptr;
    if (!text)
        return;
    const Size size = GetHandleSize(text) < 255 ? GetHandleSize(text) : 255;
    std::string id;
    for (Size i = 0; i < size; i++)
        if ((*text)[i] != '<' && (*text)[i] != '>')
            id += (*text)[i];
    TocSmr *smr = FleTocSmrHshFndMid(id.c_str());
    if (!smr)
        return;
    FleTocMemLodRpt(true);  // a mailbox that cannot be loaded is named and left out
    Toc *related = FleTocNew(kTocBktMbx);
    if (!related)
        return;
    related->mbx = FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr);
    (void)WinFolHokMnuSelRelRel(related, smr);  // a look-up cut short still shows what it found, as the folder window's does
    if (!WinFolHokOpnAlt(related))
        FleTocSmrFreAll(related, true);
}

Boolean WinWrtMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return false;
    const UInt32 q = command - kMnuCmdQut;
    const bool quit = command >= kMnuCmdQut;
    if (command == kMnuCmdCls) {
        WinWrtCls(window);
    } else if (command == kMnuCmdDel) {
        CtlFsh(window, rfc->ctl[kWrtBtnDel]);
        (void)WinWrtConBtn(window, kWrtBtnDel);  // a failure has been shown
    } else if (command == kMnuCmdSav) {
        (void)WinWrtMnuFleSav(window);  // a failure has been shown; the window stays modified
    } else if (command == kMnuCmdSavAs) {
        (void)WinWrtMnuFleSva(window);  // a failure has been shown
    } else if (quit && ((q >= 16 && q <= 24) || (q >= 27 && q <= 30))) {
        WinWrtMnuEdt(window, command);
    } else if (quit && q == 31) {
        WinWrtMnuEdtExp(window, true);
    } else if (quit && (q == 32 || q == 33)) {
        WinWrtWegJst(window, q == 32 ? kWrtJstQuoDel : kWrtJstQuoIns, rfc->wrpClm);
    } else if (quit && q >= 35 && q <= 47) {
        WinWrtTolHed(window, command, reference);
    } else if (quit && q == 48) {
        WinWrtTolSig(window, SInt16(reference & 0xFFFF));
    } else if (quit && q == 55) {
        if (rfc->smr)
            CmdCmp(rfc->smr, 4, nullptr, nullptr, nullptr, nullptr);
    } else if (quit && q == 60) {
        WinWrtMnuSelRel(window);
    } else if (quit && q == 63) {
        WinWrtMnuEdtAta(window);
    } else if (quit && (q == 64 || q == 65)) {
        CtlFsh(window, rfc->ctl[kWrtBtnNow]);
        (void)WinWrtConBtn(window, q == 64 ? kWrtBtnNow : kWrtBtnLat);  // a failure has been shown
    } else if (quit && q == 76) {
        Mbx *mbx = FleMbxFndBid(UInt16(reference & 0xFFFF), nullptr, nullptr);
        if (Toc *toc = mbx ? FleTocFndBid(mbx) : nullptr)
            CmdDrfTooNmlRun(toc, rfc->smrEmt);
    } else if (quit && q >= 95 && q <= 97) {
        WinWrtMnuViw(window, command);
    } else {
        return false;
    }
    WinBasMnuAdj();
    return true;
}
