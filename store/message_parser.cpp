#include "store/message_parser.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/addresses.h"
#include "foundation/charset_text.h"
#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "foundation/mbox_lines.h"
#include "foundation/memory_streams.h"
#include "foundation/mime_codecs.h"
#include "foundation/strings.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "store/accounts.h"
#include "store/filters.h"
#include "store/header_conversion.h"
#include "store/header_dates.h"
#include "store/filing_scripts.h"
#include "store/header_originals.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/text_bodies.h"
#include "store/thread_links.h"
#include "store/toc_names.h"
#include "store/toc_texts.h"
#include "store/utf8_text_parts.h"

MsgParHok global_msg_par_hok = {};

UInt32 global_mbx_fil_max = kMbxFilMax;

namespace {

constexpr UInt32 kMsgParHedMin = 1024;

// The header lines the parser acts on.
enum MsgHdr {
    kHdrRcv,
    kHdrDte,
    kHdrSbj,
    kHdrMid,
    kHdrTo,
    kHdrFrm,
    kHdrCc,
    kHdrRpl,
    kHdrMl,
    kHdrMlr,
    kHdrCty,
    kHdrIrt,
    kHdrRef,
    kHdrCnt
};
struct MsgHdrNam {
    const char *name;
    SInt32 length;
};
constexpr MsgHdrNam kMsgHdr[kHdrCnt] = {
    {"Received:", 9},      {"Date:", 5},         {"Subject:", 8},     {"Message-ID:", 11}, {"To:", 3},
    {"From:", 5},          {"Cc:", 3},           {"Reply-To:", 9},    {"X-ML-Name:", 10},  {"X-Mailer:", 9},
    {"Content-Type:", 13}, {"In-Reply-To:", 12}, {"References:", 11},
};

void FleMsgParCryClr(MsgPar *par)
{
    std::free(par->carry);
    par->carry = nullptr;
    par->carry_len = 0;
}

void FleMsgParThdClr(MsgPar *par)
{
    std::free(par->irt);
    std::free(par->ref);
    par->irt = par->ref = nullptr;
}

UInt32 FleMsgParSrcPosGet(const MsgPar *par) { return par->src ? par->src->transferred : 0; }

char *FleMsgParDupTxt(const char *text, SInt32 length)
{
    char *d = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (d) {
        std::memcpy(d, text, size_t(length));
        d[length] = 0;
    }
    return d;
}

bool FleMsgParDvdSecsGet(const char *line, UInt32 *secs)
{
    DateTimeRec date;
    std::memset(&date, 0, sizeof date);
    if (!TxtIssDvd(line, &date))
        return false;
    DateToSeconds(&date, secs);
    return true;
}

// Joins the continuation lines that follow a line read without unfolding:
// only the line break goes, the blanks that begin the continuation stay
// ("its" and "  hazards" make "its  hazards"), as mail's unfolding rule has
// it.  Blanks between two encoded words go later, when they are decoded.
// Answers the new length, or -1 when the source ended; *whole receives the
// length in either case (the text may hold NULs).  *cut is set when a
// continuation did not fit the capacity: the stream is then left inside it.
SInt32 FleMsgParUnfLin(PavFio *src, char *line, SInt32 length, UInt32 capacity, bool *cut, SInt32 *whole)
{
    *cut = false;
    for (;;) {
        *whole = length;
        UInt8 next = 0;
        if (PavFioGtc(src, &next) != noErr)
            return length;  // the end comes with the next read
        PavFioUgt(src, next);
        if (next != ' ' && next != '\t')
            return length;
        if (UInt32(length) + 2 >= capacity) {
            *cut = true;
            return length;
        }
        char *more = line + length;
        UInt8 ended = 0;
        UInt32 n = 0;
        const SInt32 r = FleMsgParRedLin(more, capacity - UInt32(length), src, &ended, &n);
        length += SInt32(n);
        *whole = length;
        if (r >= 0 && !ended) {
            *cut = true;
            return length;
        }
        if (r < 0)
            return -1;
    }
}

// A NUL in a header line becomes a blank, as one in a decoded word does: no
// field ends at it, and the text after it is kept.
void FleMsgParNulBlk(char *line, SInt32 length)
{
    for (SInt32 i = 0; i < length; i++)
        if (line[i] == 0)
            line[i] = ' ';
}

// Reads and drops the rest of a cut line and the folded lines after it.
// true when the source ended.
bool FleMsgParDrpLin(MsgPar *par)
{
    PavFio *src = par->src;
    UInt8 ended = 0;
    SInt32 r;
    do  // into the body's buffer, free while the header is read
        r = FleMsgParRedLin(par->lin, kFleMsgLinCap, src, &ended, nullptr);
    while (r >= 0 && !ended);
    if (r < 0)
        return true;
    for (;;) {
        UInt8 next = 0;
        if (PavFioGtc(src, &next) != noErr)
            return false;
        PavFioUgt(src, next);
        if (next != ' ' && next != '\t')
            return false;
        do
            r = FleMsgParRedLin(par->lin, kFleMsgLinCap, src, &ended, nullptr);
        while (r >= 0 && !ended);
        if (r < 0)
            return true;
    }
}

SInt16 FleMsgParWrtDst(MsgPar *par, const void *bytes, UInt32 count)
{
    // Past its bound a message could not be read back: it fails as a write
    // does (the message is taken back), and the record says why.
    if (UInt64(par->dst_start) + par->dst_written + count > global_mbx_fil_max) {
        par->dst_full = 1;
        return kErrWrite;
    }
    UInt32 n = count;
    if (PavFioWrt(par->dst, &n, bytes) != noErr || n != count)
        return kErrWrite;
    par->dst_written += count;
    return 0;
}

// Closes the destination stream and lets go of its message file: another
// parse may append to it from here.
void FleMsgParDstClsFio(MsgPar *par)
{
    if (par->dst)
        (void)PavFioCls(par->dst);  // flushed and checked before each summary
    par->dst = nullptr;
    par->dst_id = 0;
    if (par->app_toc && par->app_toc->par_app == par)
        par->app_toc->par_app = nullptr;
    par->app_toc = nullptr;
}

void FleMsgParPosSetVal(MsgPar *par, int which, UInt32 lineStart, SInt32 nameLength, const char *line, SInt32 length)
{
    SInt32 skip = FleMsgParHedHedBlk(line, nameLength) ? 1 : 0;
    par->pos[which].off = lineStart + UInt32(nameLength + skip);
    par->pos[which].len = UInt32(length - nameLength - skip);
}

// Acts on one header line, NUL-terminated: at par->hed + par->hed_len when
// `keep` (its value's position is recorded for the filters), else in a
// scratch buffer (the summary only).  Answers false when the line ends the
// header (no colon, no separator).
bool FleMsgParHedLinOne(MsgPar *par, char *line, SInt32 length, bool keep)
{
    TocSmr *smr = par->smr;
    int hit = -1;
    for (int i = 0; i < kHdrCnt; i++)
        if (length >= kMsgHdr[i].length &&
            PavStdStrCmpIsvSizPat(line, kMsgHdr[i].name, UInt32(length), UInt32(kMsgHdr[i].length)) == 0) {
            hit = i;
            break;
        }
    if (hit < 0) {
        if (!std::memchr(line, ':', size_t(length)) && !TxtIssDvd(line, nullptr))
            return false;
        return true;
    }
    SInt32 nl = kMsgHdr[hit].length;
    SInt32 skip = FleMsgParHedHedBlk(line, nl) ? 1 : 0;
    const char *value = line + nl + skip;
    SInt32 vlen = length - nl - skip;
    UInt32 at = par->hed_len;
    switch (hit) {
    case kHdrRcv: par->received = 1; break;
    case kHdrDte: {
        SInt32 corr = 0;
        FleMsgParHedDte(&smr->secs, &corr, value);
        smr->dSecs = UInt32(corr);
        break;
    }
    case kHdrSbj: {
        FleTocTxtFre(smr->subj);
        smr->subj = FleTocTxtBuf(size_t(vlen));
        par->hed_oom |= !smr->subj;
        if (smr->subj) {
            SInt32 k = 0;
            for (SInt32 i = 0; i < vlen; i++)
                if (value[i] != '\r')
                    smr->subj[k++] = value[i];
            smr->subj[k] = 0;
        }
        break;
    }
    case kHdrMid: {
        // Without the brackets (the first and the last character) and blanks;
        // a value too short to hold them gives an empty id.
        FleTocTxtFre(smr->msg_id);
        smr->msg_id = FleTocTxtBuf(size_t(vlen));
        par->hed_oom |= !smr->msg_id;
        if (smr->msg_id) {
            SInt32 k = 0;
            for (SInt32 i = 1; i + 1 < vlen; i++)
                if (value[i] != ' ')
                    smr->msg_id[k++] = value[i];
            smr->msg_id[k] = 0;
        }
        break;
    }
    case kHdrTo:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParTo, at, nl, line, length);
        // An imported letter shows its recipient only when it is the
        // user's own; until its From line says so, To stands in for a
        // sender not met yet, and once a From line of someone else gave
        // the sender, To must not take its place.
        if ((smr->flags & kSmrFromMe) || (par->mode == kMsgParImp && !par->received && !smr->addr))
            par->hed_oom |= FleMsgParHedAdr(smr, value) != 0;
        break;
    case kHdrFrm:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParFrom, at, nl, line, length);
        if (par->mode == kMsgParImp && !par->received && FleAcoFndFrmStr(value, vlen))
            smr->flags |= kSmrFromMe;
        if (!(smr->flags & kSmrFromMe))
            par->hed_oom |= FleMsgParHedAdr(smr, value) != 0;
        break;
    case kHdrCc:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParCc, at, nl, line, length);
        break;
    case kHdrRpl:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParRpl, at, nl, line, length);
        break;
    case kHdrMl:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParMl, at, nl, line, length);
        break;
    case kHdrMlr:
        if (keep)
            FleMsgParPosSetVal(par, kMsgParMlr, at, nl, line, length);
        break;
    case kHdrCty: {
        if (keep)
            FleMsgParPosSetVal(par, kMsgParCty, at, nl, line, length);
        SInt16 cst = 0;
        par->cty = FleMsgAnaPrtTyp(value, vlen, 1, &cst);
        par->cst = cst;
        if (cst == kCstOth)
            FleMsgAnaPrtCst(value, vlen, 1, par->cst_nam);
        break;
    }
    case kHdrIrt:
    case kHdrRef:
        if (par->mode >= kMsgParInc) {
            char **kept = hit == kHdrIrt ? &par->irt : &par->ref;
            std::free(*kept);
            *kept = FleMsgParDupTxt(line, length);
            par->hed_oom |= !*kept;
        }
        break;
    default: break;
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------- body lines

