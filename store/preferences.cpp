/*
 * Turns the two preference records into fixed-size big-endian images and back, and fills them with
 * defaults. A single field list per record is run with either a writer or a reader, so the order
 * of calls in that list is the file layout. The defaults are built from small steps that also
 * serve as upgrades for records of older versions, so changing a step changes both new records and
 * upgraded ones. The language base in the main record then selects which string lists the
 * interface reads.
 */
#include "store/preferences.h"

#include "foundation/text_settings.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"

#include <cassert>
#include <cstring>

PrfGbl *global_prf = nullptr;
Pf2Gbl *global_pf2 = nullptr;

namespace {

constexpr RGBColor Grey(UInt16 v) { return RGBColor{v, v, v}; }

// Message-view colours: text, background, header titles, recoloured body,
// links, six quote depths, found words, X-Face, a spare, header title line.
constexpr RGBColor kColViw[kPf2ColViw] = {
    {0, 0, 0},
    Grey(0xFFFF),
    Grey(0x5400),
    Grey(0x9000),
    {0, 0, 0xFFFF},
    {0x35C2, 0x7851, 0x87AD},
    {0x9C28, 0x3389, 0x3E04},
    {0x38E9, 0x91EA, 0x4DAC},
    {0xAB84, 0x64C4, 0x2AE2},
    {0x7B6A, 0x6262, 0x9C28},
    {0x7F6D, 0x828E, 0x6339},
    {0xFFFF, 0, 0},
    {0x4000, 0x4000, 0x7000},
    {0x9EB7, 0x9EB7, 0},
    {0x4900, 0x8200, 0x7A00},
};
// Index of the found-word colour in the table above: entries 5 to 10 are the quote depths, so 11
// is the pure red one. The version 1 upgrade replaces just this view colour.
constexpr int kColViwFound = 11;

// Compose colours 3 and 4 are the window greys of the colour record (entries
// 3 and 4); 5 and 6 the marks that came with version 3.
constexpr RGBColor kColCmp[kPf2ColCmp] = {
    {0x7000, 0x9000, 0xF000}, Grey(0xFFFF),        {0x7000, 0x9000, 0xF000}, Grey(0xE000), Grey(0xCA00),
    {0xF0A2, 0x6147, 0x5709}, {0xFFFF, 0, 0xA000},
};

// What a new user's formatted header shows, as indexes of the header table:
// the addressing fields, subject, date, reply links and the face.
constexpr long kShownHeaders[] = {0, 1, 3, 4, 6, 7, 8, 9, 28};

bool PrfSysJpn() { return GetScriptVariable(smSystemScript, smScriptLang) == langJapanese; }

// The stored fields, in order, for both directions: PrfOut writes each field
// big-endian, PrfIn reads it back.  One list per record keeps the two
// directions from drifting apart.
struct PrfOut {
    ByteWriter w;
    void u8(const UInt8 &v) { w.u8(v); }
    void u16(const UInt16 &v) { w.u16(v); }
    void s16(const SInt16 &v) { w.s16(v); }
    void u32(const UInt32 &v) { w.u32(v); }
    void s32(const SInt32 &v) { w.s32(v); }
    void bytes(const UInt8 *v, size_t n) { w.bytes(v, n); }
    // Each colour takes six bytes, red first, so the 15 view colours fill 90 bytes, from offset 8
    // up to 98.
    void rgb(const RGBColor *v, int n)
    {
        for (int i = 0; i < n; i++) {
            w.u16(v[i].red);
            w.u16(v[i].green);
            w.u16(v[i].blue);
        }
    }
};

struct PrfIn {
    ByteReader r;
    void u8(UInt8 &v) { v = r.u8(); }
    void u16(UInt16 &v) { v = r.u16(); }
    void s16(SInt16 &v) { v = r.s16(); }
    void u32(UInt32 &v) { v = r.u32(); }
    void s32(SInt32 &v) { v = r.s32(); }
    void bytes(UInt8 *v, size_t n) { r.copy(v, n); }
    void rgb(RGBColor *v, int n)
    {
        for (int i = 0; i < n; i++) {
            v[i].red = r.u16();
            v[i].green = r.u16();
            v[i].blue = r.u16();
        }
    }
};

// The reserved bytes are carried too: they keep the later fields at their offsets, and whatever an
// existing file holds there survives a load and save. Adding, dropping or reordering a call here
// breaks files already written.
template <typename IO, typename P> void PrfGblFld(IO &io, P &p)
{
    io.bytes(p.bits_a, 2);
    io.u16(p.lng_base);
    io.u8(p.tbr_style);
    io.u8(p.snd_body);
    io.u8(p.cmp_invisibles);
    io.u8(p.cmp_tbr_layout);
    io.u8(p.tab_width);
    io.u8(p.net_pause);
    io.u8(p.aco_tab);
    io.bytes(p.rsv11, 2);
    io.u8(p.red_track_end);
    io.u8(p.rsv14);
    io.u8(p.cmp_ruler_hidden);
    io.u8(p.red_invisibles);
    io.u8(p.rsv17);
    io.u8(p.cmp_footer_hidden);
    io.u8(p.rsv19);
    io.s16(p.cmp_attach_enc);
    io.u8(p.red_tbr_hidden);
    io.u8(p.red_fmt_header);
    io.u8(p.red_full_header);
    io.u8(p.cmp_tbr_hidden);
    io.u16(p.charset);
    io.u8(p.red_mime);
    io.bytes(p.rsv29, 3);
    io.bytes(p.bits_b, 4);
    io.u16(p.snt_mbx);
    io.bytes(p.rsv38, 2);
    io.s32(p.pat_id);
    io.bytes(p.rmt_widths, 3);
    io.u8(p.rmt_sort);
    io.u32(p.fil_stamp);
}

// The sizes must add up to 648: 4 + 4 + 90 + 90 + 54 + 18 + 42 + 346. A larger colour count has to
// be taken out of the reserved run that follows it.
template <typename IO, typename P> void Pf2GblFld(IO &io, P &p)
{
    io.bytes(p.shown_headers, 4);
    io.bytes(p.rsv4, 4);
    io.rgb(p.col_viw, kPf2ColViw);
    io.bytes(p.rsv98, sizeof p.rsv98);
    io.rgb(p.col_lbl, kPf2ColLbl);
    io.bytes(p.rsv242, sizeof p.rsv242);
    io.rgb(p.col_cmp, kPf2ColCmp);
    io.bytes(p.rsv302, sizeof p.rsv302);
}

// Writes a record into exactly `size` bytes through its field list.
template <typename P, typename Fields> void PrfRecPutFld(const P *p, UInt8 *out, UInt32 size, Fields fields)
{
    PrfOut o{ByteWriter(out, size)};
    fields(o, *p);
    // Catches a field list that no longer matches the record size, in builds where assertions are
    // on.
    assert(o.w.ok() && o.w.size() == size);
}

// Reads a record of `size` bytes through its field list; false for NULL
// pointers or fewer bytes.
template <typename P, typename Fields> bool PrfRecGetFld(P *p, const void *bytes, long have, UInt32 size, Fields fields)
{
    // The length is compared as signed, so a negative count is refused too. The test comes before
    // any field is assigned, which is what leaves the record untouched on failure.
    if (!p || !bytes || have < long(size))
        return false;
    // The reader is limited to the record's size, so surplus bytes in a longer input are ignored.
    PrfIn in{ByteReader(bytes, size)};
    fields(in, *p);
    return true;
}

// A function template cannot be passed as an argument without fixing its types; these generic
// lambdas can, and take the reader or writer and the record type at the call.
constexpr auto kPrfGblFields = [](auto &io, auto &p) { PrfGblFld(io, p); };
constexpr auto kPf2GblFields = [](auto &io, auto &p) { Pf2GblFld(io, p); };

}  // namespace

