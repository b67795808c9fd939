// Pictures from image data in mail: JPEG through our own walk over its
// markers and the image decoder, other formats through a temporary file and a
// graphics importer; the custom icon of files the program makes.
#pragma once

#include "platform/files/files.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/services/image_import.h"

// Image description fields the walk fills (offsets into the 86 bytes; the
// rest are in image_import.h).
constexpr int kImgDscOffVersion = 16;
constexpr int kImgDscOffVendor = 20;
constexpr int kImgDscOffTemporal = 24;
constexpr int kImgDscOffSpatial = 28;
constexpr int kImgDscOffHRes = 36;
constexpr int kImgDscOffVRes = 40;
constexpr int kImgDscOffFrames = 48;
constexpr int kImgDscOffName = 50;
constexpr int kImgDscOffDepth = 82;
constexpr int kImgDscOffClut = 84;

// The walk gives up after this many ticks (five seconds).
constexpr UInt32 kJpgWlkTicks = 300;

// Custom icons: the resource id, and the family the temporary files get.
constexpr SInt16 kIcnCusId = -16455;
constexpr SInt16 kIcnCusPrgFam = 148;

// Start and end of the image services (nothing to set up for our decoders).
void MovInt();
void MovFin();

// The picture of a JPEG image (its frame (0, 0, width, height)); NULL when
// none can be made.  The busy cursor shows meanwhile.
PicHandle JpgDec(const void *data, long length);
// The picture of PNG, GIF or other importable image data, through a
// temporary file that is deleted afterwards; NULL on failure.
PicHandle JpgDecGip(const void *data, long length);

// Walks the JPEG markers up to the main image's frame header, filling the
// 86-byte description and setting *rect to (0, 0, height, width) there.  0
// when the walk ends (with or without a frame header; *rect stays empty
// without one), paramErr (-50) for a two-component frame, an unsupported JFIF
// version or extension code, or a segment length too small to hold itself.
// Never reads past `length` bytes.
[[nodiscard]] OSErr JpgDecHed(const void *data, long length, Handle desc, Rect *rect);

// Decodes into an offscreen world framed with a rounded rectangle and
// records it; NULL on failure.  `length` is the whole data's.
PicHandle JpgDec_desc_to_pic(const void *data, long length, Handle desc, const Rect *rect);
// Records the world's pixels (the world is the current port) as a picture
// whose data is collected by PutPicToTmp; NULL on failure.
PicHandle JpgDec_desc_to_pic_core_tmp(const Rect *rect, GWorldPtr world);
// The picture-data procedure installed while recording.
void PutPicToTmp(const void *data, SInt16 count);

// Copies the icon family `id` (ICN#, icl4, icl8, ics#, ics4, ics8, those
// present in the open resource files) into the file's resource fork as its
// custom icon (id kIcnCusId, no name).  0, or the first error of RscRsmSav.
[[nodiscard]] SInt16 IcnCusRsc(const FSSpec *file, SInt16 id);
