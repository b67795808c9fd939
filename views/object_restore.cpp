#include "views/object_restore.h"

#include "store/composed_documents.h"

SInt16 WeeObjRep(PavLst *saved, WEReference we)
{
    if (!saved || !we)
        return 0;
    PavLstEmt *next = saved->head;
    SInt32 at = 0;
    while (at < WEGetTextLength(we)) {
        if (WEGetChar(at, we) != 0x01) {
            at++;
            continue;
        }
        WESetSelection(at, at + 1, we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        bool inserted = false;
        if (next) {
            OSType type = next->flags;
            if (type == kWegObjPrm || type == kWegObjHfs) {
                Handle data = static_cast<Handle>(next->data);
                next->data = nullptr;  // the engine owns it now, inserted or not
                inserted = WEInsertObject(type, data, Point{0, 0}, we) == noErr;
            }
            next = next->next;
        }
        if (inserted)
            at++;
    }
    return 0;
}