void PrfGblPut(const PrfGbl *p, UInt8 out[kPrfGblSiz]) { PrfRecPutFld(p, out, kPrfGblSiz, kPrfGblFields); }

bool PrfGblGet(PrfGbl *p, const void *bytes, long size)
{
    return PrfRecGetFld(p, bytes, size, kPrfGblSiz, kPrfGblFields);
}

void Pf2GblPut(const Pf2Gbl *p, UInt8 out[kPf2GblSiz]) { PrfRecPutFld(p, out, kPf2GblSiz, kPf2GblFields); }

bool Pf2GblGet(Pf2Gbl *p, const void *bytes, long size)
{
    return PrfRecGetFld(p, bytes, size, kPf2GblSiz, kPf2GblFields);
}

// The size comes from the table because the array parameter is really a pointer, whose sizeof
// would be too small.
void GblIntPrfPf2ColViw(RGBColor col[kPf2ColViw]) { std::memcpy(col, kColViw, sizeof kColViw); }

void GblIntPrfPf2ColCmp(RGBColor col[kPf2ColCmp]) { std::memcpy(col, kColCmp, sizeof kColCmp); }

void GblIntPrfPf2ColLbl(RGBColor col[kPf2ColLbl])
{
    for (int i = 0; i < kPf2ColLbl; i++)
        col[i] = RGBColor{0, 0, 0};
}

void GblIntPrfPf2ColCmpVe3(RGBColor col[kPf2ColCmp])
{
    // Entries 0 to 4 are left alone, so colours the user chose in a version 2 file survive the
    // upgrade.
    col[5] = kColCmp[5];
    col[6] = kColCmp[6];
}

