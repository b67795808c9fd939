// The receive job: checks the POP3 accounts for new mail.  Its front end
// starts it for one account or for every account marked for checking; its
// thread connects to each account's server in turn, logs in (APOP or USER
// and PASS), works on the maildrop (receive_listing.h), and at the end tells
// the user about new mail and saves the store.
//
// Failures are shown with the account's name; a cancelled remote listing
// (kErrUnreported) is not.  The walk over the accounts stops at the first failure.
#pragma once

#include "platform/windows/windows.h"
#include "store/accounts.h"

// Starts the job: mode 0 check, 1 interval check, 2 remote listing (of
// `account`); `account` NULL checks every account marked for checking.  With
// no account usable for receiving, the accounts dialog opens and kErrNoAccount is shown.
void ThrCmdAsyRcvNew(SInt16 mode, Aco *account, UInt8 background, UInt8 waitFirst);
// Makes ThrCmdAsyRcvNew the shell's receive command (CmdAsyRcv), which the
// menus, the toolbar and the accounts' interval check call.
void ThrCmdAsyRcvIns();

// The thread body; its argument is the progress window.
void *ThrCmdAsyRcv(void *window);

// Checks the job's current account: connect, log in, work on the messages;
// the connection is closed in every case.  When a message was cut off in the
// middle of its reply and passed by (receive_messages.h), the account is
// checked again on a new connection, a few times at most, so that the
// messages after it come at this check.
[[nodiscard]] SInt16 ThrCmdAsyRcv_Rcv(WindowRef window);
// Connects to the account's POP server and reads the greeting (kErrPopGreeting when it
// is not positive).
[[nodiscard]] SInt16 ThrCmdAsyRcvInt(WindowRef window);
// Logs in once with the password as held (kErrCancelled when the job was cancelled);
// records the time of a successful login for POP before SMTP.
[[nodiscard]] SInt16 ThrCmdAsyRcvAth(WindowRef window);
// One login try: the stored password, else the one typed earlier in this
// run, else the one the user types now in the password dialog (kErrCancelled when it
// is cancelled); APOP when the account asks for it,
// else USER and PASS.  A password that worked is kept for the run (never
// saved); one that was refused is forgotten.
[[nodiscard]] SInt16 ThrCmdAsyRcvAcc(WindowRef window);
// The same try for `aco` on the connection of the job `window`, whose server
// greeted with `greeting` (the APOP time stamp); POP before SMTP logs in
// with it too.
[[nodiscard]] SInt16 PopLogIn(WindowRef window, Aco *aco, const char *greeting);
// Ends the job: the new-mail notice when `notice` is set, the save of every
// changed list, and the window closed.
void ThrCmdAsyRcvFin(WindowRef window, Boolean notice);
