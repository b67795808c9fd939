// The record of a received part shown in a message pane as a 'Cnts' object:
// how its data (the raw part: header and encoded body, or the body alone) is
// to be read back, its name, Macintosh type and creator, and its preview.
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct WeeCts {
    UInt8 noHeader;   // the data is the body alone
    UInt8 html;       // an HTML text shown as a placard
    SInt16 kind;      // content-type code (store/mime_parts.h)
    SInt16 encoding;  // transfer-encoding code
    UInt32 dataLength;
    UInt32 headerLength;  // bytes of part header before the body (skipped unless noHeader)
    UInt32 bodyLength;    // bytes of the encoded body
    Str255 fileName;      // empty when the part has none
    OSType creator;       // '????' when unknown
    OSType type;
    PicHandle picture;  // preview, or NULL
    GWorldPtr image;    // decoded image, or NULL
};

// A new record (calloc'ed; the caller frees it with free, or the object's
// dispose handler does), the name converted to a length-prefixed string and
// cut to 255 bytes; NULL when memory runs out.
WeeCts *WeeCtsNew(SInt16 kind, SInt16 encoding, OSType creator, OSType type, UInt32 dataLength, UInt32 headerLength,
                  UInt32 bodyLength, const char *fileName, PicHandle picture, GWorldPtr image, UInt8 noHeader,
                  UInt8 html);
