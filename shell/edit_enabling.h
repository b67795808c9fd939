// The Edit menu's enable entries, one calculation per kind of front window,
// and what they read of a text: its selection, whether it can take the
// clipboard, undo a step or has changed.
#pragma once

#include "platform/text_engine/text_edit.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"

// What the Edit calculations read of one text.  A missing text reads as all
// false.
struct MnuAdjTxt {
    bool sel = false;    // the selection is not empty
    bool all = false;    // the selection runs from 0 to the text's length
    bool end0 = false;   // the selection ends at 0
    bool paste = false;  // the text can take the clipboard
    bool undo = false;   // there is a step to undo
    bool chg = false;    // the text has changed since its last reset
};
// A text-engine instance: paste needs the clipboard to hold text and the
// instance to be writable; undo needs its undo on, the instance writable and
// a step in its history (whatever the change count, 256 included).
MnuAdjTxt MnuAdjTxtWe(WEReference we);
// A TextEdit field (the rename fields): paste is whether the clipboard holds
// text.
MnuAdjTxt MnuAdjTxtTe(TEHandle te);
// The edit-text control that has the keyboard focus in a window; false when
// none has it.
bool MnuAdjTxtCtl(WindowRef window, MnuAdjTxt *out);
// Whether the clipboard holds 'TEXT'.
bool MnuAdjScrTxt();

// Entries 13 to 31 and 52 (the Edit items, the compose toolbar's 29 and 30
// and 32) for the front window, by its kind; entry 44 for a folder window.
// Entries a kind does not name are 0; entry 26 is 1 unless the kind says
// otherwise.
void MnuAdjCalEdt(WindowRef window, SInt16 kind);
void MnuAdjCalEdtMbx(WindowRef window);
void MnuAdjCalEdtFol(WindowRef window);
void MnuAdjCalEdtRed(WindowRef window);
void MnuAdjCalEdtWrt(WindowRef window);
void MnuAdjCalEdtSig(WindowRef window);
void MnuAdjCalEdtFil(WindowRef window);
void MnuAdjCalEdtNic(WindowRef window);
void MnuAdjCalEdtRmt(WindowRef window);
void MnuAdjCalEdtFnd(WindowRef window);
void MnuAdjCalEdtMsc(SInt16 kind);

// Facts about a compose window that several menus' enabling depends on:
// whether the send job holds the draft (queued or going out), and whether
// the document can still be edited.
bool MnuAdjWrtInnSnd(WindowRef window);
bool MnuAdjWrtEbl(WindowRef window);
