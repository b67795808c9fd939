// Alias files: the files in "Attachments" that point at the files attached to
// drafts, and the resolving of any alias file of the store.
//
// An attachment alias file carries the target's type and creator, the alias
// record as resource 'alis' 0 (named with the target's name) in its resource
// fork, and the Finder's is-alias flag.
#pragma once

#include "foundation/error_codes.h"
#include "platform/files/files.h"

// The Drag Manager's 'hfs ' record of a dragged or attached file.
struct FleHfs {
    OSType fileType;
    OSType fileCreator;
    UInt16 fdFlags;
    FSSpec fileSpec;
};

constexpr OSType kFleAliRscTyp = 0x616C6973;  // 'alis'

// Makes an alias file in "Attachments" for the dragged file, under a new
// temporary name ending ".atc" that is made unique in the folder.  *spec gets
// the alias file.  0; kErrMemory when the alias cannot be made; kErrCreate when
// the file cannot be created or its resource fork opened or written.
SInt16 FleAliNew(FSSpec *spec, const FleHfs *dragged);

// Resolves the 'alis' 0 resource of an alias file, with the alias file as the
// starting point and no user interaction.  0, or kErrRead when the file has no
// such resource, its resource fork cannot be opened, or the target is gone.
SInt16 FleAliRso(FSSpec *target, const FSSpec *aliasFile);

// Sets the Finder's is-alias flag (0x8000) of the file.
void FleAliSetBit(const FSSpec *spec);

// Duplicates the record's alias file under newName (length-prefixed, at most
// 63 bytes) in the same folder and points the record at the copy.  0;
// kErrCreate when the copy cannot be created or a byte cannot be copied;
// kErrOpenWrite when the copy cannot be opened for writing (newName left as
// alert parameter); kErrOpenRead when the old file cannot be opened (its name
// left as alert parameter).
SInt16 FleCpyAta(FleHfs *record, ConstStr63Param newName);
