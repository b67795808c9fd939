// The 'DITL' item-list format (read and written), parameter texts (^0 to
// ^3) and the making of each item's control.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

// One item as a 'DITL' holds it: rectangle, type byte (with itemDisable),
// text (buttons, boxes, texts), or a resource id (icons, pictures, resource
// controls), as the data says.
struct DITLItem {
    Rect rect{0, 0, 0, 0};
    UInt8 type = 0;
    std::string data;  // the item's data bytes (text, or a 2-byte id)
};

// Reads 'DITL' data: item count minus one (i16), then per item a 4-byte
// placeholder, the rectangle, the type byte, the data length byte and the
// data padded to an even length.  False for data that ends too soon.
[[nodiscard]] bool DIParse(const void *bytes, long size, std::vector<DITLItem> *items);
// Writes items as 'DITL' data into a new handle (NULL when memory is short).
Handle DIBuild(const std::vector<DITLItem> &items);
// A text item's data as text, and a resource item's id.
SInt16 DIResourceID(const DITLItem &item);

// The current parameter texts, in the system script.
void DISetParams(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3);
// The same for texts in UTF-8 (NULL: keep the current one).
void DISetParamsUtf8(const char *p0, const char *p1, const char *p2, const char *p3);
// Item `index` of the string list `list` plus a language base (1000
// Japanese, 2000 German), else of `list` itself when the language's list
// lacks it; the bytes as the list holds them.
std::string DIIndString(SInt16 list, SInt16 base, SInt16 index);
// Text in the system script as UTF-8; a byte that is no text in it stays
// as its Mac Roman reading, so nothing is dropped.
std::string DISystemTextUtf8(const std::string &bytes);

// `text` with every ^0..^3 replaced by the parameter text (a ^ before any
// other character stays as it is).  Bounded at 32767 bytes.  When a
// parameter it takes is in UTF-8, the whole result is UTF-8 (the item's own
// text and the other parameters converted from the system script) and
// *utf8 is set; else it stays in the system script.
std::string DISubstitute(const std::string &text, bool *utf8 = nullptr);

// Makes the control of an item in the window (its user pane procedures are
// set by the caller for user items); NULL for help items.
ControlRef DIMakeControl(WindowRef window, const DITLItem &item);

// Makes each of `items` (buttons) as wide as its words need in the
// dialog's font, never narrower than it is: laid from `right` leftward, 12
// pixels apart, in the order given.  For dialogs whose buttons' words come
// from a language's texts.
void DIFitButtons(DialogRef dialog, std::initializer_list<DialogItemIndex> items, SInt16 right);
