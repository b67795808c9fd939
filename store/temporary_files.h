// Temporary files: decoded parts, exported contents and pictures handed to
// other applications, in the store's "Temporary" folder (emptied at quit) or
// on the desktop.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "platform/files/files.h"

// Where a file is made: the store's "Temporary" folder, the desktop folder,
// "Attachments" (a part a forward carries, kept as long as its draft), or
// "Temporary" for a file handed to another program (a part opened from its
// icon or dragged out), which gets the data alone.
enum : UInt8 {
    kTmpPlcTmp = 0,
    kTmpPlcDsk = 1,
    kTmpPlcAta = 2,
    kTmpPlcOut = 3,
};

// What stands in a name from mail for each '/' and ':' in it, which would
// make it a path: a character a file name holds, the name's other
// characters kept.
constexpr char kFleTmpSep = '_';

// The longest name a file is made under before its real name is given it;
// a longer one is then its real name on disk.
constexpr size_t kFleTmpNamCut = 28;

// Makes an empty file with a unique name and *spec naming it.  The folder is
// the place's (toDesktop is one of the places; kErrNoDesktop when the
// desktop cannot be found, the text "Desktop Folder" then left as alert
// parameter).  The name is `wanted` (length-prefixed, in the file names'
// script; made safe by FleTmpNamSaf and shortened to its first 18 bytes,
// "..", and its last 8 when longer than 28 bytes, its whole form then given
// as the real name below) or, when NULL or empty, a temporary name ending with
// `suffix` (TxtTmpGet); a wanted name that is no name at all ("..", a path
// ending in '/') becomes "Attachment" and the suffix.  A creator or type of
// '????' is replaced by what the name's extension maps to (FleShlIcfOst),
// when it maps.  The name is made unique in the folder; in "Temporary" the
// file is created with the creator and type (as a resource file); on the
// desktop, which is the user's, and for another program, as the data alone,
// no Finder information and so no sidecar (FleTmpPlcUsr).  In
// "Attachments" a forward's copy keeps the name it was sent under: when a
// file there has it, the copy goes into a new folder of its own inside
// "Attachments"; it is created with the creator and type but no resource
// map (the part's decoder writes a fork it brings).  `real`, when given, is
// the name in UTF-8 that `wanted` stands for (a name from mail the set-up's
// script cannot hold): the file then has it on disk, made safe as `wanted`
// is and cut within 255 bytes between characters (in "Attachments" a name
// taken there again puts the file in a folder of its own; elsewhere ".1",
// ".2", ... are added).  0, kErrNoDesktop or kErrCreate.
[[nodiscard]] SInt16 FleTmpGen(FSSpec *spec, OSType creator, OSType type, ConstStr255Param wanted, const char *suffix,
                 Boolean toDesktop, Boolean customIcon, const char *real = nullptr);

// Makes a temporary file holding `length` bytes of `data` (an empty file
// for a length of 0): FleTmpGen with the suffix (".tmp" when NULL) and the
// real name.  0; kErrCreate for bytes of NULL data; the code of
// FleTmpGen; kErrCreate when the file cannot be opened for writing; kErrWrite
// when the data cannot be written, in which case the partial file is removed.
[[nodiscard]] SInt16 FleTmpPut(FSSpec *spec, const void *data, long length, OSType creator, OSType type, ConstStr255Param wanted,
                 Boolean toDesktop, const char *suffix = nullptr, const char *real = nullptr);

// Whether files made in the place are the user's or another program's (the
// desktop, kTmpPlcOut): their bytes alone, without Finder information or
// forks, which would only leave a sidecar beside them.
bool FleTmpPlcUsr(UInt8 place);

// After a forward's copy in "Attachments" was deleted or moved: removes the
// folder of its own that it lay in (see FleTmpGen) when that is now empty.
// A file directly in "Attachments" has none; nothing else is touched.
void FleTmpAtaFdrDel(const FSSpec *copy);

// Deletes every file directly in "Temporary" (folders stay).  At quit.
void FleTmpDelAll();

// A wanted name made safe for a file of the folder: each ':' and '/' is
// kFleTmpSep, it loses NUL and control bytes, a leading "._" becomes "_",
// and "." and ".." and a
// name of blanks alone become empty (a plain name is then used).  A name
// never leaves its folder.
void FleTmpNamSaf(ConstStr255Param wanted, Str255 name);

// A name cut to fit `cap` bytes keeps its extension: the head is cut between
// characters (of UTF-8 with utf8, else of the file names' script) and the
// extension (from the last '.' that is not the first byte, when at most 16
// bytes follow it) is put back after it.  A name that fits is kept whole.
std::string FleTmpNamFit(const std::string &name, size_t cap, bool utf8);

// The name a wanted temporary name becomes: names over 28 bytes keep their
// first 18 bytes, "..", and their last 8 (a byte less on a side where a
// two-byte character would be split).
void FleTmpNamCut(ConstStr255Param wanted, Str63 name);
