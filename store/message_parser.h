// The one message parser: every message that enters a message file (received,
// imported, drafts made normal, sent copies) and every rebuilt table of
// contents goes through it.
//
// A source stream holds messages in the message-file layout (separator line,
// header, empty line, body).  For each message the parser builds a summary,
// picks the destination (a fixed table, the filters, or the default table),
// copies the message to the destination's message file unless the source is
// that file, links the summary into the tables and to its thread parent.
//
// Each parse has a record of its own (MsgPar), which its caller owns (on its
// stack, or in its job's data) and hands to every call of that parse.  Two
// parses may run one after the other, nested (a table loaded for a parse
// rebuilt from its message file) or interleaved (two jobs), sharing nothing
// but the tables they file into.  A message file takes the appends of one
// parse at a time: the table records which parse holds it (Toc::par_app),
// and another parse that would copy a message there is refused (kErrBusy)
// until the holder moves on or ends.
//
// A NUL byte in a header line is read, summarised and copied as a blank, the
// rule decoded words follow (store/header_conversion.h): every field keeps
// the text after it.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"
#include "store/mime_parts.h"
#include "store/tables_of_contents.h"

// Parse modes.
enum : UInt32 {
    kMsgParBld = 0,  // rebuild a table of contents from its own message file
    kMsgParHed = 1,  // read one stored message's header for the filters
    kMsgParInc = 2,  // incorporate received mail
    kMsgParImp = 3,  // import a mail file
    kMsgParDrf = 4,  // drafts to normal messages
    kMsgParSnt = 5,  // file a sent copy
};

// The header values recorded for the filters, in this order.
enum : int {
    kMsgParTo = 0,
    kMsgParCc,
    kMsgParFrom,
    kMsgParRpl,
    kMsgParCty,
    kMsgParMl,
    kMsgParMlr,
    kMsgParPosCnt,
};

// The header buffer: one header with its separator line (65,536 bytes) and
// its NUL.  The lines of a longer header that do not fit are read for the
// summary only; the copy takes them from the source whole.
constexpr UInt32 kMsgParHedCap = 65537;

struct MsgParPos {
    UInt32 off;  // of the value in the header buffer
    UInt32 len;  // 0/0 when the header is absent
};

// The message files a received message may be appended to while it is
// filed: one (the destination the filters chose), with room to spare.
constexpr UInt32 kMsgParIncFilCap = 4;

// What the filing of one received message (store/incorporation.h) keeps in
// the record of its parse.  The caller names the temporary file and the
// status record; the incorporation notes the rest while it files the
// message.  FleMsgParBgn leaves this part as it is.
struct MsgParInc {
    const unsigned char *tmp_fn;  // the temporary file the message was written to ("Inc.tmp"), or none
    const std::string *status;    // its POP status record (FleStsJrnRec); none or empty: no status
    // Asked by the copy before a message file opened for appending takes any
    // byte (FleMsgFioApp), with the record as `reference`; NULL: no note.
    SInt16 (*app_nte)(void *reference, const Toc *toc, long end);
    // The message files this message was appended to, each noted once (in
    // the mark, with the length it had before).
    UInt32 fil_cnt;
    Str63 fil_nam[kMsgParIncFilCap];
    // The file the parser left the message in whole, and its length after
    // it (aft_len -1: none), taken before the parse lets go of the file.
    Str63 aft_nam;
    long aft_len;
};

// The record of one parse.  A caller starts from a zeroed record
// (`MsgPar par = {};`), may fill the part FleMsgParBgn keeps (inc,
// stop_never), and passes it to FleMsgParBgn, FleMsgPar and FleMsgParEnd;
// after FleMsgParEnd it may be begun again.
struct MsgParImp;  // message_parser.cpp

