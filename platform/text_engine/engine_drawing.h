// Drawing an instance: lines, selection, caret, composition underline and
// drop caret; scrolling (not for use outside platform/text_engine).
#pragma once

#include "platform/text_engine/engine_instance.h"

void WERedrawRange(WEReference we, SInt32 start, SInt32 end);
void WERedrawAll(WEReference we);
void WEDrawCaret(WEReference we, bool on);
void WEScrollToSelection(WEReference we);
Rect WECaretRect(WEReference we, SInt32 offset);