namespace {

// After a CR: a following LF belongs to the same line end.
void FleMsgParLfxSkp(PavFio *s)
{
    UInt8 next = 0;
    if (PavFioGtc(s, &next) == noErr && next != '\n')
        PavFioUgt(s, next);
}

// After a full piece: a line end right after it belongs to it.  1 a line
// end was taken, 0 the line goes on, -1 the stream ended.
int FleMsgParEndLin(PavFio *s)
{
    UInt8 next = 0;
    if (PavFioGtc(s, &next) != noErr)
        return -1;
    if (next == '\r') {
        FleMsgParLfxSkp(s);
        return 1;
    }
    if (next == '\n')
        return 1;
    PavFioUgt(s, next);
    return 0;
}

}  // namespace

SInt32 FleMsgParRedLin(char *buffer, UInt32 capacity, PavFio *s, UInt8 *ended, UInt32 *textLength)
{
    if (ended)
        *ended = 0;
    if (textLength)
        *textLength = 0;
    if (!buffer || !s || capacity < 2)
        return -1;
    UInt32 n = 0;
    for (;;) {
        if (textLength)
            *textLength = n;
        if (n >= capacity - 1) {
            buffer[n] = 0;
            int end = FleMsgParEndLin(s);
            if (end < 0)
                return -1;  // a last line without line end
            if (end > 0 && ended)
                *ended = 1;
            return SInt32(n);
        }
        if (!s->pushedBack && s->position != 0 && s->position < s->readCount) {
            // A run of bytes straight from the stream's buffer.
            const UInt8 *p = s->buffer[s->current] + s->position;
            UInt32 avail = s->readCount - s->position;
            UInt32 lim = avail < capacity - 1 - n ? avail : capacity - 1 - n;
            // The first CR, then the first LF before it.
            const void *cr = std::memchr(p, '\r', lim);
            UInt32 k = cr ? UInt32(static_cast<const UInt8 *>(cr) - p) : lim;
            if (const void *lf = std::memchr(p, '\n', k))
                k = UInt32(static_cast<const UInt8 *>(lf) - p);
            std::memcpy(buffer + n, p, k);
            n += k;
            if (textLength)
                *textLength = n;
            bool atEnd = k < lim;
            UInt32 used = k + (atEnd ? 1 : 0);
            if (used)
                s->lastByte = p[used - 1];
            s->transferred += used;
            s->position += used;
            if (s->position >= s->readCount)
                s->position = 0;
            if (atEnd) {
                if (p[k] == '\r')
                    FleMsgParLfxSkp(s);
                buffer[n] = 0;
                if (ended)
                    *ended = 1;
                return SInt32(n);
            }
            continue;
        }
        UInt8 c = 0;
        if (PavFioGtc(s, &c) != noErr) {
            buffer[n] = 0;
            return -1;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r')
                FleMsgParLfxSkp(s);
            buffer[n] = 0;
            if (ended)
                *ended = 1;
            return SInt32(n);
        }
        buffer[n++] = char(c);
    }
}

// ------------------------------------------------------------------- state

SInt16 FleMsgParBgn(MsgPar *par, void *progress, UInt32 mode, UInt16 srcId, PavFio *src, Toc *fixToc, Toc *defToc,
                    UInt32 smrFlags, UInt8 bdyLtn, UInt8 cnvHed, UInt8 incLnk)
{
    if (!par || par->busy) {
        // A record begun is never reset under its parse.
        if (src)
            (void)PavFioCls(src);  // a read stream: nothing to lose
        return par ? kErrBusy : kErrMemory;
    }
    // The header buffer, the body line buffer and the scratch buffer, in one
    // block: a parse that starts has all the room it will need.
    char *block = static_cast<char *>(std::malloc(size_t(kMsgParHedCap) + 1 + kFleMsgLinCap + 1 + kFleMsgLinCap));
    if (!block) {
        if (src)
            (void)PavFioCls(src);  // a read stream: nothing to lose
        return kErrMemory;
    }
    const MsgParInc inc = par->inc;
    const UInt8 stopNever = par->stop_never;
    *par = MsgPar{};
    par->inc = inc;
    par->stop_never = stopNever;
    par->hed = block;
    par->lin = block + kMsgParHedCap + 1;
    par->scr = par->lin + kFleMsgLinCap + 1;
    par->hed[0] = 0;
    par->lin[0] = 0;
    par->scr[0] = 0;
    par->progress = progress;
    par->mode = mode;
    par->src_id = srcId;
    par->src = src;
    par->msg_start = src ? src->transferred : 0;  // a source may start inside a file
    par->fix_toc = fixToc;
    par->def_toc = defToc;
    par->smr_flags = smrFlags;
    par->bdy_ltn = bdyLtn;
    par->cnv_hed = cnvHed;
    par->inc_lnk = incLnk;
    par->busy = 1;
    return 0;
}

