// The reversible scrambling of stored passwords.
#pragma once

#include "platform/toolbox_types.h"

// Scrambles, or unscrambles, length bytes in place: byte i is XORed with the
// low 8 bits of (i + the scrambler's constant).  Applying it twice gives the
// text back.  The constant is the setting global_txt_cfg.passwordKey
// (kTxtScbPasKeyDefault unless the preferences replaced it); the accounts
// file, the Internet Config import and the receive job must all use the same.
void TxtScbPas(char *buffer, SInt32 length);
