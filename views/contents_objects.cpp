/*
 * Implements the life of a 'Cnts' object in a message pane: sizing, drawing, opening, dragging and
 * disposal. The object's reference constant holds its WeeCts record and its data handle holds the
 * raw part. WeeHdlCtsNewClc leaves a size in gNextSize, which WeeHdlCtsNew hands out, so it has to
 * run before each insertion that relies on it. Opening and dragging both go through WeeExp, which
 * yields a handle to the file's FSSpec that the handler here disposes of.
 */
#include "views/contents_objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory_utils.h"
#include "foundation/pascal_strings.h"
#include "platform/drag/drag.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/services/appearance.h"
#include "platform/system/bits.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "store/temporary_files.h"
#include "views/icon_plotting.h"
#include "views/object_drawing.h"
#include "views/part_export.h"

namespace {

// The size the next inserted object gets.
Point gNextSize{0, 0};

}  // namespace

// Picture and image are stored, not copied, and WeeHdlCtsDis later disposes of both with the
// record. When nullptr comes back nothing has taken them over, so they remain the caller's. Fields
// without a parameter, such as realName, mediaType and contentId, start out empty because calloc
// zeroes the record.
WeeCts *WeeCtsNew(SInt16 kind, SInt16 encoding, OSType creator, OSType type, UInt32 dataLength, UInt32 headerLength,
                  UInt32 bodyLength, const char *fileName, PicHandle picture, GWorldPtr image, UInt8 noHeader,
                  UInt8 html)
{
    WeeCts *r = static_cast<WeeCts *>(std::calloc(1, sizeof(WeeCts)));
    if (!r)
        return nullptr;
    r->noHeader = noHeader;
    r->html = html;
    r->kind = kind;
    r->encoding = encoding;
    r->dataLength = dataLength;
    r->headerLength = headerLength;
    r->bodyLength = bodyLength;
    if (fileName)
        PavMscC2P(r->fileName, FleTmpNamFit(fileName, 255, false).c_str());  // a long name keeps its extension
    r->creator = creator;
    r->type = type;
    r->picture = picture;
    r->image = image;
    return r;
}

void WeeCtsSetRealName(WeeCts *record, const char *utf8)
{
    if (!record)
        return;
    // The limit leaves one byte of the field for the terminator, which the copy below includes. A
    // null name becomes an empty string and so clears an earlier real name.
    const std::string fit = utf8 ? FleTmpNamFit(utf8, sizeof record->realName - 1, true) : std::string();
    std::memcpy(record->realName, fit.c_str(), fit.size() + 1);
}

void WeeHdlCts_label(Str255 label, UInt8 html, ConstStr255Param fileName)
{
    // HTML wins over a file name. A name is copied with its length byte, so "abc" takes 4 bytes.
    if (html)
        StrGetIdx(label, kWeeStrLst, kWeeStrHtml);
    else if (fileName && fileName[0])
        std::memcpy(label, fileName, size_t(fileName[0]) + 1);
    else
        StrGetIdx(label, kWeeStrLst, kWeeStrNoName);
}

void WeeHdlCtsNewClc(WEReference we, UInt8 html, const char *fileName, PicHandle picture, GWorldPtr image,
                     const char *realName)
{
    if (!picture && !image) {
        Str255 name{}, label;
        if (fileName)
            PavMscC2P(name, fileName);
        WeeHdlCts_label(label, html, name);
        WeeObjPen pen;
        // The read font is set only to measure the label, in the current port; saving and
        // restoring the pen keeps the port's own settings.
        WeeObjPenSav(&pen);
        WeeObjFntSet(kFntRed);
        SInt16 width = !html && realName && *realName ? UnicodeTextWidth(realName) : StringWidth(label);
        WeeObjPenRst(&pen);
        // The 40 extra pixels match WeeHdlCtsDrw_nml: 4 before the icon, 16 for the icon and 8
        // after it put the label at 28, which leaves 12 to its right. With a read height of 12 and
        // a label 80 wide, the placard is 24 high and 120 wide.
        gNextSize = Point{SInt16(2 * WeeObjHgtRed()), SInt16(width + 40)};
        return;
    }
    Rect frame{};
    if (picture)
        GetPictureFrame(picture, &frame);
    else
        GetPixBounds(GetGWorldPixMap(image), &frame);
    SInt32 width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (we) {
        LongRect view;
        WEGetViewRect(&view, we);
        SInt32 most = std::abs(view.right - view.left - 4);
        // Only the width is fitted, and the height follows by the same factor. In a view 404 wide
        // the most is 400, so an 800 by 300 picture becomes 400 by 150. Narrower pictures are
        // never enlarged.
        if (width > most && width > 0) {
            double scale = double(most) / double(width);
            width = SInt32(width * scale);
            height = SInt32(height * scale);
        }
    }
    gNextSize = Point{SInt16(height), SInt16(width)};
}

