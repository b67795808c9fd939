/*
 * Writes a message's header block at the start of the read pane's text, and takes it out again.
 * The block is either chosen headers with aligned names, or the full header as it came. Text goes
 * in at the pane's current insertion point, so each helper carries on where the last one stopped,
 * and a style set there applies to what is inserted next. Clickable addresses and ids are noted as
 * ranges in the window record, and the record's body offset follows the block's length. Helpers
 * return 0 or an error code, and after an error the later steps are skipped.
 */
#include "read_windows/header_block.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/small_utils.h"
#include "read_windows/xface_picture.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "foundation/text_utils.h"
#include "platform/system/script.h"
#include "store/header_addresses.h"
#include "store/header_originals.h"
#include "store/header_lists.h"
#include "store/header_names.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "store/thread_links.h"
#include "views/body_insertion.h"
#include "views/text_view.h"

namespace {

constexpr int kColNam = 14;  // header names
constexpr int kColVal = 2;   // header values and the full header
constexpr int kColLnk = 4;   // clickable addresses and ids

// Header indexes by how their values are shown.
constexpr UInt16 kHrpXfc = 28;
// A header in neither group, and not the face header, is written by WinRedWeeHedIns as plain text
// with nothing clickable.
bool IsAdrFld(UInt16 hrp) { return hrp == 0 || hrp == 1 || hrp == 2 || hrp == 4 || hrp == 5 || hrp == 7; }
bool IsMidFld(UInt16 hrp) { return hrp == 8 || hrp == 9; }

// Black stands in while the preferences are not loaded.
RGBColor Slot(int slot) { return global_pf2 ? global_pf2->col_viw[slot] : RGBColor{0, 0, 0}; }

// `mode` picks which fields of the style count: weDoAll sets font, size, face and colour, while
// weDoFace | weDoColor leaves the font and size alone. Without a read font record the font and
// size stay 0, the system font at its default size.
[[nodiscard]] SInt16 Style_(WEStyleMode mode, Style face, const RGBColor &color, WEReference we)
{
    TextStyle ts{};
    if (global_fnt[kFntRed]) {
        ts.tsFont = global_fnt[kFntRed]->font;
        ts.tsSize = global_fnt[kFntRed]->size;
    }
    ts.tsFace = face;
    ts.tsColor = color;
    return WESetStyle(mode, &ts, we) == noErr ? 0 : kErrMemory;
}

// The text takes the style in force at the insertion point, which then moves past it. An empty
// piece counts as success, so callers may pass the gap between two ids without testing it.
[[nodiscard]] SInt16 Put(const char *text, SInt32 length, WEReference we)
{
    if (length <= 0)
        return 0;
    return WEInsert(text, length, nullptr, nullptr, we) == noErr ? 0 : kErrMemory;
}

// Written in runs of at most kWeeFilBlkMax. Zero or a negative count writes nothing.
[[nodiscard]] SInt16 Blanks(SInt32 n, WEReference we)
{
    for (; n > 0; n -= kWeeFilBlkMax)
        if (WeeFilBlk(SInt16(std::min<SInt32>(n, kWeeFilBlkMax)), we) != noErr)
            return kErrMemory;
    return 0;
}

// BitTst counts from the high bit of the first byte, so header 0 is that byte's 0x80 bit. Without
// preferences no header is shown.
bool Shown(UInt16 hrp) { return global_pf2 && BitTst(global_pf2->shown_headers, long(hrp)); }

// The name's length without its colon.
SInt32 NameLen(UInt16 hrp)
{
    // global_hrp must be loaded by now. A missing name counts as 0, and "To:" gives 2.
    const char *name = global_hrp->name[hrp];
    const SInt32 n = name ? SInt32(std::strlen(name)) : 0;
    return n > 0 && name[n - 1] == ':' ? n - 1 : n;
}

// Right-aligns the name so that the colons line up. With width 8, "To" gets 8 - 3 = 5 blanks, then
// the name and its colon. The blanks go in before the underline is set and the colon after it is
// cleared, so the name alone is underlined. The value's colour is left in force for the caller.
[[nodiscard]] SInt16 Title(UInt16 hrp, SInt32 width, SInt32 *inserted, WEReference we)
{
    const SInt32 n = NameLen(hrp);
    SInt16 err = Blanks(width - (n + 1), we);
    if (!err)
        err = Style_(weDoAll, underline, Slot(kColNam), we);
    if (!err)
        err = Put(global_hrp->name[hrp], n, we);
    if (!err)
        err = Style_(weDoFace, normal, Slot(kColNam), we);
    if (!err)
        err = Put(":", 1, we);
    if (!err)
        err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
    *inserted += std::max<SInt32>(width - (n + 1), 0) + n + 1;
    return err;
}

// Lines count from 0, so the line holding the offset just after a block is also the number of
// lines in the block.
SInt32 Line(SInt32 offset, WEReference we) { return WEOffsetToLine(offset, we); }

// A text of a Japanese message that reads as Shift_JIS is drawn as Japanese.
bool IsJpn(bool message, const char *text, SInt32 length) { return message && KnjIssSjs(text, length); }

// Text in the read font, or in its Japanese face: the font is put back after.
[[nodiscard]] SInt16 PutScr(const char *text, SInt32 length, bool japanese, WEReference we)
{
    if (!japanese)
        return Put(text, length, we);
    SInt16 err = WeeInsFntSet(true, we);
    if (!err)
        err = Put(text, length, we);
    if (!err)
        err = WeeInsFntSet(false, we);
    return err;
}

// The addresses of an address line written again from the original the
// store kept beside it, each name quoted where it must be; empty when the
// store kept none, or its script cannot hold every name of it (the stored
// line then shows what it can).
std::string WinRedWeeHedOrg(const char *header, SInt32 size, const MsgRcp *line, UInt16 hrp, bool japanese)
{
    // The search for the original starts one byte past the value. With offset 90, length 9 and
    // size 100 that is byte 100, so there is nothing to search and the result is empty.
    const SInt32 next = SInt32(line->offset) + line->length + 1;
    const char *name = global_hrp ? global_hrp->name[hrp] : nullptr;
    std::string raw;
    if (!name || next >= size ||
        !FleHedOrgRaw(header + line->offset, line->length, header + next, size - next, name,
                      japanese || TxtScpTwoByte(), &raw))
        return std::string();
    const SInt16 script = japanese || TxtScpTwoByte() ? smJapanese : smRoman;
    std::string out, held;
    // One name that cannot be converted gives up the whole line, never just that address, so the
    // caller falls back to the stored value in full.
    for (const FleHedAdr &a : FleHedAdrPar(raw)) {
        if (!a.name.empty() && !FleHedAdrCnv(a.name, script, &held))
            return std::string();
        out += (out.empty() ? "" : ", ") + FleHedAdrTxt(a, script);
    }
    return out;
}

}  // namespace

