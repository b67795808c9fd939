// The mailbox properties dialog (kind 0x4220): per mailbox, the account,
// extra recipients and templates of the messages written from it, where
// their sent copies go, how its subjects and received bodies treat
// mailing-list material and how its summaries are loaded.  One dialog per
// mailbox, several for different mailboxes.  The dialog edits a copy of the
// option word and the body option byte; OK looks the mailbox up by its id
// again (a mailbox deleted meanwhile gets nothing), puts the copy, the
// popups and the texts into it and saves the mailbox file; Cancel and Escape
// forget everything, the tab shown included.  The shell reaches it through its
// hook (DlgMbpOpn, DlgMbpEvtHit, DlgMbpEvtKey of shell/dialog_stand_ins.h).
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "shell/window_base.h"
#include "store/mailboxes.h"

// Items of the dialog, by page.
enum : SInt16 {
    kDlgMbpOk = 1,
    kDlgMbpCnl = 2,
    kDlgMbpTab = 3,
    kDlgMbpNam = 5,
    kDlgMbpAcoChk = 7,  // 7 to 10: account, To, Cc, Bcc switches
    kDlgMbpAco = 11,    // account popup
    kDlgMbpTo = 12,     // 12 to 14: To, Cc, Bcc texts
    kDlgMbpTepChk = 16, // 16 to 19: the template switches
    kDlgMbpTep = 20,    // 20 to 23: the template popups
    kDlgMbpSnt = 24,
    kDlgMbpSntMbx = 25,
    kDlgMbpSntFix = 26,
    kDlgMbpAdv = 27,
    kDlgMbpAdvWhere = 28,
    kDlgMbpAdvDash = 29,
    kDlgMbpAdvTop = 30,
    kDlgMbpAdvLines = 31,
    kDlgMbpAdvShow = 32,
    kDlgMbpAdvHide = 33,
    kDlgMbpNoTag = 34,
    kDlgMbpOnDemand = 35,
    kDlgMbpExcluded = 36,
};

// Bits of the body option byte (Toolbox numbering within the byte).
enum : unsigned {
    kMbpAdvOn = 0,    // look for advertisement blocks
    kMbpAdvHide = 1,  // leave the block's lines out (else show them in colour)
    kMbpAdvTop = 2,   // a mailing list's block at the top (else between dashed lines)
};

struct DlgMbpRfc {
    WinRfcBar bar;
    UInt16 id;       // the mailbox being edited; names the dialog
    Mbx *mbx;        // the record given at opening (never used once it may be gone)
    UInt32 opt;      // edited copy of the option word
    UInt8 body;      // edited copy of the body option byte
    SInt16 tab;      // page shown, 1 to 5
    MenuRef acoMnu;  // popup 11: one item per account, the account id as reference
    MenuRef mbxMnu;  // popup 25: one item per mailbox, the mailbox id as reference
};

// The open dialog of a mailbox id, front to back; NULL when none.
DialogRef DlgMbpFnd(UInt16 id);
// Brings the mailbox's open dialog to the front, or makes one and selects it.
void DlgMbpOpn_core(Mbx *mailbox);
// Makes the dialog (shown, in front); on failure shows kErrMemory with the
// parameter "DlgMbpNew" and leaves nothing behind.
DialogRef DlgMbpNew(Mbx *mailbox);
// Item hits and keys, as the shell's dialog routing hands them over.  A key
// answers true when it was used (Return, Enter, Escape).
void DlgMbpHit(DialogRef dialog, DialogItemIndex item);
Boolean DlgMbpKey(DialogRef dialog, const EventRecord *event);
// Closes the dialog; with `keep` the edits are written back first.
void DlgMbpCls(DialogRef dialog, Boolean keep);
// Fills the shell's mailbox properties hook with the calls above.
void DlgMbpHokIns();

DlgMbpRfc *DlgMbpRfcGet(DialogRef dialog);

// Option-word and body-byte bits of the edited copy (Toolbox numbering).
bool DlgMbpOptTst(const DlgMbpRfc *rfc, unsigned bit);
bool DlgMbpBdyTst(const DlgMbpRfc *rfc, unsigned bit);
