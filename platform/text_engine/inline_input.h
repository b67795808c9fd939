// Inline input: the composition shown in the active instance (not for use
// outside platform/text_engine).
#pragma once

#include "platform/text_engine/engine_instance.h"

void WEEndSessionForEdit(WEReference we);
void WEInlineActivated(WEReference we, bool active);
void WEInlineDisposed(WEReference we);
