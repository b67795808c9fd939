// 'hfs ' objects: the files attached in a compose window, one object each in
// the body or the signature field.  The data is the 80-byte 'hfs ' flavor
// naming the attachment's alias file in the store's "Attachments" folder;
// the reference is a WeeHfs record with the preview of an attached picture
// and the attached file's name, looked up once.
//
// Deleting the object (once no undo step holds it any more) moves its alias
// file to the Trash, except while its window is being closed: a saved draft
// still points at the alias files of its attachments.
#pragma once

#include "platform/files/files.h"
#include "platform/text_engine/text_engine.h"

struct WeeHfs {
    PicHandle picture;  // preview, or NULL
    Str255 name;        // the attached file's name; empty until looked up
    UInt8 resolved;     // the alias file was looked at
    // The name as the file system holds it (UTF-8) when `name` only stands
    // for it (a name the system script cannot hold, or longer than 31
    // bytes); empty otherwise.  The placard shows it.
    char realName[256];
};

// A new record for an attachment of that file type (malloc'ed; NULL when
// memory runs out), with the preview of a picture file unless previews are
// turned off in the preferences.
WeeHfs *WeeHfsNew(OSType fileType, const FSSpec *aliasFile);
// The preview: the alias file's target imported as a picture.
void WeeHfsNew_picture(WeeHfs *record, const FSSpec *aliasFile);
void WeeHfsFre(WeeHfs *record);

// The handlers.
[[nodiscard]] OSErr WeeHdlHfsNew(Point *size, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlHfsDis(WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlHfsDrw(const Rect *dest, WEObjectReference obj);
Boolean WeeHdlHfsClk(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEObjectReference obj);
[[nodiscard]] OSErr WeeHdlHfsStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag);
