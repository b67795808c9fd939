// File Manager: one volume (the root file system), folders named by
// directory ids, files with a data fork and a resource fork, Finder
// information, special folders and aliases.
//
// How the Linux file system is presented:
//  - One volume, named "Linux", reference number kRootVRefNum (-1); 0 and
//    kOnSystemDisk name it too.  Any other volume number answers nsvErr (-35).
//  - Directory ids come from an in-memory catalogue kept by this layer: the
//    root folder "/" is 2 (its parent is 1), every other folder or file gets
//    an id the first time it is reached and keeps it for the rest of the run,
//    across renames and moves made through this layer.
//  - Names are bytes in the system script (Mac Roman, or Shift_JIS when the
//    system script is Japanese), at most 31 bytes for a file or folder name.
//    They are converted to UTF-8 at the Linux boundary, and ':' and '/' are
//    swapped ('/' in a name here is ':' on disk and the reverse).  A name on
//    disk that does not fit in 31 bytes or has no form in the system script is
//    shown as a short name ending in "#<hex id>", which leads back to it.
//  - The data fork is the file itself.  The resource fork and the Finder
//    information (type, creator, flags, location) live in an AppleDouble
//    sidecar "._<name>" beside it (version 2, entries 9 and 2).  A file
//    without a sidecar has an empty resource fork, type and creator '????' and
//    flags 0.  Listings never show sidecars.  Delete, rename and move carry the
//    sidecar with the file.
//  - Open forks are reached through file reference numbers (positive).  Open
//    permissions keep their meaning: one exclusive writer per fork (asking
//    for exclusive write access beside any other writer gets opWrErr), shared
//    read/write
//    paths (fsRdWrShPerm) coexist, fsCurPerm takes exclusive write access when
//    it can, joins the shared writers when there are some, and is read-only
//    beside an exclusive writer; fsRdWrShPerm beside an exclusive writer is
//    read-only too.  Writing through a read-only path answers wrPermErr.
//
// Every call records nothing globally: its result is its OSErr.  Failures
// answer the original system's codes: nsvErr -35, bdNamErr -37, eofErr -39,
// posErr -40, fnfErr -43, dupFNErr -48, opWrErr -49, paramErr -50,
// rfNumErr -51, permErr -54, wrPermErr -61, dirNFErr -120, memFullErr -108,
// fBsyErr -47 (a folder that is not empty, or a file that is open).
#pragma once

#include "platform/toolbox_types.h"

constexpr SInt16 kRootVRefNum = -1;
constexpr SInt16 kOnSystemDisk = -32768;
constexpr SInt32 fsRtParID = 1;  // parent of the root folder
constexpr SInt32 fsRtDirID = 2;  // the root folder

// Open permissions.
enum : SInt8 {
    fsCurPerm = 0,
    fsRdPerm = 1,
    fsWrPerm = 2,
    fsRdWrPerm = 3,
    fsRdWrShPerm = 4,
};

// Position modes of SetFPos / FSRead.
enum : SInt16 {
    fsAtMark = 0,
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3,
};

// Finder flags.
enum : UInt16 {
    kIsOnDesk = 0x0001,
    kColor = 0x000E,
    kIsShared = 0x0040,
    kHasNoINITs = 0x0080,
    kHasBeenInited = 0x0100,
    kHasCustomIcon = 0x0400,
    kIsStationery = 0x0800,
    kNameLocked = 0x1000,
    kHasBundle = 0x2000,
    kIsInvisible = 0x4000,
    kIsAlias = 0x8000,
};

// ioFlAttrib bits.
enum : SInt8 {
    kioFlAttribLockedMask = 0x01,
    kioFlAttribResOpenMask = 0x04,
    kioFlAttribDataOpenMask = 0x08,
    kioFlAttribDirMask = 0x10,
    kioFlAttribFileOpenMask = SInt8(0x80),
};

