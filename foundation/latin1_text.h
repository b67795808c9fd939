// Latin-1 text: byte mapping between ISO-8859-1 (mail) and Mac Roman (the
// program's Western text) through two 256-byte tables from the program's
// resource file ('Tble' 128: ISO-8859-1 to Mac Roman, 'Tble' 129: Mac Roman to
// ISO-8859-1).  The tables are loaded once at start-up on the main thread and
// only read afterwards, also from background jobs.
#pragma once

#include "platform/toolbox_types.h"

// The two tables (entry n = the byte written for byte n); NULL until loaded.
extern Handle gLatin1ToMacTable;
extern Handle gMacToLatin1Table;

// Loads both tables from the current resource file: `latin1ToMacId` and
// `macToLatin1Id` of type `type` ('Tble', 128, 129 at start-up).  Answers 0,
// or 1 when either is missing or shorter than 256 bytes (then that table stays
// unloaded and the mapping routines leave text unchanged).  A table loaded by
// an earlier call is replaced.
UInt8 LtnInt(ResType type, SInt16 latin1ToMacId, SInt16 macToLatin1Id);

// Replaces, in place, every byte of 0x80 or more of text[0, length) by its
// Mac Roman value.  Answers 1 when any byte was replaced (the text held a byte
// of 0x80 or more); 0 otherwise, and 0 (nothing changed) when the table is not
// loaded.
UInt8 LtnMapLtnTooMacPtr(char *text, SInt32 length);
// The same from Mac Roman to ISO-8859-1.
UInt8 LtnMapMacTooLtnPtr(char *text, SInt32 length);

// The Ptr routines over a whole handle, locked meanwhile, its state restored.
UInt8 LtnMapLtnTooMacHdl(Handle text);
UInt8 LtnMapMacTooLtnHdl(Handle text);

// Maps every byte (all 256 values) of the NUL-terminated `source` through the
// ISO-8859-1 to Mac Roman table into `destination` (which may be `source`,
// else holds strlen(source) + 1 bytes) and terminates it.  Does nothing when
// the table is not loaded.
void LtnMapLtnTooMacStr(const char *source, char *destination);