namespace {
void FleMsgParImpEnd(MsgPar *par, bool next);
}  // namespace

void FleMsgParEnd(MsgPar *par)
{
    if (!par || !par->busy)
        return;
    FleMsgParImpEnd(par, false);
    if (par->src)
        (void)PavFioCls(par->src);  // a read stream: nothing to lose
    par->src = nullptr;
    FleMsgParDstClsFio(par);
    if (par->smr) {
        FleTocSmrFre(par->smr);  // never linked
        par->smr = nullptr;
    }
    FleMsgParThdClr(par);
    FleMsgParCryClr(par);
    std::free(par->hed);  // the block of all three buffers
    par->hed = par->lin = par->scr = nullptr;
    par->busy = 0;
}

bool FleMsgParHedHedBlk(const char *line, SInt32 index) { return line && line[index] == ' '; }

SInt16 FleMsgParHedAdr(TocSmr *smr, const char *text)
{
    if (!text || !*text) {
        smr->addr = nullptr;
        return 0;
    }
    AdsEnt *ent = AdsParFst(text);
    if (!ent)
        return kErrMemory;
    smr->addr = ent;
    return 0;
}

SInt16 FleMsgParSmrNew(MsgPar *par)
{
    if (!par)
        return kErrMemory;
    if (par->smr)
        FleTocSmrFre(par->smr);
    par->smr = FleTocSmrNew(kTrue);
    if (!par->smr)
        return kErrMemory;
    par->smr->flags = par->smr_flags;
    std::memset(par->pos, 0, sizeof par->pos);
    par->received = 0;
    par->cty = 0;
    par->cst = 0;
    par->hed_kept = 0;
    par->hed_oom = 0;
    par->cst_nam[0] = 0;
    par->sjs = 0;
    par->u8_sjs = 0;
    par->u8_prt = 0;
    par->cty_sjs = 0;
    par->cty_fld = 0;
    par->cty_org = 0;
    par->gss = 0;
    return 0;
}

namespace {

// Keeps the line that ended a header without a colon, for a copy to write as
// the first body line, so that no text of the message is lost.
void FleMsgParCryKep(MsgPar *par, const char *line, SInt32 length)
{
    par->hed_kept = 1;  // a message, however damaged
    FleMsgParCryClr(par);
    if (par->mode != kMsgParBld && par->mode != kMsgParHed) {
        if ((par->carry = FleMsgParDupTxt(line, length)) != nullptr)
            par->carry_len = length;
        else
            par->hed_oom = 1;  // the line would be lost from the copy
    }
}

// The rest of a header that does not fit the buffer, from the line at
// par->ovf_start on.  Its lines are still read for the summary (into the
// scratch buffer, unfolded as far as it holds them), but no position is
// recorded and nothing is kept: the copy takes these bytes from the source
// as they are.  Sets par->ovf_end to the start of the line that ended the
// header (the empty line, the colon-less line) or to the source's end, and
// answers as FleMsgParHedHed.
SInt32 FleMsgParHedOvfRed(MsgPar *par)
{
    char *line = par->scr;
    const UInt32 cap = kFleMsgLinCap;
    for (;;) {
        const UInt32 start = FleMsgParSrcPosGet(par);
        UInt8 ended = 0;
        UInt32 got = 0;
        SInt32 r = FleMsgParRedLin(line, cap, par->src, &ended, &got);
        SInt32 whole = SInt32(got);
        bool cut = r >= 0 && !ended;
        if (!cut && ended && r > 0)
            r = FleMsgParUnfLin(par->src, line, r, cap, &cut, &whole);
        const SInt32 length = r >= 0 ? r : whole;
        FleMsgParNulBlk(line, length);
        // What the scratch buffer cannot hold is read and dropped: the
        // summary takes the start of such a line, the copy all of it.
        if (cut && FleMsgParDrpLin(par))
            r = -1;
        if (r == 0 || (r < 0 && length == 0)) {
            par->ovf_end = r == 0 ? start : FleMsgParSrcPosGet(par);
            return r;
        }
        if (!std::memchr(line, ':', size_t(length)) && !TxtIssDvd(line, nullptr)) {
            // No header line: it ends the header.  A copy starts its body
            // with it, read again whole; a reading without copy counts it in
            // the header, as for a shorter header.
            par->ovf_end = start;
            par->hed_kept = 1;
            if (par->mode == kMsgParBld || par->mode == kMsgParHed)
                return r >= 0 ? (length > 0 ? length : 1) : -1;
            if (PavFioSek(par->src, fsFromStart, SInt32(start)) != noErr)
                return -1;
            par->src->transferred = start;
            return 1;
        }
        SInt32 n = length;
        if (par->cnv_hed)
            FleMsgParCnvHedJpn(&n, line, SInt32(cap), par->sjs);
        FleMsgParHedLinOne(par, line, n, false);
        if (r < 0) {
            par->ovf_end = FleMsgParSrcPosGet(par);
            return r;
        }
    }
}

}  // namespace

// An imported message read from memory (FleMsgParImpDec): the message,
// decoded, the mail file it came from, and the separator line that followed
// it there (empty at the file's end).
struct MsgParImp {
    std::string message;
    PavFio *file = nullptr;
    std::string dvd;
};

