// AppleDouble, AppleSingle and BinHex 4.0 decoders.
#include "store/attachment_decoders.h"

#include <cstring>

#include "foundation/dates_ids.h"
#include "platform/memory/memory.h"
#include "store/draft_files.h"
#include "store/shell_services.h"
#include "store/spool_folder.h"
#include "store/temporary_files.h"

namespace {

constexpr UInt32 kApdHedLen = 26;  // magic, version, filler, entry count
constexpr UInt32 kApdDscLen = 12;
constexpr UInt32 kApdNam = 3;
constexpr UInt32 kApdDat = 8;
constexpr UInt32 kApdFnd = 9;
constexpr UInt32 kApdRsc = 2;


// The first entry of the id; NULL when the header has none.
const ApdEnt *ApdFnd(const ApdDec *dec, UInt32 id)
{
    for (SInt16 i = 0; i < dec->count; i++)
        if (dec->entries[i].id == id)
            return &dec->entries[i];
    return nullptr;
}

// How many bytes an entry must at least hold for what is read from it.
UInt32 ApdNeed(UInt32 id)
{
    switch (id) {
    case kApdDat: return 12;  // creation, modification, backup
    case kApdFnd: return 10;  // type, creator, flags
    default: return 0;
    }
}

// Ends a fork written from its start: the bytes written are the whole fork
// (a new file's resource fork holds an empty resource map until then).
OSErr FrkEnd(PavFio *fio)
{
    OSErr err = PavFioFrh(fio);
    return err ? err : SetEOF(fio->refNum, long(fio->transferred));
}

void ApdRmv(ApdDec *dec)
{
    FleDecApdEnd(dec);
    if (dec->created)
        (void)FSpDelete(dec->file);  // a partial file left in the folder holds nothing of the mail's
    dec->created = 0;
}

// Writes the bytes through a new fork stream and closes it: 0, 1 when the
// fork cannot be opened, or the write's or the close's error.
SInt16 ApdFrkWrt(ApdDec *dec, UInt8 rsrcFork, const UInt8 *bytes, UInt32 length)
{
    dec->fio = PavFioOpn(dec->file, kPavFioBufferSize, 1, rsrcFork, nullptr, nullptr);
    if (!dec->fio)
        return kDecFail;
    UInt32 count = length;
    OSErr err = PavFioWrt(dec->fio, &count, bytes);
    if (!err)
        err = FrkEnd(dec->fio);
    OSErr cerr = PavFioCls(dec->fio);
    dec->fio = nullptr;
    return err ? err : cerr;
}

}  // namespace

SInt16 FleDecApdRsc(ApdDec *dec, const UInt8 *bytes, UInt32 length)
{
    if (!dec || !bytes)
        return 0;
    if (length < kApdHedLen)
        return kDecFail;
    const UInt16 count = GetU16BE(bytes + 24);
    if (count > kApdEntMax || length - kApdHedLen < UInt32(count) * kApdDscLen)
        return kDecFail;
    dec->count = SInt16(count);
    for (UInt16 i = 0; i < count; i++) {
        const UInt8 *d = bytes + kApdHedLen + i * kApdDscLen;
        ApdEnt &e = dec->entries[i];
        e.id = GetU32BE(d);
        e.offset = GetU32BE(d + 4);
        e.length = GetU32BE(d + 8);
        const bool used = e.id == kApdNam || e.id == kApdDat || e.id == kApdFnd || e.id == kApdRsc;
        if (used && (e.offset > length || e.length > length - e.offset || e.length < ApdNeed(e.id)))
            return kDecFail;
    }

    if (const ApdEnt *e = ApdFnd(dec, kApdNam)) {
        // The name field holds 63 bytes; FleTmpGen makes the name safe.
        const UInt32 n = e->length < 63 ? e->length : 63;
        std::memcpy(dec->file->name + 1, bytes + e->offset, n);
        dec->file->name[0] = UInt8(n);
    }
    if (const ApdEnt *e = ApdFnd(dec, kApdFnd)) {
        dec->type = GetU32BE(bytes + e->offset);
        dec->creator = GetU32BE(bytes + e->offset + 4);
        dec->flags = GetU16BE(bytes + e->offset + 8);
    }

    Str255 wanted;
    std::memcpy(wanted, dec->file->name, size_t(dec->file->name[0]) + 1);
    if (FleTmpGen(dec->file, dec->creator, dec->type, wanted, "", Boolean(dec->desktop), 0))
        return kDecFail;
    dec->created = 1;
    // A file for the user or another program: no Finder information and no
    // resource fork, which would only leave a sidecar beside it.
    const bool user = FleTmpPlcUsr(UInt8(dec->desktop));
    if (!user)
        FleShlFlgSet(dec->file, dec->flags);
    if (const ApdEnt *e = user ? nullptr : ApdFnd(dec, kApdDat)) {
        const UInt8 *p = bytes + e->offset;
        FleShlDatSet(dec->file, TimGetDifY2KDec(GetU32BE(p)), TimGetDifY2KDec(GetU32BE(p + 4)),
                     TimGetDifY2KDec(GetU32BE(p + 8)));
    }
    if (const ApdEnt *e = user ? nullptr : ApdFnd(dec, kApdRsc)) {
        SInt16 err = ApdFrkWrt(dec, 1, bytes + e->offset, e->length);
        if (err) {
            ApdRmv(dec);
            return err;
        }
    }
    return 0;
}

