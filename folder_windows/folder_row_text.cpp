/*
 * Turns a message summary into what a list row shows: a status icon number or character, the
 * subject, address, mailbox and date texts, and one padded line for a monospaced font. The line
 * builder asks the small text helpers for each column, cuts the answer to the column width and
 * appends it through a bounded writer. Text is cut in the script the store names for it, so a cut
 * does not split a two-byte character. The icon and the status character of a message being sent
 * share one animation counter, so asking for either moves the animation on.
 */
#include "folder_windows/folder_row_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/addresses.h"
#include "foundation/strings.h"
#include "foundation/text_utils.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "store/header_addresses.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "views/list_row_drawing.h"

namespace {

constexpr UInt32 kSmrMarks = kSmrReplied | kSmrForwarded | kSmrRplPnd | kSmrFwdPnd;

// The frame of the sending animation for the counter, then the counter steps.
SInt16 WinFolLstSmrTasFrm()
{
    // The counter lives in the program-wide window record, so all rows being sent share it.
    // Successive calls give 0, 1, 2, 3 and then 0 again; a value above 3 counts as frame 3 and
    // wraps to 0.
    UInt16 &counter = WinBasWin().fol_drw_state;
    const SInt16 frame = counter < 3 ? SInt16(counter) : 3;
    counter = UInt16(counter + 1 > 3 ? 0 : counter + 1);
    return frame;
}

// The order of the tests is the priority: a summary with several flags gets the icon of the first
// one that matches, so sending states hide draft, and draft hides unread. The icon-set offset is
// added by the caller.
SInt16 WinFolLstSmrTasIcnFlg(UInt32 flags)
{
    // Gives 410 to 413, one for each of the four frames.
    if (flags & kSmrSndNow)
        return SInt16(410 + WinFolLstSmrTasFrm());
    if (flags & kSmrSndWait)
        return 403;
    if (flags & kSmrSent)
        return 404;
    if (flags & kSmrQueued)
        return 408;
    // Must come before the plain draft test, which would otherwise catch these summaries too.
    if ((flags & kSmrDraft) && (flags & kSmrUnsure))
        return 405;
    if (flags & kSmrDraft)
        return 402;
    if (flags & kSmrUnread)
        return kFolIcnUnread;
    switch (flags & kSmrMarks) {
    case 0: return 400;
    case kSmrReplied: return 450;
    case kSmrForwarded: return 451;
    case kSmrReplied | kSmrForwarded: return 452;
    // A pending reply hides a finished one, and the next pair does the same for forwards.
    case kSmrRplPnd:
    case kSmrRplPnd | kSmrReplied: return 453;
    case kSmrFwdPnd:
    case kSmrFwdPnd | kSmrForwarded: return 454;
    default: break;
    }
    if ((flags & kSmrRplPnd) && (flags & kSmrFwdPnd))
        return 457;
    // What is left has one pending mark beside the finished mark of the other kind: a pending
    // reply on a forwarded message gives 455, a pending forward on an answered one 456.
    return (flags & kSmrRplPnd) ? 455 : 456;
}

ScriptCode SystemScript() { return ScriptCode(GetScriptManagerVariable(smSysScript)); }

// Shortens a cut of n bytes of text so that it does not end inside a
// two-byte character of the script.
std::size_t WinFolSafLen(const char *text, std::size_t n, ScriptCode script = SystemScript())
{
    // Looking at the last kept byte is enough: if it is the first half of a character, its second
    // half lies beyond the cut, so dropping one byte mends it. The n > 0 test keeps the index from
    // going below zero.
    if (n > 0 && CharacterByteType(text, long(n - 1), script) == smFirstByte)
        n--;
    return n;
}

// The script a text of the summary's message is drawn in: the one the
// store keeps it in.
ScriptCode TextScript(const TocSmr *smr, const char *text) { return ScriptCode(FleTocSmrTxtSpt(smr, text)); }

// The line being built: every write stops at the buffer's end (one byte kept
// for the terminator) and a cut text never ends inside a character.
class WinFolLin {
public:
    explicit WinFolLin(char *buf) : buf_(buf) {}
    void Spc(long n)
    {
        // A zero or negative count writes nothing, so callers may pass the plain result of a
        // subtraction.
        for (; n > 0 && len_ < kFolRowBufSiz - 1; n--)
            buf_[len_++] = ' ';
    }
    void Txt(const char *text, std::size_t n)
    {
        // Cannot wrap around, because no write lets len_ pass kFolRowBufSiz - 1.
        const std::size_t room = kFolRowBufSiz - 1 - len_;
        if (n > room)
            n = WinFolSafLen(text, room);
        std::memcpy(buf_ + len_, text, n);
        len_ += n;
    }
    std::size_t Len() const { return len_; }
    std::size_t End()
    {
        buf_[len_] = 0;
        return len_;
    }

private:
    char *buf_;
    std::size_t len_ = 0;
};

}  // namespace

