// Telling the user about new mail at the end of a receive job, in the ways
// the common account settings choose: the just-received mailbox's window,
// the new-mail sound, a notification while the program is in the
// background, and a note when nothing came.
#pragma once

#include "platform/toolbox_types.h"

// The choices (bits of the common settings' notice byte, Toolbox numbering).
enum : long {
    kNtcFlgNte = 0,  // post a notification while in the background
    kNtcFlgJst = 1,  // open the just-received mailbox
    kNtcFlgSnd = 2,  // play the new-mail sound
    kNtcFlgNon = 3,  // say so when no mail came
    kNtcFlgFrt = 4,  // bring the just-received mailbox to the front
};

// The notice for `received` messages; with none, the no-mail note only when
// `noMailAllowed` (never for a remote listing).
void Ntc(UInt32 received, Boolean noMailAllowed);
// The first message of a job has been filed: the just-received mailbox
// opens behind the front window, when the settings ask for it.
void NtcJst();
// Posts a notification, only while the program is in the background,
// replacing any pending one: with the attention text or none, with the
// program's icon or the alert icon.
void NtcNteIns(Boolean withText, Boolean appIcon);
// Takes the pending notification back: with force always, otherwise only
// once the program is in front again.
void NtcNteRmv(Boolean force);
// Whether a notification of this module is pending.
Boolean NtcNteIss();
