/*
 * Handles the parameter, options and reset tools of a template window. Each entry point looks up
 * the window's record and returns without a message when the window is not of the right kind.
 * Parameters go into the active field, options are flag bits on the body field, and a reset
 * rebuilds the document's fields and then lays the window out again. The last parameter chosen is
 * kept outside any window, so all template windows share it.
 */
#include "compose_windows/compose_template_tools.h"

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "store/store_reports.h"
#include "store/templates.h"

namespace {

constexpr SInt16 kWrtTxtLst = 131;
constexpr SInt16 kWrtTxtRst = 27;  // the reset question

struct PrmItm {
    SInt16 item;
    WeePrmCod code;
};
// Items 4, 7, 10, 13 and 21 have no entry and so yield code 0. Codes do not rise with the items:
// item 17 gives 46 but item 18 gives 43.
constexpr PrmItm kPrmItm[] = {
    {1, 1},   {2, 2},   {3, 3},   {5, 10},  {6, 11},  {8, 20},  {9, 21},  {11, 30}, {12, 31}, {14, 40},
    {15, 41}, {16, 42}, {17, 46}, {18, 43}, {19, 44}, {20, 45}, {22, 60}, {23, 61}, {24, 71}, {25, 70},
};

// The code chosen last, for the whole run of the program.
WeePrmCod global_prm_lst = 0;

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

WegEmt *bodyField(const WinWrtRfc *rfc) { return rfc->bdyFld ? rfc->bdyFld : FleWegFndBid(rfc->doc, kWegBody); }

// The defaults a standard template's mode stands for; 0 for a user template.
SInt16 templateKindOfMode(UInt16 mode)
{
    switch (mode) {
    case kWrtModTplNew: return kTepNml;
    case kWrtModTplRpl: return kTepRpl;
    case kWrtModTplRpa: return kTepRpa;
    case kWrtModTplFwd: return kTepFwd;
    default: return 0;
    }
}

}  // namespace

WeePrmCod WinWrtConBtn_prm_cod(SInt16 item)
{
    for (const PrmItm &p : kPrmItm)
        if (p.item == item)
            return p.code;
    return 0;
}

void WinWrtConBtn_prm(WindowRef window, SInt16 item)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !WinWrtIssTep(window))
        return;
    // Only an item with a code replaces the remembered one. It is stored before the active field
    // is checked, so a choice made with no field active still counts for the next repeat.
    if (const WeePrmCod code = WinWrtConBtn_prm_cod(item))
        global_prm_lst = code;
    if (!global_prm_lst || !fieldView(rfc->actFld))
        return;
    const WeePrmCod code = global_prm_lst;
    (void)WinWrtWegPrmIns(window, kWrtOfsSel, rfc->actFld, &code);  // a failure has been shown
}

void WinWrtConBtn_opt(WindowRef window, SInt16 item)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !WinWrtIssTep(window))
        return;
    WegEmt *body = bodyField(rfc);
    if (!body)
        return;
    // Items 1 and 2 flip their own flag and clear the other, so neither can leave both set, though
    // both may end up clear. Any other item except 4 returns before the window is marked modified.
    switch (item) {
    case 1:
        FleWegOptFlgBitRev(body, kWegFlgRpl);
        FleWegOptFlgBitTgl(body, kWegFlgFwd, false);
        break;
    case 2:
        FleWegOptFlgBitTgl(body, kWegFlgRpl, false);
        FleWegOptFlgBitRev(body, kWegFlgFwd);
        break;
    case 4: FleWegOptFlgBitRev(body, kWegFlgCmp); break;
    default: return;
    }
    WinDitSet(window, true);
}

void WinWrtConBtn_rst(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    const SInt16 kind = rfc ? templateKindOfMode(rfc->mode) : 0;
    // A nonzero kind also proves that rfc is not null, which makes reading rfc->doc valid here.
    if (!kind || !rfc->doc)
        return;
    Str255 question;
    StrGetIdx(question, kWrtTxtLst, kWrtTxtRst);
    static const unsigned char kNone[] = {0};
    UInt8 yes = 0;
    DlgAsk(&yes, question, kNone, kNone, kNone);
    if (!yes)
        return;
    // Every field but the body goes with its instance; nothing of the old
    // fields may stay recorded.
    rfc->actFld = nullptr;
    rfc->drgFld = nullptr;
    if (rfc->hdrNamSav) {
        DisposeHandle(rfc->hdrNamSav);
        rfc->hdrNamSav = nullptr;
    }
    if (SInt16 err = FleTepRst(rfc->doc, kind)) {
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return;
    }
    // The body is looked up afresh in the reset document, and its wrap column is copied into the
    // record before the layout runs.
    WegEmt *body = FleWegFndBid(rfc->doc, kWegBody);
    rfc->bdyFld = body;
    if (body)
        rfc->wrpClm = FleWegOptClmGet(body);
    WinWrtTolRlo(window, body);
}
