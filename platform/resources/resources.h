// Resource Manager: typed, numbered blocks of data kept in resource files of
// the classic format (header, data, map with type list, reference lists and
// names), read and written by resource_fork_format.h.
//
// Resource files are the resource forks of our files (platform/files), plus
// the program's own resource file, a plain file in the same format beside the
// executable, which is always the oldest file of the search chain.  It is
// looked for, at the first Resource Manager call, in this order:
//   1. the path in the environment variable TOVANO_RESOURCE_FILE;
//   2. "tovano.rsrc" in the folder of the running executable;
//   3. the resource file of the build tree this library was built in.
//
// The search chain holds the open files, most recently opened first.
// GetResource and its relatives search from the current file (UseResFile)
// towards the older ones; the Get1 calls search the current file only.
//
// A resource is loaded into an ordinary handle with the resource bit set
// (HGetState & kHandleIsResourceMask); the same handle is answered until it is
// released.  Every call sets ResError(): noErr, resNotFound (-192),
// resFNotFound (-193), addResFailed (-194), rmvResFailed (-196),
// resAttrErr (-198), mapReadErr (-199), or the File Manager's code (fnfErr,
// eofErr for an empty fork, wrPermErr, ...), memFullErr.
#pragma once

#include "platform/files/files.h"
#include "platform/memory/memory.h"

// Resource attributes.
enum : SInt16 {
    resSysHeap = 64,
    resPurgeable = 32,
    resLocked = 16,
    resProtected = 8,
    resPreload = 4,
    resChanged = 2,
};

// Resource file attributes.
enum : SInt16 {
    mapReadOnly = 128,
    mapCompact = 64,
    mapChanged = 32,
};

constexpr SInt16 kResFileNotOpened = -1;

[[nodiscard]] OSErr ResError();

// Opens the resource fork of a file and puts it first in the search chain (it
// becomes the current file).  Answers its reference number, or -1 (ResError:
// fnfErr for a missing file, eofErr for an empty fork, mapReadErr for a fork
// that is not a resource file, or the open's code).  Opening a fork that is
// already open answers the same reference number.  A file whose resource fork
// is empty but whose data fork holds a resource file (as tovano_rc writes
// them, e.g. a "user.rsrc" made on Linux) is opened by its data fork.
SInt16 FSpOpenResFile(const FSSpec *spec, SInt8 permission);
SInt16 HOpenResFile(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission);
// Opens a plain file that holds a resource file in its data (the program's
// own file is one).  Same answers.
SInt16 OpenResourceDataFile(const char *path, SInt8 permission);
// Creates the file when it is missing (type, creator and script as FSpCreate)
// and writes an empty resource map into its resource fork.  ResError: dupFNErr
// when the fork already holds a resource map.
void FSpCreateResFile(const FSSpec *spec, OSType creator, OSType fileType, ScriptCode scriptTag);
void HCreateResFile(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName);
// Writes the changes (UpdateResFile), releases the file's resources and
// closes it.  The program's own file is never closed.
void CloseResFile(SInt16 refNum);
// Writes the changed resources and the map, compacting the fork.
void UpdateResFile(SInt16 refNum);
void UseResFile(SInt16 refNum);
SInt16 CurResFile();
// The file a resource handle came from; -1 (resNotFound) for another handle.
SInt16 HomeResFile(Handle resource);
// The reference number of the program's own resource file (-1 when missing).
SInt16 ApplicationResFile();
SInt16 GetResFileAttrs(SInt16 refNum);
void SetResFileAttrs(SInt16 refNum, SInt16 attrs);
// When off, Get calls answer empty handles that LoadResource fills later.
void SetResLoad(Boolean load);

// Searching: from the current file towards the older ones.
Handle GetResource(ResType type, SInt16 id);
Handle GetNamedResource(ResType type, ConstStr255Param name);
SInt16 CountResources(ResType type);
// The index-th (1-based) resource of the type over the whole chain.
Handle GetIndResource(ResType type, SInt16 index);
SInt16 CountTypes();
void GetIndType(ResType *type, SInt16 index);
// The current file only.
Handle Get1Resource(ResType type, SInt16 id);
Handle Get1NamedResource(ResType type, ConstStr255Param name);
SInt16 Count1Resources(ResType type);
Handle Get1IndResource(ResType type, SInt16 index);
SInt16 Count1Types();
void Get1IndType(ResType *type, SInt16 index);
// An id not yet used for the type in the current file (at least 128).
SInt16 Unique1ID(ResType type);
SInt16 UniqueID(ResType type);

void LoadResource(Handle resource);
// Frees the handle; the resource stays in its file.  Data marked changed and
// not yet written is kept by the Resource Manager and written by the next
// update (the original system lost it).
void ReleaseResource(Handle resource);
// The handle stops being a resource; the caller owns it from then on (data
// marked changed is kept for the next update, as with ReleaseResource).
void DetachResource(Handle resource);
void GetResInfo(Handle resource, SInt16 *id, ResType *type, Str255 name);
void SetResInfo(Handle resource, SInt16 id, ConstStr255Param name);
SInt16 GetResAttrs(Handle resource);
void SetResAttrs(Handle resource, SInt16 attrs);
// The size of the resource's data (on disk when not loaded); -1 on failure.
long GetResourceSizeOnDisk(Handle resource);
long GetMaxResourceSize(Handle resource);
long SizeResource(Handle resource);

// Makes a handle (not already a resource) a resource of the current file.
// addResFailed for a resource handle, NULL, or a read-only file; the handle
// must not be disposed by the caller afterwards (ReleaseResource frees it).
void AddResource(Handle data, ResType type, SInt16 id, ConstStr255Param name);
// Marks the resource's data as changed, so that the next update writes it.
void ChangedResource(Handle resource);
// Writes the resource's file (data and map) when the resource changed.
void WriteResource(Handle resource);
// Removes the resource from its file's map (the handle becomes an ordinary
// handle the caller owns).  rmvResFailed when it is not a resource.
void RemoveResource(Handle resource);

// Strings: 'STR ' id, and item index (1-based) of 'STR#' id.  GetIndString
// answers an empty string when the list or the item is missing.
StringHandle GetString(SInt16 id);
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);
// Item `index` of the list in the system language: the program keeps a
// language's lists at the English list's id plus its base (1000 Japanese,
// 2000 German); the English item where the language's list lacks it.  The
// text is in that list's encoding (Shift_JIS for Japanese, else Mac Roman).
void GetIndStringOfSystemLanguage(Str255 theString, SInt16 strListID, SInt16 index);

// For tests: closes every file but the program's own and resets the chain.
void ResetResourceChainForTesting();

// Icon Services are part of this manager.
#include "platform/resources/icons.h"
