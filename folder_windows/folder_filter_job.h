// The quick filter of a folder window: a background job that hides every row
// whose subject, address as written or stored body lacks the piece typed in
// the matching field of the bar, the list shown flat meanwhile; and Reset,
// which shows every row again and brings the threaded display back.
#pragma once

#include "foundation/text_alike.h"
#include "shell/mailbox_window_records.h"

// The longest text a field of the quick-filter bar hands on (a terminating
// NUL follows it).
constexpr SInt32 kFolTedTxtMax = 255;

// A field's text, at most kFolTedTxtMax bytes cut between characters, with a
// NUL after it; the empty string for no field or no text.  `buffer` holds
// kFolTedTxtMax + 1 bytes.
void WinFolTxtGet(WEReference we, char *buffer);

// The job's data: the folder window and its own copies of the three texts,
// so two windows filtering at once never mix their words.
struct WinFolExtJob {
    WindowRef folder;
    char subject[256];
    char address[256];
    char body[256];
};

// Starts the filter of the window (nothing while one already runs).
void WinFolExt(WindowRef window);
// The job's body and its end; the argument is the progress window.
void *ThrWinFolExt(void *progress);
void ThrWinFolExt_Fin(WindowRef progress);

// The texts a filter looks for in each row; an empty one imposes nothing.
// Under a Japanese system each is searched with the characters drawn alike
// folded to one form in it and in the row's text (ｶﾀﾛｸﾞ finds カタログ, ～
// finds 〜: text_alike.h), as Find searches.
struct WinFolExtWrd {
    FndLikWrd address, subject, body;
};
void WinFolExtWrdInt(WinFolExtWrd *words, const char *address, const char *subject, const char *body);

// Hides the rows that fail: a NULL text imposes nothing.  False when the
// walk was cancelled (the rows not yet tested stay visible).
Boolean WinFolExtAnd(WindowRef progress, const char *address, const char *subject, const char *body);
// One row: hides it (sets its hidden bit) at the first test it fails.
void WinFolExtAnd_core(WinFolExtWrd *words, WindowRef folder, TocSmr *smr, PavQdrEmt *element);

// The body search: remembers the text (no file open yet); whether the stored
// body of the message holds the body word, read in chunks of kFolExtBufSiz
// bytes.
void WinFolExtBdyInt(WindowRef folder, char *body);
Boolean WinFolExtBdyMsg(WinFolRfc *fol, const TocSmr *smr, FndLikWrd *body);
// Closes the body search's message file.
void WinFolExtBdyCls(WinFolRfc *fol);

// Deselects the hidden rows and counts the visible ones; shows every row and
// forgets the count.
void WinFolExtIgnIgn(WindowRef window);
void WinFolExtIgnInt(WindowRef window);

// Reset: empties the fields, shows every row and restores the display mode
// from before the first filter.
void WinFolUne(WindowRef window);