// Writes the addresses separated by commas and ends the line itself, unlike WinRedWeeInsMid.
// `indent` is the column at which continued lines start; the caller passes the title's width plus
// one, so they stand under the first address.
SInt16 WinRedWeeInsHedAdr(const char *value, SInt32 length, SInt32 indent, PavLst *ranges, SInt32 *inserted,
                          WEReference we, bool japanese)
{
    PavLst *list = PavLstNew(0);
    if (!list)
        return kErrMemory;
    SInt16 err = 0;
    if (AdsPar(list, value, length, 0) != noErr || !list->head) {
        // Nothing to click: the value as it stands, on its own line.
        err = Style_(weDoFace | weDoColor, normal, Slot(kColLnk), we);
        if (!err)
            err = PutScr(value, length, IsJpn(japanese, value, length), we);
        if (!err)
            err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
        if (!err)
            err = Put("\r", 1, we);
        *inserted += length + 1;
        PavLstFre(list, PavLstFreEmt, 0);
        return err;
    }
    SInt32 column = 0;
    for (PavLstEmt *e = list->head; e && !err; e = e->next) {
        const AdsEnt *ent = static_cast<const AdsEnt *>(e->data);
        const SInt32 n = ent && ent->text ? SInt32(std::strlen(ent->text)) : 0;
        // Back to the value's colour first, or the separator would be drawn in the link colour of
        // the address before it.
        err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
        if (err)
            break;
        if (e == list->head) {
            err = Put(" ", 1, we);
            *inserted += 1;
            // The column runs in bytes. With indent 10 and addresses of 20 bytes it is 31 after
            // the first and 53 after the second; a third would make 75, and if that exceeds
            // kWinRedAdrCol it starts a new line and the column becomes 30. An address is never
            // split, however long.
            column = indent + n + 1;
        } else if (column + n + 2 > kWinRedAdrCol) {
            err = Put(",\r", 2, we);
            if (!err)
                err = Blanks(indent, we);
            *inserted += 2 + indent;
            column = indent + n;
        } else {
            err = Put(", ", 2, we);
            *inserted += 2;
            column += n + 2;
        }
        // The offset is read after the separator is in and before the address, so the range covers
        // the address alone.
        SInt32 at = 0, end = 0;
        WEGetSelection(&at, &end, we);
        if (!err)
            err = WinRedRngCat(ranges, at, UInt32(n), kWinRedRngAdr);
        if (!err)
            err = Style_(weDoFace | weDoColor, normal, Slot(kColLnk), we);
        if (!err)
            err = PutScr(ent->text, n, IsJpn(japanese, ent->text, n), we);
        *inserted += n;
    }
    if (!err)
        err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
    if (!err)
        err = Put("\r", 1, we);
    *inserted += 1;
    PavLstFre(list, PavLstFreEmt, 0);
    return err;
}

