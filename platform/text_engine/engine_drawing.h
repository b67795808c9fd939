// Drawing an instance: lines, selection, caret, composition underline and
// drop caret; scrolling (not for use outside platform/text_engine).
#pragma once

#include "platform/text_engine/engine_instance.h"

void WERedrawRange(WEReference we, SInt32 start, SInt32 end);
// Redraws after an edit, `line` the line that held the edit's start before
// it (WELineAt then): from the line before that one, whose end a word moved
// by the new wrapping changes too, to the offset `end`.
void WERedrawEdit(WEReference we, SInt32 line, SInt32 end);
// The offset after the line break that ends the paragraph holding `offset`,
// or the text's length.
SInt32 WEParagraphEnd(WEReference we, SInt32 offset);
void WERedrawAll(WEReference we);
void WEDrawCaret(WEReference we, bool on);
void WEScrollToSelection(WEReference we);
Rect WECaretRect(WEReference we, SInt32 offset);