// Reads the size without resetting it, so a further object inserted without a new WeeHdlCtsNewClc
// gets the same one.
OSErr WeeHdlCtsNew(Point *size, WEObjectReference)
{
    *size = gNextSize;
    return noErr;
}

OSErr WeeHdlCtsDis(WEObjectReference obj)
{
    WeeCts *r = static_cast<WeeCts *>(WEGetObjectRefCon(obj));
    if (r) {
        if (r->picture)
            KillPicture(r->picture);
        if (r->image)
            DisposeGWorld(r->image);
        std::free(r);
        // Cleared so that the object no longer points at the freed record; the other handlers test
        // for a null reference constant.
        WESetObjectRefCon(obj, nullptr);
    }
    DisposeHandle(WEGetObjectDataHandle(obj));
    return MemError();
}

void WeeHdlCtsDrw_nml(const Rect *dest, const WeeCts *record)
{
    Rect placard = *dest;
    InsetRect(&placard, 1, 1);
    (void)DrawThemePlacard(&placard, kThemeStateActive);  // drawing only
    WeeObjPen pen;
    WeeObjPenSav(&pen);
    // Clips to the object's frame, so a label wider than the placard does not run into the text
    // around it. WeeObjPenRst undoes this, so it must come after the last drawing call.
    WeeObjClpSct(dest, &pen);
    SInt16 height = dest->bottom - dest->top;
    Rect icon;
    icon.left = SInt16(dest->left + 4);
    // Centres the 16-pixel icon: in a placard 24 high it starts 4 below the top.
    icon.top = SInt16(dest->top + ((height - 16) >> 1));
    icon.right = SInt16(icon.left + 16);
    icon.bottom = SInt16(icon.top + 16);
    // A drawing: an icon that cannot be plotted is left out.
    (void)VwsPltIcnID(&icon, kAlignNone, kTransformNone, record->html ? kWeeIcnHtm : kWeeIcnPrt);
    Str255 label;
    WeeHdlCts_label(label, record->html, record->fileName);
    SInt16 descent = WeeObjFntSet(kFntRed);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    // Centres the text line and then goes up by the descent to reach the baseline. With height 24,
    // read height 12 and descent 3, the baseline lies 18 - 3 = 15 below the top.
    MoveTo(SInt16(icon.right + 8), SInt16(dest->top + (height + WeeObjHgtRed()) / 2 - descent));
    if (!record->html && record->realName[0])
        DrawUnicodeText(record->realName);
    else
        DrawString(label);
    WeeObjPenRst(&pen);
}

OSErr WeeHdlCtsDrw(const Rect *dest, WEObjectReference obj)
{
    const WeeCts *r = static_cast<const WeeCts *>(WEGetObjectRefCon(obj));
    if (!r)
        return noErr;
    WeeObjPen pen;
    WeeObjPenSav(&pen);
    // A decoded image is preferred to a picture, and the placard is drawn only when there is
    // neither. Both previews are stretched to `dest`, whose proportions come from WeeHdlCtsNewClc.
    if (r->image) {
        PixMapHandle pm = GetGWorldPixMap(r->image);
        Rect bounds;
        GetPixBounds(pm, &bounds);
        CopyBits(*pm, GetPortBitMapForCopyBits(QDGetCurrentPort()), &bounds, dest, srcCopy, nullptr);
    } else if (r->picture) {
        DrawPicture(r->picture, dest);
    } else {
        WeeHdlCtsDrw_nml(dest, r);
    }
    WeeObjPenRst(&pen);
    return noErr;
}

