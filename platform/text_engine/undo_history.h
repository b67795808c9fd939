// The undo history of an instance: steps recorded around edits, closed,
// trimmed, undone and redone (not for use outside platform/text_engine).
#pragma once

#include "platform/text_engine/engine_instance.h"

void WEHistoryBeforeEdit(WEReference we, SInt32 lo, SInt32 oldLength, SInt32 newLength, WEEditKind kind,
                         WEActionKind action, bool changesText);
void WEHistoryAfterEdit(WEReference we, WEEditKind kind);
void WECloseStep(WEReference we);
void WEClearHistory(WEReference we);