namespace {

// Puts a stream read ahead from `start` back there: `mark` is the stream as
// it stood, lastByte its last byte then.  False when it cannot be put back
// (or a read failed on the way).
bool FleMsgParSrcBck(PavFio *src, const PavFio &mark, UInt32 start, UInt8 lastByte)
{
    // The bytes the current buffer held from the mark on (a byte pushed back
    // into it counts; one held aside does not), and those read since (one
    // more may have been looked at and pushed back).
    const bool inBuffer = !mark.spareHeld && (mark.position != 0 || mark.pushedBack);
    const UInt32 left = inBuffer ? mark.readCount - mark.position : 0;
    const UInt32 read = src->transferred - start;
    if (!src->readError && read + 1 < left) {
        *src = mark;  // every byte read came from the current buffer, which no read refilled
        return true;
    }
    if (src->readError || PavFioSek(src, fsFromStart, SInt32(start)) != noErr)
        return false;
    src->transferred = start;
    src->lastByte = lastByte;
    return true;
}

// The mail file is the source again once the imported message read from
// memory (FleMsgParImpDec) is filed or given up.  With `next`, the
// separator line that followed the message in the file becomes the start
// of the next header, as when the body reader meets one.
void FleMsgParImpEnd(MsgPar *par, bool next)
{
    MsgParImp *imp = par->imp;
    if (!imp)
        return;
    (void)PavFioCls(par->src);  // a read stream over memory: nothing to lose
    par->src = imp->file;
    par->imp = nullptr;
    if (next) {
        const std::string &dvd = imp->dvd;
        UInt32 secs = 0;
        if (!dvd.empty() && FleMsgParDvdSecsGet(dvd.c_str(), &secs)) {
            const size_t n = dvd.size() < kMsgParHedCap - 2 ? dvd.size() : kMsgParHedCap - 2;
            std::memcpy(par->hed, dvd.data(), n);
            par->hed[n] = '\r';
            par->hed_len = UInt32(n) + 1;
            par->dvd_seen = 1;
            par->dvd_secs = secs;
        } else {
            par->hed_len = 0;  // the file ended with the message
        }
        par->hed[par->hed_len] = 0;
        par->state = 0;
    }
    delete imp;
}

// At the start of an imported message: one whose header names a text body
// in base64 or quoted-printable is read whole (to the next separator line,
// which is read too), decoded as received mail is, and parsed from memory
// while the mail file waits at the next message.  Any other message is
// left to be read from the file, which is put back where it stood.  0,
// kErrMemory, or kErrRead when the file cannot be read or put back.
SInt16 FleMsgParImpDec(MsgPar *par)
{
    PavFio *src = par->src;
    const UInt32 start = FleMsgParSrcPosGet(par);
    const UInt8 lastByte = src->lastByte;
    const PavFio mark = *src;
    char *line = par->scr;
    MsgParImp *imp = nullptr;
    try {
        imp = new MsgParImp;
        std::string *msg = &imp->message;
        bool inHeader = true, ended = false, mid = false;
        SInt16 type = 0, encoding = 0;
        UInt32 bodyStart = 0;
        for (;;) {
            UInt32 got = 0;
            UInt8 lineEnd = 0;
            const SInt32 r = FleMsgParRedLin(line, kFleMsgLinCap, src, &lineEnd, &got);
            if (r < 0 && got == 0)
                break;
            UInt32 secs = 0;
            if (!inHeader && !mid && got > 5 && line[0] == 'F' && FleMsgParDvdSecsGet(line, &secs)) {
                imp->dvd.assign(line, got);  // the next message's, taken up by FleMsgParImpEnd
                break;
            }
            mid = !lineEnd && r >= 0;
            msg->append(line, got);
            if (lineEnd || r < 0)
                *msg += '\r';
            if (inHeader && got == 0 && lineEnd) {
                inHeader = false;
                PavFio *head = PavFioOpnMem(msg->data(), UInt32(msg->size()));
                if (!head) {
                    delete imp;
                    return kErrMemory;
                }
                const SInt16 err = FleMsgBdyScnHed(head, &type, &encoding, &bodyStart);
                (void)PavFioCls(head);  // a read stream over memory: nothing to lose
                if (err || !FleMsgBdyDecIss(type, encoding))
                    break;
                ended = true;  // read on to the message's end
            } else if (inHeader && msg->size() > size_t(kMsgParHedCap) * 4) {
                break;  // no header a text body could follow
            }
            if (r < 0)
                break;
        }
        if (!ended || src->readError) {
            delete imp;
            return FleMsgParSrcBck(src, mark, start, lastByte) ? 0 : kErrRead;
        }
        FleMsgBdyDec(msg, encoding, bodyStart);
        PavFio *mem = PavFioOpnMem(msg->data(), UInt32(msg->size()));
        if (!mem) {
            delete imp;
            return kErrMemory;
        }
        imp->file = src;
        par->imp = imp;
        par->src = mem;
        return 0;
    } catch (const std::bad_alloc &) {
        delete imp;
        return kErrMemory;
    }
}

namespace {

// Whether a header's own 8-bit bytes (written undeclared, outside encoded
// words) make it Japanese: UTF-8 ones tallied with its words, others
// guessed as an undeclared body is.
bool FleMsgHedRawJpn(const std::string &header, ChsU8Tly *words)
{
    bool eight = false;
    for (char c : header)
        eight = eight || UInt8(c) >= 0x80 || c == 0x1B;
    if (!eight)
        return false;
    if (ChsTxtIssUtf8(header.data(), header.size())) {
        ChsU8TlyRun(words, header.data(), header.size());
        return ChsU8TlyIssSjs(words);
    }
    return FleMsgBdyJpnGss(header.data(), UInt32(header.size())) != kKnjCdeNon;
}

}  // namespace

// Whether the received or imported message at the source's position is one
// the store keeps in Shift_JIS (*sjs), read ahead to its end (a received
// message is alone in its source; an imported one ends at the next
// separator line) and the source put back: under the Japanese text mode
// every message is; otherwise one that declares a Japanese charset
// (FleMsgIssJpnDcl), or whose text is UTF-8 that Shift_JIS holds better
// than Mac Roman: a text body (*utf8 then set too; the UTF-8 words of the
// header count with it), or the text parts of a multipart body taken
// together (*parts then set too, store/utf8_text_parts.h); or whose header
// words (or its own undeclared 8-bit bytes) hold Japanese over a multipart
// body or a text body that is ASCII or
// has no charset of its own, or whose body without a charset of its own
// reads as Japanese (par->cty_sjs then set, and par->gss to the body's
// encoding, store/filing_scripts.h).  A message that declares Japanese
// keeps every UTF-8 text part of its multipart body or forwarded message
// in Shift_JIS too (*parts).  0, or kErrRead when the source cannot be read
// or put back: the message cannot be filed whole either.
SInt16 FleMsgParJpnRed(MsgPar *par, bool *sjs, bool *utf8, bool *parts)
{
    *sjs = *utf8 = *parts = false;
    par->cty_sjs = 0;
    par->cty_org = 0;
    par->gss = 0;
    if (FleTxtCstGet() == kPrfChrJpn) {
        *sjs = true;
        return 0;
    }
    PavFio *src = par->src;
    const UInt32 start = FleMsgParSrcPosGet(par);
    const UInt8 lastByte = src->lastByte;
    // The stream as it stands: a reading ahead that stays inside the bytes
    // its buffer holds goes back by taking this again, with no new read of
    // the file (a message of a mail file is mostly read from one buffer).
    const PavFio mark = *src;
    std::string header, body;
    char *line = par->scr;
    bool inHeader = true, tally = false, mid = false;
    // A text body in a charset that is neither Japanese nor UTF-8, or none
    // (bare: without a charset of its own, or US-ASCII): whether it holds
    // more than ASCII anywhere.
    bool plain = false, bare = false, eight = false;
    ChsU8Tly u8 = {};
    // The header's words count with the text: its UTF-8 words and its
    // Japanese ones.
    ChsU8Tly words = {};
    bool wordsJpn = false;
    bool html = false;  // the message is one HTML text
    struct WlkFre {
        FleMsgU8p *w = nullptr;
        ~WlkFre() { FleMsgU8pFre(w); }
    } walk;
    for (;;) {
        UInt8 ended = 0;
        UInt32 got = 0;
        const SInt32 r = FleMsgParRedLin(line, kFleMsgLinCap, src, &ended, &got);
        if (r < 0 && got == 0)
            break;
        if (inHeader) {
            if (got == 0 && ended) {
                inHeader = false;
                SInt16 cs = kCstNon;
                const SInt16 kind = FleMsgAnaPrtTyp(header.data(), SInt32(header.size()), 0, &cs);
                char name[kFleMsgCstCap] = {};
                if (cs == kCstOth && kind <= kCtsTxt)
                    FleMsgAnaPrtCst(header.data(), SInt32(header.size()), 0, name);
                tally = ChsIsUtf8(name, SInt32(std::strlen(name)));
                html = kind == kCtsTxtHtm;
                plain = kind <= kCtsTxt && !tally;
                bare = plain && (cs == kCstNon || (cs == kCstOth && PavStdStrCmpIsv(name, "us-ascii") == 0));
                walk.w = FleMsgU8pNew(header.data(), UInt32(header.size()), false);
                (void)FleMsgHedJpnWrd(header.data(), UInt32(header.size()), &words);
                wordsJpn = ChsU8TlyIssSjs(&words) || FleMsgHedRawJpn(header, &words);
            } else if (header.size() + got < kMsgParHedCap) {
                header.append(line, got);
                if (ended)
                    header += '\r';
            }
        } else {
            UInt32 secs = 0;
            if (par->mode != kMsgParInc && !par->imp && !mid && got > 5 && line[0] == 'F' &&
                FleMsgParDvdSecsGet(line, &secs))
                break;  // the next message of an imported file
            mid = !ended;
            // A last line without its line end gets one in the copy.
            const bool whole = ended || r < 0;
            if (body.size() < kFleMsgJpnScn) {
                body.append(line, got);
                if (whole)
                    body += '\r';
            }
            if (tally)
                ChsU8TlyRun(&u8, line, got);
            for (UInt32 i = 0; plain && !eight && i < got; i++)
                eight = UInt8(line[i]) >= 0x80 || line[i] == 0x1B || line[i] == 0x0E;
            FleMsgU8pLin(walk.w, line, got, whole, nullptr);
            if (!tally && body.size() >= kFleMsgJpnScn && !FleMsgU8pMor(walk.w) && (!plain || eight) &&
                (!wordsJpn || !walk.w))
                break;  // all that the declarations are looked for in, and no part to weigh against the words
        }
        if (r < 0)
            break;
    }
    FleMsgU8pEnd(walk.w, nullptr);
    if (!FleMsgParSrcBck(src, mark, start, lastByte))
        return kErrRead;
    const bool declared = FleMsgIssJpnDcl(header.data(), UInt32(header.size()), body.data(), UInt32(body.size()));
    if (declared) {
        *sjs = true;
        *parts = walk.w != nullptr;
    } else if (tally) {
        u8.sjsOnly += words.sjsOnly;
        u8.macOnly += words.macOnly;
        *sjs = *utf8 = ChsU8TlyIssSjs(&u8);
    } else if (walk.w) {
        // The parts' own Content-Type fields say Shift_JIS when they are
        // Japanese enough alone and early enough; otherwise the message's
        // says it.
        ChsU8Tly all = FleMsgU8pTly(walk.w);
        all.sjsOnly += words.sjsOnly;
        all.macOnly += words.macOnly;
        *sjs = *parts = ChsU8TlyIssSjs(&all);
        par->cty_sjs = *sjs && !FleMsgU8pIssSjs(walk.w) ? 1 : 0;
    } else if (plain) {
        const SInt16 guess =
            bare && eight ? FleMsgBdyJpnGss(body.data(), UInt32(body.size())) : SInt16(kKnjCdeNon);
        if (guess != kKnjCdeNon || (wordsJpn && !eight)) {
            *sjs = true;
            par->cty_sjs = 1;
            par->gss = guess == kKnjCdeSjs ? SInt16(kKnjCdeNon) : guess;
        }
    }
    if (html) {
        // A page is kept as it came (FleMsgParBdy).  Its header's words may
        // make the message Japanese: its Content-Type then names Shift_JIS,
        // as that of any message so kept, and the line as it came is kept
        // after it, so that the page still says its own charset.
        *utf8 = false;
        par->gss = 0;
        par->cty_sjs = *sjs && !declared ? 1 : 0;
        par->cty_org = par->cty_sjs;
    }
    return 0;
}

// Copies the part of the header that did not fit the buffer from the source
// to the destination, line ends made CR and NULs blanks; *written receives
// the bytes written.
// The source is put back where it was.
SInt16 FleMsgParOvfCpyHed(MsgPar *par, UInt32 *written)
{
    *written = 0;
    PavFio *src = par->src;
    const UInt32 back = src->transferred;
    if (PavFioSek(src, fsFromStart, SInt32(par->ovf_start)) != noErr)
        return kErrRead;
    src->transferred = par->ovf_start;
    char chunk[4096];
    UInt32 n = 0;
    SInt16 err = 0;
    bool afterCR = false;
    for (UInt32 at = par->ovf_start; at < par->ovf_end && !err; at++) {
        UInt8 c = 0;
        if (PavFioGtc(src, &c) != noErr) {
            err = kErrRead;
            break;
        }
        const bool lf = c == '\n';
        if (lf && afterCR) {
            afterCR = false;
            continue;  // the LF of a CR LF pair
        }
        afterCR = c == '\r';
        chunk[n++] = lf ? '\r' : c == 0 ? ' ' : char(c);  // NULs as FleMsgParNulBlk
        if (n == sizeof chunk) {
            err = FleMsgParWrtDst(par, chunk, n);
            *written += n;
            n = 0;
        }
    }
    if (!err && n) {
        err = FleMsgParWrtDst(par, chunk, n);
        *written += n;
    }
    if (PavFioSek(src, fsFromStart, SInt32(back)) != noErr && !err)
        err = kErrRead;
    src->transferred = back;
    return err;
}

}  // namespace