// Text around the ids is kept in the value's colour, and each id gets the link colour and a range.
// No line end is written after the last one: the caller adds it.
SInt16 WinRedWeeInsMid(const char *value, SInt32 length, SInt32 indent, PavLst *ranges, SInt32 *inserted,
                       WEReference we)
{
    SInt16 err = 0;
    bool first = true;
    const char *end = value + length;
    while (!err && value < end) {
        SInt32 n = 0;
        const char *token = MidPic(value, SInt32(end - value), &n);
        // Stopping on an empty token also guarantees that each further round moves `value`
        // forward.
        if (!token || n <= 0)
            break;
        if (!first) {
            // Each further id on a line of its own: the blanks and line
            // ends that separated it from the last are left out.
            while (value < token && (*value == ' ' || *value == '\t' || *value == '\r' || *value == '\n'))
                value++;
            err = Put("\r", 1, we);
            if (!err)
                err = Blanks(indent, we);
            *inserted += 1 + indent;
        }
        first = false;
        if (!err)
            err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
        if (!err)
            err = Put(value, SInt32(token - value), we);
        *inserted += SInt32(token - value);
        SInt32 at = 0, to = 0;
        WEGetSelection(&at, &to, we);
        if (!err)
            err = WinRedRngCat(ranges, at, UInt32(n), kWinRedRngMid);
        if (!err)
            err = Style_(weDoFace | weDoColor, normal, Slot(kColLnk), we);
        if (!err)
            err = Put(token, n, we);
        *inserted += n;
        value = token + n;
    }
    if (!err)
        err = Style_(weDoFace | weDoColor, normal, Slot(kColVal), we);
    // What follows the last id, or the whole value when no id was found.
    if (!err)
        err = Put(value, SInt32(end - value), we);
    *inserted += SInt32(end - value);
    return err;
}

