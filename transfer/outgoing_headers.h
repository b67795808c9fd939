// The header block of an outgoing message, from the sending copy of its
// composed document: values cleaned of empty lines and folded, line ends
// made CR LF, then one line per field with a value, in the document's kind
// order, Bcc never written, and the empty line that ends the header.
#pragma once

#include "platform/windows/windows.h"
#include "store/composed_documents.h"

// Kinds from which on elements are no header fields (body, footer).
constexpr SInt16 kSndHedEnd = 32765;
// The Bcc title and contents kinds.
constexpr SInt16 kSndHedBccTtl = 4;
constexpr SInt16 kSndHedBccCts = 5;

// For every header value: LF counts as CR, and every run of them becomes one
// CR; with `fold`, every CR then becomes CR TAB, and a value ending in CR
// loses it.  0 or 48.
SInt16 ThrCmdSndBlk(Weg *doc, Boolean fold);
// Every CR of the header values becomes CR LF; a lone LF is taken as a line
// end too, so no bare CR or LF remains.  0 or 48.
SInt16 ThrCmdSndCrl(Weg *doc);
// The header block as bytes: for each contents element with a non-empty
// value (Bcc left out), the title just before it, a blank, the value and
// CR LF; then CR LF.  0 or 48.
SInt16 ThrCmdSndHedBlk(const Weg *doc, Handle *block);
// Sends the header block over the job's connection: 0, 48 or the network's
// code.
SInt16 ThrCmdSndSmtHed(WindowRef window, const Weg *doc);