void GblIntPrfPf2(Pf2Gbl *pf2)
{
    if (!pf2)
        return;
    // BitSet can only turn bits on, so the old choice is cleared first. With bit 0 as the high
    // bit, the listed headers give the bytes DB C0 00 08.
    std::memset(pf2->shown_headers, 0, sizeof pf2->shown_headers);
    for (long bit : kShownHeaders)
        BitSet(static_cast<void *>(pf2->shown_headers), bit);
    GblIntPrfPf2ColViw(pf2->col_viw);
    GblIntPrfPf2ColLbl(pf2->col_lbl);
    GblIntPrfPf2ColCmp(pf2->col_cmp);
    GblIntPrfPf2ColCmpVe3(pf2->col_cmp);
}

void GblIntPrfPf2ColVe2(Pf2Gbl *pf2)
{
    if (!pf2)
        return;
    // The other fourteen view colours stay as the file had them, while the whole compose set is
    // replaced.
    pf2->col_viw[kColViwFound] = kColViw[kColViwFound];
    GblIntPrfPf2ColCmp(pf2->col_cmp);
}

void GblIntPrfPf2ColVe3(Pf2Gbl *pf2)
{
    if (pf2)
        GblIntPrfPf2ColCmpVe3(pf2->col_cmp);
}

void FlePrfRscRed_ver3(PrfGbl *prf)
{
    prf->tab_width = 4;
    prf->snd_body = 0;
}

void FlePrfRscRed_ver4(PrfGbl *prf)
{
    prf->tbr_style = kPrfTbrAqa;
    prf->pat_id = kPrfPatDef;
    // These bits are added to those already stored; the rest of the user's options keep their
    // values.
    for (long bit : {kPrfB_AutoChk, kPrfB_WrapTyping, kPrfB_WrapPrecise, kPrfB_JpnBreak})
        BitSet(static_cast<void *>(prf->bits_b), bit);
}

void FlePrfRscRed_ver7(PrfGbl *prf) { prf->charset = PrfSysJpn() ? kPrfChrJpn : kPrfChrLt1; }

// Fields and bits not set here keep what the caller passed in, so a plain first-run record needs a
// zeroed one. From zero, bits A end as 4A 00 and bits B as 00 40 F2 C8 for English or 00 40 F1 C0
// for Japanese.
void GblIntPrfNew(PrfGbl *prf)
{
    void *a = prf->bits_a;
    void *b = prf->bits_b;
    prf->red_track_end = 1;
    prf->red_mime = 1;
    prf->cmp_tbr_layout = 2;
    prf->red_fmt_header = 1;
    for (long bit : {kPrfB_AskFil, kPrfB_AskSig, kPrfB_AskNic, kPrfB_WrapPrecise, kPrfB_JpnBreak, kPrfB_AskTrash})
        BitSet(b, bit);
    for (long bit : {kPrfA_CmpKey, kPrfA_LnkRef, kPrfA_NoDial})
        BitSet(a, bit);
    FlePrfRscRed_ver3(prf);
    FlePrfRscRed_ver4(prf);
    FlePrfRscRed_ver7(prf);
    // Must follow the version steps: ver4 turns kPrfB_WrapTyping on, and the German and default
    // cases turn it off again. Each case sets or clears the same three bits outright, so the
    // result does not depend on their earlier state.
    switch (GetScriptVariable(smSystemScript, smScriptLang)) {
    case langJapanese:
        prf->lng_base = kPrfLngJpn;
        BitSet(b, kPrfB_WrapTyping);
        BitClr(b, kPrfB_AutoWrap);
        BitClr(b, kPrfB_CmpBtn);
        break;
    case langGerman:
        prf->lng_base = kPrfLngGer;
        BitClr(b, kPrfB_WrapTyping);
        BitSet(b, kPrfB_AutoWrap);
        BitSet(b, kPrfB_CmpBtn);
        break;
    default:
        prf->lng_base = kPrfLngEng;
        BitClr(b, kPrfB_WrapTyping);
        BitSet(b, kPrfB_AutoWrap);
        BitSet(b, kPrfB_CmpBtn);
        break;
    }
}

// The fallback lets interface strings be looked up before the main record exists.
SInt16 FlePrfLngBas() { return global_prf ? SInt16(global_prf->lng_base) : global_txt_cfg.languageBase; }

void FlePrfStrGet(Str255 out, SInt16 list, SInt16 item)
{
    // Emptied first, so a lookup that leaves the buffer alone yields an empty string and not old
    // contents. For example, list 200 with the German base 2000 is read from list 2200.
    out[0] = 0;
    GetIndString(out, SInt16(list + FlePrfLngBas()), item);
}
