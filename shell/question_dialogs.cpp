/*
 * Puts short modal questions to the user and turns the item hit into flags or a value. The
 * yes-or-no and save questions load the ParamText texts and run a caution alert through one
 * helper. The two that take typing build a dialog, run it, read the field and close it before
 * judging the text. Answers start as no or Cancel, so a dialog that fails needs no extra handling.
 */
#include "shell/question_dialogs.h"

#include <cstdio>
#include <cstring>

#include "foundation/pascal_strings.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/unicode_alerts.h"
#include "platform/services/sound.h"
#include "platform/system/script.h"
#include "shell/cursor_region.h"
#include "shell/dialog_keys.h"
#include "shell/event_dispatch.h"
#include "shell/modal_dialogs.h"
#include "shell/start_reports.h"
#include "shell/window_globals.h"

namespace {

const unsigned char kDlgSpc[] = {1, ' '};

// ParamText's four texts are shared by all dialogs, so an unused one is set to a space lest an
// earlier question's text show.
ConstStr255Param DlgTxtOrSpc(ConstStr255Param text) { return text ? text : kDlgSpc; }

// Runs a caution alert of the shell and answers the item hit (-1: no alert).
DialogItemIndex DlgAlrCau(SInt16 id)
{
    // The current port is put back afterwards, so a caller in the middle of drawing keeps its own.
    GrafPtr saved;
    GetPort(&saved);
    CsrSetAlt(0);
    DlgShnAlr(id);
    const DialogItemIndex item = CautionAlert(DlgRscId(id), DlgMdlFlt);
    DlgShnAlr(0);
    SetPort(saved);
    return item;
}

// A whole number from 0 to 255 written in decimal digits only; -1 otherwise.
SInt16 DlgWrpNumPar(ConstStr255Param text)
{
    if (text[0] == 0)
        return -1;
    SInt16 n = 0;
    for (int i = 1; i <= text[0]; i++) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        // Checking the range at each digit keeps n from overflowing on long input: it is at most
        // 255 before a step, so at most 2559 after. "256" runs 2, 25, 256 and is refused; "007"
        // gives 7.
        n = SInt16(n * 10 + (text[i] - '0'));
        if (n > 255)
            return -1;
    }
    return n;
}

void DlgNumStr(Str255 out, long n)
{
    char digits[16];
    const int len = std::snprintf(digits, sizeof digits, "%ld", n);
    out[0] = UInt8(len);
    std::memcpy(out + 1, digits, size_t(len));
}

}  // namespace

void DlgStrCut(Str255 text, UInt8 max)
{
    if (text[0] <= max)
        return;
    // The offset passed below is zero-based, so len - 1 is the last byte kept. With max 26 and a
    // two-byte character in bytes 26 and 27, 25 bytes remain.
    UInt8 len = max;
    // A cut right after the first byte of a two-byte character would leave
    // half of it: cut before that character instead.
    if (len > 0 && CharacterByteType(text + 1, long(len) - 1, smSystemScript) == smFirstByte)
        len--;
    text[0] = len;
}

void DlgAsk(UInt8 *yes, ConstStr255Param t0, ConstStr255Param t1, ConstStr255Param t2, ConstStr255Param t3)
{
    ParamText(DlgTxtOrSpc(t0), DlgTxtOrSpc(t1), DlgTxtOrSpc(t2), DlgTxtOrSpc(t3));
    const DialogItemIndex item = DlgAlrCau(kDlgAskAlr);
    if (yes)
        *yes = item == kStdOkItemIndex;
}

void DlgAskCnt(UInt8 *yes, SInt16 list, SInt16 one, UInt32 count)
{
    Str255 question, number;
    // A count of 0 takes the plural sentence too: with one = 3, count 1 reads item 3, and 0 or 5
    // reads item 4.
    WinBasStrGet(question, list, count == 1 ? one : SInt16(one + 1));
    DlgNumStr(number, long(count));
    PavMscPstPrm(question, number);
    DlgAsk(yes, question, nullptr, nullptr, nullptr);
}

void DlgAskStr(Str255 text, UInt8 *ok, ConstStr255Param prompt0, ConstStr255Param prompt1)
{
    if (ok)
        *ok = false;
    ParamText(DlgTxtOrSpc(prompt0), DlgTxtOrSpc(prompt1), kDlgSpc, kDlgSpc);
    DlgMdl m;
    if (!DlgMdlNew(&m, kDlgAskStrDlg))
        return;
    SelectDialogItemText(m.dialog, 4, 0, 32767);
    // Long prompts take more lines; the field and buttons move down.
    (void)AutoSizeDialog(m.dialog);  // fails only for a null dialog
    ShlRptAlrDlg(m.dialog);
    const DialogItemIndex item = DlgMdlRun(&m);
    Str255 typed;
    // The field has to be read before DlgMdlCls, while the dialog still exists.
    DlgItmTxtGet(m.dialog, 4, typed);
    DlgMdlCls(&m);
    DlgStrCut(typed, kDlgAskStrMax);
    if (text)
        std::memcpy(text, typed, size_t(typed[0]) + 1);
    if (ok)
        *ok = item == kStdOkItemIndex;
}

void DlgAskSav(ConstStr255Param name, UInt8 *close, UInt8 *save, const char *utf8)
{
    if (close)
        *close = false;
    if (save)
        *save = false;
    Str255 question;
    WinBasStrGet(question, kDlgAskStrLst, EvtQutIss() ? 2 : 1);
    ParamText(question, DlgTxtOrSpc(name), kDlgSpc, kDlgSpc);
    // Has to follow ParamText, as it replaces the second text set there; the null arguments leave
    // the others alone.
    if (utf8)
        ParamTextUTF8(nullptr, utf8, nullptr, nullptr);
    const DialogItemIndex item = DlgAlrCau(kDlgAskSavAlr);
    // Item 1 sets both flags and item 3 only *close. Any other item, or -1 for no alert, leaves
    // both false.
    if (item == 1 || item == 3) {
        if (close)
            *close = true;
        if (save)
            *save = item == 1;
    }
}

UInt8 DlgWrp(SInt16 *column, SInt16 current)
{
    DlgMdl m;
    if (!DlgMdlNew(&m, kDlgWrpDlg))
        return false;
    Str255 number;
    DlgNumStr(number, current);
    DlgItmTxtSet(m.dialog, 5, number);
    DlgNumStr(number, column ? *column : 0);
    DlgItmTxtSet(m.dialog, 4, number);
    if (ControlRef field = DlgItmCtl(m.dialog, 4)) {
        ControlKeyFilterUPP filter = DlgKeyFilNum;
        // A tag this control's kind takes.
        (void)SetControlData(field, kControlEditTextPart, kControlEditTextKeyFilterTag, sizeof filter, &filter);
    }
    SelectDialogItemText(m.dialog, 4, 0, 32767);
    const DialogItemIndex item = DlgMdlRun(&m);
    Str255 typed;
    DlgItmTxtGet(m.dialog, 4, typed);
    DlgMdlCls(&m);
    if (item != kStdOkItemIndex)
        return false;
    // Parsed only after OK, so Cancel never beeps. The key filter does not limit the value: an
    // empty field or 300 still gets here and is turned down.
    const SInt16 n = DlgWrpNumPar(typed);
    if (n < 0) {
        SysBeep(30);
        return false;
    }
    if (column)
        *column = n;
    return true;
}