namespace {

void FleMsgParOrgPut(MsgPar *par, const std::string &original);

// After a line kept in Shift_JIS that lost characters of its words, a
// subject whose words the store's text does not hold, or an address line
// whose names the stored line cannot keep as names, its original as it came (header_originals.h), while
// the header has room for it and the start of any line after it.
void FleMsgParOrgKep(MsgPar *par, const std::string &original, const char *kept, SInt32 keptLength)
{
    const SInt32 size = SInt32(original.size());
    const bool japanese = par->sjs || FleTxtCstGet() == kPrfChrJpn;
    if (original.empty() ||
        !(FleHedOrgAdr(original.data(), size, japanese) ||
          (par->sjs && FleHedOrgLos(original.data(), size, kept, keptLength)) ||
          FleHedOrgSbj(original.data(), size, japanese)))
        return;
    FleMsgParOrgPut(par, original);
}

// Puts the line that keeps an original after the line just copied.
void FleMsgParOrgPut(MsgPar *par, const std::string &original)
{
    const size_t tag = std::strlen(kFleHedOrgNam);
    const size_t n = tag + original.size() + 1;
    if (par->hed_len + n + kMsgParHedMin >= kMsgParHedCap)
        return;  // only the decoded line is kept
    char *at = par->hed + par->hed_len;
    std::memcpy(at, kFleHedOrgNam, tag);
    std::memcpy(at + tag, original.data(), original.size());
    at[n - 1] = '\r';
    par->hed_len += UInt32(n);
}

}  // namespace

namespace {

// A message kept in Shift_JIS for its header's words or its body's bytes
// that came without a Content-Type gets one that says so, after its other
// header lines (when the buffer holds it).
void FleMsgParCtyAdd(MsgPar *par)
{
    const SInt32 n = SInt32(std::strlen(kFleMsgCtySjsLin));
    if (par->hed_len + UInt32(n) + 2 + kMsgParHedMin >= kMsgParHedCap)
        return;
    char *line = par->hed + par->hed_len;
    std::memcpy(line, kFleMsgCtySjsLin, size_t(n) + 1);
    if (!FleMsgParHedLinOne(par, line, n, true))
        return;
    line[n] = '\r';
    par->hed_len += UInt32(n) + 1;
    par->cty_fld = 1;
}

}  // namespace

