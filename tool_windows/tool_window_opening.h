// Finding and opening the one window of a tool window's kind (signatures,
// filters, nicknames, find): each kind has at most one window.
#pragma once

#include "platform/events/events.h"

// The open window of this kind, or null; brought to the front when asked.
WindowRef TolWinFnd(SInt16 kind, Boolean front);
// Shows the window of this kind in front, making it with `make` (under the
// busy cursor) when there is none; nothing when making it failed (`make`
// has said why).
void TolWinOpn(SInt16 kind, WindowRef (*make)());