// The block goes in at offset 0, whatever the selection was. With null `lines` it is just the
// closing empty line. The header names are loaded here on first need, since the width and the
// titles depend on them.
SInt16 WinRedWeeHedIns(WindowRef window, Handle header, WEReference we, const PavLst *lines, SInt16 *blockLength,
                       UInt32 *blockHeight, UInt8 inhibit)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !we)
        return 0;
    WinRedWeeMidFre(record);
    if (!global_hrp && GblInt_hrp() != 0)
        return kErrMemory;
    const SInt32 size = header ? SInt32(GetHandleSize(header)) : 0;
    if (inhibit)
        WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    // The pane refuses insertions while it is read-only, so the flag is lifted for the work and
    // set again at the end, also after an error.
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, we);
    WESetSelection(0, 0, we);

    // Only headers both present and shown count. With "From:" and "Subject:" the width is 8, and
    // From gets three blanks before it.
    SInt32 width = 0;
    if (lines)
        for (const PavLstEmt *e = lines->head; e; e = e->next) {
            const UInt16 hrp = static_cast<const MsgRcp *>(e->data)->hrp;
            if (hrp < kHrpCnt && Shown(hrp))
                width = std::max(width, NameLen(hrp) + 1);
        }
    SInt16 err = Style_(weDoAll, normal, Slot(kColVal), we);
    SInt32 inserted = 0;
    const bool japanese = FleTocSmrIssJpn(record->smr);
    // The order is that of the header indexes, not of the message. Lines with the same index keep
    // their order in `lines`.
    for (UInt16 hrp = 0; hrp < kHrpCnt && !err && lines; hrp++) {
        if (!Shown(hrp))
            continue;
        for (const PavLstEmt *e = lines->head; e && !err; e = e->next) {
            const MsgRcp *line = static_cast<const MsgRcp *>(e->data);
            // A record reaching past the end of the header is skipped rather than read.
            if (line->hrp != hrp || SInt32(line->offset) + line->length > size)
                continue;
            const char *value = *header + line->offset;
            SInt32 length = line->length;
            if (hrp == kHrpXfc) {
                // The face stands alone on its line; a damaged face is left out.
                SInt32 before = WEGetTextLength(we);
                err = WeeXFcIns(value, length, we);
                // An unchanged text length means no picture was inserted, and then no line end is
                // added, so no empty line is left behind.
                if (!err && WEGetTextLength(we) != before) {
                    err = Put("\r", 1, we);
                    inserted += WEGetTextLength(we) - before;
                }
                continue;
            }
            err = Title(hrp, width, &inserted, we);
            if (err)
                break;
            if (IsAdrFld(hrp) || IsMidFld(hrp)) {
                // The value without its line end; blanks after the colon are
                // replaced by the one the block puts there.
                while (length > 0 && (value[length - 1] == '\r' || value[length - 1] == '\n'))
                    length--;
                if (IsAdrFld(hrp)) {
                    // Names read from the line as it came, where the store
                    // kept it: one holding what parts or makes addresses
                    // is shown quoted, never as an address of its own.
                    const std::string kept = WinRedWeeHedOrg(*header, size, line, hrp, japanese);
                    // `value` now points into `kept`, so it must be used before this block closes.
                    if (!kept.empty()) {
                        value = kept.data();
                        length = SInt32(kept.size());
                    }
                    err = WinRedWeeInsHedAdr(value, length, width + 1, record->hed_rng, &inserted, we, japanese);
                } else {
                    err = WinRedWeeInsMid(value, length, width + 1, record->hed_rng, &inserted, we);
                    if (!err)
                        err = Put("\r", 1, we);
                    inserted += 1;
                }
            } else {
                err = PutScr(value, length, IsJpn(japanese, value, length), we);
                inserted += length;
                // A value that already ends in a return gets no second one. The length is tested
                // first because an empty value has no last byte to look at.
                if (!err && (length == 0 || value[length - 1] != '\r')) {
                    err = Put("\r", 1, we);
                    inserted += 1;
                }
            }
        }
    }
    // The block ends with an empty line in plain black, which parts it from the body.
    if (!err)
        err = Style_(weDoAll, normal, RGBColor{0, 0, 0}, we);
    if (!err)
        err = Put("\r", 1, we);
    // The block is everything before the insertion point.
    SInt32 length = 0, to = 0;
    WEGetSelection(&length, &to, we);
    // The old selection moves along with its text: 5 to 9 before a block of 100 becomes 105 to
    // 109.
    WESetSelection(selStart + length, selEnd + length, we);
    record->bdy_ofs = UInt32(length);
    // Capped at 32767 to fit the caller's 16 bits; bdy_ofs above keeps the full length.
    if (blockLength)
        *blockLength = SInt16(std::min<SInt32>(length, 0x7FFF));
    if (blockHeight)
        *blockHeight = UInt32(Line(length, we)) * UInt32(WinGetHgt(window));
    WEFeatureFlag(weFReadOnly, weBitSet, we);
    if (inhibit)
        WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    return err;
}