SInt32 FleMsgParHedHed(MsgPar *par)
{
    if (!par || !par->src || !par->smr)
        return -1;
    par->ovf_start = par->ovf_end = 0;
    SInt32 result = -1;
    for (;;) {
        // A line is kept only while the room left can hold the start of any
        // header line (its name and colon), so that a cut line is still
        // judged by its name.  The rest of a longer header is read for the
        // summary only, and copied from the source as it stands.
        const UInt32 start = FleMsgParSrcPosGet(par);
        UInt32 room = kMsgParHedCap - 1 - par->hed_len;
        if (room < kMsgParHedMin) {
            par->ovf_start = start;
            result = FleMsgParHedOvfRed(par);
            break;
        }
        char *line = par->hed + par->hed_len;
        // The first line of a source may be its separator line, which a
        // folded line after it must never join: it is read alone, and
        // unfolded by hand when it turns out to be a header line.
        bool first = par->hed_len == 0;
        UInt8 ended = 0;
        UInt32 got = 0;
        SInt32 r = FleMsgParRedLin(line, room, par->src, &ended, &got);
        SInt32 whole = SInt32(got);
        // A line longer than the room, or one whose continuation the room
        // cannot take: the header is read again from that line's start, for
        // the summary only, and copied from the source as it stands.
        bool cut = r >= 0 && !ended;
        if (!cut && ended && r > 0 && (!first || !TxtIssDvd(line, nullptr)))
            r = FleMsgParUnfLin(par->src, line, r, room, &cut, &whole);
        if (cut && !first) {
            if (PavFioSek(par->src, fsFromStart, SInt32(start)) != noErr)
                return -1;
            par->src->transferred = start;
            par->ovf_start = start;
            result = FleMsgParHedOvfRed(par);
            break;
        }
        SInt32 length = r >= 0 ? r : whole;
        FleMsgParNulBlk(line, length);
        if (r >= 0 && !ended && FleMsgParDrpLin(par))
            r = -1;
        result = r;
        if (r == 0 || (r < 0 && length == 0))
            break;
        bool isDvd = false;
        if (par->hed_len == 0) {
            UInt32 secs = 0;
            if (FleMsgParDvdSecsGet(line, &secs)) {
                par->dvd_seen = 1;
                par->dvd_secs = secs;
                isDvd = true;
            }
        }
        std::string original;  // a line of words the store's Shift_JIS may not hold, as it came
        std::string ctyOriginal;  // a page's Content-Type as it came, before it named Shift_JIS
        if (par->cnv_hed && !isDvd) {
            if (line[0] == '+' || line[0] == '-') {
                if (r < 0)
                    break;
                continue;
            }
            // Only the store writes the lines that keep originals.
            if (FleHedOrgIss(line, length)) {
                if (r < 0)
                    break;
                continue;
            }
            if (FleMsgFndIsv(line, 0, length, "=?") >= 0)
                original.assign(line, size_t(length));
            FleMsgParCnvHedJpn(&length, line, SInt32(room), par->sjs);
            if (par->u8_sjs)
                length = FleMsgParCtySjs(line, length, room);
            if (par->cty_sjs) {
                bool field = false;
                const std::string before(line, size_t(length));
                length = FleMsgCtyMrkSjs(line, length, room, &field);
                par->cty_fld |= field ? 1 : 0;
                if (field && par->cty_org)
                    ctyOriginal = before;
            }
        }
        if (!isDvd && !FleMsgParHedLinOne(par, line, length, true)) {
            FleMsgParCryKep(par, line, length);
            break;
        }
        line[length] = '\r';
        par->hed_len += UInt32(length) + 1;
        if (!isDvd)
            par->hed_kept = 1;
        FleMsgParOrgKep(par, original, line, length);
        if (!ctyOriginal.empty())
            FleMsgParOrgPut(par, ctyOriginal);
        if (r < 0)
            break;
    }
    if (par->ovf_end > par->ovf_start)
        par->hed_kept = 1;
    else if (par->cty_sjs && !par->cty_fld && par->hed_kept)
        FleMsgParCtyAdd(par);
    par->hed[par->hed_len] = '\r';
    par->hed_len += 1;
    par->hed[par->hed_len] = 0;
    if (par->mode == kMsgParBld)
        par->hed_len = FleMsgParSrcPosGet(par) - par->msg_start;
    return result;
}

SInt16 FleMsgParSmrDtm(MsgPar *par)
{
    Toc *toc = par->fix_toc;
    if (!toc) {
        UInt32 mode = par->mode == kMsgParInc ? kFilModInc : par->mode == kMsgParSnt ? kFilModOut : kFilModMan;
        toc = FleFilAssNml(par, &par->smr->flags, mode);
        if (!toc)
            toc = par->def_toc;
        if (!toc)
            return kErrUnreported;
    }
    if (toc->mbx && FleTocMemLodPrc && !toc->mbx->smr_loaded && FleTocMemLodPrc(toc->mbx, kTrue) != 0)
        return kErrTocLoad;
    par->dst_toc = toc;
    par->smr->head = par->hed_len;
    toc->dirty = 1;
    return 0;
}

SInt16 FleMsgParCpyBgn(MsgPar *par)
{
    Toc *toc = par->dst_toc;
    UInt16 id = toc && toc->mbx ? toc->mbx->id : 0;
    if (id == par->src_id) {
        FleMsgParDstClsFio(par);
        par->smr->off = par->msg_start;
        return 0;
    }
    if (id != par->dst_id || !par->dst) {
        FleMsgParDstClsFio(par);
        if (toc->par_app) {
            // Another parse is appending to that file (a job suspended
            // between two of its messages): two streams at one end would
            // write over each other.  Nothing of this message is written.
            Str63 name;
            FleTocFilNam(toc, 0, name);
            DlgInfSetPrmStr(name);
            return kErrBusy;
        }
        // A file cut inside a line (by a crash) is ended first, so that this
        // message's separator line starts a line and is found again.
        long eof = 0;
        if (const SInt16 app = FleMsgFioApp(toc, &par->dst, &eof, par->inc.app_nte, par)) {
            Str63 name;
            FleTocFilNam(toc, 0, name);
            DlgInfSetPrmStr(name);
            return app == kErrMemory ? kErrMemory : kErrOpenWrite;
        }
        toc->par_app = par;
        par->app_toc = toc;
        par->dst_id = id;
        par->dst_start = UInt32(eof);
        par->dst_written = 0;
    }
    par->smr->off = par->dst_start + par->dst_written;
    UInt16 dvdLen = 0;
    SInt16 err = 0;
    if (par->mode == kMsgParImp && !par->dvd_seen) {
        char dvd[kFleMsgDvdCap];
        FleMsgDvdCat(dvd, &dvdLen);
        err = FleMsgParWrtDst(par, dvd, dvdLen);
    }
    UInt32 ovf = 0;
    if (!err && par->ovf_end > par->ovf_start) {
        // The kept lines, the rest of the header as it came, the empty line.
        err = FleMsgParWrtDst(par, par->hed, par->hed_len - 1);
        if (!err)
            err = FleMsgParOvfCpyHed(par, &ovf);
        if (!err)
            err = FleMsgParWrtDst(par, "\r", 1);
    } else if (!err) {
        err = FleMsgParWrtDst(par, par->hed, par->hed_len);
    }
    if (err) {
        FleMsgParDstClsFio(par);
        (void)FleMsgCut(toc, par->smr->off);  // after the failure answered: best effort
        return err == kErrRead ? kErrRead : kErrOpenWrite;
    }
    par->smr->head += dvdLen + ovf;
    return 0;
}

