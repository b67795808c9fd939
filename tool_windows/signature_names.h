// The names of signatures: what a rename keeps of the typed text, and the
// unique name a new or duplicated signature gets.  Pure text work on the
// bytes of the system script (a two-byte character is never split).
#pragma once

#include <string>

#include "platform/toolbox_types.h"

// The most bytes a name typed into the rename field keeps, and the most the
// stored name field holds.
constexpr size_t kSigNamTyp = 27;
constexpr size_t kSigNamCap = 63;

// `text` without its colons, cut to at most `cap` bytes where a character
// ends (a first byte is never kept without its second).
std::string SigNamFit(const std::string &text, size_t cap);

// A name no other signature has, made from `base` (NULL or empty: the
// default new name of the string list) by joining a blank and a number; the
// base is shortened first, between characters, so that the whole name with
// its number stays within kSigNamCap bytes.
void SigNamNew(Str255 out, ConstStr255Param base);
