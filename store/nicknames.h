// Nicknames (the address book): short names that stand for lists of
// addresses in the To, Cc and Bcc fields, kept in "Nic" in "Mail Spool" with,
// in its resource fork, the nickname window's place ('RsmW' 128).
//
// "Nic", big-endian: u32 version 1, u32 entry count, then per entry the
// 256-byte name field (length byte, the characters, zeros after them), five
// text fields (the note and four further texts; a text field is a u32 length
// counting the NUL, the text and its NUL), u32 address count, that many text
// fields (each address as written) and the 20-byte block.  Every stored
// version is read as version 1.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"
#include "store/settings_lists.h"
#include "store/window_state_resources.h"

constexpr OSType kNicFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kNicFioTyp = FOUR_CHAR_CODE("Nick");
constexpr UInt32 kNicFioVer = 1;
constexpr UInt32 kNicBlkSiz = 20;
constexpr long kNicBlkMnu = 0;  // block bit (Toolbox numbering): listed in the nickname menu

// One nickname entry.
struct Nic {
    unsigned char name[256];  // length-prefixed; zero past the length
    char *note;               // owned; NULL for none
    char *texts[4];           // owned; NULL for none; kept as read
    PavLst *addresses;        // of AdsEnt (interned, never freed)
    UInt8 block[kNicBlkSiz];  // saved byte for byte
    UInt8 selected;           // run time only
    SInt16 menuItem;          // run time only; -1 when not in the nickname menu
};

// Reads "Nic" into global_nic and installs the look-up through which the
// address parser expands nicknames.  No file (or one with an empty data
// fork, made to keep the window's place): no nicknames, 0.  The first
// failure stops the reading and keeps the entries read so far; an address
// text that does not parse is skipped.  0, kErrOpenRead, kErrRead or
// kErrMemory ("Nic" the alert parameter on a failure).
[[nodiscard]] SInt16 FleNicFioRed();
// Writes "Nic" when the list is dirty, then clears the flag; 0 when clean.
// kErrOpenWrite, kErrWrite or kErrCreate ("Nic" the alert parameter); on a
// failure the old file stays and the list stays dirty.
[[nodiscard]] SInt16 FleNicFioWrt();
// Installs the look-up of the address parser (done by FleNicFioRed).
void FleNicTxtCfg();

// A new entry: no texts, no addresses, listed in the menu, menu item -1, and
// a copy of the name when one is given (NULL: an empty name).  NULL when
// memory is short.
Nic *FleNicNew(ConstStr255Param name);
// Frees an entry (its texts and its address list, not the interned
// addresses); FleNicFreLstEmt also frees its list element (a list callback).
void FleNicFre(Nic *entry);
void FleNicFreLstEmt(PavLstEmt *element);

// Whether the name suits the entry at a 0-based position: not empty, not
// blanks only, and no entry at another position has exactly this name.
bool FleNicChk(ConstStr255Param name, SInt32 position);
// The first entry, in list order, whose name equals the given one ignoring
// the case of A-Z; NULL if none.
Nic *FleNicFnd(ConstStr255Param name);
// The entry at a 0-based position, or NULL.
Nic *FleNicFndBct(SInt32 position);
// The entry listed as that nickname-menu item, or NULL.
Nic *FleNicFndBmu(SInt16 item);
// Marks the entry at a 0-based position selected and clears every other
// mark (all of them for a position past the last entry).  The nickname
// window stores its panes before and shows the entry after.
void FleNicSel(SInt32 position);

// The nickname window's place in "Nic"'s resource fork.  Read: false when the
// file or the resource is missing.  Write: makes "Nic" when missing; 0,
// kErrCreate, kErrMemory or the resource save's code.
bool FleNicRscRed(Rect *window, Rect *user, SInt32 *scroll);
[[nodiscard]] SInt16 FleNicRscWrt(const RsmW *state);
