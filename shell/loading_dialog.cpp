#include "shell/loading_dialog.h"

#include <cstdlib>

#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell/modeless_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/start_reports.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/store_reports.h"
#include "store/mailboxes.h"
#include "store/toc_files.h"

SInt16 DlgOng_rsc_id;

namespace {

enum : DialogItemIndex { kDlgOngArw = 1, kDlgOngDetItm = 2, kDlgOngBar = 3, kDlgOngTtl = 4 };
constexpr SInt16 kDlgOngDetShf = 18;  // the detail line's move to the left
constexpr SInt16 kDlgOngStrLod = 9;   // "Loading:" in the questions list

void DlgOngFntSet(DialogRef dialog)
{
    SetPortDialogPort(dialog);
    TextFont(applFont);
    TextSize(9);
}

// A table of contents that cannot be read when it is first loaded (at
// start) is rebuilt without a question: declining would leave a store the
// program cannot start on, and a start without a screen could not even be
// asked.  The notice names the mailbox; stderr gets the same.
bool DlgTocHokReb(const Mbx *mbx)
{
    static const unsigned char kNone[] = "\x01 ";
    ConstStr255Param name = mbx ? mbx->name : kNone;
    ShlRptLin(kNteTocRebuilt, name);
    DlgInfNew(kDlgInfKndNte, kNteTocRebuilt, name);
    return true;
}

void DlgTocHokClr(void *dialog)
{
    static const unsigned char kNone[] = {0};
    DlgOngDet(static_cast<DialogRef>(dialog), kNone);
}

void DlgTocHokBar(void *dialog, SInt32 value)
{
    DlgOngBarSet(static_cast<DialogRef>(dialog), SInt16(value > 32767 ? 32767 : value < 0 ? 0 : value));
    DlgIdl(static_cast<DialogRef>(dialog));
}

}  // namespace

DialogRef DlgOngNew()
{
    void *record = WinRfcNew(kWinKndLod, sizeof(WinRfcBar), 1);
    if (!record)
        return nullptr;
    DlgOng_rsc_id = !global_ges || global_ges->sys85_icons ? kDlgOngDlg : kDlgOngDlgOld;
    DialogRef dialog = WinNewDlg(DlgOng_rsc_id, reinterpret_cast<WindowRef>(-1), record);
    if (!dialog) {
        std::free(record);
        return nullptr;
    }
    GrafPtr saved;
    GetPort(&saved);
    DlgOngFntSet(dialog);
    const Rect detail = DialogItemRect(dialog, kDlgOngDetItm);
    // Fails only for an item the dialog lacks.
    (void)MoveDialogItem(dialog, kDlgOngDetItm, SInt16(detail.left - kDlgOngDetShf), detail.top);
    HideDialogItem(dialog, kDlgOngBar);
    // The program's name above the detail line, in the system font.
    if (ControlRef title = DlgItmCtl(dialog, kDlgOngTtl)) {
        ControlFontStyleRec face{};
        face.flags = kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask;
        face.font = systemFont;
        face.size = 12;
        face.style = bold;
        (void)SetControlFontStyle(title, &face);  // fails only for a null control
    }
    if (ControlRef arrows = DlgItmCtl(dialog, kDlgOngArw))
        Draw1Control(arrows);
    Str255 loading;
    WinBasStrGet(loading, kDlgAskStrLst, kDlgOngStrLod);
    DlgItmTxtSet(dialog, kDlgOngDetItm, loading);
    SetPort(saved);
    ShowWindow(GetDialogWindow(dialog));
    return dialog;
}

void DlgOngDet(DialogRef dialog, ConstStr255Param text)
{
    if (!dialog)
        return;
    if (text && text[0] != 0) {
        GrafPtr saved;
        GetPort(&saved);
        DlgOngFntSet(dialog);
        if (DlgOng_rsc_id == kDlgOngDlgOld)
            if (ControlRef arrows = DlgItmCtl(dialog, kDlgOngArw))
                Draw1Control(arrows);
        DlgItmTxtSet(dialog, kDlgOngDetItm, text);
        if (ControlRef line = DlgItmCtl(dialog, kDlgOngDetItm))
            Draw1Control(line);
        SetPort(saved);
    }
    WinAccUpdAqa(GetDialogWindow(dialog));
}

void DlgOngBarSet(DialogRef dialog, SInt16 value)
{
    if (!dialog)
        return;
    if (ControlRef bar = DlgItmCtl(dialog, kDlgOngBar))
        SetControlValue(bar, value);
    WinAccUpdAqa(GetDialogWindow(dialog));
}

void DlgOngUpd(DialogRef dialog)
{
    if (!dialog)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    DrawDialog(dialog);
    IdleControls(GetDialogWindow(dialog));
    SetPort(saved);
    WinAccUpdAqa(GetDialogWindow(dialog));
    EventRecord dropped;
    WaitNextEvent(EventMask(everyEvent & ~highLevelEventMask), &dropped, 1, nullptr);
}

void DlgOngCls(DialogRef dialog)
{
    if (dialog)
        WinClsDlg(dialog);
}

void DlgTocHokInt()
{
    global_toc_hok.askRebuild = DlgTocHokReb;
    global_toc_hok.dialogClear = DlgTocHokClr;
    global_toc_hok.dialogBar = DlgTocHokBar;
}
