/*
 * Edits a mailbox's name in place with one TextEdit record per window, made empty and hidden and
 * then fitted over the selected row. Opening loads and selects the name, each key trims and
 * redraws the field, and closing checks the text and renames the mailbox and its files. The field
 * does not remember its mailbox but uses the selected one, so it must be closed before the
 * selection changes. tedRen tells whether the field is open.
 */
#include "mailbox_windows/mailbox_name_field.h"

#include <algorithm>

#include "foundation/error_codes.h"
#include "foundation/text_utils.h"
#include "mailbox_windows/mailbox_rows.h"
#include "mailbox_windows/mailbox_selection.h"
#include "mailbox_windows/mailbox_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "shell/global_records.h"
#include "shell/mailbox_menus.h"
#include "shell/text_services.h"
#include "shell/window_hooks.h"
#include "store/mailbox_file.h"
#include "store/mailbox_renaming.h"
#include "store/store_reports.h"
#include "views/list_view.h"

namespace {

constexpr SInt16 kChrRet = 13;

void WinMbxTedFnt()
{
    const FntGbl *f = global_fnt[kFntLst];
    // Without a list font record, the system font (0) at 12 points is used. Measuring and drawing
    // must both run after this, or the widths will not fit the text.
    TextFont(f ? f->font : 0);
    TextSize(f ? f->size : 12);
}

Mbx *WinMbxTedMbx(const WinMbxRfc *mbx)
{
    return mbx && mbx->selEmt ? static_cast<Mbx *>(mbx->selEmt->data) : nullptr;
}

// The name of the mailbox with its files; the folder window's title follows
// only a name that took.
void WinMbxTedRen(Mbx *target, ConstStr63Param name)
{
    // An unchanged name, compared byte by byte, costs no file work. A change of case alone counts
    // as a new name.
    if (name[0] == target->name[0] && std::equal(name + 1, name + 1 + name[0], target->name + 1))
        return;
    if (SInt16 err = FleMbxRen(target, name)) {
        DlgInfNew(kWinKndCau, err, target->name);
        return;
    }
    if (WindowRef folder = WinFolHokFnd(target))
        SetWTitle(folder, target->name);
    // The files carry the new name now: the mailbox file follows at once, so
    // that a crash before the next save cannot part them from their mailbox.
    if (SInt16 err = FleMbxFioWrt())
        DlgInfNew(kWinKndCau, err, nullptr);
}

}  // namespace

// Returns how many bytes to keep without splitting a character. With limit 5 and 8 bytes of
// two-byte characters, it counts 2, then 4, and stops as 6 is too many, so 4 are kept.
UInt8 WinMbxNamCut(const UInt8 *text, UInt8 length, UInt8 limit)
{
    if (length <= limit)
        return length;
    const Boolean twoByte = TxtScpTwoByte();
    const char *s = reinterpret_cast<const char *>(text);
    SInt32 kept = 0;
    while (kept < limit) {
        const SInt32 next = kept + TxtChrLen(s, kept, length, twoByte);
        if (next > limit)
            break;
        kept = next;
    }
    return UInt8(kept);
}

SInt16 WinMbxTedInt(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx)
        return kErrMemory;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    // TextEdit takes the font from the current port, so the port and font are set before the
    // record is made.
    WinMbxTedFnt();
    const Rect none{0, 0, 0, 0};
    mbx->tedNam = TEStyleNew(&none, &none);
    if (mbx->tedNam)
        TEAutoView(false, mbx->tedNam);
    mbx->tedRen = 0;
    SetPort(saved);
    return mbx->tedNam ? 0 : kErrMemory;
}

// Drops an open edit without committing it. The handle is cleared, so a second call does nothing.
void WinMbxTedFin(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedNam)
        return;
    TEDispose(mbx->tedNam);
    mbx->tedNam = nullptr;
    mbx->tedRen = 0;
}

void WinMbxTedEnt(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedPnd)
        return;
    WinMbxTicRst();
    // Closing first commits a field that is still open, before its text is replaced.
    WinMbxTedCls(window);
    WinMbxTedOpn(window);
    WinMbxUpd(window);
}

