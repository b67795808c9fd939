// The keyboard-shortcut table `global_key`: 512 entries indexed by key index
// (0 carries nothing), each 16 bytes in the preferences file, and the defaults
// every entry starts from.
#pragma once

#include "platform/toolbox_types.h"

constexpr int kGblKeyCnt = 512;
constexpr UInt32 kGblKeyEntSiz = 16;

// Modifier bits an entry may require.
constexpr SInt32 kGblKeyCmd = 0x0100;
constexpr SInt32 kGblKeyShf = 0x0200;
constexpr SInt32 kGblKeyCap = 0x0400;
constexpr SInt32 kGblKeyOpt = 0x0800;
constexpr SInt32 kGblKeyCtl = 0x1000;

// Flags of an entry (Toolbox numbering: bit 0 is 0x80000000).
constexpr UInt32 kGblKeySet = 0x80000000u;  // given a value, default or user's
constexpr UInt32 kGblKeyDef = 0x40000000u;  // the index has a default

struct GblKeyEnt {
    SInt32 chr;  // character code (capital letter for letters); 0 = none
    SInt32 mod;  // modifier bits that must be held
    SInt32 gly;  // menu glyph drawn instead of the character (0 none)
    UInt32 flg;  // kGblKeySet, kGblKeyDef
};

extern GblKeyEnt *global_key;  // kGblKeyCnt entries

// Stored form: character, modifiers, glyph, flags, each a big-endian 32-bit
// word.  Get answers false (entry unchanged) for fewer than 16 bytes.
void GblKeyEntPut(const GblKeyEnt *ent, UInt8 out[kGblKeyEntSiz]);
bool GblKeyEntGet(GblKeyEnt *ent, const void *bytes, long size);
// The whole table, kGblKeyCnt * 16 bytes.
void GblKeyTblPut(const GblKeyEnt *tbl, UInt8 *out);
bool GblKeyTblGet(GblKeyEnt *tbl, const void *bytes, long size);

// Gives an entry its default (or the empty value when its index has none)
// unless it is already set.  Answers 1 when the character, modifiers or glyph
// changed, else 0.  An index outside 0..511 writes nothing and answers 0.
UInt8 GblKeyInt(GblKeyEnt *ent, SInt16 index);
// GblKeyInt on entries 1 to 511 of global_key.
void GblKeyIntAll();
