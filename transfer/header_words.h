// Latin encoded words of outgoing header values (RFC 2047 Q words in
// ISO-8859-1).  Each run of blank-separated words holding a byte of 0x80 or
// more becomes encoded words as a whole, so that every encoded word stands
// as a token of its own: a reader decodes it in an address field too, and
// the plain words around it (addresses, commas) stay as they are.
#pragma once

#include <string>

// Longest encoded word written, "=?" through "?=".
constexpr size_t kHedWrdMax = 75;

// The value (Mac Roman, CR between lines) with each such run of every line
// as Q words, split where a word would pass kHedWrdMax by a single CR (a
// fold).  A value without 8-bit bytes comes back unchanged.
std::string ThrCmdSndMimLtn(const std::string &value);