Boolean WeeHdlCtsClk(Point hitPt, EventModifiers modifiers, UInt32, WEObjectReference obj)
{
    if (!(modifiers & 1) || !WEGetObjectDataHandle(obj) || !WEGetObjectRefCon(obj))
        return false;
    // With the preference set, the part is exported to the desktop and not opened; otherwise the
    // exported file is passed on to be opened.
    UInt8 toDesktop = global_prf && BitTst(global_prf->bits_b, kPrfB_AtcExpOnly);
    Handle spec = WeeExp(obj, toDesktop);
    if (!spec)
        return false;
    if (!toDesktop)
        (void)ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, reinterpret_cast<const FSSpec *>(*spec), nullptr, 0, 0);  // the part stays written where it went
    Point at = hitPt;
    LocalToGlobal(&at);
    // The zoom animation starts from a 3 by 3 pixel square around the click, in global
    // coordinates: a click at v 100 gives 99 to 102.
    Rect from{SInt16(at.v - 1), SInt16(at.h - 1), SInt16(at.v + 2), SInt16(at.h + 2)}, to;
    WinScrUsb(&to);
    WinAnm(&from, &to);
    DisposeHandle(spec);
    return true;
}

// Serves several kinds of request. For a destination other than a drag it names the text flavor
// and, given a handle, appends the raw part to it. For a drag, a null `data` asks which flavor is
// offered, and later calls with a handle ask for the contents of one flavor.
OSErr WeeHdlCtsStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag)
{
    const WeeCts *r = static_cast<const WeeCts *>(WEGetObjectRefCon(obj));
    Handle own = WEGetObjectDataHandle(obj);
    if (destKind != weToDrag) {
        *flavorType = kDragFlavorTypeText;
        if (data && own)
            return HandAndHand(own, data);  // memFullErr: nothing copied, said so
        return noErr;
    }
    if (!data) {
        // The type asked: a promise of a file.  The file itself is offered as
        // an 'hfs ' flavor of the object's item, made only when a receiver
        // reads it.
        *flavorType = kDragFlavorTypePromiseHFS;
        // Null data with size 0 promises the flavor, so no file is written unless a receiver asks
        // for it. The object itself serves as the item reference.
        if (drag)
            return AddDragItemFlavor(drag, reinterpret_cast<DragItemRef>(obj), kDragFlavorTypeHFS, nullptr, 0, 0);
        return noErr;
    }
    if (!r)
        return noErr;
    if (*flavorType == kDragFlavorTypePromiseHFS) {
        // The promise carries the type and creator from the record and names kDragFlavorTypeHFS as
        // the flavor in which the file itself is to be fetched.
        PromiseHFSFlavor promise{r->type, r->creator, 0, kDragFlavorTypeHFS};
        if (PavMemSizHdl(data, kPromiseHFSFlavorSize) == 0)
            DragPackPromiseHFSFlavor(&promise, *data);
        return noErr;
    }
    if (*flavorType != kDragFlavorTypeHFS)
        return noErr;
    // This is where a drag really decodes and writes the part. A failed export is reported as
    // cantGetFlavorErr, so the receiver does not take an empty flavor for a file.
    Handle spec = WeeExp(obj, 0);
    if (!spec)
        return cantGetFlavorErr;
    HFSFlavor flavor{};
    const FSSpec *file = reinterpret_cast<const FSSpec *>(*spec);
    // The file's own type and creator: a text part of unknown type was
    // written as 'TEXT'.
    // (A file for other programs has none: the part's record says them.)
    if (DragHFSFlavorForSpec(file, &flavor) != noErr || flavor.fileType == FOUR_CHAR_CODE("????"))
        flavor = HFSFlavor{r->type, r->creator, 0, *file};
    // The Finder flags of the written file are not passed on, whichever way the flavor was filled.
    flavor.fdFlags = 0;
    if (PavMemSizHdl(data, kHFSFlavorSize) == 0)
        DragPackHFSFlavor(&flavor, *data);
    DisposeHandle(spec);
    return noErr;
}
