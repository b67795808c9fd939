#include "settings_dialogs/key_capture.h"

#include "foundation/toolbox_basics.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/date_time.h"
#include "platform/threads/threads.h"
#include "settings_dialogs/shortcut_drawing.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "store/key_table.h"
#include "views/control_routines.h"
#include "views/separator_drawing.h"

namespace {

constexpr UInt32 kPolTck = 5;      // ticks between two polls of the keyboard
constexpr SInt32 kGlyDel = 23;     // the menu glyph of the Delete key
constexpr Point kShwPen{57, 100};  // where the key is drawn in the dialog

// The capture in progress: at most one dialog runs at a time.
struct DlgKeyRun {
    DlgKeyVal value;
    Boolean changed;  // the display must be drawn again
    UInt32 lastPoll;
    Boolean taken;  // a key was taken from its event: letting go of its modifiers keeps them
};
DlgKeyRun gRun;

bool DlgKeyIssDwn(const KeyMap keys, int code) { return (keys[code >> 3] >> (code & 7)) & 1; }

bool DlgKeyIssMod(int code)
{
    return code == kVK_Command || code == kVK_Shift || code == kVK_CapsLock || code == kVK_Option ||
           code == kVK_Control || code == kVK_RightShift;
}

void DlgKey_draw(DialogRef dialog)
{
    if (!gRun.changed)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    // The key is drawn in the font of the message lists; the dialog's own
    // texts, drawn again at every update, keep the dialog's font and script.
    CGrafPtr port = GetDialogPort(dialog);
    const SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port);
    const Style face = GetPortTextFace(port);
    DialogItemType type = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, kDlgKeyShw, &type, &handle, &box);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
    RGBForeColor(&white);
    PaintRect(&box);
    Rect frame = box;
    InsetRect(&frame, 2, 2);
    DrwBblRctBko(&frame, true);
    RGBForeColor(&black);
    RGBBackColor(&white);
    if (const FntGbl *f = global_fnt[kFntSys]) {
        TextFont(f->font);
        TextSize(f->size);
    }
    MoveTo(kShwPen.h, kShwPen.v);
    DlgPrrLstDrwEmtOne(12, gRun.value.chr, gRun.value.mod, gRun.value.gly);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    QDFlushPortBuffer(GetDialogPort(dialog), nullptr);
    SetPort(saved);
    gRun.changed = false;
}

Boolean DlgKey_proc(DialogRef dialog, EventRecord *event, DialogItemIndex *item)
{
    DlgShnFlt(dialog, event, item);
    if (event && event->what == updateEvt && reinterpret_cast<WindowRef>(event->message) == GetDialogWindow(dialog))
        gRun.changed = true;  // the update erases the display
    DlgKey_draw(dialog);
    // A key pressed is taken from its event, with the modifiers held with
    // it: a chord let go before the next poll of the keyboard (as a quick
    // hand or another program's keystrokes make) is still captured.
    if (event && (event->what == keyDown || event->what == autoKey)) {
        const int code = int((event->message & keyCodeMask) >> 8);
        KeyMap pressed{};
        pressed[code >> 3] = UInt8(1u << (code & 7));
        if (code < 128 && !DlgKey_getkey_other(pressed)) {
            if (DlgKey_getkey_key(pressed, &gRun.value))
                gRun.changed = true;
            const SInt32 mod = SInt32(event->modifiers & (kGblKeyCmd | kGblKeyShf | kGblKeyOpt | kGblKeyCtl));
            if (mod != gRun.value.mod) {
                gRun.value.mod = mod;
                gRun.changed = true;
            }
            gRun.taken = true;
            gRun.lastPoll = TickCount();
            DlgKey_draw(dialog);
        }
    }
    if (PavMscIssPrsAny() && TickCount() - gRun.lastPoll > kPolTck) {
        KeyMap keys;
        GetKeys(keys);
        // Return, Enter and Escape answer the dialog: the modifiers of the
        // shortcut were let go before them and must stay as captured.
        if (!DlgKey_getkey_other(keys)) {
            if (DlgKey_getkey_key(keys, &gRun.value))
                gRun.changed = true;
            if ((!gRun.taken || DlgKey_getkey_held(keys)) && DlgKey_getkey_modifier(keys, &gRun.value))
                gRun.changed = true;
        }
        gRun.lastPoll = TickCount();
        DlgKey_draw(dialog);
    }
    (void)YieldToAnyThread();  // a yield always answers noErr
    return false;
}

}  // namespace

