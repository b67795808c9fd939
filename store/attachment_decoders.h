// Attachments received as AppleDouble, AppleSingle or BinHex 4.0 made back
// into files with their forks, type, creator, Finder flags and dates, in the
// store's "Temporary" folder, or on the desktop (where a file is the user's:
// its forks alone, the Finder information left out); and the deletion of the
// per-draft attachment files that old drafts kept in "Attachments".
//
// Everything read here comes from mail: every entry, length and name is
// checked against the bytes there are before it is used, names pass
// FleTmpNamSaf (they never leave their folder), and a decode that fails
// removes the file it made.
#pragma once

#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "store/tables_of_contents.h"

constexpr SInt16 kApdEntMax = 32;

// What a decode answers when the input is bad or the file cannot be made.
constexpr SInt16 kDecFail = 1;

// The 64 characters of BinHex 4.0, by value.
inline constexpr char kBhxAlphabet[65] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// One entry descriptor of an AppleDouble or AppleSingle header.
struct ApdEnt {
    UInt32 id;
    UInt32 offset;  // from the start of the header part
    UInt32 length;
};

// The AppleDouble decode state, kept by the caller over the two calls for one
// attachment and zeroed before the first.  The caller sets desktop, creator
// and type (from the part's mac-creator and mac-type), file, and the file's
// name (the part's file name); the header part replaces them when it has a
// name or a Finder information entry.
struct ApdDec {
    UInt32 desktop;  // where the file is made: kTmpPlcTmp, kTmpPlcDsk, kTmpPlcAta or kTmpPlcOut
    OSType creator;
    OSType type;
    UInt8 created;  // the file exists
    FSSpec *file;   // the caller's; receives the new file
    PavFio *fio;    // the fork being written, or NULL
    UInt16 flags;   // Finder flags
    SInt16 count;   // entries read
    ApdEnt entries[kApdEntMax];
};

// Reads an AppleDouble (or AppleSingle) header part: its entry descriptors,
// the name (3), the Finder information (9: type, creator, flags), the dates
// (8) and the resource fork (2); other entries are ignored, so an AppleSingle
// data fork is not written.  Then makes the file (FleTmpGen), gives it its
// flags and dates and writes its resource fork.  0; 1 when the header is
// damaged (cut short, over 32 entries, an entry out of bounds or too small for
// its field) or the file or its fork cannot be opened; the File Manager's
// error from a write.  On any failure no
// file stays.  0 without doing anything for a NULL state or bytes.
[[nodiscard]] SInt16 FleDecApdRsc(ApdDec *dec, const UInt8 *bytes, UInt32 length);

// Writes the data part's bytes as the data fork of the file that
// FleDecApdRsc made.  0; 1 when the fork cannot be opened; the write's (or the
// close's) File Manager error, the file then removed.  0 without doing
// anything for a NULL state, bytes or length.
[[nodiscard]] SInt16 FleDecApdDat(ApdDec *dec, const UInt8 *bytes, UInt32 length);

// Closes a fork stream still open in the state.  For the caller's clean-up.
void FleDecApdEnd(ApdDec *dec);

// The BinHex 4.0 decode state (FleDecBhx keeps one on its stack; exposed for
// tests and for callers that feed a text in pieces).
struct BhxDec {
    UInt32 state;   // 0 before ':', 1 name, 2 header, 3 data, 4-5 its CRC,
                    // 6 resource, 7-8 its CRC, 9 waiting for ':', 10 done
    UInt8 error;    // a CRC did not match, or the decode was aborted
    UInt8 aborted;  // the file was removed
    UInt8 desktop;  // the place, as ApdDec's
    UInt32 count;   // name: bytes stored; forks: bytes still to come
    UInt8 last;     // the byte a run repeats
    UInt8 phase;    // 0-3 in the group of four characters
    UInt8 carry;    // bits carried to the next byte
    UInt8 runPending;
    UInt16 crc;        // CRC of the current section so far
    UInt16 storedCrc;  // the CRC read from the text
    SInt16 index;      // header bytes stored
    UInt8 header[20];  // type, creator, flags, data length, resource length, CRC
    UInt8 created;
    FSSpec *file;
    PavFio *fio;
};

// Starts a decode into a new file named by the text (the caller's spec gets
// it).  FleDecBhxPut gives it characters in order; FleDecBhxEnd ends it.
void FleDecBhxBeg(BhxDec *dec, FSSpec *file, UInt8 desktop);
void FleDecBhxPut(BhxDec *dec, const char *text, UInt32 length);
// 0, or 1 after an error: a character outside the alphabet, a ':' inside the
// data, a name over 63 bytes, a file or fork that cannot be made or written,
// or a text that ends before its closing ':' (all of which remove the file),
// or a CRC that does not match (the file stays whole).
[[nodiscard]] SInt16 FleDecBhxEnd(BhxDec *dec);

// Decodes a BinHex 4.0 text into a new file; any text before the first ':'
// is skipped.  The name is the text's, made a file's name as FleTmpGen does
// (a '/' in it held by another character, a long one kept whole on disk).  0 or 1 as FleDecBhxEnd; 1 with no file or no text.
[[nodiscard]] SInt16 FleDecBhx(FSSpec *file, const char *text, UInt32 length, UInt8 desktop);

// The BinHex CRC (CRC-16, polynomial 0x1021, initial 0, the XMODEM CRC) of
// `length` bytes continued from `crc`.
UInt16 BhxCrc(UInt16 crc, const UInt8 *bytes, UInt32 length);

// Moves an old draft's attachment file ("Attachments", named like the draft's
// document) to the Trash.  fnfErr when there is none; else the Finder
// request's answer.
[[nodiscard]] SInt16 FleAtaDel(const TocSmr *smr);
[[nodiscard]] SInt16 FleAtaDelAlt(UInt32 dateSecs, UInt32 tickStamp);