struct MsgPar {
    void *progress;  // progress window record, or none
    UInt32 mode;
    MsgParPos pos[kMsgParPosCnt];
    UInt8 received;    // a "Received:" line was met in this header
    UInt16 src_id;     // source mailbox, 0xFFF6 for a temporary source
    UInt16 dst_id;     // mailbox the destination stream is open on (0 none)
    UInt32 smr_flags;  // flags of every new summary
    UInt8 cnv_hed;     // decode and convert headers, drop '+'/'-' lines
    UInt8 bdy_ltn;     // body lines from Mac Roman to ISO-8859-1
    SInt16 cty;        // content-type code of the current message
    UInt8 inc_lnk;     // link new summaries into JustRcvd and Unread
    SInt16 cst;        // 1 Latin-1, 2 ISO-2022-JP, 0 other
    PavFio *src;
    PavFio *dst;
    Toc *fix_toc;
    Toc *def_toc;
    UInt32 dst_start;    // the destination file's end when it was opened
    UInt32 hed_len;      // bytes in the header buffer
    char *hed;           // kMsgParHedCap bytes
    TocSmr *smr;         // the summary being built
    Toc *dst_toc;        // its destination
    Toc *app_toc;        // the table whose message file dst appends to (it holds par_app)
    SInt8 state;         // 0 header next, 1 body next, -1 source ended
    UInt32 msg_start;    // source offset of the current message
    UInt8 dvd_seen;      // a separator line was met in this source
    UInt32 dvd_secs;     // the date of the last separator line (0 none)
    UInt8 busy;          // begun and not yet ended
    UInt8 dvd_written;   // the copy start wrote a separator line
    UInt32 dst_written;  // bytes written to the destination since it was opened
    UInt8 dst_full;      // a write would have taken the destination past global_mbx_fil_max
    // The part of the header that did not fit the buffer: source offsets of
    // its first line and of the line that ended the header (equal: none).
    // The copy takes it from the source as it stands, line ends made CR.
    UInt32 ovf_start;
    UInt32 ovf_end;
    // The body line buffer (kFleMsgLinCap + 1 bytes: room for a '>' before a
    // line) and a scratch buffer for header lines that no longer fit
    // (kFleMsgLinCap bytes); with hed, one block made by FleMsgParBgn.
    char *lin;
    char *scr;
    char *irt;       // the In-Reply-To line of this message, heap copy
    char *ref;       // its References line
    UInt8 hed_kept;  // header lines kept in this message (the separator aside)
    UInt8 hed_oom;   // a summary field of this message could not be allocated
    char *carry;     // the colon-less line that ended a copied header
    SInt32 carry_len;
    char cst_nam[kFleMsgCstCap];  // the charset of a kCstOth body
    // Received and imported mail (kMsgParInc, kMsgParImp): the store keeps
    // this message in Shift_JIS (store/message_scripts.h), decided by
    // reading it ahead before its header is converted, so every header line
    // is Shift_JIS; u8_sjs: its UTF-8 text body goes to Shift_JIS too, and
    // its Content-Type is made to say so; u8_prt: the UTF-8 text parts of
    // its multipart body do (store/utf8_text_parts.h).
    UInt8 sjs;
    UInt8 u8_sjs;
    UInt8 u8_prt;
    // Also kept in Shift_JIS for its header's Japanese words or a body that
    // reads as Japanese without a charset of its own (store/filing_scripts.h):
    // cty_sjs, its Content-Type is made to name Shift_JIS (cty_fld: one was
    // met; else one is added); gss, the Japanese encoding its body is read
    // in (kKnjCdeJis or kKnjCdeEuc: converted; 0 none).
    UInt8 cty_sjs;
    UInt8 cty_fld;
    // cty_org: the Content-Type so made of a message that is one HTML page
    // is kept as it came too (store/header_originals.h): the page keeps its
    // bytes and its charset.
    UInt8 cty_org;
    SInt16 gss;
    // An imported message whose text body came in base64 or
    // quoted-printable is parsed from memory, decoded as received mail is
    // (store/text_bodies.h): src reads the record's copy while the mail file
    // waits in it.  NULL while the file is read.
    MsgParImp *imp;
    // Kept by FleMsgParBgn:
    UInt8 stop_never;  // the progress window's stop is not asked (the caller files the whole source)
    MsgParInc inc;
};

// The most bytes a message file may hold: the tables of contents reach
// their messages with signed 32-bit offsets.  A write that would take a
// file past global_mbx_fil_max (this, unless the tests lower it) fails as
// kErrWrite does, the message taken back, and sets the record's dst_full.
constexpr UInt32 kMbxFilMax = 0x7FFFFFFFu;
extern UInt32 global_mbx_fil_max;

