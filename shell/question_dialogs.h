// The program's small questions: yes or no (caution alert 217), a short text
// (dialog 218), saving the changes of a document (caution alert 216) and the
// wrap column of the composer (dialog 231).  Ids take the language base.
//
// Texts are length-prefixed, in the system script.  A dialog that cannot be
// made answers no or Cancel and leaves the caller's values as they were.
#pragma once

#include "platform/toolbox_types.h"

// Ids without language base.
constexpr SInt16 kDlgAskAlr = 217;
constexpr SInt16 kDlgAskStrDlg = 218;
constexpr SInt16 kDlgAskSavAlr = 216;
constexpr SInt16 kDlgWrpDlg = 231;
// The questions' texts (plus the language base).
constexpr SInt16 kDlgAskStrLst = 142;
// The longest text DlgAskStr gives back, in bytes.
constexpr UInt8 kDlgAskStrMax = 26;

// Asks with the caution alert: its text is t0 to t3 one after the other (a
// NULL text counts as one space).  *yes becomes true exactly when the user
// chose OK (item 1).
void DlgAsk(UInt8 *yes, ConstStr255Param t0, ConstStr255Param t1, ConstStr255Param t2, ConstStr255Param t3);

// Asks a question that counts: item `one` of the string list `list` (plus
// the language base) when `count` is 1, else item one + 1, each a whole
// sentence of its set-up with "^0" where the count goes.  *yes as DlgAsk.
void DlgAskCnt(UInt8 *yes, SInt16 list, SInt16 one, UInt32 count);

// Asks for a short name: prompt0 and prompt1 (NULL: a space) above an empty
// field.  *ok is true for OK.  On OK or Cancel *text is the field's text cut
// to at most 26 bytes, never inside a two-byte character.  When the dialog
// cannot be made, *ok is false and *text untouched.
void DlgAskStr(Str255 text, UInt8 *ok, ConstStr255Param prompt0, ConstStr255Param prompt1);

// The save-changes question for the document `name`, worded for quitting
// while the program quits.  Save: *close and *save true; Don't Save: *close
// true; Cancel (or no alert): both false.  `utf8`, when given, is the name
// as it is (a draft's subject in its field's script), shown in its place.
void DlgAskSav(ConstStr255Param name, UInt8 *close, UInt8 *save, const char *utf8 = nullptr);

// Asks for a wrap column, showing `current` and offering *column.  OK with a
// whole number from 0 to 255 stores it and answers true; OK with anything
// else beeps and answers false, as Cancel does; *column changes only on a
// true answer.
[[nodiscard]] UInt8 DlgWrp(SInt16 *column, SInt16 current);

// Cuts a text to at most `max` bytes without splitting a two-byte character
// of the system script.
void DlgStrCut(Str255 text, UInt8 max);
