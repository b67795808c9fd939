// Styled text outside an instance: the style scrap ('styl') and the object
// list ('WEob') that go with a text on the clipboard and in WECopyRange, read
// and written big-endian field by field; and the clipboard calls.
#pragma once

#include <string>

#include "platform/text_engine/engine_instance.h"

// 'styl': u32 run count, then per run u32 start, i16 font, u8 face, u8 0,
// i16 size, u16 red, green, blue.
std::string WEWriteStyleScrap(const WEScrap &scrap);
// 'WEob': u32 count, then per object u32 offset, u32 type, i16 width,
// i16 height, u32 data length, the data (as the object's stream handler
// gives it for `destKind`, else its data handle's bytes).
std::string WEWriteObjectList(const WEScrap &scrap, SInt16 destKind);

// A scrap of `text` styled by a style scrap and an object list (either may be
// NULL or damaged: runs that do not fit the text are ignored, and the text
// takes the typing style where no run says otherwise).  Objects are made new
// in the instance from their type's handlers.
WEScrap WEScrapFromFlavors(WEReference we, const std::string &text, Handle hStyles, Handle hSoup);
WEScrap WEScrapFromBytes(WEReference we, const std::string &text, const std::string *styles,
                         const std::string *objects);

// A new object of the instance (held by nobody yet); its size from the 'new '
// handler when `size` is 0,0.  NULL when memory runs out (the data is then
// disposed of).
WEObjectReference WEMakeObject(WEReference we, FlavorType type, Handle data, Point size);
const WEObjectHandlers &WEHandlersOf(WEObjectReference obj);

// Replaces the selection as an edit of kind `action`.
[[nodiscard]] OSErr WEReplaceSelection(WEReference we, const WEScrap &with, WEActionKind action);