// Starts a parse in a zeroed or ended record.  The source stream belongs to
// the parse from here (it is closed by FleMsgParEnd, or here when the parse
// is refused).  0; kErrBusy when the record is already begun; kErrMemory
// without memory for its buffers.
[[nodiscard]] SInt16 FleMsgParBgn(MsgPar *par, void *progress, UInt32 mode, UInt16 srcId, PavFio *src, Toc *fixToc,
                                  Toc *defToc, UInt32 smrFlags, UInt8 bdyLtn, UInt8 cnvHed, UInt8 incLnk);
// Parses the source to its end (or until the progress window is stopped).
// 0, or the code that stopped it: kErrOpenWrite or kErrWrite when the
// destination cannot be written, kErrRead when the source cannot be read (a
// failed read is never taken for the end of the source), kErrBusy when
// another parse is appending to the destination's message file,
// kErrUnreported, kErrMemory, kErrTocLoad.  The message being parsed when it
// stopped gets no summary and none of its bytes stay in the destination.
[[nodiscard]] SInt16 FleMsgPar(MsgPar *par);
// Closes the streams, frees the buffers and a summary never linked; the
// record may be begun again.  Nothing happens to a record not begun.
void FleMsgParEnd(MsgPar *par);

[[nodiscard]] SInt16 FleMsgParHed(MsgPar *par);
SInt32 FleMsgParHedHed(MsgPar *par);
[[nodiscard]] SInt16 FleMsgParSmrNew(MsgPar *par);
[[nodiscard]] SInt16 FleMsgParBdy(MsgPar *par);
[[nodiscard]] SInt16 FleMsgParSmrDtm(MsgPar *par);
[[nodiscard]] SInt16 FleMsgParCpyBgn(MsgPar *par);
[[nodiscard]] SInt16 FleMsgParSmrCat(MsgPar *par, UInt32 bodyLength);
[[nodiscard]] SInt16 FleMsgParHedAdr(TocSmr *smr, const char *text);
bool FleMsgParHedHedBlk(const char *line, SInt32 index);

// The parser's body-line reader: FleMsgRedLin without unfolding (LF, CR or
// CR LF ends a line; a line longer than capacity - 1 comes back in pieces, a
// line end right after a full piece belonging to it; -1 at the end with the
// last text in the buffer), taking whole runs of bytes from the stream's
// buffer at once.  *ended (when given) tells whether a line end was read,
// *textLength (when given) the bytes of text stored, also at the end (the
// text may hold NUL bytes).
SInt32 FleMsgParRedLin(char *buffer, UInt32 capacity, PavFio *stream, UInt8 *ended, UInt32 *textLength);

// Rebuilds a table's summaries from its message file (appended to what the
// table holds; the caller empties it first), after ending a file that a crash
// cut inside a line or a header (FleMsgEndLin).  0, kErrOpenRead, kErrMemory or
// kErrTocLoad.
[[nodiscard]] SInt16 FleMsgBldToc(Toc *toc);
// The same for the part of the message file from `from` on (the line ends
// there skipped): the messages appended after the table was last written.
// Runs in a record of its own, so also while another parse is suspended (a
// table loaded for it).  0, kErrOpenRead, kErrRead, kErrMemory or
// kErrTocLoad.
[[nodiscard]] SInt16 FleMsgBldTocFrm(Toc *toc, UInt32 from);

// The yield points of a long parse, installed by the thread layer: between
// messages only.  NULL: no yielding.  The progress window's bar and stop
// button, and the folder windows, likewise.
struct MsgParHok {
    void (*yieldAny)();
    void (*yieldMain)();  // when an event is pending
    bool (*eventPending)();
    void (*progressSet)(void *progress, UInt32 position);
    bool (*progressStopped)(void *progress);
    // A summary was linked into its table: the folder window showing that
    // mailbox adds a row and marks itself for recount and re-sort.
    void (*summaryLinked)(Toc *toc);
};
extern MsgParHok global_msg_par_hok;
