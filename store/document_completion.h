// Completing a composed document before it is shown (the From line, the
// Reply-To line and the signature footer) and collecting its recipients
// when it is sent.
#pragma once

#include "foundation/lists.h"
#include "store/accounts.h"
#include "store/composed_documents.h"
#include "store/mailboxes.h"

// Modes of FleWegAddMsc: which From line is filled.
constexpr SInt16 kWegAddFrmNew = 2;  // only a From line that had to be added
constexpr SInt16 kWegAddFrmAll = 3;  // the From line in any case

// Completes a document: the account is the mailbox's own (when the mailbox
// has one), else `account`, else the first one usable as sender.  Adds the
// From pair when missing and fills it as `mode` says; adds and fills the
// Reply-To pair when the account sends one; adds and fills the footer when
// one is wanted and missing.  Sorts.  0, kErrMemory or kErrNoAccount.
[[nodiscard]] SInt16 FleWegAddMsc(Weg *doc, const Mbx *mailbox, Aco *account, SInt16 mode, Boolean wantFooter);

// The From contents: the account's address, then " (full name)" when it has
// one; the account's id is kept on the element.  Nothing without From
// contents.  0, kErrMemory, or kErrNoAccount when no account (the given one,
// else the first usable) has an address.
[[nodiscard]] SInt16 FleWegNewInsFrm(Weg *doc, Aco *account);
// The Reply-To contents: the account's reply-to text, when it has one and the
// document has the contents.  0, kErrMemory, or kErrNoAccount without account.
[[nodiscard]] SInt16 FleWegNewInsRpl(Weg *doc, Aco *account);
// The footer: a copy of the first signature's text, when both are there and
// the text is not empty.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewInsFot(Weg *doc);

// Collects the recipients of the send job's copy of a document into `list`
// (of AdsEnt): the To, Cc and Bcc contents are parsed with nicknames
// expanded, a line end parting addresses as a comma does, and each
// rewritten as the addresses it gave, two per line; an entry there that
// reads as no mailbox (AdsIssMbx; a nickname's own addresses aside) stops
// it with kErrBadAddress and the entry as the pending report text.  The
// Reply-To contents are rewritten the same way but add no recipient.  The
// list is then sorted and each mailbox kept once (bare addresses compared
// with ASCII case ignored).  0, kErrMemory, kErrBadAddress, or
// kErrNoRecipient when there is none.
[[nodiscard]] SInt16 FleWegAdrGet(PavLst *list, Weg *doc);
