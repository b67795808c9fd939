// The compose command: every new message, reply, reply to all, forward,
// message sent again and message from a user template starts here as a
// document built from a template (and, for answers, the stored message),
// with the settings of the mailbox it was written from, a draft summary for
// the Draft mailbox and a compose window.
#pragma once

#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "store/accounts.h"
#include "store/composed_documents.h"
#include "store/mailboxes.h"
#include "store/tables_of_contents.h"

// Kinds of composing.
enum : SInt16 {
    kCmpNew = 0,
    kCmpRpl = 1,
    kCmpRpa = 2,
    kCmpFwd = 3,
    kCmpSag = 4,  // send again
    kCmpTep = 5,  // from a user template
};

// Builds the document and the draft summary and opens the compose window;
// failures are shown.  `quote` (may be NULL) is the selected text to quote
// instead of the whole body.  Answers the window, NULL when none was opened.
WindowRef CmdCmpNew(TocSmr *source, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl,
                    Mbx *mailbox);
// Makes CmdCmpNew the shell's compose command (CmdCmp).
void CmdCmpIns();

// Fills the empty document; `quote` (may be NULL) is taken over and freed.
// 0 or the code.
[[nodiscard]] SInt16 CmdCmpGen(Weg *doc, TocSmr *source, SInt16 kind, const char *address, Handle quote, const FSSpec *tpl,
                 Mbx *mailbox);
// The mailbox's own template of the option bit (1-4), resolved next to the
// standard NewMessage template; NULL when it has none or it does not
// resolve.
const FSSpec *CmdCmpGen_alias(const Mbx *mailbox, unsigned bit);
// The first account whose address is in the source message's To value,
// else in its Cc value; NULL when none, or when the preferences ask not to
// look.
Aco *CmdCmpGen_get_from_aco(const TocSmr *source);
// Keeps the first of each message id of the References contents (exact
// text), one per line.  0 or kErrMemory.
[[nodiscard]] SInt16 CmdCmpGen_uniq_references(WegEmt *references);
// Adds the mailbox's default To, Cc and Bcc texts (option bits 7 to 9).  0 or
// kErrMemory.
[[nodiscard]] SInt16 CmdCmpGen_add_to_cc_bcc(Weg *doc, const Mbx *mailbox);
[[nodiscard]] SInt16 CmdCmpGen_add_one_field(Weg *doc, const char *text, SInt16 contentsKind);
