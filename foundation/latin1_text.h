// Latin-1 text.  Mail uses ISO-8859-1, the program shows Western text in Mac
// Roman; each direction is a 256-byte lookup table kept as a 'Tble' resource
// (128 reads mail, 129 writes it).  Both are loaded once while the program
// starts and never changed after, so background jobs may use them freely.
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
[[nodiscard]] UInt8 LtnInt(ResType type, SInt16 latin1ToMacId, SInt16 macToLatin1Id);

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
