// Alias Manager: records that find a file or folder again after it moved.
//
// An alias record ('alis' resource data) is our own format, big-endian:
//   0  u32 userType (free for the caller)        4  u16 record size
//   6  u32 'tvAl'  10 u16 format version (1)     12 u32 target's parent id
//  16  u32 file type   20 u32 creator             24 u32 target's id
//  28  u8 1 for a folder
//  29  u8 name length, then the name (system script, at most 63 bytes)
//  then u16 length + the target's absolute UTF-8 path,
//  then u16 length + the target's path relative to the starting file's
//  folder (empty when the alias was made without a starting file).
// Resolving follows the absolute path first (or the relative path first when
// asked), then the other path, then the target's id (ids last for the run and
// follow renames and moves made through the File Manager), then the parent id
// and name; the record "needs update" when it was found by anything but the
// first way tried.
#pragma once

#include "platform/files/files.h"

struct AliasRecord {
    OSType userType;
    UInt16 aliasSize;
    // our data follows
};
using AliasPtr = AliasRecord *;
using AliasHandle = AliasRecord **;

// MatchAlias rules.
enum : UInt32 {
    kARMMountVol = 0x00000001,
    kARMNoUI = 0x00000002,
    kARMMultVols = 0x00000008,
    kARMSearch = 0x00000100,
    kARMSearchMore = 0x00000200,
    kARMSearchRelFirst = 0x00000400,
};

constexpr OSType kAliasRecordMagic = 0x7476416C;  // 'tvAl'

// A new alias of target, relative to fromFile when given.  fnfErr when the
// target does not exist; paramErr for NULL target or alias; memFullErr.
[[nodiscard]] OSErr NewAlias(const FSSpec *fromFile, const FSSpec *target, AliasHandle *alias);
// Finds the alias's target.  fnfErr when it is gone (the target spec then
// names where it was), paramErr for a missing argument or a record that is not
// ours.  *wasChanged is set when the record needs updating.
[[nodiscard]] OSErr ResolveAlias(const FSSpec *fromFile, AliasHandle alias, FSSpec *target, Boolean *wasChanged);
// As ResolveAlias with rules: kARMSearchRelFirst tries the path relative to
// fromFile first.  *aliasCount is the room in aliasList on entry and the
// number found on exit (0 or 1).  fnfErr when nothing matches.
[[nodiscard]] OSErr MatchAlias(const FSSpec *fromFile, UInt32 rulesMask, AliasHandle alias, SInt16 *aliasCount, FSSpecPtr aliasList,
                 Boolean *needsUpdate, void *aliasFilter, void *yourDataPtr);
// Rewrites the record for target (and fromFile); *wasChanged when its bytes
// changed.  fnfErr when target is missing.
[[nodiscard]] OSErr UpdateAlias(const FSSpec *fromFile, const FSSpec *target, AliasHandle alias, Boolean *wasChanged);
