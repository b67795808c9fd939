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
// Only one parse runs at a time: the parser state is single.  FleMsgParBgn
// refuses (answers kErrBusy, busy) while another parse holds it; the holder is
// the caller between FleMsgParBgn and FleMsgParEnd.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"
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
    SInt8 state;         // 0 header next, 1 body next, -1 source ended
    UInt32 msg_start;    // source offset of the current message
    UInt8 dvd_seen;      // a separator line was met in this source
    UInt32 dvd_secs;     // the date of the last separator line (0 none)
    UInt8 busy;          // a parse holds the state
    UInt8 dvd_written;   // the copy start wrote a separator line
    UInt32 dst_written;  // bytes written to the destination since it was opened
    // The part of the header that did not fit the buffer: source offsets of
    // its first line and of the line that ended the header (equal: none).
    // The copy takes it from the source as it stands, line ends made CR.
    UInt32 ovf_start;
    UInt32 ovf_end;
};

// The parser state (also reached through global_fle->msg_par); never NULL.
MsgPar *FleMsgParGet();
// Ends a parse left open and frees what it holds (at quit).
void FleMsgParFre();

// Starts a parse.  The source stream belongs to the parse from here (it is
// closed by FleMsgParEnd, or here when the parse is refused).  0; kErrBusy when
// another parse holds the state; kErrMemory without memory.
[[nodiscard]] SInt16 FleMsgParBgn(void *progress, UInt32 mode, UInt16 srcId, PavFio *src, Toc *fixToc, Toc *defToc, UInt32 smrFlags,
                    UInt8 bdyLtn, UInt8 cnvHed, UInt8 incLnk);
// Parses the source to its end (or until the progress window is stopped).
// 0, or the code that stopped it: kErrOpenWrite or kErrWrite when the
// destination cannot be written, kErrRead when the source cannot be read (a
// failed read is never taken for the end of the source), kErrUnreported,
// kErrMemory, kErrTocLoad.  The message being parsed when it
// stopped gets no summary and none of its bytes stay in the destination.
[[nodiscard]] SInt16 FleMsgPar();
void FleMsgParEnd();

[[nodiscard]] SInt16 FleMsgParHed();
SInt32 FleMsgParHedHed();
[[nodiscard]] SInt16 FleMsgParSmrNew();
[[nodiscard]] SInt16 FleMsgParBdy();
[[nodiscard]] SInt16 FleMsgParSmrDtm();
[[nodiscard]] SInt16 FleMsgParCpyBgn();
[[nodiscard]] SInt16 FleMsgParSmrCat(UInt32 bodyLength);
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
// Runs also while another parse is suspended (a table loaded for it), whose
// state is set aside and put back.  0, kErrOpenRead, kErrRead, kErrMemory or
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
