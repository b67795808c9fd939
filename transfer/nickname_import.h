// Importing address-book text files into the nickname list.  A file holds
// "alias" lines (a name and the addresses it stands for), "note" lines (the
// note of the nickname before) and lines that continue either.  Lines end at
// CR, LF or CR LF.
#pragma once

#include "foundation/file_streams.h"
#include "foundation/lists.h"
#include "platform/toolbox_types.h"

// The longest line kept; the rest of a longer line is read and dropped.
constexpr UInt32 kNicImpLinMax = 1u << 20;

// Asks for nickname files and starts the import job.
void CmdImpNicJob();
// Starts the import of the files (a list of FSSpecs, taken over by the job).
void CmdImpNicFil(PavLst *files);

// Reads one open file and appends its nicknames to the end of the list,
// which is marked changed.  A file that is UTF-8 throughout (and holds more
// than ASCII) is read as UTF-8: its text is made the set-up's, a name its
// addresses hold that the set-up cannot is kept as encoded words; any other
// file is read as the set-up's own text.  0; kErrMemory; kErrRead when the file cannot be
// read to its end; or the address parser's code.  An error ends the file
// (the nicknames before the current one stay).
[[nodiscard]] SInt16 ThrCmdImpNicNic_read(PavFio *fio);

// Line kinds of a nickname file.
enum NicImpStt : SInt16 { kNicImpNon = 0, kNicImpAls = 1, kNicImpAdr = 2, kNicImpNot = 3, kNicImpNtc = 4 };
SInt16 ThrCmdImpNicNic_get_state(const char *line, UInt32 length, SInt16 previous);
// The name of an alias or note line that starts at line[start]: up to the
// first blank or TAB outside double quotes (the quotes kept), cut to 255
// bytes without splitting a two-byte character.  Answers the index right
// after the name in the line.
UInt32 ThrCmdImpNicNic_pickupname(unsigned char *name, const char *line, UInt32 length, UInt32 start);
