// Alias files: the files in "Attachments" that point at the files attached to
// drafts, and the resolving of any alias file of the store.
//
// Such a file is a Finder alias: it has the type and creator of the file it
// points at, the is-alias Finder flag, and the alias itself as resource
// 'alis' 0, whose name is the target's name.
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

// The record's stored form in an attached-file object: 80 bytes, big-endian
// (type, creator, Finder flags, then the FSSpec: volume, parent id and the
// name field of 64 bytes), zeros after the name.
constexpr UInt32 kFleHfsSiz = 80;
// Reads the stored record: false when the data is short or the name longer
// than 63 bytes.
bool FleHfsGet(Handle data, FleHfs *record);
// Writes the stored record into a handle of at least kFleHfsSiz bytes; the
// bytes past the name are zeroed.
void FleHfsPut(const FleHfs *record, Handle data);

constexpr OSType kFleAliRscTyp = 0x616C6973;  // 'alis'

// Records an attached file by creating, in "Attachments", a new alias file
// pointing at it; the name is a fresh temporary one ending ".atc" that no
// other file there has.  *spec receives it.  0; kErrMemory if no alias record can be
// built; kErrCreate if the file or its alias resource cannot be written.
[[nodiscard]] SInt16 FleAliNew(FSSpec *spec, const FleHfs *dragged);

// Follows an alias file ('alis' 0, searched relative to the alias file, never
// asking the user) to the file it stands for.  0; kErrRead when there is no alias in
// it or the file it names no longer exists.
[[nodiscard]] SInt16 FleAliRso(FSSpec *target, const FSSpec *aliasFile);

// The copy the store keeps for an alias file: its target when that is a
// file of "Attachments" itself or of a folder directly inside it (as a
// forward's parts are; never an alias, nor an older draft's attachment file
// of type 'Attc'), which goes with the alias (and its folder with it:
// FleTmpAtaFdrDel).  False when the alias leads elsewhere or nowhere.
bool FleAliOwnCpy(const FSSpec *aliasFile, FSSpec *copy);

// Gives the record a copy of its own of the store's copy `copy` (in
// "Attachments", under the same name made unique) and a new alias file to
// it, so that two drafts never share one.  0; kErrOpenRead, kErrCreate, or
// FleAliNew's code (nothing new left then).
[[nodiscard]] SInt16 FleAliOwnDup(FleHfs *record, const FSSpec *copy);

// Sets the Finder's is-alias flag (0x8000) of the file.
void FleAliSetBit(const FSSpec *spec);

// Duplicates the record's alias file under newName (length-prefixed, at most 63
// bytes; made unique as FleRep does when a file has it) in the same folder and
// points the record at the copy.  0; kErrCreate when the
// copy cannot be created, a byte cannot be copied or the copy cannot be written
// back when it is closed (the record is then unchanged); kErrOpenWrite when the copy cannot
// be opened for writing (newName left as alert parameter); kErrOpenRead when the old file
// cannot be opened (its name left as alert parameter).
[[nodiscard]] SInt16 FleCpyAta(FleHfs *record, ConstStr63Param newName);