SInt16 FleMsgParHed(MsgPar *par)
{
    FleMsgParThdClr(par);
    SInt16 err = FleMsgParSmrNew(par);
    if (err)
        return err;
    // Under the Japanese text mode every message is kept in Shift_JIS, read
    // ahead or not; otherwise only a received or imported one can be found
    // to be.
    par->sjs = FleTxtCstGet() == kPrfChrJpn ? 1 : 0;
    par->u8_sjs = 0;
    par->u8_prt = 0;
    if (par->mode == kMsgParImp && par->src && !par->imp && (err = FleMsgParImpDec(par)) != 0)
        return err;
    if (par->cnv_hed && (par->mode == kMsgParInc || par->mode == kMsgParImp) && par->src) {
        bool sjs = false, utf8 = false, parts = false;
        if ((err = FleMsgParJpnRed(par, &sjs, &utf8, &parts)) != 0)
            return err;
        par->sjs = sjs ? 1 : 0;
        par->u8_sjs = utf8 ? 1 : 0;
        par->u8_prt = parts ? 1 : 0;
    }
    SInt32 r = FleMsgParHedHed(par);
    if (r < 0 && par->src && par->src->readError)
        return kErrRead;  // a header cut by a failed read is no message to file
    if (par->hed_oom)
        return kErrMemory;  // a summary without its sender or subject: nothing is copied yet
    if (r < 0 && !par->hed_kept) {
        // Nothing but (at most) a separator line before the end: no message.
        FleTocSmrFre(par->smr);
        par->smr = nullptr;
        par->state = -1;
        return 0;
    }
    TocSmr *smr = par->smr;
    if (smr->secs == 0) {
        UInt32 secs = par->dvd_seen ? par->dvd_secs : 0;
        if (!secs)
            GetDateTime(&secs);
        smr->secs = secs;
        smr->dSecs = UInt32(-TimGetZon());
    }
    if (!smr->subj && !(smr->subj = FleTocTxtBuf(0)))
        return kErrMemory;
    if ((err = FleMsgParSmrDtm(par)) != 0)
        return err;
    if (par->mode >= kMsgParInc) {
        if (par->irt)
            FleTocSmrRel(smr, par->irt);
        else if (par->ref && global_prf && BitTst(static_cast<const void *>(global_prf->bits_a), kPrfA_LnkRef))
            FleTocSmrRel(smr, par->ref);
    }
    FleMsgParThdClr(par);
    if ((err = FleMsgParCpyBgn(par)) != 0)
        return err;
    par->state = r < 0 ? -1 : 1;
    return 0;
}

SInt16 FleMsgParSmrCat(MsgPar *par, UInt32 bodyLength)
{
    TocSmr *smr = par->smr;
    // The copy must be on the disk before its summary says it is there; a
    // message that cannot be written is cut off again and gets no summary.
    if (par->dst && PavFioFrh(par->dst) != noErr) {
        FleMsgParDstClsFio(par);
        (void)FleMsgCut(par->dst_toc, smr->off);  // after the failure answered: best effort
        return kErrWrite;
    }
    smr->bd = bodyLength;
    if (par->cty > kCtsTxt && par->cty != kCtsMsg822)
        smr->flags |= kSmrAttach;
    if (FleTocSmrLnkAll(par->dst_toc, smr, par->inc_lnk ? kTrue : kFalse) != 0) {
        if (par->dst) {  // a copy that no summary will ever point at
            FleMsgParDstClsFio(par);
            (void)FleMsgCut(par->dst_toc, smr->off);  // after the failure answered: best effort
        }
        return kErrMemory;
    }
    par->smr = nullptr;  // it belongs to its table now
    if (global_msg_par_hok.summaryLinked)
        global_msg_par_hok.summaryLinked(par->dst_toc);
    return 0;
}

