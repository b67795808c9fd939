// Objects of a field read back from a draft or template file: the field's text
// keeps one byte 0x01 per object, and the saved objects follow in text order.
#pragma once

#include "foundation/lists.h"
#include "platform/text_engine/text_engine.h"

// Replaces, from the start of the text, each 0x01 byte with the next saved
// object: attachments ('hfs ') and template parameters ('Prmv') become objects
// again (their data handle, taken out of the list, then belongs to the
// object); a byte whose saved object is of another type, or for which none is
// left, is removed, and the handles of other types stay with the list.  Each
// element carries the object's data handle and its type in the flag word.
// Always 0.
SInt16 WeeObjRep(PavLst *saved, WEReference we);
