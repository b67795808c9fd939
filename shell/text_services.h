// Input methods and the small text fields: starting and ending the text
// engine's inline input, keeping the space bar a plain space where a window
// takes it as a command key, and reading a TextEdit field's text.
#pragma once

#include "platform/events/events.h"
#include "platform/text_engine/text_engine.h"

// Starts inline input: the in-use flag of global_ges becomes whether the
// system has input methods and the engine's handlers went in.
void TsmInt();
// Ends inline input at shut-down (when the system has input methods).
void TsmFin();
// Puts the engine's input-method handlers back (after a dialog that took
// them over); the engine's result.
[[nodiscard]] OSStatus TsmAccRst();
// For a key-down or auto-key event with the space bar down and Command up,
// in a front window that takes the space bar as a command key: the event
// becomes a plain space (key 49, character 32), so that no input method turns
// it into other text.  Never consumes the event: always 0.
SInt16 TsmEvt(EventRecord *event);
// Whether the front window takes the space bar as a command key: a folder
// window unless a field of its quick-filter bar is active, a read window
// unless its patch bar is shown or its find field is active, a compose
// window only while it is read only; no other window.
bool WinKeySpc();

// The field's text as a length-prefixed string of at most 255 bytes, cut
// between characters; nothing for a missing destination or field.
void TedGetStr(StringPtr text, TEHandle field);
