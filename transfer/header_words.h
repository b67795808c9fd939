// Encoded words of outgoing header values (RFC 2047): ISO-8859-1 Q words of
// Latin text (UTF-8 Q words for a run that ISO-8859-1 cannot hold) and
// ISO-2022-JP B words of Japanese text.  Each run of
// blank-separated words that needs encoding (8-bit bytes in Latin text,
// two-byte runs in Japanese, and typed text that readers would take for an
// encoded word) becomes encoded words as a whole, so that every
// encoded word stands as a token of its own: a reader decodes it in an
// address field too, and the plain words around it (addresses, commas) stay
// as they are.  In an address list such a run (or a quoted name) goes in
// one word when one holds it, else parted only at its blanks, a blank
// standing between two words, so that a name reads back with its blanks
// where they were and no word split.  A
// run too long for one word is split into several, each decodable alone,
// between which a single CR marks a fold.  In a value with
// encoded words a plain word that would pass the line's end folds before
// its blank as well; a value without any is left as it is.
#pragma once

#include <string>

// Longest encoded word written, "=?" through "?=".
constexpr size_t kHedWrdMax = 75;

// The value (CR between lines) with its Latin runs as Q words; a value
// without 8-bit bytes or "=?" comes back unchanged.  `address`: the value is
// a list of addresses, whose quoted strings and comments are words of their
// own.  `name`: the width of the field's name and the blank after it, which
// its first line starts with.  `unicode`: the value is Mac Roman, and a run
// with a character beyond ISO-8859-1 goes as UTF-8 words, no word splitting
// a character; otherwise (the Shift_JIS of a two-byte script) every run is
// mapped byte by byte to ISO-8859-1.
std::string ThrCmdSndMimLtn(const std::string &value, bool address, size_t name, bool unicode);
// The value (UTF-8, CR between lines) with its runs holding 8-bit bytes as
// UTF-8 Q words, no word splitting a character; a value without 8-bit
// bytes or "=?" comes back unchanged.
std::string ThrCmdSndMimUtf(const std::string &value, bool address, size_t name);
// The value (ISO-2022-JP, CR between lines) with its runs holding escape
// sequences as B words; a plain ASCII value without "=?" comes back
// unchanged.
std::string ThrCmdSndMimJis(const std::string &value, bool address, size_t name);
// The value in Shift_JIS (CR between lines) with its Japanese runs as
// ISO-2022-JP B words when ASCII and JIS X 0208 hold the whole value
// (SjsTxtIssJis), else as UTF-8 Q words: no character goes as "?" or under a
// charset that lacks it.  A plain ASCII value without "=?" comes back
// unchanged.
std::string ThrCmdSndMimSjs(const std::string &value, bool address, size_t name);
// An address text (UTF-8) as a nickname keeps it in a Roman set-up: what
// is not ASCII as encoded words, made by ThrCmdSndMimSjs when Shift_JIS holds
// the whole text, else as UTF-8 words; all on one line (a fold between two
// words becomes a blank).
std::string ThrCmdNicWrd(const std::string &utf8);