SInt16 WinRedWeeFhdIns(WindowRef window, Handle header, WEReference we, const TocSmr *smr, SInt16 separatorLength,
                       UInt32 *blockHeight)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !we || !header)
        return 0;
    const SInt32 size = SInt32(GetHandleSize(header));
    // The header's end is capped by the handle's size, then the separator is taken off. With head
    // 1200, size 5000 and separator 40, 1160 bytes are read from byte 40 on.
    SInt32 stored = std::min<SInt32>(smr ? SInt32(smr->head) : size, size) - separatorLength;
    stored = std::max<SInt32>(stored, 0);
    // The lines the store keeps originals on are its own: not shown.
    const std::string shown = FleHedOrgCut(*header + separatorLength, stored);
    const SInt32 length = SInt32(shown.size());
    record->bdy_ofs = UInt32(length);
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, we);
    WESetSelection(0, 0, we);
    SInt16 err = Style_(weDoAll, normal, Slot(kColVal), we);
    // Line by line: the lines of a Japanese message that read as Shift_JIS
    // in the Japanese face.
    const bool japanese = FleTocSmrIssJpn(smr);
    const char *text = shown.data();
    for (SInt32 at = 0; !err && at < length;) {
        SInt32 end = at;
        while (end < length && text[end] != '\r')
            end++;
        // The return belongs to the line it ends; a last line without one stops at the text's end.
        // "A\rBC" is written as bytes 0 to 2, then 2 to 4.
        end = std::min(end + 1, length);
        err = PutScr(text + at, end - at, IsJpn(japanese, text + at, end - at), we);
        at = end;
    }
    // The style is reset even after a failure, and the earlier error is the one returned.
    if (const SInt16 reset = Style_(weDoAll, normal, RGBColor{0, 0, 0}, we); !err)
        err = reset;
    WESetSelection(selStart + length, selEnd + length, we);
    WEFeatureFlag(weFReadOnly, weBitSet, we);
    if (blockHeight)
        *blockHeight = UInt32(Line(length, we)) * UInt32(WinGetHgt(window));
    return err;
}

void WinRedWeeHedDel(WindowRef window, SInt32 *blockHeight, SInt32 blockLength)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return;
    WEReference we = record->we;
    WinRedWeeMidFre(record);
    record->bdy_ofs = 0;
    blockLength = std::clamp<SInt32>(blockLength, 0, WEGetTextLength(we));
    // Measured before the deletion, while the lines are still there, and negative because the text
    // gets shorter.
    if (blockHeight)
        *blockHeight = -Line(blockLength, we) * WinGetHgt(window);
    SInt32 selStart = 0, selEnd = 0;
    WEGetSelection(&selStart, &selEnd, we);
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    WESetSelection(0, blockLength, we);
    (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    // An end that lay inside the block falls to 0: with a block of 100, a selection from 5 to 120
    // becomes 0 to 20.
    WESetSelection(std::max<SInt32>(selStart - blockLength, 0), std::max<SInt32>(selEnd - blockLength, 0), we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    WEFeatureFlag(weFReadOnly, weBitSet, we);
}
