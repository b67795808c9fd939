// The signature of a compose window: a signature from the list put into the
// signature field (made when missing), or taken out again.
#pragma once

#include "shell/message_window_records.h"

// Item n of the signature menu puts signature n (from 1) into the signature
// field in place of its text, keeping the attachments there; an item past
// the last signature takes the text out and the field with it unless
// attachments sit in it.  Item 0 does nothing.
void WinWrtTolSig(WindowRef window, SInt16 item);
