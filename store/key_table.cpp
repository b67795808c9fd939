/*
 * Gives shortcut entries their defaults and converts them to and from their stored bytes. The
 * kGblKeySet flag ties the two together: it is stored with the entry, and GblKeyInt leaves an
 * entry that carries it alone. Loading a stored table before calling GblKeyIntAll therefore keeps
 * its set entries and fills in just the rest.
 */
#include "store/key_table.h"

#include "platform/memory/memory.h"

#include <cstring>

// Nothing here allocates or frees the table; while it is null, GblKeyIntAll does nothing.
GblKeyEnt *global_key = nullptr;

namespace {

struct KeyDef {
    SInt16 index;
    SInt32 chr;
    SInt32 mod;
    SInt32 gly;
};

constexpr SInt32 C = kGblKeyCmd;
constexpr SInt32 S = kGblKeyShf;
constexpr SInt32 O = kGblKeyOpt;

// Default shortcuts by key index.  210 and 211 have a default that is empty.
constexpr KeyDef kKeyDefs[] = {
    {3, 'N', C | S, 0},
    {10, 'O', C, 0},
    {11, 'W', C, 0},
    {12, 8, C, 23},
    {13, 'S', C, 0},
    {28, '\'', C, 0},
    {30, 'M', C, 0},
    {32, 'P', C, 0},
    {35, '\\', C, 0},
    {36, 'Q', C, 0},
    {40, 'Z', C, 0},
    {41, 'X', C, 0},
    {42, 'C', C, 0},
    {43, 'V', C, 0},
    {46, 'A', C, 0},
    {50, 'Y', C, 0},
    {53, '[', C, 0},
    {54, ']', C, 0},
    {55, 'J', C, 0},
    {56, 'K', C, 0},
    {57, '[', C | S, 0},
    {58, ']', C | S, 0},
    {59, 'E', C | S, 0},
    {60, 'H', C | S, 0},
    {70, 'N', C, 0},
    {71, 'R', C, 0},
    {72, 'R', C | O, 0},
    {90, 'P', C | O, 0},
    {93, ';', C, 0},
    {100, 'F', C, 0},
    {101, 'F', C | S, 0},
    {110, 'G', C, 0},
    {111, 'G', C | S, 0},
    {120, 'L', C, 0},
    {121, 'I', C, 0},
    {122, 'T', C, 0},
    {123, 'D', C, 0},
    {124, 'E', C, 0},
    {125, 'U', C, 0},
    {190, 'B', C, 0},
    {191, '/', C, 0},
    {200, 'K', kGblKeyCtl, 0},
    {201, 'J', kGblKeyCtl, 0},
    {202, 'H', kGblKeyCtl, 0},
    {203, 'L', kGblKeyCtl, 0},
    {210, 0, 0, 0},
    {211, 0, 0, 0},
};

// Null means the index has no row, which differs from the empty rows of 210 and 211: those still
// earn kGblKeyDef.
const KeyDef *GblKeyDefFnd(SInt16 index)
{
    for (const KeyDef &d : kKeyDefs)
        if (d.index == index)
            return &d;
    return nullptr;
}

}  // namespace

// The field order must match GblKeyEntGet. The default of index 3 is stored as 0000004E 00000300
// 00000000 C0000000: 'N', command with shift, no glyph, both flags.
void GblKeyEntPut(const GblKeyEnt *ent, UInt8 out[kGblKeyEntSiz])
{
    ByteWriter w(out, kGblKeyEntSiz);
    w.s32(ent->chr);
    w.s32(ent->mod);
    w.s32(ent->gly);
    w.u32(ent->flg);
}

bool GblKeyEntGet(GblKeyEnt *ent, const void *bytes, long size)
{
    if (!ent || !bytes || size < long(kGblKeyEntSiz))
        return false;
    ByteReader r(bytes, size_t(size));
    ent->chr = r.s32();
    ent->mod = r.s32();
    ent->gly = r.s32();
    ent->flg = r.u32();
    return true;
}

// The caller provides all 8192 bytes of out; entry 71, for example, starts at byte 1136.
void GblKeyTblPut(const GblKeyEnt *tbl, UInt8 *out)
{
    for (int i = 0; i < kGblKeyCnt; i++)
        GblKeyEntPut(&tbl[i], out + i * kGblKeyEntSiz);
}

bool GblKeyTblGet(GblKeyEnt *tbl, const void *bytes, long size)
{
    // Checking the full size first means a short block changes no entry, instead of loading part
    // of the table.
    if (!tbl || !bytes || size < long(kGblKeyCnt * kGblKeyEntSiz))
        return false;
    const UInt8 *p = static_cast<const UInt8 *>(bytes);
    for (int i = 0; i < kGblKeyCnt; i++)
        GblKeyEntGet(&tbl[i], p + i * kGblKeyEntSiz, kGblKeyEntSiz);
    return true;
}

UInt8 GblKeyInt(GblKeyEnt *ent, SInt16 index)
{
    if (!ent || index < 0 || index >= kGblKeyCnt || (ent->flg & kGblKeySet))
        return 0;
    const KeyDef *d = GblKeyDefFnd(index);
    // The old values are kept for the comparison at the end. Flags are left out of it: a zeroed
    // entry at index 5, which has no default, becomes set yet answers 0.
    GblKeyEnt was = *ent;
    ent->flg |= kGblKeySet;
    if (d)
        ent->flg |= kGblKeyDef;
    ent->chr = d ? d->chr : 0;
    ent->mod = d ? d->mod : 0;
    ent->gly = d ? d->gly : 0;
    return (was.chr != ent->chr || was.mod != ent->mod || was.gly != ent->gly) ? 1 : 0;
}

void GblKeyIntAll()
{
    if (!global_key)
        return;
    // A second run changes nothing, since the first one left these entries set.
    for (SInt16 i = 1; i < kGblKeyCnt; i++)
        GblKeyInt(&global_key[i], i);
}
