// The send job: sends drafts one after the other through SMTP in a
// background thread, then files each one sent: the draft is saved with the
// header fields it was sent with, marked sent, the messages it answers or
// forwards are marked, a compose window of it closes, and a sent copy is
// filed where the mailbox it was written from or the preferences say.  The
// walk stops at the first message that fails.
//
// The draft leaves the Draft mailbox only once its sent copy is filed; a
// filing that fails is reported and the draft stays, marked sent.  A draft
// whose end of data got no answer may have arrived: it leaves the queue and
// keeps the Message-ID it went with, which it goes with again when the user
// sends it.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// Summary flag masks of the job: each clears its bit together with bits 16
// to 27 and 31.
constexpr UInt32 kSndMskWait = 0x7000FFFB;
constexpr UInt32 kSndMskNow = 0x7000FFF7;
constexpr UInt32 kSndMskQueued = 0x7000FDFF;

// Starts the job for the draft summaries of `summaries` (the job owns the
// list from here and frees it, not the summaries), marking them waiting at
// once; summaries already in a run are left to it (NULL when no other is
// left).  Mode 1: the receive job
// started it.  Without a default sending account the accounts dialog opens,
// kErrNoAccount is shown and nothing is sent.  Answers the job's window, NULL when
// nothing runs.
WindowRef CmdSnd(PavLst *summaries, SInt16 mode);

// The folder window's send command: saves the open compose window of each
// draft of `summaries`, then starts the job with them (mode 0).  A save that
// fails (shown) sends none of them: nullptr, the list freed.
WindowRef CmdSndSelSav(PavLst *summaries);
// Makes CmdSndSelSav and CmdDrfTooNml the shell's send and convert
// commands (CmdSndSel, CmdDrfTooNmlRun).
void CmdSndIns();

// Starts the job for every draft of the Draft mailbox queued to be sent
// later (0x200), as the end of a check does; NULL when there is none.
WindowRef CmdSndQue(SInt16 mode);
// The number of such drafts.
UInt32 CmdSndQueCnt();

// The thread body; its argument is the progress window.
void *ThrCmdSnd(void *window);
// One message: read, marked, sent, marked again and filed.  0 or its code.
// *filed is set when its sent copy was filed: the summary has then left the
// Draft mailbox and is freed.
[[nodiscard]] SInt16 ThrCmdSndEnt(WindowRef window, TocSmr *smr, Boolean *filed);
// Prepares the sending copy of the document (its generated fields renewed
// in the document itself, a Message-ID it already holds kept) and runs the
// SMTP dialogue.  0 or the code.
[[nodiscard]] SInt16 ThrCmdSndSnd(WindowRef window, TocSmr *smr, Weg *doc);
// After an end of data that got no answer: the draft leaves the queue and,
// unless a compose window holds it, is saved with the header fields it
// went with (its Message-ID among them).
void ThrCmdSndEnt_unsure(TocSmr *smr, Weg *doc);
// After an entry of To, Cc or Bcc that reads as no address: the draft
// leaves the queue until the user mends it and queues it again.
void ThrCmdSndEnt_unqueue(TocSmr *smr);
// The filing after a successful send; true when the sent copy was filed
// (the summary is then freed).
[[nodiscard]] Boolean ThrCmdSndEnt_success(TocSmr *smr, Weg *doc);
// Files the sent copy of the draft into the mailbox chosen from `mbxId` (the
// mailbox it was written from, 0 none) or the preferences; the draft then
// leaves the Draft mailbox (*filed set; its summary is freed).  0 (also when
// no mailbox applies: the draft stays, marked sent) or the filing's code,
// the draft staying.
[[nodiscard]] SInt16 ThrCmdSndDrfTooNml(TocSmr *smr, const Weg *doc, UInt16 mbxId, Boolean *filed);
// The end of the job.
void ThrCmdSndFin(WindowRef window);