SInt16 FleDecApdDat(ApdDec *dec, const UInt8 *bytes, UInt32 length)
{
    if (!dec || !bytes || !length)
        return 0;
    if (!dec->created)
        return kDecFail;
    SInt16 err = ApdFrkWrt(dec, 0, bytes, length);
    if (err)
        ApdRmv(dec);
    return err;
}

void FleDecApdEnd(ApdDec *dec)
{
    if (dec && dec->fio) {
        (void)PavFioCls(dec->fio);  // each fork is checked at its end
        dec->fio = nullptr;
    }
}

// ------------------------------------------------------------------ BinHex

namespace {

enum : UInt32 {
    kBhxStart = 0,
    kBhxName = 1,
    kBhxHeader = 2,
    kBhxData = 3,
    kBhxDataCrc1 = 4,
    kBhxDataCrc2 = 5,
    kBhxRsrc = 6,
    kBhxRsrcCrc1 = 7,
    kBhxRsrcCrc2 = 8,
    kBhxClosing = 9,
    kBhxDone = 10,
};

constexpr UInt8 kBhxSkip = 0xFE;
constexpr UInt8 kBhxBad = 0xFF;
constexpr UInt8 kBhxColon = 0xFD;

struct BhxTable {
    UInt8 v[256];
    constexpr BhxTable() : v()
    {
        for (int i = 0; i < 256; i++)
            v[i] = kBhxBad;
        for (int i = 0; i < 64; i++)
            v[UInt8(kBhxAlphabet[i])] = UInt8(i);
        v[UInt8('\t')] = v[UInt8('\n')] = v[UInt8('\r')] = v[0x10] = kBhxSkip;
        v[UInt8(':')] = kBhxColon;
    }
};
constexpr BhxTable HexBinTable;

struct CrcTable {
    UInt16 v[256];
    constexpr CrcTable() : v()
    {
        for (int i = 0; i < 256; i++) {
            UInt16 c = UInt16(i << 8);
            for (int b = 0; b < 8; b++)
                c = UInt16(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
            v[i] = c;
        }
    }
};
constexpr CrcTable BhxCrcTable;

inline UInt16 CrcAdd(UInt16 crc, UInt8 byte) { return UInt16((crc << 8) ^ BhxCrcTable.v[(crc >> 8) ^ byte]); }

void BhxAbt(BhxDec *dec)
{
    if (dec->fio) {
        (void)PavFioCls(dec->fio);  // each fork is checked at its end
        dec->fio = nullptr;
    }
    if (dec->created)
        (void)FSpDelete(dec->file);  // a partial file left in the folder holds nothing of the mail's
    dec->created = 0;
    dec->error = 1;
    dec->aborted = 1;
    dec->state = kBhxDone;
}

// The end of a section: its CRC compared (a difference is noted, the decode
// goes on) and the CRC started again.
void BhxCrcChk(BhxDec *dec)
{
    if (dec->crc != dec->storedCrc)
        dec->error = 1;
    dec->crc = 0;
}

bool BhxFrkOpn(BhxDec *dec, UInt8 rsrcFork)
{
    dec->fio = PavFioOpn(dec->file, kPavFioBufferSize, 1, rsrcFork, nullptr, nullptr);
    return dec->fio != nullptr;
}

// The header is complete: check it, make the file, open its data fork.
void BhxHedEnd(BhxDec *dec)
{
    const UInt8 *h = dec->header;
    dec->storedCrc = GetU16BE(h + 18);
    BhxCrcChk(dec);
    const OSType type = GetU32BE(h);
    const OSType creator = GetU32BE(h + 4);
    Str255 wanted;
    std::memcpy(wanted, dec->file->name, size_t(dec->file->name[0]) + 1);
    if (FleTmpGen(dec->file, creator, type, wanted, "", dec->desktop, 0)) {
        BhxAbt(dec);
        return;
    }
    dec->created = 1;
    if (!FleTmpPlcUsr(UInt8(dec->desktop)))
        FleShlFlgSet(dec->file, GetU16BE(h + 8));
    if (!BhxFrkOpn(dec, 0)) {
        BhxAbt(dec);
        return;
    }
    dec->count = GetU32BE(h + 10);
    dec->state = kBhxData;
}

// The end of a fork's CRC: close the fork, open the next one or wait for ':'.
void BhxFrkEnd(BhxDec *dec)
{
    BhxCrcChk(dec);
    // A resource fork for the user or another program is read (its CRC
    // checked) but not kept.
    OSErr err = dec->fio ? FrkEnd(dec->fio) : OSErr(noErr);
    OSErr cerr = dec->fio ? PavFioCls(dec->fio) : OSErr(noErr);
    if (!err)
        err = cerr;
    dec->fio = nullptr;
    if (err) {
        BhxAbt(dec);
        return;
    }
    if (dec->state == kBhxRsrc) {
        if (!FleTmpPlcUsr(UInt8(dec->desktop)) && !BhxFrkOpn(dec, 1)) {
            BhxAbt(dec);
            return;
        }
        dec->count = GetU32BE(dec->header + 14);
    } else {
        dec->state = kBhxClosing;
    }
}

void BhxByt(BhxDec *dec, UInt8 byte)
{
    for (;;) {
        switch (dec->state) {
        case kBhxName:
            // The length byte, then that many name bytes, then the version.
            dec->crc = CrcAdd(dec->crc, byte);
            if (dec->count == 0) {
                // The format's names hold 1 to 63 bytes, as a Str63 does.
                if (byte > 63) {
                    BhxAbt(dec);
                    return;
                }
                dec->file->name[0] = byte;
                dec->count = 1;
            } else if (dec->count <= dec->file->name[0]) {
                dec->file->name[dec->count++] = byte;
            } else {
                // Kept whole: the file's maker takes its folders off first
                // and then shortens it, keeping its extension.
                dec->index = 0;
                dec->state = kBhxHeader;
            }
            return;
        case kBhxHeader:
            dec->header[dec->index++] = byte;
            if (dec->index <= 18)
                dec->crc = CrcAdd(dec->crc, byte);
            if (dec->index == 20)
                BhxHedEnd(dec);
            return;
        case kBhxData:
        case kBhxRsrc:
            if (dec->count == 0) {
                dec->state++;
                continue;
            }
            if (dec->fio && PavFioPtc(dec->fio, byte) != noErr) {
                BhxAbt(dec);
                return;
            }
            dec->crc = CrcAdd(dec->crc, byte);
            dec->count--;
            return;
        case kBhxDataCrc1:
        case kBhxRsrcCrc1:
            dec->storedCrc = UInt16(byte << 8);
            dec->state++;
            return;
        case kBhxDataCrc2:
        case kBhxRsrcCrc2:
            dec->storedCrc = UInt16(dec->storedCrc | byte);
            dec->state++;
            BhxFrkEnd(dec);
            return;
        default: return;
        }
    }
}

// The run-length step on a decoded byte.
void BhxRun(BhxDec *dec, UInt8 byte)
{
    if (!dec->runPending) {
        if (byte == 0x90) {
            dec->runPending = 1;
            return;
        }
        dec->last = byte;
        BhxByt(dec, byte);
        return;
    }
    dec->runPending = 0;
    if (byte == 0) {
        dec->last = 0x90;
        BhxByt(dec, 0x90);
        return;
    }
    for (UInt32 n = 1; n < byte && dec->state != kBhxDone; n++)
        BhxByt(dec, dec->last);
}

void BhxChr(BhxDec *dec, UInt8 c)
{
    if (dec->state == kBhxStart) {
        if (c == ':') {
            dec->count = 0;
            dec->crc = 0;
            dec->phase = 0;
            dec->carry = 0;
            dec->runPending = 0;
            dec->state = kBhxName;
        }
        return;
    }
    if (dec->state >= kBhxClosing) {
        if (dec->state == kBhxClosing && c == ':')
            dec->state = kBhxDone;
        return;
    }
    const UInt8 v = HexBinTable.v[c];
    if (v == kBhxSkip)
        return;
    if (v == kBhxBad || v == kBhxColon) {
        BhxAbt(dec);
        return;
    }
    switch (dec->phase) {
    case 0:
        dec->carry = UInt8(v << 2);
        dec->phase = 1;
        return;
    case 1:
        BhxRun(dec, UInt8(dec->carry | v >> 4));
        dec->carry = UInt8((v & 15) << 4);
        dec->phase = 2;
        return;
    case 2:
        BhxRun(dec, UInt8(dec->carry | v >> 2));
        dec->carry = UInt8((v & 3) << 6);
        dec->phase = 3;
        return;
    default:
        BhxRun(dec, UInt8(dec->carry | v));
        dec->phase = 0;
        return;
    }
}

}  // namespace

UInt16 BhxCrc(UInt16 crc, const UInt8 *bytes, UInt32 length)
{
    for (UInt32 i = 0; i < length; i++)
        crc = CrcAdd(crc, bytes[i]);
    return crc;
}

void FleDecBhxBeg(BhxDec *dec, FSSpec *file, UInt8 desktop)
{
    std::memset(dec, 0, sizeof *dec);
    dec->file = file;
    dec->file->name[0] = 0;
    dec->desktop = desktop;
}

void FleDecBhxPut(BhxDec *dec, const char *text, UInt32 length)
{
    for (UInt32 i = 0; i < length && dec->state != kBhxDone; i++)
        BhxChr(dec, UInt8(text[i]));
}

SInt16 FleDecBhxEnd(BhxDec *dec)
{
    // A text that stops before its closing ':' is cut short: what was made of
    // it is no file.
    if (dec->state != kBhxDone)
        BhxAbt(dec);
    if (dec->fio) {
        (void)PavFioCls(dec->fio);  // each fork is checked at its end
        dec->fio = nullptr;
    }
    return dec->error ? kDecFail : 0;
}

SInt16 FleDecBhx(FSSpec *file, const char *text, UInt32 length, UInt8 desktop)
{
    if (!file || !text)
        return kDecFail;
    BhxDec dec;
    FleDecBhxBeg(&dec, file, desktop);
    FleDecBhxPut(&dec, text, length);
    return FleDecBhxEnd(&dec);
}

// ------------------------------------------------- old per-draft attachments

SInt16 FleAtaDelAlt(UInt32 dateSecs, UInt32 tickStamp)
{
    Str63 name;
    FleWegFleNam(name, dateSecs, tickStamp);
    FSSpec spec;
    OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirAttachments, name, &spec);
    if (err)
        return err;
    return FleShlFdrDel(&spec);
}

SInt16 FleAtaDel(const TocSmr *smr)
{
    if (!smr)
        return paramErr;
    return FleAtaDelAlt(smr->secs, smr->dSecs);
}