SInt16 WinFolLstSmrTasIcn(UInt32 flags) { return SInt16(WinFolLstSmrTasIcnFlg(flags) + WinBasWin().icn_col); }

SInt16 WinFolLstSmrTasIcnPrt(const PavQdrEmt *element)
{
    // An element without replies answers 0 at once; the element's own summary is not looked at.
    if (!element || !element->child)
        return 0;
    // Depth first without recursion: threads may nest very deep.
    const PavQdr *top = element->child, *level = top;
    const PavQdrEmt *e = level->head;
    for (;;) {
        if (!e) {
            // The end of the starting level ends the walk; this is tested before climbing, so the
            // search never leaves the thread it was given.
            if (level == top)
                return 0;
            // The next element must be read before level moves up, since it is found through the
            // level just finished.
            e = level->parentElement ? level->parentElement->next : nullptr;
            level = level->parentLevel;
            continue;
        }
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        if (smr && (smr->flags & kSmrUnread))
            return kFolIcnUnread;
        if (e->child && e->child->head) {
            level = e->child;
            e = level->head;
        } else {
            e = e->next;
        }
    }
}

SInt16 WinFolLstSmrIcn(const PavQdrEmt *element, const TocSmr *smr)
{
    // For a collapsed root the answer comes from its replies alone, so with no unread reply it is
    // 0 and the place stays blank. A caller that wants the root's own icon passes a null element.
    if (element && element->child && !element->child->expanded && element->child->head)
        return WinFolLstSmrTasIcnPrt(element);
    if (smr && (smr->flags & 0xFFFF))
        return WinFolLstSmrTasIcn(smr->flags);
    return 0;
}

// Tests fewer states than the icon does, again first match first; the sending frames appear as '1'
// to '4'.
char WinFolLstSmrTas(const TocSmr *smr)
{
    const UInt32 flags = smr ? smr->flags : 0;
    if (flags & kSmrSndNow)
        return char('1' + WinFolLstSmrTasFrm());
    if (flags & kSmrSndWait)
        return ':';
    if (flags & kSmrDraft)
        return 'D';
    if (flags & kSmrUnread)
        return char(0xA5);
    return ' ';
}

// The result points into the summary's own text. "[tag] Hello" gives "Hello"; one space at most is
// skipped after the bracket, and a "[" that is never closed leaves the subject whole.
const char *WinFolLstSmrSbj(const TocSmr *smr, bool strip)
{
    const char *text = smr ? smr->subj : nullptr;
    if (!text || !strip || text[0] != '[')
        return text;
    const char *close = PavStdStrChrSgl(text, ']');
    if (!close)
        return text;
    text = close + 1;
    return *text == ' ' ? text + 1 : text;
}

const char *WinFolLstSmrAds(const TocSmr *smr)
{
    const AdsEnt *ads = smr ? static_cast<const AdsEnt *>(smr->addr) : nullptr;
    if (!ads)
        return nullptr;
    // The full address text is used when the preference asks for it, and also when the entry has
    // no name.
    if (BitTst(WinBasPrf().bits_b, kPrfB_FolTxt) || !ads->name)
        return ads->text;
    return ads->name;
}

bool WinFolLstSmrAdsUtf(const TocSmr *smr, std::string *utf8)
{
    const char *text = WinFolLstSmrAds(smr);
    return text && FleHedAdrShwUtf(text, TextScript(smr, text), utf8);
}

void WinFolLstSmrDte(const TocSmr *smr, char out[kFolDteBufSiz])
{
    out[0] = 0;
    if (smr)
        LstDteTxt(smr->secs, SInt32(smr->dSecs), !(smr->flags & (kSmrDraft | kSmrSent)), out);
}

UInt16 WinFolLstClmWid(const UInt16 clmWid[7], int index)
{
    const UInt16 stored = clmWid[index];
    // Width 0 means a hidden column and must stay 0, or widening would bring it back.
    if (index != 5 || stored == 0)
        return stored;
    // The system's texts are shown whole, the built-in one to the end of
    // the field the stored number of characters reaches into; in the list
    // font's pixels, with the half characters a cell keeps free on each
    // side, turned into characters of the width a column is counted in.
    const bool whole = BitTst(WinBasPrf().bits_b, kPrfB_Date1);
    const FntGbl *f = global_fnt[kFntLst];
    const long need = long(LstDteWidChr(whole ? 0 : stored));
    if (!whole && f && f->monospaced)  // every character as wide as a column's
        return std::max(stored, UInt16(std::min<long>(need, kFolClmWidMax)));
    const long px = LstDteWidPix(whole ? 0 : stored);
    if (!f || f->chr_width <= 0 || px <= 0)
        return std::max(stored, UInt16(std::min<long>(need, kFolClmWidMax)));
    // Rounds up so that the last character's pixels fit. With need 20, px 150, half_width 3 and
    // chr_width 7 this is (150 + 6 + 6) / 7 = 23, so a stored width of 18 becomes 23.
    const long chars = std::max(need, (px + 2 * f->half_width + f->chr_width - 1) / f->chr_width);
    return UInt16(std::clamp<long>(std::max<long>(stored, chars), 0, kFolClmWidMax));
}