constexpr OSType kUnknownType = 0x3F3F3F3F;  // '????'

// File Manager codes only this manager answers.
enum : OSErr {
    badMovErr = -122,
    wrgVolTypErr = -123,
};

struct FSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;  // length-prefixed; file and folder names use at most 31 bytes
};
using FSSpecPtr = FSSpec *;

struct FInfo {
    OSType fdType;
    OSType fdCreator;
    UInt16 fdFlags;
    Point fdLocation;
    SInt16 fdFldr;
};

struct FXInfo {
    SInt16 fdIconID;
    SInt16 fdReserved[3];
    SInt8 fdScript;
    SInt8 fdXFlags;
    SInt16 fdComment;
    SInt32 fdPutAway;
};

struct DInfo {
    Rect frRect;
    UInt16 frFlags;
    Point frLocation;
    SInt16 frView;
};

struct DXInfo {
    Point frScroll;
    SInt32 frOpenChain;
    SInt8 frScript;
    SInt8 frXFlags;
    SInt16 frComment;
    SInt32 frPutAway;
};

// Catalogue parameter block.  hFileInfo and dirInfo share their head, so
// ioFlAttrib tells which one was filled, and ioDirID / ioDrDirID are one field.
//
// PBGetCatInfoSync selects the item by ioFDirIndex:
//   > 0   the n-th item (1-based, sidecars not counted) of folder ioDirID;
//         ioNamePtr, when given, receives its name;
//   = 0   the item named ioNamePtr in folder ioDirID (an empty or missing name
//         means the folder ioDirID itself);
//   < 0   the folder ioDirID itself; ioNamePtr, when given, receives its name.
// For a file: ioDirID receives the file's own id, ioFlParID its folder.
// For a folder: ioDrDirID receives its id, ioDrParID its parent.
// Errors: fnfErr (no such item, or the index is past the end), dirNFErr (no
// such folder), nsvErr, bdNamErr, paramErr (no block).
struct HFileInfo {
    void *ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioACUser;
    FInfo ioFlFndrInfo;
    SInt32 ioDirID;
    UInt16 ioFlStBlk;
    SInt32 ioFlLgLen;  // data fork length
    SInt32 ioFlPyLen;
    UInt16 ioFlRStBlk;
    SInt32 ioFlRLgLen;  // resource fork length
    SInt32 ioFlRPyLen;
    UInt32 ioFlCrDat;  // seconds since 1904
    UInt32 ioFlMdDat;
    UInt32 ioFlBkDat;
    FXInfo ioFlXFndrInfo;
    SInt32 ioFlParID;
    SInt32 ioFlClpSiz;
};

struct DirInfo {
    void *ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioACUser;
    DInfo ioDrUsrWds;
    SInt32 ioDrDirID;
    UInt16 ioDrNmFls;  // items in the folder
    SInt16 filler3[9];
    UInt32 ioDrCrDat;
    UInt32 ioDrMdDat;
    UInt32 ioDrBkDat;
    DXInfo ioDrFndrInfo;
    SInt32 ioDrParID;
};

union CInfoPBRec {
    HFileInfo hFileInfo;
    DirInfo dirInfo;
};
using CInfoPBPtr = CInfoPBRec *;

static_assert(offsetof(HFileInfo, ioDirID) == offsetof(DirInfo, ioDrDirID));
static_assert(offsetof(HFileInfo, ioFlAttrib) == offsetof(DirInfo, ioFlAttrib));

// PBHGetFInfoSync / PBHSetFInfoSync block: the file named ioNamePtr in folder
// ioDirID (ioFDirIndex 0), or the n-th file of that folder (ioFDirIndex > 0).
struct HFileParam {
    void *ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioFlVersNum;
    FInfo ioFlFndrInfo;
    SInt32 ioDirID;
    UInt16 ioFlStBlk;
    SInt32 ioFlLgLen;
    SInt32 ioFlPyLen;
    UInt16 ioFlRStBlk;
    SInt32 ioFlRLgLen;
    SInt32 ioFlRPyLen;
    UInt32 ioFlCrDat;
    UInt32 ioFlMdDat;
};