void WinMbxTedOpn(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    const Mbx *target = WinMbxTedMbx(mbx);
    if (!target || !mbx->tedNam || mbx->selRow < 0)
        return;
    Rect name{};
    WinMbxLstEmtRct(window, nullptr, nullptr, &name, mbx->selRow);
    InsetRect(&name, 1, 1);
    name.right = std::min<SInt16>(name.right, SInt16(mbx->rfc.lst.rect.right - 1));
    // A dereferenced handle, used only up to TECalText, because memory may move after that.
    TEPtr te = *mbx->tedNam;
    te->viewRect = name;
    te->destRect = name;
    // TextEdit wraps at the destination rectangle, so a very wide one keeps the name on a single
    // line whatever the visible width.
    te->destRect.right = 32767;
    TECalText(mbx->tedNam);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    WinMbxTedFnt();
    TEActivate(mbx->tedNam);
    TESetText(target->name + 1, target->name[0], mbx->tedNam);
    TESetSelect(0, 32767, mbx->tedNam);
    mbx->tedRen = 1;
    SetPort(saved);
}

void WinMbxTedCls(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedRen || !mbx->tedNam)
        return;
    Str255 text;
    TedGetStr(text, mbx->tedNam);
    // A paste may have put more into the field than a name may hold.
    text[0] = WinMbxNamCut(text + 1, text[0], kMbxNamMax);
    // The field is closed before anything is said: a refusal's alert takes
    // the front, and the deactivation that brings must find no field left
    // to commit a second time.
    TEDeactivate(mbx->tedNam);
    mbx->tedRen = 0;
    // An empty field keeps the old name, with no message.
    if (Mbx *target = WinMbxTedMbx(mbx); target && text[0] > 0) {
        if (const SInt16 why = FleMbxChkWhy(text, target->id)) {
            // During a drag the tracking handler has set this value, and a beep takes the place of
            // the alert.
            if (mbx->rfc.lst.autoScrollTick == UInt32(-1))
                SysBeep(1);
            else
                DlgInfNew(kWinKndCau, why, nullptr);
        } else {
            WinMbxTedRen(target, text);
        }
    }
    MnuRstMbx();
}

void WinMbxTedKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedRen)
        return;
    if (character == kChrRet) {
        WinMbxTedCls(window);
        LstUpdAllCb(window);
        return;
    }
    // The colon separates the parts of a Mac path, so it cannot be part of a file name and is
    // dropped silently.
    if (character == ':')
        return;
    if (!WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    TEKey(character, EventModifiers(modifiers), mbx->tedNam);
    WinMbxTedKeyPst(window);
}

void WinMbxTedKeyPst(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedRen)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    WinMbxTedFnt();
    Str255 text;
    TedGetStr(text, mbx->tedNam);
    const UInt8 kept = WinMbxNamCut(text + 1, text[0], kMbxNamMax);
    // The key is already in the field, so a name that became too long is cut and the whole text is
    // set again, with a beep.
    if (kept < text[0]) {
        text[0] = kept;
        SysBeep(1);
        TESetText(text + 1, kept, mbx->tedNam);
    }
    TEPtr te = *mbx->tedNam;
    // The field grows with its text: from a left edge of 40, a name 100 wide ends at 142, but
    // never beyond the list's right edge.
    te->viewRect.right = std::min<SInt16>(SInt16(te->viewRect.left + StringWidth(text) + 2),
                                          mbx->rfc.lst.rect.right);
    TECalText(mbx->tedNam);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&mbx->rfc.lst.rect);
    // The rows are drawn first and the field over them, as the rows would otherwise cover it. The
    // clip keeps its frame inside the list.
    LstUpdAllCb(window);
    WinMbxTedUpd(window);
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(saved);
}

void WinMbxTedUpd(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    // In a window that is not highlighted the field is not drawn.
    if (!mbx || !mbx->tedRen || !mbx->tedNam || !IsWindowHilited(window))
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    ForeColor(blackColor);
    Rect view = (*mbx->tedNam)->viewRect;
    EraseRect(&view);
    TEUpdate(&view, mbx->tedNam);
    // A negative inset enlarges the rectangle, so the frame stands two pixels outside the text's
    // view.
    InsetRect(&view, -2, -2);
    FrameRect(&view);
    SetPort(saved);
}

void WinMbxTedMnuSelAll(WindowRef window)
{
    if (WinMbxRfc *mbx = WinMbxGet(window); mbx && mbx->tedNam)
        TESetSelect(0, 32767, mbx->tedNam);
}

void WinMbxTedMnuClr(WindowRef window)
{
    WinMbxRfc *mbx = WinMbxGet(window);
    if (!mbx || !mbx->tedRen)
        return;
    TESetSelect(0, 32767, mbx->tedNam);
    // TEDelete removes the selected text without putting it in the scrap.
    TEDelete(mbx->tedNam);
}
