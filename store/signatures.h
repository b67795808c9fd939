// Signatures: named texts for the footer of a message, the first of them the
// one a new message gets, kept in "Sig" in "Mail Spool" with, in its resource
// fork, the signature window's place ('RsmW' 128).
//
// "Sig", big-endian: u32 version 1, u32 count, then per signature the 64-byte
// name field (length byte, the characters, zeros after them), u32 text
// length and the text (CR line ends).  Every stored version is read as
// version 1.
#pragma once

#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"
#include "store/settings_lists.h"
#include "store/window_state_resources.h"

constexpr OSType kSigFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kSigFioTyp = FOUR_CHAR_CODE("Sigs");
constexpr UInt32 kSigFioVer = 1;
// The string list and item of the default signature's name.
constexpr SInt16 kSigDefStrLst = 133;
constexpr SInt16 kSigDefStrItm = 2;
// The most bytes of the account's full name and address in the default.
constexpr UInt32 kSigDefCut = 70;

struct Sig {
    unsigned char name[64];  // length-prefixed, at most 63; zero past the length
    UInt8 zero1[8];
    Handle text;  // never NULL in a listed signature; may be empty
    UInt8 zero2[8];
    UInt8 selected;  // run time only
    UInt8 pad;
    UInt16 menuItem;  // run time only: item in the signature menu
};

// Reads "Sig" into global_sig.  When the file is missing, cannot be opened or
// a read fails, the signatures read so far stay and the default signature is
// appended after them (the result is then FleSigDef's).  0 or kErrMemory
// ("Sig" the alert parameter).
[[nodiscard]] SInt16 FleSigFioRed();
// Writes "Sig" when the list is dirty, then clears the flag; 0 when clean.
// kErrOpenWrite, kErrWrite or kErrCreate ("Sig" the alert parameter); on a
// failure the old file stays and the list stays dirty.
[[nodiscard]] SInt16 FleSigFioWrt();

// A new zeroed signature with an empty text handle; NULL without memory.
Sig *FleSigNew();
// Frees a signature and its list element (a list callback).
void FleSigFre(PavLstEmt *element);
// Appends the default signature made from the first account: named by item
// 2 of 'STR#' 133, the text "-- ", CR, the full name, CR, "<mailto:", the
// address and ">" (name and address cut to 70 bytes each).  Nothing and 0
// without an account, and likewise while the first account has no address
// yet (the empty account of a first start, before the user fills it in: a
// later start with no "Sig" file makes the default from the filled account);
// 0 or kErrMemory.
[[nodiscard]] SInt16 FleSigDef();

// Whether the name suits the signature at a 0-based position: no signature
// at another position has exactly this name (the empty name included).
bool FleSigChk(ConstStr255Param name, SInt32 position);
// The signature at a 0-based position, or NULL.
Sig *FleSigFndBct(SInt32 position);
// Marks the signature at a 0-based position selected and clears every other
// mark.  The signature window records its own current entry.
void FleSigSel(SInt32 position);

// The signature window's place in "Sig"'s resource fork, as for nicknames.
bool FleSigRscRed(Rect *window, Rect *user, SInt32 *scroll);
[[nodiscard]] SInt16 FleSigRscWrt(const RsmW *state);