// The volume as PBHGetVInfoSync describes it (index 1, or vRefNum -1 / 0).
struct HVolumeParam {
    void *ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt32 filler2;
    SInt16 ioVolIndex;
    UInt32 ioVCrDate;
    UInt32 ioVLsMod;
    SInt16 ioVAtrb;
    UInt16 ioVNmFls;
    UInt16 ioVBitMap;
    UInt16 ioAllocPtr;
    UInt16 ioVNmAlBlks;
    UInt32 ioVAlBlkSiz;
    UInt32 ioVClpSiz;
    UInt16 ioAlBlSt;
    UInt32 ioVNxtCNID;
    UInt16 ioVFrBlk;
    UInt16 ioVSigWord;
    SInt16 ioVDrvInfo;
    SInt16 ioVDRefNum;
    SInt16 ioVFSID;
    UInt32 ioVBkUp;
    SInt16 ioVSeqNum;
    UInt32 ioVWrCnt;
    UInt32 ioVFilCnt;
    UInt32 ioVDirCnt;
    SInt32 ioVFndrInfo[8];
};

union HParamBlockRec {
    HFileParam fileParam;
    HVolumeParam volumeParam;
};

// PBGetFCBInfoSync: an open fork by its reference number (ioFCBIndx 0) or the
// n-th open fork (ioFCBIndx > 0).
struct FCBPBRec {
    void *ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;  // receives the file's name when given
    SInt16 ioVRefNum;
    SInt16 ioRefNum;
    SInt16 filler;
    SInt16 ioFCBIndx;
    SInt16 filler1;
    SInt32 ioFCBFlNm;   // the file's id
    SInt16 ioFCBFlags;  // 0x0100 writable, 0x0200 resource fork
    UInt16 ioFCBStBlk;
    SInt32 ioFCBEOF;
    SInt32 ioFCBPLen;
    SInt32 ioFCBCrPs;  // the mark
    SInt16 ioFCBVRefNum;
    SInt32 ioFCBClpSiz;
    SInt32 ioFCBParID;
};

// ---------------------------------------------------------------------------
// FSSpec records

// Fills *spec for `name` in folder dirID of volume vRefNum.  The name may be a
// leaf, a partial path beginning with ':' ("::" climbs one folder), a full
// path beginning with the volume's name, or empty (the folder dirID itself).
// noErr when the item exists; fnfErr when only the last part is missing
// (*spec is still filled and can be given to FSpCreate or DirCreate);
// dirNFErr when a folder on the way is missing or not a folder; bdNamErr for
// a name over 31 bytes, a name that cannot exist on disk ("." "..", a leading
// "._", a NUL) or bytes that are not text in the system script; nsvErr for
// an unknown volume; paramErr when spec is NULL.
[[nodiscard]] OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FSSpec *spec);

// ---------------------------------------------------------------------------
// Opening, reading and writing forks

// Opens the data or resource fork of an existing file.  Opening never
// truncates.  fnfErr when the file is missing or is a folder, permErr when
// the disk refuses write access, opWrErr when write access is asked and another path
// already writes the fork exclusively (*refNum is then that path's number, as
// the original system did), paramErr for a bad permission or a NULL argument.
[[nodiscard]] OSErr FSpOpenDF(const FSSpec *spec, SInt8 permission, SInt16 *refNum);
[[nodiscard]] OSErr FSpOpenRF(const FSSpec *spec, SInt8 permission, SInt16 *refNum);
// The same by folder id and name.
[[nodiscard]] OSErr HOpenDF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt8 permission, SInt16 *refNum);
[[nodiscard]] OSErr HOpenRF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, SInt8 permission, SInt16 *refNum);

