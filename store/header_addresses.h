// The addresses of a received header line read from the line as it came, its
// encoded words still in it: each encoded word is one token whatever it holds
// (a comma, angle brackets, quotes, "@"), so a display name decoded from one
// never turns into an address or parts a list.  A reply writes each address
// back into its field so that it stays what it was: the name decoded in the
// field's script and quoted where a reader would take it for more than a
// name, or, when that script cannot hold it, as encoded words that go out as
// they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/toolbox_types.h"

struct FleHedAdr {
    std::string name;     // the display name, decoded, in UTF-8; empty for none
    std::string address;  // the bare address
    // The name as the sender's own encoded words, one blank between two:
    // set only when the name is nothing but whole, strictly formed words
    // (of a header line's length, a payload of its encoding's alphabet alone)
    // of charsets the program reads, whose text holds no control character,
    // and the address is in angle brackets.  Empty otherwise.
    std::string words;
};

// The addresses of a header value (an address list, its encoded words not
// decoded): split at commas and semicolons outside quotes, comments, angle
// brackets and encoded words; a group's name is no address; an entry with
// neither a name nor an address is left out.  A name is its words decoded,
// quoted strings unquoted, comments left out, the blank between two encoded
// words dropped; its words kept as they came where they can go out again.
std::vector<FleHedAdr> FleHedAdrPar(std::string_view raw);

// A header value as it came (an unstructured one: a subject) with its
// encoded words decoded, in UTF-8: the blanks between two words dropped,
// control bytes a word brings in made blanks; the rest as it stands.
std::string FleHedTxtUtf(std::string_view raw);

// The key by which two bare addresses are one mailbox wherever the
// program compares them: the address with its ASCII letters made small
// (two addresses are the same when their keys are equal).
std::string FleHedAdrKey(std::string_view address);

// The text of a name in a script (smRoman: Mac Roman, smJapanese:
// Shift_JIS) into *text; false when that script cannot hold all of it.
bool FleHedAdrCnv(const std::string &utf8, SInt16 script, std::string *text);

// The address as a field kept in `script` writes it: the bare address alone,
// or the name and the address in angle brackets; the name quoted when it
// holds anything but words of letters, digits and the characters a word may
// hold, and as UTF-8 encoded words when the script cannot hold it.
std::string FleHedAdrTxt(const FleHedAdr &address, SInt16 script);

// The first address of `text` (an address field's text in `*script`, a
// name in it written as encoded words) as a list shows it: the name decoded
// and written as FleHedAdrTxt writes it, in `*script` when that holds it,
// else in the other script (*script changed).  False when the address's
// name holds no encoded word or neither script holds it.
bool FleHedAdrShw(const std::string &text, SInt16 *script, std::string *shown);

// The address text a list shows (`text`, in `script`: a display name alone
// or a whole address) with the encoded words it holds decoded, in UTF-8, for
// drawing by code point where neither script holds the name (Hangul, Greek
// with accents): a name beside an address written as FleHedAdrTxt writes
// it.  False when the text holds no encoded word that decodes.
bool FleHedAdrShwUtf(std::string_view text, SInt16 script, std::string *utf8);

// The script a field of these addresses is kept in: `script`, unless the
// other one holds more of their names.
SInt16 FleHedAdrSptMor(const std::vector<FleHedAdr> &addresses, SInt16 script);

// The addresses as a field writes them, parted by ", ": in `*script` unless
// the other script holds more of the names (*script changed), a name the
// script taken lacks as encoded words; so a field shows decoded as many of
// its names as one script can.
std::string FleHedAdrLst(const std::vector<FleHedAdr> &addresses, SInt16 *script);

// An unstructured value as it came (a subject), decoded, in `*script` when
// that holds it, else in the other script (*script changed); false when
// neither does.
bool FleHedTxtCnv(std::string_view raw, SInt16 *script, std::string *text);