void WinFolLstSmrMbx(const TocSmr *smr, char out[kFolDteBufSiz])
{
    out[0] = 0;
    const Mbx *mbx = smr && smr->owner ? smr->owner->mbx : nullptr;
    if (!mbx)
        return;
    // The name is a Pascal string, its length in byte 0; at most 63 bytes are taken, which leaves
    // room for the terminator.
    const std::size_t n = mbx->name[0] < kFolDteBufSiz ? mbx->name[0] : kFolDteBufSiz - 1;
    std::memcpy(out, mbx->name + 1, n);
    out[n] = 0;
}

std::size_t WinFolLstDrwEmtTxtFix_lin(const TocSmr *smr, SInt16 depth, bool strip, const UInt16 clmWid[7],
                                      char out[kFolRowBufSiz], std::size_t *starts)
{
    WinFolLin lin(out);
    std::size_t ignored[kFolRowClmCnt];
    if (!starts)
        starts = ignored;
    auto begin = [&](int column) { starts[column] = lin.Len(); };
    if (!smr) {
        // Without a summary every column begins at 0 and the line is empty, so starts is still
        // filled in.
        for (int k = 0; k < kFolRowClmCnt; k++)
            begin(k);
        return lin.End();
    }
    // Subject, indented two spaces a level; at least two spaces follow it.
    begin(0);
    if (const long w = clmWid[2]) {
        long indent = 0, length = 0, end = 0;
        const char *text = WinFolLstSmrSbj(smr, strip);
        if (text) {
            indent = long(depth) * 2;
            length = long(std::strlen(text));
            end = indent + length;
            // With w 20, depth 1 and 30 characters, end drops from 32 to 19, length to 17 and two
            // spaces follow: 21 cells, as for a short subject. At depth 15 no text fits and the
            // indent itself is cut to 19.
            if (end >= w) {
                end = w - 1;
                length = end - indent < 0 ? 0 : end - indent;
                indent = end - length;
            }
            const long safe = long(WinFolSafLen(text, std::size_t(length), TextScript(smr, text)));
            // A byte dropped from a split character is given back as padding, so the column keeps
            // its w + 1 cells and the later ones stay in line.
            end -= length - safe;
            length = safe;
            lin.Spc(indent);
            lin.Txt(text, std::size_t(length));
        }
        lin.Spc(w - end + 1);
    }
    // Address, "=>" first for mail from the user.
    begin(1);
    {
        const long w = clmWid[3];
        const char *text = WinFolLstSmrAds(smr);
        if (text) {
            const long p = (smr->flags & kSmrFromMe) ? 2 : 0;
            long length = long(std::strlen(text));
            // The "=>" counts against the width: with w 16 and a 20-character name, 13 characters
            // remain after it, then two spaces, 17 cells in all.
            if (p + length >= w)
                length = w - p - 1 < 0 ? 0 : w - p - 1;
            length = long(WinFolSafLen(text, std::size_t(length), TextScript(smr, text)));
            lin.Txt("=>", std::size_t(p));
            lin.Txt(text, std::size_t(length));
            lin.Spc(w - (p + length) + 1);
        } else {
            lin.Spc(w + 1);
        }
    }
    // The message's own mailbox (virtual mailboxes only).
    begin(2);
    if (const long w = clmWid[4]) {
        char name[kFolDteBufSiz];
        WinFolLstSmrMbx(smr, name);
        long length = long(std::strlen(name));
        length = long(WinFolSafLen(name, std::size_t(length > w ? w : length)));
        lin.Txt(name, std::size_t(length));
        lin.Spc(w - length + 1);
    }
    // Date and time.
    begin(3);
    {
        // Uses the widened width, not the stored one, so the padding agrees with the column width
        // the header uses.
        const long w = WinFolLstClmWid(clmWid, 5);
        char date[kFolDteBufSiz];
        WinFolLstSmrDte(smr, date);
        const long length = long(LstDteFldCut(date, std::size_t(w)));
        lin.Txt(date, std::size_t(length));
        lin.Spc(w - length + 1 + 2);
    }
    // Size; nothing follows it.
    begin(4);
    // Two cells of the stored width are held back, so a width of 2 or less writes no size.
    if (const long w = long(clmWid[6]) - 2; w > 0) {
        char size[16];
        TxtFmtSiz(size, SInt32(smr->head + smr->bd));
        long length = long(std::strlen(size));
        if (length > w)
            length = long(WinFolSafLen(size, std::size_t(w)));
        lin.Txt(size, std::size_t(length));
    }
    return lin.End();
}
