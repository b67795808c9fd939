// Find sets: named groups of mailboxes the user searches together, kept in
// "Fnd" in "Mail Spool" with the find window's option bits and, in its
// resource fork, the find window's place ('RsmW' 128).
//
// "Fnd", big-endian: u32 version 1, u32 options, u32 set count, then per set
// a text field (u32 length counting the NUL, the text, the NUL), u32 id count
// and that many u16 mailbox ids.  Every stored version is read as version 1.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"
#include "store/settings_lists.h"
#include "store/window_state_resources.h"

constexpr OSType kFndFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kFndFioTyp = FOUR_CHAR_CODE("Fnds");
constexpr UInt32 kFndFioVer = 1;

struct FndSet {
    char *name;         // owned; compared byte for byte
    PavLst *mailboxes;  // element data: 16-bit mailbox ids (FndSetId)
};

// The mailbox id an element of FndSet::mailboxes holds, and the element data
// for an id.
inline UInt16 FndSetId(const PavLstEmt *e) { return UInt16(reinterpret_cast<uintptr_t>(e->data)); }
inline void *FndSetDat(UInt16 id) { return reinterpret_cast<void *>(uintptr_t(id)); }

// Reads "Fnd" into global_fnd.  A missing file is no error: the list is
// marked dirty so that one is written at quit.  The first failure stops the
// reading and keeps the sets read so far.  0, kErrOpenRead, kErrRead or kErrMemory
// ("Fnd" the alert parameter on a failure).
[[nodiscard]] SInt16 FleFndFioRed();
// Writes "Fnd" when the list is dirty, then clears the flag; 0 when clean.
// kErrOpenWrite, kErrWrite or kErrCreate ("Fnd" the alert parameter); on a failure the old file stays.
[[nodiscard]] SInt16 FleFndFioWrt();

// A new set without name and mailboxes; NULL when memory is short.
FndSet *FleFndNew();
// Frees a set and its list element (a list callback).
void FleFndFreLstEmt(PavLstEmt *element);

// True when no set has exactly this name (also for NULL).
bool FleFndChk(const char *name);
// The set with exactly this name, or NULL.
FndSet *FleFndFnd(const char *name);
// Removes and frees the set with exactly this name, marking the list dirty;
// nothing when there is none.
void FleFndDel(const char *name);
// Removes the mailbox id from every set (all its occurrences) and marks the
// list dirty.
void FleFndSyc(UInt16 mailboxId);

// The find window's place in "Fnd"'s resource fork.
bool FleFndRscRed(Rect *window, Rect *user, SInt32 *scroll);
[[nodiscard]] SInt16 FleFndRscWrt(const RsmW *state);