// Reads up to *count bytes at the mark.  *count receives the number read; when
// the fork ends first the answer is eofErr with the partial count.  rfNumErr
// for an unknown reference number, paramErr for a negative count.
[[nodiscard]] OSErr FSRead(SInt16 refNum, long *count, void *buffer);
// Writes *count bytes at the mark, extending the fork.  wrPermErr on a
// read-only path, dskFulErr / ioErr from the disk (with the count written).
[[nodiscard]] OSErr FSWrite(SInt16 refNum, long *count, const void *buffer);
// Flushes (a resource fork is written back into its sidecar) and closes.
[[nodiscard]] OSErr FSClose(SInt16 refNum);
// The mark.  SetFPos: posErr for a position before the start, eofErr (with the
// mark put at the end) past the end.
[[nodiscard]] OSErr GetFPos(SInt16 refNum, long *position);
[[nodiscard]] OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff);
// The fork's length; SetEOF truncates or extends with zeros (wrPermErr on a
// read-only path).
[[nodiscard]] OSErr GetEOF(SInt16 refNum, long *logEOF);
[[nodiscard]] OSErr SetEOF(SInt16 refNum, long logEOF);
// Grows the fork's physical space; here it only checks the path.
[[nodiscard]] OSErr Allocate(SInt16 refNum, long *count);
// Writes what is waiting for the fork to the disk (fsync).
[[nodiscard]] OSErr FlushFork(SInt16 refNum);
// Writes everything waiting on the volume to the disk.
[[nodiscard]] OSErr FlushVol(ConstStr63Param volName, SInt16 vRefNum);
// Puts the folder's own entries on the disk (fsync of the folder): a file
// created, renamed or deleted in it before the call is found under its new
// name after a crash.  A rename is complete on disk only after this.
// dirNFErr when dirID names no folder, nsvErr for an unknown volume, ioErr
// (or the disk's code) when the folder cannot be written back.
[[nodiscard]] OSErr FlushFolder(SInt16 vRefNum, SInt32 dirID);

// ---------------------------------------------------------------------------
// Creating, deleting, renaming, moving

// Creates an empty file with the type and creator (scriptTag is kept in the
// extended Finder information).  dupFNErr when an item of that name exists.
[[nodiscard]] OSErr FSpCreate(const FSSpec *spec, OSType creator, OSType fileType, ScriptCode scriptTag);
[[nodiscard]] OSErr HCreate(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, OSType creator, OSType fileType);
// Creates a folder; *createdDirID receives its id.  dupFNErr when it exists.
[[nodiscard]] OSErr DirCreate(SInt16 vRefNum, SInt32 parentDirID, ConstStr255Param name, SInt32 *createdDirID);
[[nodiscard]] OSErr FSpDirCreate(const FSSpec *spec, ScriptCode scriptTag, SInt32 *createdDirID);
// Deletes a file (with its sidecar) or an empty folder.  fnfErr when missing,
// fBsyErr for an open file or a folder that is not empty.
[[nodiscard]] OSErr FSpDelete(const FSSpec *spec);
[[nodiscard]] OSErr HDelete(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name);
// Renames in place.  dupFNErr when the new name is taken, bdNamErr for a bad
// new name, fnfErr when the item is missing.  Ids stay the same.
[[nodiscard]] OSErr FSpRename(const FSSpec *spec, ConstStr255Param newName);
[[nodiscard]] OSErr HRename(SInt16 vRefNum, SInt32 dirID, ConstStr255Param oldName, ConstStr255Param newName);
// Renames a file in place to a name as the file system holds it (UTF-8), for
// a name the system script cannot hold; *spec then names the file (by a
// short stand-in name when the script cannot hold it).  bdNamErr for what is
// no single name (empty, ".", "..", one starting "._", a '/' in it, over 255
// bytes); dupFNErr when the name is taken; fnfErr when the file is missing.
[[nodiscard]] OSErr FSpRenameOnDisk(FSSpec *spec, const char *diskName);
// Moves an item into the folder dest (same volume).  dupFNErr when the folder
// holds that name, dirNFErr when dest is not a folder, badMovErr (-122) for a
// folder moved into itself.
[[nodiscard]] OSErr FSpCatMove(const FSSpec *source, const FSSpec *dest);
// Swaps the contents (both forks) of two files, keeping their names.
[[nodiscard]] OSErr FSpExchangeFiles(const FSSpec *source, const FSSpec *dest);

