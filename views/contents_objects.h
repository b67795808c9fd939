// 'Cnts' objects: the parts of a received message that a message pane shows
// as a placard (attachments, HTML, named parts) or as a picture.  The data is
// the raw part, the reference a WeeCts record (below).  A
// double click exports the part to a file and has the desktop open it (or,
// with the preference set, leaves it on the desktop); a drag offers the file
// as a promise that is kept by decoding the part when a receiver asks.
#pragma once

#include "platform/files/file_media.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/text_engine/text_engine.h"
#include "store/mime_parts.h"

// The record of a received part: how its data (the raw part: header and
// encoded body, or the body alone) is to be read back, its name, Macintosh
// type and creator, and its preview.
struct WeeCts {
    UInt8 noHeader;   // the data is the body alone
    UInt8 html;       // an HTML text shown as a placard
    SInt16 kind;      // content-type code (store/mime_parts.h)
    SInt16 encoding;  // transfer-encoding code
    UInt32 dataLength;
    UInt32 headerLength;  // bytes of part header before the body (skipped unless noHeader)
    UInt32 bodyLength;    // bytes of the encoded body
    Str255 fileName;      // empty when the part has none
    char realName[kFleMsgFlnCap];  // UTF-8 when the name's own form differs from fileName's, else empty
    OSType creator;       // '????' when unknown
    OSType type;
    PicHandle picture;  // preview, or NULL
    GWorldPtr image;    // decoded image, or NULL
    // What the part's own header says, for the files made of it: its media
    // type ("image/png", lower case) and its charset parameter, as they
    // stand; empty when it says none.
    char mediaType[kMediaTypeCap];
    char charsetName[41];
    // Its Content-ID without the angle brackets (a page's "cid:" names the
    // part by it), empty when it has none.
    char contentId[kContentIdCap];
    // 0, or the body is no longer the part's bytes but the store's own text
    // in charsetName's place (the store converts a message in a Japanese or
    // other charset as it comes in): kChsTgtMac + 1 for Mac Roman,
    // kChsTgtSjs + 1 for Shift_JIS.
    UInt8 storeText;
    // The body's line ends are the store's CR, not the sender's bytes (all
    // but a body the walk decoded from base64).
    UInt8 storeLines;
};

// A new record (calloc'ed; the caller frees it with free, or the object's
// dispose handler does), the name converted to a length-prefixed string and
// cut to 255 bytes; NULL when memory runs out.
WeeCts *WeeCtsNew(SInt16 kind, SInt16 encoding, OSType creator, OSType type, UInt32 dataLength, UInt32 headerLength,
                  UInt32 bodyLength, const char *fileName, PicHandle picture, GWorldPtr image, UInt8 noHeader,
                  UInt8 html);

// Sets the record's real name: the part's name in UTF-8 (from the store's
// FleMsgAnaPrtFlnUtf), cut to the field between characters; NULL or "" for
// none, when fileName is the name's own form.  What writes the part's file,
// or sends it, takes the real name when there is one.
void WeeCtsSetRealName(WeeCts *record, const char *utf8);

// Computes the size the next 'Cnts' object inserted with size 0 gets (kept
// until then): a placard two read lines high and 40 pixels wider than its
// label (the HTML label, else the file name, else the no-name label); or the
// picture's frame, else the image's bounds, scaled down (truncated) to the
// view's width less 4 when an instance is given and it is wider.  A real
// name (the record's realName) is the label in place of fileName, measured
// as WeeHdlCtsDrw_nml draws it.
void WeeHdlCtsNewClc(WEReference we, UInt8 html, const char *fileName, PicHandle picture, GWorldPtr image,
                     const char *realName = nullptr);

// The handlers.
[[nodiscard]] OSErr WeeHdlCtsNew(Point *size, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlCtsDis(WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlCtsDrw(const Rect *dest, WEObjectReference obj);
Boolean WeeHdlCtsClk(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlCtsStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj,
                                 DragRef drag);

// The placard: a theme placard with the part's icon and label.  A part
// with a real name shows it, each run of it in a face that holds it (kanji
// in a Roman set-up, accented letters in a Japanese one).
void WeeHdlCtsDrw_nml(const Rect *dest, const WeeCts *record);

// The label of a placard into `label`.
void WeeHdlCts_label(Str255 label, UInt8 html, ConstStr255Param fileName);
