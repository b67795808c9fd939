// Composed documents made from messages: the standard element sets and the
// default contents of the standard templates, the expansion of a template
// against the answered message, a new message from a "mailto:" URL, a stored
// message sent again, a copy of a stored draft.
//
// Every builder works on a fresh document on the main thread; on a failure
// the caller reports the code and frees what was built.
#pragma once

#include "platform/files/files.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// Adds the standard element set of a template kind: To, Cc and Subject
// (read-only titles and their contents) and the body; for a reply or reply to
// all also In-Reply-To and References.  Elements already there stay.  Sorts.
// 0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewLst(Weg *doc, SInt16 templateKind);
// Fills the default contents of a standard template kind (parameters and
// the attribution or forward lines; nothing for a new message), then the
// footer, when there is one, from the first signature.  A missing element is
// skipped.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewLstDef(Weg *doc, SInt16 templateKind);

// Reads the template into the empty document; when it cannot be opened and
// createStandard is set, makes the missing standard templates and reads
// again.  With a summary, the answered message's header is read and every
// element holding objects is expanded against the summary, the header and
// `body`.  `body` (may be NULL) is always freed.  0, the read's error,
// kErrUnreported (a reply address was asked for and the message has none),
// kErrMessageRead or kErrMemory.
[[nodiscard]] SInt16 FleWegCnvTep(Weg *doc, const TocSmr *smr, Handle body, const FSSpec *tep, Boolean createStandard);

// Fills a new document from a "mailto:" URL (its address, and the keys
// subject, cc, bcc, reply-to and body of its query, percent-decoded), or
// from a plain text, which becomes the To field as it is.  A key counts
// only at the start of the query or right after an '&'.  Nothing for NULL.
// 0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewNml(Weg *doc, const char *text);

// A reply template may leave In-Reply-To and References with nothing in them;
// an empty one would go out as a bare header, so the pair is dropped.
void FleWegNewRpl(Weg *doc);

// Fills an empty document from a stored message to be sent again: To, Cc,
// Bcc, Subject, Reply-To, Sender, X-Priority and X-Face from its header, the
// body from its body (without a final CR).  0, kErrMessageRead or kErrMemory.
[[nodiscard]] SInt16 FleWegNewSagNml(Weg *doc, const TocSmr *smr);

// Fills an empty document as a copy of a stored draft: the headers the
// program writes itself are dropped, and every attached file of the body and
// the footer gets its own copy of its alias file (a fresh ".atc" name in the
// same folder), and a forwarded part its own copy of the store's copy of it,
// so that the two drafts never share one.  0, the read's code,
// or the first copy's code.
[[nodiscard]] SInt16 FleWegNewSagDrf(Weg *doc, const TocSmr *smr);
