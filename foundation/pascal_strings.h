// Length-prefixed strings (a length byte, then up to 255 bytes), the form the
// Toolbox takes and gives, and their conversion to and from NUL-terminated
// strings.
#pragma once

#include "platform/toolbox_types.h"

// The length-prefixed string as a new C string (malloc).  NULL input gives
// "", a failed allocation NULL.
char *PavMscPscStrCpy(ConstStr255Param pstr);

// Removes every byte equal to c and lowers the length accordingly.  Nothing
// for NULL.
void PavMscPscStrDelChr(StringPtr pstr, char c);

// NUL-terminated to length-prefixed, cut byte-wise at 255 bytes; NULL gives
// length 0.  Nothing when pstr is NULL.
void PavMscC2P(StringPtr pstr, const char *cstr);

// Length-prefixed to NUL-terminated (cstr needs length + 1 bytes).  Nothing
// when either is NULL.
void PavMscP2C(char *cstr, ConstStr255Param pstr);

// Appends pstr2's bytes to pstr (Cat), or inserts them in front of pstr's
// (Ins), and adds the lengths.  pstr must have room for 255 bytes; a total
// beyond 255 is cut there (byte-wise, the end of the result dropped) instead
// of overrunning the string.  Nothing when either is NULL.
void PavMscPstCat(StringPtr pstr, ConstStr255Param pstr2);
void PavMscPstIns(StringPtr pstr, ConstStr255Param pstr2);

// Drops the last byte when it is the first byte of a two-byte character in
// the current script (judged from the first text byte), so that a string cut
// to length never ends in half a character.  Nothing for NULL.
void PavMscPstClp(StringPtr pstr);

// Puts `value` in place of the first "^0" of pstr (a text of the resources
// with a place for a name or a number), cut at 255 bytes and never in half a
// character (PavMscPstClp).  Nothing when pstr has no "^0" or either is NULL.
void PavMscPstPrm(StringPtr pstr, ConstStr255Param value);
