/*
 * Runs a modal dialog filled from an account and turns what is typed into a C string for the
 * caller. The texts and the keyboard focus are set before the loop runs, and the password is read
 * before the dialog closes, because the field goes away with it.
 */
#include "shell/password_dialog.h"

#include <cstring>

#include "platform/controls/controls.h"
#include "shell/modal_dialogs.h"

namespace {

enum : DialogItemIndex { kDlgPasNam = 4, kDlgPasSrv = 5, kDlgPasUsr = 6, kDlgPasFld = 7 };

// Builds a Pascal string, whose length byte limits the text to 255 bytes; a null text clears the
// item.
void DlgPasTxtSet(DialogRef dialog, DialogItemIndex item, const char *text)
{
    Str255 s;
    const size_t len = text ? strnlen(text, 255) : 0;
    s[0] = UInt8(len);
    if (len)
        std::memcpy(s + 1, text, len);
    DlgItmTxtSet(dialog, item, s);
}

}  // namespace

UInt8 DlgPas(char *password, const Aco *account)
{
    DlgMdl m;
    if (!DlgMdlNew(&m, kDlgPasDlg))
        return false;
    DlgPasTxtSet(m.dialog, kDlgPasNam, account ? account->txt[kAcoTxtNam] : nullptr);
    DlgPasTxtSet(m.dialog, kDlgPasSrv, account ? account->txt[kAcoTxtPop] : nullptr);
    DlgPasTxtSet(m.dialog, kDlgPasUsr, account ? account->txt[kAcoTxtUsr] : nullptr);
    ControlRef field = DlgItmCtl(m.dialog, kDlgPasFld);
    if (field)
        // A control that cannot take the focus leaves it where it was.
        (void)SetKeyboardFocus(GetDialogWindow(m.dialog), field, kControlEditTextPart);
    const DialogItemIndex item = DlgMdlRun(&m);
    bool ok = item == kStdOkItemIndex;
    if (ok) {
        char typed[256];
        Size got = 0;
        // A missing field or a failed read counts as an empty password, and OK still answers true.
        if (!field ||
            GetControlData(field, kControlEditTextPart, kControlEditTextPasswordTag, 255, typed, &got) != noErr)
            got = 0;
        if (got > 255)
            got = 255;
        if (password) {
            std::memcpy(password, typed, size_t(got));
            password[got] = 0;
        }
        // The clear text lives no longer than needed.
        volatile char *wipe = typed;
        // Writing through a volatile pointer keeps the compiler from dropping stores to an array
        // that is not read again.
        for (size_t i = 0; i < sizeof typed; i++)
            wipe[i] = 0;
    }
    DlgMdlCls(&m);
    return ok;
}
