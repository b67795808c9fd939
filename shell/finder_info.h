// Finder information of files (flags, dates, creator, icon position), the
// 'hfs ' file-reference record of drags, and aliases resolved without asking
// the user.
//
// Every call reads the item's catalogue entry (PBGetCatInfoSync); those that
// change it write it back (PBSetCatInfoSync) and change nothing when the read
// fails.  Here the Finder information lives in the file's AppleDouble sidecar
// (platform/files/files.h).
#pragma once

#include "platform/files/files.h"
#include "platform/toolbox_types.h"

// The Finder flags these calls set or clear.
constexpr UInt16 kFdrFlgOnDesk = 0x0001;
constexpr UInt16 kFdrFlgColour = 0x000E;  // the colour label, three bits
constexpr UInt16 kFdrFlgNoInits = 0x0080;
constexpr UInt16 kFdrFlgInited = 0x0100;
constexpr UInt16 kFdrFlgCusIcn = 0x0400;
constexpr UInt16 kFdrFlgInvisible = 0x4000;

// Gives a decoded file the Finder flags that came with it in the mail.  Only
// the colour label is taken from the sender (a nonzero label replaces the
// file's own): every other bit of a received flag word (invisible, custom
// icon, stationery, alias, locked name ...) would let a message hide or
// disguise the file it delivers, so none is taken.  On desk, invisible and
// inited are cleared in any case.  Nothing when the catalogue cannot be read
// or `file` is NULL.
void FdrFlgSet(const FSSpec *file, UInt16 flags);

// Sets (on nonzero) or clears the custom-icon flag 0x0400, or flag 0x0080.
// The other flags stay as they were.  Nothing on failure.
void FdrBitCusTgl(const FSSpec *file, UInt8 on);
void FdrBitIniTgl(const FSSpec *file, UInt8 on);

// Sets the creation, modification and backup dates (seconds since 1904).
// Nothing on failure.
void FdrDatSet(const FSSpec *file, UInt32 created, UInt32 modified, UInt32 backedUp);

// The file's creator; '????' when the catalogue cannot be read or the item is
// a folder.
OSType FdrCreGet(const FSSpec *file);

// The 'hfs ' drag flavor: a file's type, creator and Finder flags beside its
// FSSpec.  On the wire it is 80 bytes, big-endian (FdrHfsPut).
struct FdrHfs {
    OSType fileType;
    OSType fileCreator;
    UInt16 fdFlags;
    FSSpec fileSpec;
};
constexpr UInt32 kFdrHfsSiz = 80;

// Copies `spec` into the record, then fills type, creator and flags from the
// catalogue.  0, or the catalogue's error (the record then holds the spec and
// zeros); 0 without doing anything when either pointer is NULL.
[[nodiscard]] OSErr FdrSpcTooHfs(FdrHfs *hfs, const FSSpec *spec);

// The 80-byte form: type (0), creator (4), flags (8), then the FSSpec
// at 10: volume (2 bytes), parent id (4), name as a length-prefixed string
// (64 bytes, at most 63 name bytes).  FdrHfsGet answers false for fewer than
// 80 bytes or a name length over 63.
void FdrHfsPut(const FdrHfs *hfs, UInt8 out[kFdrHfsSiz]);
[[nodiscard]] bool FdrHfsGet(FdrHfs *hfs, const void *bytes, long size);

// The file's icon position in its folder window (vertical coordinate first,
// as in a Point).  Nothing on failure or NULL pointers.
void FdrGetLoc(Point *where, const FSSpec *file);

// Resolves an alias with no user interaction: mount volumes, no interface,
// search, several volumes, and the path relative to `from` first when a
// starting file is given; at most one match.  A match count other than 1 is
// fnfErr.  An alias that needs updating is rewritten (UpdateAlias, with the
// starting file) and that result is answered.  paramErr when `target` or
// `alias` is NULL; otherwise 0 or the Alias Manager's error.
[[nodiscard]] OSErr FdrAliRso(FSSpec *target, const FSSpec *from, AliasHandle alias);