SInt16 FleMsgParBdy(MsgPar *par)
{
    char *lin = par->lin + 1;  // room for a '>' before the line
    UInt32 cap = kFleMsgLinCap;
    UInt32 body = 0;
    bool mid = false;  // the next piece continues a cut line
    // A body in a charset that iconv reads is converted as it is copied,
    // into `wide` since the text may grow (its first byte is room for a '>').
    ChsCnv *cnv = nullptr;
    // A message that is one HTML text is never shown as text: it is kept as
    // it came, so that the page opened or forwarded is the sender's bytes.
    const bool asCame = par->cty == kCtsTxtHtm;
    if (!asCame && par->cnv_hed && par->cst == kCstOth && !par->u8_prt)
        cnv = ChsCnvOpn(par->cst_nam, SInt32(std::strlen(par->cst_nam)),
                        FleTxtCstGet() == kPrfChrJpn ? kChsTgtSjs : kChsTgtMac);
    else if (!asCame && par->cnv_hed && par->u8_sjs && par->cst == kCstSjs)
        cnv = ChsCnvOpn("UTF-8", 5, kChsTgtSjs);  // its Content-Type now names the store's Shift_JIS
    std::string wide;
    struct CnvCls {
        ChsCnv *c;
        ~CnvCls() { ChsCnvCls(c); }
    } cnvCls{cnv};
    // The UTF-8 text parts of a multipart body kept in Shift_JIS: every line
    // goes through the walk, which gives back what to write in its place.
    struct WlkFre {
        FleMsgU8p *w;
        ~WlkFre() { FleMsgU8pFre(w); }
    } walk{par->cnv_hed && par->u8_prt ? FleMsgU8pNew(par->hed, par->hed_len, true) : nullptr};
    std::string walked;
    if (par->cnv_hed && par->u8_prt && !walk.w)
        return kErrMemory;  // nothing of the body is written yet
    if (par->carry) {
        SInt16 err = 0;
        if (walk.w) {
            walked.clear();
            FleMsgU8pLin(walk.w, par->carry, size_t(par->carry_len), true, &walked);
            body += UInt32(walked.size());
            if (par->dst && !walked.empty())
                err = FleMsgParWrtDst(par, walked.data(), UInt32(walked.size()));
        } else {
            body += UInt32(par->carry_len) + 1;
            if (par->dst) {
                err = FleMsgParWrtDst(par, par->carry, UInt32(par->carry_len));
                if (!err)
                    err = FleMsgParWrtDst(par, "\r", 1);
            }
        }
        FleMsgParCryClr(par);
        if (err) {
            FleMsgParDstClsFio(par);
            (void)FleMsgCut(par->dst_toc, par->smr->off);  // after the failure answered: best effort
            return kErrWrite;
        }
    }
    for (;;) {
        UInt32 before = FleMsgParSrcPosGet(par);
        UInt8 ended = 0;
        UInt32 got = 0;
        SInt32 r = FleMsgParRedLin(lin, cap, par->src, &ended, &got);
        SInt32 length = SInt32(got);
        bool piece = r >= 0 && !ended;
        char *text = lin;
        if (cnv) {
            wide.assign(1, '>');
            ChsCnvRun(cnv, lin, size_t(length), &wide);
            if (!piece)
                ChsCnvEnd(cnv, &wide);
            text = wide.data() + 1;
            length = SInt32(wide.size() - 1);
        } else if (length > 0 && !asCame) {
            const bool japanese = par->cst == kCstJis || par->cst == kCstEuc || par->cst == kCstSjs;
            // A body read as Japanese without a charset of its own is
            // converted from the encoding guessed for it.  Into `wide`: a
            // yen sign of ISO-2022-JP's JIS X 0201 Roman grows to two bytes.
            const SInt16 code = par->gss              ? par->gss
                                : par->cst == kCstEuc ? SInt16(kKnjCdeEuc)
                                : par->cst == kCstSjs ? SInt16(kKnjCdeSjs)
                                                      : SInt16(kKnjCdeJis);
            if (japanese && par->cnv_hed && (code == kKnjCdeJis || code == kKnjCdeEuc)) {
                wide.assign(1, '>');
                FleMsgCnvKnjApp(lin, length, code, &wide);
                text = wide.data() + 1;
                length = SInt32(wide.size() - 1);
            } else if (!japanese && FleTxtCstGet() != 2 && par->bdy_ltn)
                LtnMapMacTooLtnPtr(lin, length);
        }
        UInt32 secs = 0;
        if (!mid && length > 5 && text[0] == 'F' && FleMsgParDvdSecsGet(text, &secs)) {
            if (par->mode == kMsgParInc || par->imp) {
                // The message is alone in its source: the line is its text.
                text = text - 1;
                text[0] = '>';
                length += 1;
            } else {
                if (walk.w) {
                    // A part still held ends with the message.
                    walked.clear();
                    FleMsgU8pEnd(walk.w, &walked);
                    body += UInt32(walked.size());
                    if (par->dst && !walked.empty() &&
                        FleMsgParWrtDst(par, walked.data(), UInt32(walked.size())) != 0) {
                        FleMsgParDstClsFio(par);
                        (void)FleMsgCut(par->dst_toc, par->smr->off);  // after the failure answered: best effort
                        return kErrWrite;
                    }
                }
                par->msg_start = before;
                SInt16 err = FleMsgParSmrCat(par, body);
                if (length > SInt32(kMsgParHedCap) - 2)
                    length = SInt32(kMsgParHedCap) - 2;
                std::memcpy(par->hed, text, size_t(length));
                par->hed[length] = '\r';
                par->hed_len = UInt32(length) + 1;
                par->dvd_seen = 1;
                par->dvd_secs = secs;
                par->state = 0;
                return err;
            }
        }
        // Every line of a copy ends with CR; a last line without a line end
        // gets one, counted, so that the summary covers exactly what was
        // written and a rebuild finds the same lengths.
        bool end = r >= 0 ? !piece : (par->dst != nullptr && length > 0);
        if (walk.w) {
            walked.clear();
            FleMsgU8pLin(walk.w, text, size_t(length), end, &walked);
            if (r < 0)
                FleMsgU8pEnd(walk.w, &walked);
            text = walked.data();
            length = SInt32(walked.size());
            end = false;
        }
        body += UInt32(length) + (end ? 1 : 0);
        if (par->dst) {
            SInt16 err = length > 0 ? FleMsgParWrtDst(par, text, UInt32(length)) : 0;
            if (!err && end)
                err = FleMsgParWrtDst(par, "\r", 1);
            if (err) {
                FleMsgParDstClsFio(par);
                (void)FleMsgCut(par->dst_toc, par->smr->off);  // after the failure answered: best effort
                return kErrWrite;
            }
        }
        mid = piece;
        if (r < 0 && par->src && par->src->readError) {
            // The source failed, it did not end: what was copied of this
            // message is taken back and it gets no summary.
            if (par->dst) {
                FleMsgParDstClsFio(par);
                (void)FleMsgCut(par->dst_toc, par->smr->off);  // after the failure answered: best effort
            }
            return kErrRead;
        }
        if (r < 0) {
            SInt16 err = FleMsgParSmrCat(par, body);
            par->state = -1;
            FleMsgParImpEnd(par, true);  // an imported message read from memory: the file goes on
            return err;
        }
    }
}

SInt16 FleMsgPar(MsgPar *par)
{
    if (!par || !par->busy)
        return kErrMemory;
    UInt32 tick = TickCount();
    for (;;) {
        if (par->state == -1) {
            if (global_msg_par_hok.yieldAny)
                global_msg_par_hok.yieldAny();
            return 0;
        }
        SInt16 err = FleMsgParHed(par);
        if (err)
            return err;
        if (par->state == -1) {
            // The source ended inside the header: the message is all header
            // and is filed with an empty body (or with the line that ended
            // its header as its body).
            if (par->smr && (err = par->carry ? FleMsgParBdy(par) : FleMsgParSmrCat(par, 0)) != 0)
                return err;
            continue;
        }
        if ((err = FleMsgParBdy(par)) != 0)
            return err;
        if (par->progress && global_msg_par_hok.progressSet)
            global_msg_par_hok.progressSet(par->progress, FleMsgParSrcPosGet(par));
        if (global_msg_par_hok.eventPending && global_msg_par_hok.eventPending() && global_msg_par_hok.yieldMain)
            global_msg_par_hok.yieldMain();
        if (TickCount() - tick > 90) {
            tick = TickCount();
            if (global_msg_par_hok.yieldAny)
                global_msg_par_hok.yieldAny();
        }
        if (par->progress && !par->stop_never && global_msg_par_hok.progressStopped &&
            global_msg_par_hok.progressStopped(par->progress))
            return 0;
    }
}

// ------------------------------------------------------------------ rebuild

SInt16 FleMsgBldToc(Toc *toc) { return FleMsgBldTocFrm(toc, 0); }

namespace {

// Puts the stream at `from` as if the bytes before had been read, past the
// line ends there (the empty line after the last message).  False when no
// separator line starts there: the bytes are no message of their own, and
// nothing can tell where one starts.
bool FleMsgParSrcAtDvd(PavFio *src, UInt32 from)
{
    if (from > 0x7FFFFFFFu || PavFioSek(src, fsFromStart, SInt32(from)) != noErr)
        return false;
    UInt8 c = 0;
    while (PavFioGtc(src, &c) == noErr && (c == '\r' || c == '\n'))
        from++;
    char line[kFleMsgDvdCap + 16];
    if (src->readError != noErr || from > 0x7FFFFFFFu || PavFioSek(src, fsFromStart, SInt32(from)) != noErr ||
        FleMsgRedLin(line, sizeof line, src, 0) <= 0 || !TxtIssDvd(line, nullptr))
        return false;
    if (PavFioSek(src, fsFromStart, SInt32(from)) != noErr)
        return false;
    src->transferred = from;
    return true;
}

}  // namespace

SInt16 FleMsgBldTocFrm(Toc *toc, UInt32 from)
{
    if (!toc || !toc->mbx)
        return kErrOpenRead;
    // A file a crash cut inside a line or a header is ended first, so that
    // what is found now is what every later reading finds (when it cannot be
    // written, the next append tries again).
    (void)FleMsgEndLin(toc);
    PavFio *src = FleMsgFioOpnBid(toc, 0);
    if (!src)
        return PavFioOpnCod(kErrOpenRead);
    if (from && !FleMsgParSrcAtDvd(src, from)) {
        (void)PavFioCls(src);  // a read stream: nothing to lose
        return 0;  // nothing there that reads as a message
    }
    // A record of its own: a parse suspended while this table is loaded for
    // it keeps its own untouched.
    MsgPar par = {};
    SInt16 err =
        FleMsgParBgn(&par, nullptr, kMsgParBld, toc->mbx->id, src, toc, toc, kSmrUnread | kSmrExpanded, 0, 0, 0);
    if (!err) {
        err = FleMsgPar(&par);
        FleMsgParEnd(&par);
        toc->dirty = 1;
    }
    return err;
}
