// The header block of an outgoing message, from the sending copy of its
// composed document: values cleaned of empty lines and folded, line ends
// made CR LF, then one line per field with a value, in the document's kind
// order, Bcc never written, and the empty line that ends the header.
#pragma once

#include <string>

#include "platform/windows/windows.h"
#include "store/composed_documents.h"

// Kinds from which on elements are no header fields (body, footer).
constexpr SInt16 kSndHedEnd = 32765;
// Longest line of a header value after folding, leaving room for the
// field's name within SMTP's 998 octets.
constexpr size_t kSndHedLinMax = 900;
// The Cc, From and Reply-To contents kinds.
constexpr SInt16 kSndHedCcCts = 3;
constexpr SInt16 kSndHedFrmCts = 9;
constexpr SInt16 kSndHedRplCts = 15;
// Character sets of an outgoing message.
constexpr SInt16 kSndChrLtn = 1;  // US-ASCII or ISO-8859-1
constexpr SInt16 kSndChrJpn = 2;  // ISO-2022-JP
constexpr SInt16 kSndChrUtf = 3;  // UTF-8: Mac Roman text beyond ISO-8859-1
// The Bcc title and contents kinds.
constexpr SInt16 kSndHedBccTtl = 4;
constexpr SInt16 kSndHedBccCts = 5;

// For every header value: LF counts as CR, and every run of them becomes one
// CR; with `fold`, a value ending in CR loses it, a line longer than
// kSndHedLinMax gets a CR before a blank, and every CR then becomes CR TAB,
// or stays a CR where a blank or TAB already follows it (that blank begins
// the continuation line).  0 or kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndBlk(Weg *doc, Boolean fold);
// Shift_JIS to ISO-2022-JP in every header value (for Japanese messages),
// as JisFromSjs makes it: IBM extension characters as their NEC-selected
// twins, half-width katakana and other characters without a place in it
// "?".  0 or kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndKnj(Weg *doc);
// Encoded words in every header value: ISO-2022-JP B words for charset
// kSndChrJpn, else ISO-8859-1 Q words, or in the Roman script UTF-8 ones
// for a run ISO-8859-1 cannot hold (header_words.h); To, Cc, Bcc, From
// and Reply-To are taken as address lists.  Folds between the
// words of a long run come out as single CRs, for ThrCmdSndBlk to make
// continuation lines of.  0 or 48.
[[nodiscard]] SInt16 ThrCmdSndMim(Weg *doc, SInt16 charset);
// Encoded words in every header value, each by the script its element keeps
// its text in (FleWegSptGet): Mac Roman as ISO-8859-1 Q words, or UTF-8
// ones for a run ISO-8859-1 cannot hold; Shift_JIS as ISO-2022-JP B words
// when ASCII and JIS X 0208 hold the whole value (SjsTxtIssJis), else as
// UTF-8 Q words, so that no character is sent as "?" or under a charset
// that lacks it.  In a Japanese set-up a message whose charset is
// kSndChrLtn sends its Shift_JIS values' bytes as ISO-8859-1, as
// ThrCmdSndMim does.  Address lists as ThrCmdSndMim takes them.  0 or
// kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndWrd(Weg *doc, SInt16 charset);
// The encoded words of a field's value kept in Mac Roman (CR-free), as
// ThrCmdSndWrd sends them, on one line (a blank where a fold would be): the
// original a filed copy keeps of such a line (store/draft_text.h).
std::string ThrCmdSndWrdMac(const WegEmt *field, const std::string &roman);
// Every CR of the header values becomes CR LF; a lone LF is taken as a line
// end too, so no bare CR or LF remains.  0 or kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndCrl(Weg *doc);
// The header block as bytes: for each contents element with a non-empty
// value (Bcc left out), the title just before it, a blank, the value and
// CR LF; then CR LF.  0 or kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndHedBlk(const Weg *doc, Handle *block);
// Sends the header block over the job's connection: 0, kErrMemory or the network's
// code.
[[nodiscard]] SInt16 ThrCmdSndSmtHed(WindowRef window, const Weg *doc);
