// Thin layers over the Resource Manager, two File Manager helpers, and the
// icon routines.
#pragma once

#include "platform/files/files.h"
#include "platform/resources/resources.h"

// FSpOpenResFile; -1 when ResError reports a failure.
SInt16 PavRscOpn(const FSSpec *file, SInt8 permission);
// FSpCreateResFile; the ResError result.
[[nodiscard]] OSErr PavRscCre(const FSSpec *file, OSType creator, OSType type, ScriptCode script);
void PavRscCls(SInt16 refNum);
// GetResource (the whole chain, newest first); NULL on any failure.
Handle PavRscGetRsc(ResType type, SInt16 id);
// Get1Resource (the current file only); NULL on any failure.
Handle PavRscGetOneRsc(ResType type, SInt16 id);
void PavFleFluVol(SInt16 vRefNum);
// The full path of a folder, "Volume:folder:...:folder:", as far as 255 bytes
// hold it (the innermost folders are kept when it is longer).
void PavFlePthGet(SInt16 vRefNum, SInt32 dirID, Str255 path);

// With preferFamily: the 'icns' resource of the id (made unpurgeable) as a
// suite; otherwise, or when that fails, the classic icons of the id.  NULL
// when there are none.
IconSuiteRef PavIcnGetSut(SInt16 resID, UInt8 preferFamily);
// Plots `suite`, or (when none is given) a suite loaded for the id and
// disposed afterwards; without useSuite, or when no suite could be had,
// PlotIconID of the id.
void PavIcnPlt(const Rect *rect, IconAlignmentType align, IconTransformType transform, SInt16 resID, IconSuiteRef suite,
               UInt8 useSuite);
