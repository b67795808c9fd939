/*
 * Connects embedded-object handlers to text-engine instances through one table that is used twice.
 * At start-up its procedures are copied into the window globals' hook slots; later the rows of one
 * object type are installed on an instance from those slots. The same start-up call gives the
 * store a set of thin wrappers, which cast its untyped pointers to engine references so that it
 * can walk text and objects.
 */
#include "views/object_hooks.h"

#include "store/composed_documents.h"
#include "views/contents_objects.h"
#include "views/file_objects.h"
#include "views/parameter_objects.h"
#include "views/plain_objects.h"
#include "views/text_view.h"

namespace {

// Which slot serves which handler of which type.
struct Slot {
    FlavorType type;
    WESelector handler;
    int slot;
    void *proc;
};

// A type may have fewer rows than others: 'Nick' has just a new handler. A row added here is
// picked up by both loops below, but its slot must also exist in the enum.
const Slot kSlots[] = {
    {FOUR_CHAR_CODE("PICT"), weNewHandler, kWinHokPicNew, reinterpret_cast<void *>(WeeHdlPicNew)},
    {FOUR_CHAR_CODE("PICT"), weDisposeHandler, kWinHokPicDis, reinterpret_cast<void *>(WeeHdlPicDis)},
    {FOUR_CHAR_CODE("PICT"), weDrawHandler, kWinHokPicDrw, reinterpret_cast<void *>(WeeHdlPicDrw)},
    {FOUR_CHAR_CODE("Cnts"), weNewHandler, kWinHokCtsNew, reinterpret_cast<void *>(WeeHdlCtsNew)},
    {FOUR_CHAR_CODE("Cnts"), weDisposeHandler, kWinHokCtsDis, reinterpret_cast<void *>(WeeHdlCtsDis)},
    {FOUR_CHAR_CODE("Cnts"), weDrawHandler, kWinHokCtsDrw, reinterpret_cast<void *>(WeeHdlCtsDrw)},
    {FOUR_CHAR_CODE("Cnts"), weClickHandler, kWinHokCtsClk, reinterpret_cast<void *>(WeeHdlCtsClk)},
    {FOUR_CHAR_CODE("Cnts"), weStreamHandler, kWinHokCtsStm, reinterpret_cast<void *>(WeeHdlCtsStm)},
    {FOUR_CHAR_CODE("Nick"), weNewHandler, kWinHokNicNew, reinterpret_cast<void *>(WeeHdlNicNew)},
    {kWegObjHfs, weNewHandler, kWinHokHfsNew, reinterpret_cast<void *>(WeeHdlHfsNew)},
    {kWegObjHfs, weDisposeHandler, kWinHokHfsDis, reinterpret_cast<void *>(WeeHdlHfsDis)},
    {kWegObjHfs, weDrawHandler, kWinHokHfsDrw, reinterpret_cast<void *>(WeeHdlHfsDrw)},
    {kWegObjHfs, weClickHandler, kWinHokHfsClk, reinterpret_cast<void *>(WeeHdlHfsClk)},
    {kWegObjHfs, weStreamHandler, kWinHokHfsStm, reinterpret_cast<void *>(WeeHdlHfsStm)},
    {kWegObjPrm, weNewHandler, kWinHokPrmNew, reinterpret_cast<void *>(WeeHdlPrmNew)},
    {kWegObjPrm, weDisposeHandler, kWinHokPrmDis, reinterpret_cast<void *>(WeeHdlPrmDis)},
    {kWegObjPrm, weDrawHandler, kWinHokPrmDrw, reinterpret_cast<void *>(WeeHdlPrmDrw)},
    {kWegObjPrm, weStreamHandler, kWinHokPrmStm, reinterpret_cast<void *>(WeeHdlPrmStm)},
};

// The store's view of a shown element's instance.
void ViwFre(void *view)
{
    WEReference we = static_cast<WEReference>(view);
    // An open input-method composition is confirmed first, while the instance is still there to
    // receive the text.
    if (WEInInlineSession(we))
        WEFixComposition(we);
    WeeFre(we);
}
UInt8 ViwHasObj(void *view) { return WeeHasObj(static_cast<WEReference>(view)); }
Handle ViwText(void *view) { return WEGetText(static_cast<WEReference>(view)); }
SInt32 ViwNxtObj(void *view, SInt32 offset, void **object)
{
    WEObjectReference obj = nullptr;
    // The typed local takes the engine's result, since the caller's pointer is a void **; it
    // starts null for a search that finds nothing.
    SInt32 at = WEFindNextObject(offset, &obj, static_cast<WEReference>(view));
    *object = obj;
    return at;
}
OSType ViwObjTyp(void *object) { return WEGetObjectType(static_cast<WEObjectReference>(object)); }
Handle ViwObjDat(void *object) { return WEGetObjectDataHandle(static_cast<WEObjectReference>(object)); }

}  // namespace

void WeeHokIns()
{
    if (global_win) {
        for (const Slot &s : kSlots)
            global_win->hok[s.slot] = s.proc;
        global_win->hok[kWinHokDrgHil] = reinterpret_cast<void *>(WeeDrgHilNon);
    }
    global_weg_viw_hok = FleWegViwHok{ViwFre, ViwHasObj, ViwText, ViwNxtObj, ViwObjTyp, ViwObjDat};
}

OSErr WeeHokObj(WEReference we, FlavorType type)
{
    bool known = false;
    for (const Slot &s : kSlots) {
        if (s.type != type)
            continue;
        known = true;
        // The procedure comes from the slot, not from the table row, so an unfilled slot stops the
        // installation here.
        if (!global_win || !global_win->hok[s.slot])
            return paramErr;
        // An error ends the loop at once; handlers installed by earlier rows stay on the instance.
        if (OSErr err = WEInstallObjectHandler(type, s.handler, global_win->hok[s.slot], we))
            return err;
    }
    return known ? OSErr(noErr) : OSErr(paramErr);
}