Boolean DlgKey_getkey_other(const KeyMap keys)
{
    for (int code = 0; code < 128; code++) {
        if (DlgKeyIssMod(code) || !DlgKeyIssDwn(keys, code))
            continue;
        UInt32 state = 0;
        const UInt32 c = KeyTranslate(nullptr, UInt16(code), &state) & 0xFF;
        if (!(c >= 33 && c <= 126) && c != 8)
            return true;
    }
    return false;
}

Boolean DlgKey_getkey_held(const KeyMap keys)
{
    for (int code = 0; code < 128; code++)
        if (!DlgKeyIssMod(code) && DlgKeyIssDwn(keys, code))
            return true;
    return false;
}

Boolean DlgKey_getkey_key(const KeyMap keys, DlgKeyVal *value)
{
    const DlgKeyVal start = *value;
    for (int code = 0; code < 128; code++) {
        if (DlgKeyIssMod(code) || !DlgKeyIssDwn(keys, code))
            continue;
        UInt32 state = 0;
        UInt32 c = KeyTranslate(nullptr, UInt16(code), &state) & 0xFF;
        if (c >= 33 && c <= 126) {
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            value->chr = SInt32(c);
            value->gly = 0;
        } else if (c == 8) {
            value->chr = 8;
            value->gly = kGlyDel;
        }
        // Any other key (Return, Tab, arrows, function keys...) cannot be
        // captured and changes nothing.
    }
    return value->chr != start.chr || value->gly != start.gly;
}

Boolean DlgKey_getkey_modifier(const KeyMap keys, DlgKeyVal *value)
{
    SInt32 mod = 0;
    if (DlgKeyIssDwn(keys, kVK_Command))
        mod |= kGblKeyCmd;
    if (DlgKeyIssDwn(keys, kVK_Shift))
        mod |= kGblKeyShf;
    if (DlgKeyIssDwn(keys, kVK_Option))
        mod |= kGblKeyOpt;
    if (DlgKeyIssDwn(keys, kVK_Control))
        mod |= kGblKeyCtl;
    const Boolean changed = mod != value->mod;
    value->mod = mod;
    return changed;
}

UInt8 DlgKey(ConstStr255Param name, SInt32 *character, SInt32 *modifiers, SInt32 *glyph)
{
    DlgMdl m{};
    if (!character || !modifiers || !glyph || !DlgMdlNew(&m, kDlgKeyDlg))
        return 0;
    gRun = DlgKeyRun{DlgKeyVal{*character, *modifiers, *glyph}, true, TickCount(), false};
    if (ControlRef label = DlgItmCtl(m.dialog, kDlgKeyNam)) {
        CtlFntSet(label, 9);
        DlgItmTxtSet(m.dialog, kDlgKeyNam, name ? name : reinterpret_cast<ConstStr255Param>(""));
    }
    ModalFilterUPP filter = NewModalFilterUPP(DlgKey_proc);
    WindowRef window = GetDialogWindow(m.dialog);
    ShowWindow(window);
    SelectWindow(window);
    DrawDialog(m.dialog);
    DlgShnAlr(kDlgKeyDlg);
    DialogItemIndex item = 0;
    do {
        ModalDialog(filter, &item);
        if (item == 0)
            item = kDlgKeyCnl;  // nobody left to answer (a headless run)
    } while (item != kDlgKeyOk && item != kDlgKeyCnl);
    UInt8 confirmed = 0;
    if (item == kDlgKeyOk && (gRun.value.chr || gRun.value.gly)) {
        *character = gRun.value.chr;
        *modifiers = gRun.value.mod;
        *glyph = gRun.value.gly;
        confirmed = 1;
    }
    DlgMdlCls(&m);
    DisposeModalFilterUPP(filter);
    return confirmed;
}
