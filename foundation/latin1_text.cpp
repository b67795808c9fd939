// Latin-1 text: ISO-8859-1 <-> Mac Roman through the two resource tables.
#include "foundation/latin1_text.h"

#include "foundation/resource_utils.h"
#include "platform/memory/memory.h"

// Converts text between ISO-8859-1 and Mac Roman by looking bytes up in two 256-entry resource
// tables. The two table handles are the shared state: LtnInt sets them and has to run first, since
// the mapping routines leave text alone while a handle is NULL. The pointer and handle forms end
// in one loop that touches only bytes of 0x80 or more, while the string form has its own loop,
// which maps ASCII too and stops at the NUL.
Handle gLatin1ToMacTable = nullptr;
Handle gMacToLatin1Table = nullptr;

namespace {

constexpr Size kLtnTblSiz = 256;

UInt8 LtnMapPtrTbl(Handle table, char *text, SInt32 length)
{
    if (!table || !*table || !text || GetHandleSize(table) < kLtnTblSiz) {
        return 0;
    }
    const auto *map = reinterpret_cast<const UInt8 *>(*table);
    // Bytes are read as unsigned so that 0xE9 indexes entry 233; a signed char would give a
    // negative index.
    auto *t = reinterpret_cast<UInt8 *>(text);
    UInt8 replaced = 0;
    for (SInt32 i = 0; i < length; ++i) {
        if (t[i] & 0x80) {
            t[i] = map[t[i]];
            replaced = 1;
        }
    }
    return replaced;
}

UInt8 LtnMapHdlTbl(Handle table, Handle text)
{
    if (!text || !*text) {
        return 0;
    }
    // The saved state keeps a handle the caller had already locked from being unlocked on return.
    const SInt8 state = HGetState(text);
    HLock(text);
    const UInt8 replaced = LtnMapPtrTbl(table, *text, SInt32(GetHandleSize(text)));
    HSetState(text, state);
    return replaced;
}

// A table resource of the current resource file, or NULL when it is missing or
// too short to hold an entry for every byte.
Handle LtnTblGetRsc(ResType type, SInt16 id)
{
    Handle table = PavRscGetOneRsc(type, id);
    if (table && GetHandleSize(table) < kLtnTblSiz) {
        return nullptr;
    }
    return table;
}

}  // namespace

UInt8 LtnInt(ResType type, SInt16 latin1ToMacId, SInt16 macToLatin1Id)
{
    gLatin1ToMacTable = LtnTblGetRsc(type, latin1ToMacId);
    gMacToLatin1Table = LtnTblGetRsc(type, macToLatin1Id);
    return gLatin1ToMacTable && gMacToLatin1Table ? 0 : 1;
}

UInt8 LtnMapLtnTooMacPtr(char *text, SInt32 length) { return LtnMapPtrTbl(gLatin1ToMacTable, text, length); }

UInt8 LtnMapMacTooLtnPtr(char *text, SInt32 length) { return LtnMapPtrTbl(gMacToLatin1Table, text, length); }

UInt8 LtnMapLtnTooMacHdl(Handle text) { return LtnMapHdlTbl(gLatin1ToMacTable, text); }

UInt8 LtnMapMacTooLtnHdl(Handle text) { return LtnMapHdlTbl(gMacToLatin1Table, text); }

void LtnMapLtnTooMacStr(const char *source, char *destination)
{
    const Handle table = gLatin1ToMacTable;
    if (!table || !*table || !source || !destination || GetHandleSize(table) < kLtnTblSiz) {
        return;
    }
    const auto *map = reinterpret_cast<const UInt8 *>(*table);
    for (;;) {
        // The byte is read and tested before anything is written, so mapping in place works and
        // only a NUL in the source ends the loop.
        const UInt8 b = UInt8(*source++);
        if (b == 0) {
            break;
        }
        *destination++ = char(map[b]);
    }
    *destination = '\0';
}
