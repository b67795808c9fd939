// The password prompt of the receive job (dialog 230 plus the language
// base), for an account that keeps no password.  It runs on the calling
// thread, normally the job's own: its modal loop holds that thread while the
// main loop waits for it to yield.
#pragma once

#include "platform/toolbox_types.h"
#include "store/accounts.h"

constexpr SInt16 kDlgPasDlg = 230;

// Shows the account's name, POP server and user name and asks for the
// password.  OK copies the typed password (at most 255 bytes and its NUL, so
// `password` must hold 256 bytes) and answers true; Cancel, or a dialog that
// cannot be made, answers false and leaves `password` as it was.
[[nodiscard]] UInt8 DlgPas(char *password, const Aco *account);
