#include "views/file_objects.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory_utils.h"
#include "platform/drag/drag.h"
#include "platform/files/file_media.h"
#include "platform/files/file_names.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/system/bits.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "store/attachment_aliases.h"
#include "store/picture_types.h"
#include "store/preferences.h"
#include "store/temporary_files.h"
#include "views/icon_plotting.h"
#include "views/object_drawing.h"
#include "views/object_windows.h"

namespace {

// Characters and lines of the placard of an attachment without preview.
constexpr SInt16 kHfsChrs = 38;
constexpr SInt16 kHfsLins = 3;
// Colours of the placard in the colour table of the shell.
constexpr int kColFace = 3;
constexpr int kColEdge = 5;

bool FlavorOf(WEObjectReference obj, HFSFlavor *flavor)
{
    Handle h = WEGetObjectDataHandle(obj);
    return h && *h && DragUnpackHFSFlavor(*h, GetHandleSize(h), flavor) == noErr;
}

RGBColor Colour(int index, UInt16 fallback)
{
    if (global_col)
        return global_col->col[index];
    return RGBColor{fallback, fallback, fallback};
}

}  // namespace

WeeHfs *WeeHfsNew(OSType fileType, const FSSpec *aliasFile)
{
    WeeHfs *r = static_cast<WeeHfs *>(std::calloc(1, sizeof(WeeHfs)));
    if (!r)
        return nullptr;
    bool previews = !(global_prf && BitTst(global_prf->bits_b, kPrfB_NoPreview));
    if (FleIssImg(fileType, 0) && previews)
        WeeHfsNew_picture(r, aliasFile);
    return r;
}

void WeeHfsNew_picture(WeeHfs *record, const FSSpec *aliasFile)
{
    // Image files become pictures once the image decoders are part of the
    // program; until then an attached picture shows the attachment placard
    // with its name, and the record is left for the first draw to resolve.
    (void)record;
    (void)aliasFile;
}

void WeeHfsFre(WeeHfs *record)
{
    if (!record)
        return;
    if (record->picture)
        KillPicture(record->picture);
    std::free(record);
}

OSErr WeeHdlHfsNew(Point *size, WEObjectReference obj)
{
    HFSFlavor flavor;
    if (!FlavorOf(obj, &flavor))
        return noErr;
    WeeHfs *r = WeeHfsNew(flavor.fileType, &flavor.fileSpec);
    if (!r)
        return noErr;
    WESetObjectRefCon(obj, r);
    if (r->picture) {
        Rect frame;
        GetPictureFrame(r->picture, &frame);
        *size = Point{SInt16(frame.bottom - frame.top), SInt16(frame.right - frame.left)};
    } else {
        SInt16 width = global_fnt[kFntCmp] ? global_fnt[kFntCmp]->chr_width : 7;
        *size = Point{SInt16(kHfsLins * WeeObjHgtCmp()), SInt16(kHfsChrs * width)};
    }
    return noErr;
}

OSErr WeeHdlHfsDis(WEObjectReference obj)
{
    WeeHfsFre(static_cast<WeeHfs *>(WEGetObjectRefCon(obj)));
    WESetObjectRefCon(obj, nullptr);
    WEReference owner = WEGetObjectOwner(obj);
    if (owner)
        WEClearUndo(owner);
    WindowRef window = WeeObjWin(obj);
    HFSFlavor flavor;
    if (window && !WeeWinClsIss(window) && FlavorOf(obj, &flavor)) {
        // A forwarded part's copy belongs to its alias alone.
        FSSpec copy;
        if (FleAliOwnCpy(&flavor.fileSpec, &copy)) {
            (void)ExtFdrDel(&copy, nullptr);  // a file the Trash refuses stays where it was
            FleTmpAtaFdrDel(&copy);
        }
        (void)ExtFdrDel(&flavor.fileSpec, nullptr);  // likewise
    }
    DisposeHandle(WEGetObjectDataHandle(obj));
    return MemError();
}

OSErr WeeHdlHfsDrw(const Rect *dest, WEObjectReference obj)
{
    WeeHfs *r = static_cast<WeeHfs *>(WEGetObjectRefCon(obj));
    if (!r)
        return noErr;
    if (r->picture) {
        DrawPicture(r->picture, dest);
        return noErr;
    }
    WeeObjPen pen;
    WeeObjPenSav(&pen);
    Rect box = *dest;
    InsetRect(&box, 3, 3);
    RGBColor face = Colour(kColFace, 0xE000), edge = Colour(kColEdge, 0x8000), black{0, 0, 0};
    RGBForeColor(&face);
    PaintRect(&box);
    RGBForeColor(&edge);
    MoveTo(box.right, SInt16(box.top + 1));
    LineTo(box.right, box.bottom);
    LineTo(SInt16(box.left + 1), box.bottom);
    RGBForeColor(&black);
    InsetRect(&box, 4, 4);
    WeeObjClpSct(&box, &pen);
    Rect icon;
    icon.left = SInt16(box.left + 4);
    icon.top = SInt16(box.top + (box.bottom - box.top - 16) / 2);
    icon.right = SInt16(icon.left + 16);
    icon.bottom = SInt16(icon.top + 16);
    // A drawing: an icon that cannot be plotted is left out.
    (void)VwsPltIcnID(&icon, kAlignNone, kTransformNone, kWeeIcnPrt);
    SInt16 baseline = icon.bottom < box.bottom ? icon.bottom : box.bottom;
    if (!r->resolved) {
        HFSFlavor flavor;
        FSSpec target;
        if (FlavorOf(obj, &flavor) && FleAliRso(&target, &flavor.fileSpec) == 0 && target.name[0]) {
            std::memcpy(r->name, target.name, size_t(target.name[0]) + 1);
            std::string real;
            if (FSpRealName(&target, &real)) {
                const size_t n = files::Utf8CutLength(real, sizeof r->realName - 1);
                std::memcpy(r->realName, real.data(), n);
                r->realName[n] = 0;
            }
        }
        r->resolved = 1;
    }
    if (r->name[0]) {
        SInt16 descent = WeeObjFntSet(kFntCmp);
        MoveTo(SInt16(icon.right + 8), SInt16(baseline - descent));
        // The file's own name, each run in a face that holds it.
        if (r->realName[0])
            DrawUnicodeText(r->realName);
        else
            DrawString(r->name);
    }
    WeeObjPenRst(&pen);
    return noErr;
}

Boolean WeeHdlHfsClk(Point, EventModifiers modifiers, UInt32, WEObjectReference obj)
{
    HFSFlavor flavor;
    if (!(modifiers & 1) || !FlavorOf(obj, &flavor))
        return false;
    (void)ExtFdrOpn(kCoreEventClass, kAEOpenDocuments, &flavor.fileSpec, nullptr, 0, 0);  // a file not opened is left as it is
    return true;
}

OSErr WeeHdlHfsStm(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj, DragRef drag)
{
    *flavorType = kDragFlavorTypeHFS;
    Handle own = WEGetObjectDataHandle(obj);
    if (!data || !own)
        return noErr;
    if (OSErr err = HandAndHand(own, data))
        return err;  // not copied, so never moved either
    if (destKind == weToDrag)
        WeeObjDrgMov(obj, drag, true);
    return noErr;
}