// ---------------------------------------------------------------------------
// Catalogue and Finder information

[[nodiscard]] OSErr PBGetCatInfoSync(CInfoPBRec *pb);
// Writes the Finder information (ioFlFndrInfo / ioDrUsrWds flags), the
// extended information and the creation, modification and backup dates of the
// item selected as for PBGetCatInfoSync with ioFDirIndex 0.
[[nodiscard]] OSErr PBSetCatInfoSync(CInfoPBRec *pb);
[[nodiscard]] OSErr PBHGetFInfoSync(HParamBlockRec *pb);
[[nodiscard]] OSErr PBHSetFInfoSync(HParamBlockRec *pb);
[[nodiscard]] OSErr HGetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FInfo *fndrInfo);
[[nodiscard]] OSErr HSetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, const FInfo *fndrInfo);
// Finder information of a file; fnfErr for a missing file, and for a folder.
[[nodiscard]] OSErr FSpGetFInfo(const FSSpec *spec, FInfo *fndrInfo);
[[nodiscard]] OSErr FSpSetFInfo(const FSSpec *spec, const FInfo *fndrInfo);
[[nodiscard]] OSErr PBGetFCBInfoSync(FCBPBRec *pb);
[[nodiscard]] OSErr PBHGetVInfoSync(HParamBlockRec *pb);

// ---------------------------------------------------------------------------
// Special folders

enum : OSType {
    kPreferencesFolderType = 0x70726566,    // 'pref': $XDG_CONFIG_HOME or ~/.config
    kDesktopFolderType = 0x6465736B,        // 'desk': the XDG desktop folder
    kTrashFolderType = 0x74727368,          // 'trsh': the freedesktop.org trash's files/
    kTemporaryFolderType = 0x74656D70,      // 'temp': $TMPDIR/tovano-<uid> (mode 0700)
    kChewableItemsFolderType = 0x666C6E74,  // 'flnt': same as kTemporaryFolderType
};
constexpr Boolean kCreateFolder = kTrue;
constexpr Boolean kDontCreateFolder = kFalse;

// The folder of the given kind.  With createFolder the folder (and its parents)
// is made when missing; without, a missing folder answers fnfErr.  paramErr
// for an unknown kind or NULL outputs; nsvErr for an unknown volume.
[[nodiscard]] OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16 *foundVRefNum, SInt32 *foundDirID);

// ---------------------------------------------------------------------------
// Linux side (for the platform layer and tests, never for the mail code)

// The UTF-8 path of the item a spec names (the item need not exist; its
// folder must).  Same errors as FSMakeFSSpec for the folder.
[[nodiscard]] OSErr FSSpecToPath(const FSSpec *spec, char *path, size_t capacity);
// A spec for a path; noErr, or fnfErr with *spec filled when only the last
// part is missing.
[[nodiscard]] OSErr PathToFSSpec(const char *path, FSSpec *spec);
// The directory id of an existing folder path (0 on failure).
SInt32 PathToDirID(const char *path);
// The sidecar path "._<name>" of a file path.
void SidecarPathOf(const char *path, char *sidecar, size_t capacity);

// The script that names are written in: smJapanese (1) when the system script
// is Japanese, else smRoman (0).
ScriptCode FileNameScript();

// The Alias Manager is part of this manager.
#include "platform/files/aliases.h"
