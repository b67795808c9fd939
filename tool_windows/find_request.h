// The search request the find window hands to the find job: the one FndDat
// of the program (transfer/find_job.h), made at the first search and kept,
// filled from the window's state each time Find is pressed.
#pragma once

#include "platform/toolbox_types.h"
#include "transfer/find_job.h"

// The request, NULL until the first search.
extern FndDat *fnd_dat;

// The find window's option bits in the saved settings word (Toolbox
// numbering, bit 0 the word's highest bit).
enum : SInt16 {
    kFndOptOpn = 0,  // the mailbox area is open
    kFndOptMlt = 1,  // search the checked mailboxes
    kFndOptNoHdr = 2,  // leave the headers out
    kFndOptNoBdy = 3,  // leave the bodies out
    kFndOptCas = 4,  // compare with case
};
bool WinFndOptTst(SInt16 bit);
// Flips a bit and marks the settings changed.
void WinFndOptRev(SInt16 bit);

// Items of the date menu.
enum : SInt16 {
    kFndTimAny = 1,
    kFndTimD7 = 3,
    kFndTimD14 = 4,
    kFndTimD30 = 5,
    kFndTimBef = 7,
    kFndTimAft = 8,
    kFndTimBet = 9,
};

// Seconds since 1904 of a day's midnight in the machine's clock, plus the
// machine's zone offset: what the request's date bounds are measured in.
UInt32 WinFndExeDay(const LongDateRec &day);
// Sets the date bounds by the date menu's item: `now` in seconds since 1904,
// `d1` and `d2` the two clocks' days as WinFndExeDay gives them.  Items
// that carry no criterion leave the bounds as they are.
void WinFndExe_set_time(FndDat *request, SInt16 item, UInt32 now, UInt32 d1, UInt32 d2);
// Appends the words of `text` (split at blanks and the full-width blank,
// never inside a two-byte character) to the request's word list, longest
// first.
void WinFndExe_set_words(FndDat *request, const char *text, SInt32 length);
// Copies a field's text into a header text of the request: cut to fit,
// never inside a two-byte character.
void WinFndExe_set_text(char *out, size_t size, const char *text);

// Whether a search takes the mailboxes checked in the window's list: when
// the window says so, and when the front-most folder window shows a mailbox
// made of others (Entire, Unread, Just Received, a search or related
// result), whose own list is not what the user reads as "this mailbox".
bool WinFndExeMlt();

// The request, made when missing (lists and all); NULL when memory is short.
FndDat *WinFndExe_init();
// Empties the word list (every word freed) and the id list, keeping both
// lists, and closes the message file the job left open.  The find job's
// end calls it through the shell's hook.
void WinFndExeFre();
