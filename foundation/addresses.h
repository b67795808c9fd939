// E-mail addresses, parsed once and shared: every address text becomes one
// interned entry (text as written, display name, bare address) that lives
// until the program ends, and address lists are split into such entries.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"

// One interned address.  Never changed or freed once made.
struct AdsEnt {
    AdsEnt *next;   // the next entry of the same bucket of the address table
    char *text;     // the address text as written
    char *name;     // the display name, or NULL for none
    char *address;  // the bare address, possibly empty
};

// The longest quoted, comment or angle part kept; a longer part is cut (never
// leaving the first byte of a two-byte character alone).
constexpr size_t kAdsPrtMax = 254;

// Appends to list one element {entry, flags 0} per address in the first
// length bytes of text.  Addresses are split at commas outside double quotes
// and comments (a backslash there escapes the next character; an apostrophe
// is an ordinary character).  A group "name: members;" gives its members
// with their own names; the group's name is no address, and an empty group
// gives nothing.  A quoted display name loses the backslashes of its quoted
// pairs.  With expandNicknames, a bare word (no display name, no single-byte
// "@") that names a nickname is replaced by the nickname's addresses (the
// look-up global_txt_cfg.nicknameAddresses, which the store installs).
// Pieces of any length are parsed whole.  0, or kErrMemory when memory runs out;
// entries already appended are kept.  Nothing and 0 for a NULL list or text
// or a length of 0.
[[nodiscard]] OSErr AdsPar(PavLst *list, const char *text, SInt32 length, UInt8 expandNicknames);

// AdsPar over a field a user writes, one address or several to a line: a
// line end (CR or LF) outside double quotes, comments and angle brackets
// parts two addresses as a comma does, so that two lines never run
// together into one address.
[[nodiscard]] OSErr AdsParLns(PavLst *list, const char *text, SInt32 length, UInt8 expandNicknames);

// Whether the entry reads as one mailbox: a bare address with one "@" (outside
// a quoted local part), text on both sides of it and no blank in it; written
// with a display name, one angle part and nothing but blanks or a comment
// after it.  "alice@example.orgbob@example.org" and "A <a@x>B <b@x>" do not.
bool AdsIssMbx(const AdsEnt *entry);

// Parses one address and answers its interned entry; NULL for a NULL or empty
// text, or when memory runs out.
AdsEnt *AdsParOne(const char *text);

// The first address of an address list (a header's value, or a field's
// text with an address or several to a line), split as AdsParLns splits
// it, as AdsParOne answers it: what a list shows for the message's sender
// or recipient.  A text that holds no address (a group's name alone) is
// taken whole.  NULL for a NULL or empty text, or when memory runs out.
AdsEnt *AdsParFst(const char *text);

// Ordering of entries for sorting: NULLs first, then the texts byte-wise
// (bytes taken as signed chars).
SInt32 AdsCmpTwo(const AdsEnt *a, const AdsEnt *b);
