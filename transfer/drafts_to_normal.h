// Drafts made ordinary messages of a mailbox: the chosen drafts are written
// as stored messages (separator line, header, empty line, body) into the
// temporary file "D2N.tmp" of the "Mailbox" folder and taken out of the
// Draft mailbox; a background job then files that file into the chosen
// mailbox through the message parser, no filter consulted.  The send job
// writes its sent copies the same way.
//
// Nothing is lost on the way: a draft whose document cannot be read or
// written stays a draft; "D2N.tmp" is deleted only once all of it is filed
// (Stop takes effect at its end); when the parse fails, what it had not
// filed is kept in a file of the "Mailbox" folder that the alert names.
#pragma once

#include "foundation/file_streams.h"
#include "platform/windows/windows.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

extern const unsigned char global_fn_tmp_d2n[];  // "D2N.tmp"

// Writes the document as one stored message: a separator line for now, its
// header lines, an empty line and its body.  With removeAttachments its
// attachment alias files go to the Trash once all is written.  0, kErrWrite or kErrMemory.
[[nodiscard]] SInt16 CmdDrfTooNmlTmpGenDoc(PavFio *fio, const Weg *doc, Boolean removeAttachments);

// Takes a written draft out of the store: its document file is deleted, the
// messages it answers or forwards are no longer pending (without being
// marked replied or forwarded), and its row leaves the Draft mailbox.  0, or
// kErrDelete when the file cannot be deleted (its name the pending parameter; the
// row goes all the same, the message being in the temporary file).
[[nodiscard]] SInt16 CmdDrfTooNmlTmpGenRmv(PavQdrEmt *element, TocSmr *smr, const Weg *doc);

// One draft into the open temporary file, then out of the Draft mailbox.
// The element is the draft's row (looked up when NULL; kErrNoDraft when there is
// none).  A compose window showing the draft is saved first when modified
// (its error stops here, the draft staying) and closed.  A document that
// cannot be read, or a write that fails, leaves the draft where it was and
// answers its code.
[[nodiscard]] SInt16 CmdDrfTooNmlTmpGenEmt(PavFio *fio, PavQdrEmt *element, TocSmr *smr);

// Writes "D2N.tmp": the one element given, or every selected row of the
// Draft mailbox in order.  *written gets the number of drafts written.  The
// first error ends the walk and is answered; kErrOpenWrite with the file's name when it
// cannot be made.
[[nodiscard]] SInt16 CmdDrfTooNml_TmpGen(PavQdrEmt *element, UInt32 *written);

// Converts the draft of `element`, or every selected draft, into ordinary
// messages of `destination`: writes the temporary file, shows a failure,
// and starts the filing job for whatever was written.
void CmdDrfTooNml(Toc *destination, PavQdrEmt *element);

// The filing job's body; its argument is the progress window.
void *ThrCmdDrfTooNml(void *window);

// Files the temporary file `name` of the "Mailbox" folder into the store
// with the parser (mode, flags 0x180, a temporary source, `fixed` and
// `fallback` destinations, own texts converted, no JustRcvd or Unread
// links), to its end even when the progress window is stopped.  On success
// the file is deleted.  On a failure the messages not filed are set aside in
// a file of their own (or the whole file is kept under its name when that
// fails), whose name `kept` receives.  0 or the parse's code.
[[nodiscard]] SInt16 CmdDrfTooNmlPar(ConstStr255Param name, WindowRef progress, UInt32 mode, Toc *fixed, Toc *fallback, Str255 kept);
