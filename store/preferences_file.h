// The preferences file "Pfs" in "Mail Spool".  Its data fork holds the
// second preference block and the keyboard shortcuts; its resource fork holds
// the main record ('RsmP' 128), the spelling checker's alias ('alis' 128) and
// one 'RsmW' per folder window's place, keyed by mailbox id and named after
// the mailbox so a person can tell them apart in a resource editor.
//
// Data fork, big-endian, 8,844 bytes: version 7 (u32), the 648-byte block,
// 512 shortcut entries of 16 bytes.  Versions 1 to 4 stored the block alone,
// 5 and 6 both parts; they are read and upgraded, never written.  The data
// fork is replaced through a temporary file, keeping the resource fork.
#pragma once

#include "platform/files/files.h"
#include "platform/toolbox_types.h"
#include "store/tables_of_contents.h"
#include "store/window_state_resources.h"

constexpr UInt32 kPfsVer = 7;
constexpr UInt32 kPfsSiz = 4 + 648 + 8192;
constexpr OSType kPfsCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kPfsTyp = FOUR_CHAR_CODE("Pref");
constexpr ResType kPfsRscPrf = FOUR_CHAR_CODE("RsmP");
constexpr ResType kPfsRscAli = FOUR_CHAR_CODE("alis");

// The spelling application the user chose, or NULL for none.
extern AliasHandle global_prf_sck;

// Reads the data fork into global_pf2 and global_key.  *version gets the
// stored version (0 when the file is missing or unreadable, the stored value
// also when it is out of range).  Versions 1 and 2 give the block's later
// fields their defaults, versions 1 to 4 the default shortcut table, version
// 5 clears shortcut entry 47.  0; kErrOpenRead for a missing file or a version
// outside 1 to 7; kErrRead for a file cut short.  On a failure "Pfs" is the alert parameter and
// the caller puts in the defaults.
[[nodiscard]] SInt16 FlePrfFioRed(UInt32 *version);

// Writes the data fork as version 7.  0, kErrCreate, kErrOpenWrite or kErrWrite (a
// write failed: the old file stays); "Pfs" is the alert
// parameter on a failure.
[[nodiscard]] SInt16 FlePrfFioWrt();

// Loads the main record and the spelling checker's alias from the resource
// fork.  False means the file had no main record, so the caller keeps the
// defaults.
Boolean FlePrfRscRed();

// Saves global_prf as 'RsmP' 128 and, when one is chosen, the spelling
// application's alias as 'alis' 128, making the file when missing.  0, or the
// first failure's code (kErrCreate, a resource error, kErrMemory when memory
// is short); the alias is saved also after the record failed.
[[nodiscard]] SInt16 FlePrfRscWrt();

// The saved place of the table's folder window; false when there is none.
bool FleTocRscRed(Rect *window, Rect *user, SInt32 *scroll, const Toc *toc);

// Saves a folder window's place under its mailbox's id and name.  The caller
// gives the window's content rectangle in global coordinates (moved back one
// cascade step for the Found and Related windows), its user state and its
// scroll value.  0, kErrCreate, kErrMemory or a resource error.
[[nodiscard]] SInt16 FleTocRscWrt(const Toc *toc, const RsmW *state);
