/*
 * Lets the user tie messages into threads by hand and gathers related messages into a new table.
 * Connecting runs its own event loop, which highlights the row under the mouse until a click or
 * key ends it. The chosen row's id then goes into part_smr_id of each selected message, and
 * disconnecting sets that field to zero. Both change ids only and leave the nesting of rows to one
 * rebuild at the end. The Related command works through a queue, following header references up
 * and parent ids down, and hands the finished table to a window.
 */
#include "folder_windows/folder_threading.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_window_events.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/apple_events/apple_events.h"
#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/services/sound.h"
#include "shell/abort_key.h"
#include "shell/colours.h"
#include "shell/cursor_region.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/thread_links.h"
#include "store/toc_loading.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

constexpr EventModifiers kModOpt = 0x0800;
constexpr SInt16 kCsrCon = 11;       // the connect cursor
constexpr SInt16 kStrRel = 142;      // items 15 and 16: the question before many rows
constexpr SInt16 kRelAskAt = 10;     // selected rows from which Related asks first
constexpr SInt16 kErrRelAbr = 63;    // Related stopped by Command-period
constexpr UInt32 kRelLinCap = 1024;  // a header line is read in pieces of this size
// A References line longer than this is cut; no real one comes near it.
constexpr size_t kRelLinMax = 65536;

// The connect tracking's state, one for the program: the row carrying the
// highlight (-1 none), whether the list is scrolling under the mouse, and
// the window being tracked.
SInt32 line_drawn_row = -1;
UInt8 in_scrolling = 0;
WindowRef tracked_window = nullptr;
Point tracked_pick{0, 0};  // the ending click, in the tracked window's coordinates

using Rows = std::vector<std::pair<PavQdr *, PavQdrEmt *>>;

// Every element of the tree, all levels, last row first (each taken before
// anything is done to the one after it).
Rows Backward(Toc *toc)
{
    // The whole list is collected before a caller touches a row, so callers may change ids and
    // flags while walking it. The pointers hold only until the rows are nested again, which is why
    // WinFolLstRelEnd comes after the loops.
    Rows rows;
    PavQdr *level = toc ? toc->tree : nullptr;
    PavQdrEmt *e = nullptr;
    // The call moves level along with e, so each pair records the level its element really sits
    // in.
    if (level)
        PavQdrGetTal(&level, &e, 1);
    while (e) {
        rows.emplace_back(level, e);
        PavQdrGetPrvEmt(&level, &e, 1);
    }
    return rows;
}

TocSmr *Smr(const PavQdrEmt *e) { return e ? static_cast<TocSmr *>(e->data) : nullptr; }

// The summary of a parent id: in the window's table, else anywhere.
const TocSmr *Parent(UInt32 id, const Toc *toc)
{
    // Zero means no parent, and this is where a climb up a thread ends.
    if (!id)
        return nullptr;
    if (const TocHsh *node = toc ? FleTocEmtHshFndBid(toc, id) : nullptr)
        if (node->element && node->element->data)
            return static_cast<const TocSmr *>(node->element->data);
    return FleTocEmtHshFndBidAll(id, false);
}

// After links changed: the table and the tables holding the messages are
// saved, the rows nested again and redrawn.
void WinFolLstRelEnd(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    fol->toc->dirty = 1;
    WinFolLstClcThr(window);
    WinFolUpd(window);
}

// A link change touches two tables when the window shows a list that does not own the message: the
// one shown and the one in smr->owner.
void Mark(TocSmr *smr, Toc *toc)
{
    toc->dirty = 1;
    if (smr->owner)
        smr->owner->dirty = 1;
}

// The list's row band of a page row.
Rect RowBand(const WinFolRfc *fol, WindowRef window, SInt32 pageRow)
{
    const SInt16 h = WinGetHgt(window);
    const SInt16 top = SInt16(fol->rfc.lst.rect.top + h * pageRow);
    // The band stops one pixel short of the next row. With a list top of 40 and rows 16 high, page
    // row 2 runs from 72 to 87.
    return Rect{top, fol->rfc.lst.rect.left, SInt16(top + h - 1), fol->rfc.lst.rect.right};
}

// The page row under the mouse (window coordinates), negative above the list.
SInt32 MouseRow(const WinFolRfc *fol, WindowRef window)
{
    Point mouse;
    GetMouse(&mouse);
    const SInt32 d = mouse.v - fol->rfc.lst.rect.top;
    const SInt32 h = WinGetHgt(window) > 0 ? WinGetHgt(window) : 1;
    // Plain division rounds towards zero and would put the pixels just above the list in row 0.
    // With rows 16 high, d = -1 and d = -16 both give -1, and d = -17 gives -2.
    return d < 0 ? -1 - (-d - 1) / h : d / h;
}

// ------------------------------------------------------------ gathering

// The gathering of one call: the table being built, the messages still to
// follow and who names whom as parent in Entire.
struct Gather {
    // Borrowed from the caller: the gathering fills it but does not free it, even when it fails.
    Toc *related;
    std::deque<TocSmr *> due;
    std::unordered_multimap<UInt32, TocSmr *> children;
};

// Appends a message to the result and queues it for its own relatives to be looked up. Returns 0
// for a null message or one already listed, and 1 when the append fails, which stops the whole
// gathering. As a listed message is not queued again, messages that refer to each other in a
// circle cannot keep the queue going.
SInt16 WinFolMnuSelRel_make_toc_add(Gather &g, TocSmr *smr, bool selected)
{
    if (!smr || FleTocEmtHshFnd(g.related, smr))
        return 0;
    if (FleTocCat(g.related, smr, selected ? kTocEmtSelected : 0) != 0)
        return 1;
    // The duplicate test above asks the table's hash, so the new tail element must be entered
    // there before the next message is tried.
    FleTocEmtHshCat(g.related, g.related->tree, g.related->tree->tail);
    g.due.push_back(smr);
    return 0;
}

// Looks up each message id in a header value and adds the message found. For "<a@b> <c@d>" the
// loop tries a@b, then c@d. An id that matches no message yields null, which the add step ignores.
SInt16 WinFolMnuSelRel_make_toc_parse(Gather &g, const std::string &value)
{
    const char *at = value.c_str(), *end = at + value.size();
    while (at < end) {
        SInt32 length = 0;
        const char *token = MidPic(at, SInt32(end - at), &length);
        if (!token || length <= 0)
            break;
        // Without its brackets ("<<" counts as one).
        const char *id = token, *stop = token + length;
        while (id < stop && *id == '<')
            id++;
        while (stop > id && stop[-1] == '>')
            stop--;
        // Ids of kTocMidCap characters or more are passed over, not cut, since a shortened id
        // could match the wrong message.
        if (size_t(stop - id) < kTocMidCap) {
            const std::string mid(id, stop);
            if (SInt16 err = WinFolMnuSelRel_make_toc_add(g, FleTocSmrHshFndMid(mid.c_str()), false))
                return err;
        }
        // The length is above zero here, so each pass moves forward and the loop ends.
        at = token + length;
    }
    return 0;
}

// Header names are matched whatever their case, so "references:" counts as well.
bool Named(const std::string &line, const char *name)
{
    const size_t n = std::strlen(name);
    return line.size() >= n && strncasecmp(line.c_str(), name, n) == 0;
}

// The In-Reply-To and References of the message's header; a file that
// cannot be read adds nothing.
SInt16 WinFolMnuSelRel_make_toc_header(Gather &g, const TocSmr *smr)
{
    PavFio *fio = smr->owner ? FleMsgFioOpnBid(smr->owner, 0) : nullptr;
    if (!fio)
        return 0;
    SInt16 err = 0;
    // The message starts at smr->off in its mailbox's file, so reading begins there.
    if (PavFioSek(fio, fsFromStart, SInt32(smr->off)) == noErr) {
        char piece[kRelLinCap];
        std::string line;
        for (;;) {
            const SInt32 n = FleMsgRedLin(piece, kRelLinCap, fio, 1);
            // Only what still fits under the limit is taken: with 65000 bytes held and a piece of
            // 1023, 536 are added. The rest is still read, so that the next line starts in the
            // right place.
            if (n > 0 && line.size() < kRelLinMax)
                line.append(piece, size_t(n) < kRelLinMax - line.size() ? size_t(n) : kRelLinMax - line.size());
            // A full buffer means the line may go on, so the name is tested only once the pieces
            // are joined. Testing each piece would lose the ids in the later ones.
            if (n == SInt32(kRelLinCap - 1))
                continue;  // the rest of the same line follows
            if (Named(line, "References:"))
                err = WinFolMnuSelRel_make_toc_parse(g, line.substr(11));
            else if (Named(line, "In-Reply-To:"))
                err = WinFolMnuSelRel_make_toc_parse(g, line.substr(12));
            // The end is tested after the line has been parsed, so text gathered before the last
            // read still counts.
            if (err || n <= 0)
                break;
            line.clear();
        }
    }
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err;
}

// Adds the messages that name this one as their parent, using the index built by Children.
SInt16 WinFolMnuSelRel_make_toc_collect_children_and_parent(Gather &g, const TocSmr *smr)
{
    // An id of zero identifies nothing, and the index holds no entry under it.
    if (!smr->smr_id)
        return 0;
    auto range = g.children.equal_range(smr->smr_id);
    for (auto it = range.first; it != range.second; ++it)
        if (SInt16 err = WinFolMnuSelRel_make_toc_add(g, it->second, false))
            return err;
    return 0;
}

// Turns the child-to-parent ids of Entire around into a parent-to-children index. Built once per
// gathering, it spares a scan of the whole table for each queued message. Without Entire or its
// hash it stays empty, and only header references are followed.
void Children(Gather &g)
{
    const Toc *entire = global_toc ? global_toc->entire : nullptr;
    if (!entire || !entire->hash)
        return;
    for (UInt32 b = 0; b < entire->buckets; b++)
        for (const TocHsh *node = entire->hash[b]; node; node = node->next)
            if (TocSmr *smr = node->element ? Smr(node->element) : nullptr)
                if (smr->part_smr_id)
                    g.children.emplace(smr->part_smr_id, smr);
}

}  // namespace

// ------------------------------------------------------------ connect

Boolean WinFolLstRelConClk(WindowRef window, Point, UInt16 modifiers)
{
    // Without the Option key the click is not consumed, and the caller can treat it as an ordinary
    // one. True is returned once tracking has run, whether or not it linked anything.
    if (!(modifiers & kModOpt))
        return false;
    WinFolLstRelCon(window);
    return true;
}

// Climbs from target through the parent ids and reports whether ancestor is met. The target itself
// counts as the first step. Ids are compared as well as pointers, so two summaries with the same
// nonzero id are taken as one message.
Boolean WinFolLstRelIssDsc(const TocSmr *target, const TocSmr *ancestor, const Toc *toc)
{
    if (!target || !ancestor)
        return false;
    // Stored ids may already form a loop: the climb is bounded.
    UInt32 steps = (toc ? toc->count : 0) + 1024;
    // A table of 200 rows allows 1224 steps. When they run out the answer is false, as it is when
    // the climb reaches a message without a parent.
    for (const TocSmr *s = target; s && steps--; s = Parent(s->part_smr_id, toc))
        if (s == ancestor || (ancestor->smr_id && s->smr_id == ancestor->smr_id))
            return true;
    return false;
}

void WinFolLstRelCon(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    CsrSetAlt(kCsrCon);
    PavQdr *targetLevel = nullptr;
    PavQdrEmt *target = nullptr;
    WinFolLstRelCon_selection(window, &targetLevel, &target);
    CsrSetAlt(0);
    TocSmr *p = Smr(target);
    // The target needs an id of its own, because that id is what the children store; storing zero
    // would mean no parent.
    if (!p || FleTocSmrIssNod(p) || !p->smr_id) {
        SysBeep(1);
        WinFolUpd(window);
        return;
    }
    for (const auto &[level, e] : Backward(fol->toc)) {
        TocSmr *smr = Smr(e);
        if (!(e->flags & kTocEmtSelected) || !smr || FleTocSmrIssNod(smr))
            continue;
        // A link that would close a circle is refused, by position in the tree and by stored ids.
        // If B already hangs under A, connecting A to B is turned down because the climb from B
        // reaches A. Links made earlier in this loop are seen too, as the climb reads the ids
        // afresh. A refused row beeps and the others go on.
        if (e == target || PavQdrIssPrtChd(e, targetLevel) || WinFolLstRelIssDsc(p, smr, fol->toc)) {
            SysBeep(1);
            continue;
        }
        smr->part_smr_id = p->smr_id;
        smr->flags |= kSmrExpanded;
        p->flags |= kSmrExpanded;
        if (e->child)
            e->child->expanded = 1;
        Mark(smr, fol->toc);
        Mark(p, fol->toc);
    }
    WinFolLstRelEnd(window);
}

void WinFolLstRelCon_selection(WindowRef window, PavQdr **level, PavQdrEmt **element)
{
    *level = nullptr;
    *element = nullptr;
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    EventRecord event{};
    WinFolLstRelCon_event(window, &event);
    // Tracking can also end with a key, a closed window or a click elsewhere. In those cases the
    // event is no mouse-down, or tracked_pick still lies far outside the list, and no target is
    // returned.
    if (event.what != mouseDown || !PtInRect(tracked_pick, &fol->rfc.lst.rect))
        return;
    const SInt32 h = WinGetHgt(window) > 0 ? WinGetHgt(window) : 1;
    // With rows 16 high, a list top of 40 and a scroll value of 10, a click at 75 gives 35 / 16 =
    // 2, plus 10, so row 12.
    const SInt32 row = (tracked_pick.v - fol->rfc.lst.rect.top) / h + WinGetSclVal(window);
    if (row < 0 || row >= fol->rfc.lst.rowCount)
        return;
    PavQdr *l = static_cast<PavQdr *>(fol->rfc.lst.container);
    PavQdrEmt *e = l ? l->head : nullptr;
    PavQdrFndEmtBct(&l, &e, row);
    if (e) {
        *level = l;
        *element = e;
    }
}

void WinFolLstRelCon_event(WindowRef window, EventRecord *event)
{
    tracked_window = window;
    // A point outside any list rectangle stands for "no pick" until a click in the content
    // replaces it.
    tracked_pick = Point{-32768, -32768};
    line_drawn_row = -1;
    in_scrolling = 0;
    FlushEvents(everyEvent, 0);
    for (;;) {
        // Events are handled first, one per pass. Scrolling and highlighting wait for a pass on
        // which none arrived.
        if (WaitNextEvent(everyEvent, event, 2, nullptr)) {
            if (WinFolLstRelCon_event_sel(event))
                break;
            continue;
        }
        // The handlers run from this loop may close the window, so its record is looked up again
        // on each idle pass.
        if (!WinFolGet(window))
            break;
        WinFolLstRelCon_auto_scroll(window);
        if (!in_scrolling)
            WinFolLstRelCon_event_line(window, false);
        EvtNul();
    }
    if (WinFolGet(window) && line_drawn_row >= 0)
        WinFolLstRelCon_event_line(window, true);
    line_drawn_row = -1;
    in_scrolling = 0;
    tracked_window = nullptr;
}

// Returns true when tracking is over. Any key ends it without a target, since only a mouse-down is
// later read as a pick.
Boolean WinFolLstRelCon_event_sel(EventRecord *event)
{
    switch (event->what) {
    case mouseDown: return WinFolLstRelCon_event_sel_mouse(event);
    case keyDown:
    case autoKey: return true;
    // Updates must be answered here, because the system keeps reporting a window as long as its
    // update region is not cleared.
    case updateEvt: EvtUdt(reinterpret_cast<WindowRef>(event->message)); return false;
    case kHighLevelEvent: (void)AEProcessAppleEvent(event); return false;  // a handler's failure goes to its sender
    default: return false;  // activate, operating-system, disk and the rest
    }
}

Boolean WinFolLstRelCon_event_sel_mouse(EventRecord *event)
{
    WindowRef window = nullptr;
    const WindowPartCode part = FindWindow(event->where, &window);
    if (window && window == tracked_window)
        WinFolLstRelCon_event_line(window, true);
    // Clicks in the menu bar or on a window's boxes end tracking without setting tracked_pick, so
    // they count as a cancel. Dragging a window leaves tracking running.
    switch (part) {
    case inMenuBar:
    case inSysWindow:
    case inGrow:
    case inGoAway:
    case inZoomIn:
    case inZoomOut: return true;
    case inDrag: WinMovDrg(window, event->where); return false;
    case inContent: {
        WinFolRfc *fol = window == tracked_window ? WinFolGet(window) : nullptr;
        // A click in the content of another window also cancels.
        if (!fol)
            return true;
        GrafPtr saved;
        GetPort(&saved);
        SetPortWindowPort(window);
        Point where = event->where;
        GlobalToLocal(&where);
        ControlPartCode found = 0;
        ControlRef control = FindControlUnderMouse(where, window, &found);
        Boolean end = false;
        // Scroll bar clicks are served and tracking goes on, so a target further down the list can
        // be reached. Any other control ends it without a pick.
        if (control && control == fol->rfc.lst.vScroll && found >= kLstPrtUp && found <= kLstPrtPgDwn) {
            in_scrolling = 1;
            LstScl(control, where, found, false);
        } else if (control && control == fol->rfc.lst.vScroll && found == kLstPrtThm) {
            line_drawn_row = -1;
            in_scrolling = 1;
            LstScl(control, where, found, false);
        } else if (control) {
            end = true;
        } else {
            tracked_pick = where;
            end = true;
        }
        in_scrolling = 0;
        SetPort(saved);
        return end;
    }
    default: return false;
    }
}

// Scrolls one step per idle pass while the mouse is above or below the list. With 20 rows shown,
// page row -1 scrolls up and page row 20 scrolls down.
void WinFolLstRelCon_auto_scroll(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    const SInt32 row = MouseRow(fol, window);
    in_scrolling = 0;
    SInt16 part = 0;
    if (row < 0)
        part = kLstPrtUp;
    else if (row >= fol->rfc.lst.shownRows)
        part = kLstPrtDwn;
    if (!part || !fol->rfc.lst.vScroll)
        return;
    // The highlight comes off before the rows move, because it is removed by painting the same
    // place again. An erase-only call leaves line_drawn_row as it was, so it is reset here.
    WinFolLstRelCon_event_line(window, true);
    line_drawn_row = -1;
    WinBasWin().scl_part = part;
    LstSclPrc(fol->rfc.lst.vScroll, part);
    // Left set so that the event loop draws no highlight in this pass; the next call clears it
    // again.
    in_scrolling = 1;
}

// Moves the highlight to the row under the mouse, or only takes it off when eraseOnly is set. The
// row is remembered as a list position, not a page row, so it can be found again under another
// scroll value: row 12 at scroll 10 is page row 2.
void WinFolLstRelCon_event_line(WindowRef window, Boolean eraseOnly)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    const SInt32 pageRow = MouseRow(fol, window);
    const SInt32 scroll = WinGetSclVal(window);
    const SInt32 absolute = pageRow + scroll;
    // Painting the same row again would remove the highlight, so a mouse resting on its row must
    // change nothing.
    if (absolute == line_drawn_row && !eraseOnly)
        return;
    if (line_drawn_row >= 0) {
        const SInt32 old = line_drawn_row - scroll;
        if (old >= 0 && old < fol->rfc.lst.shownRows) {
            const Rect band = RowBand(fol, window, old);
            WinFolLstRelCon_event_line_draw(window, &band);
        }
        if (eraseOnly)
            return;
        line_drawn_row = -1;
    }
    if (eraseOnly || pageRow < 0 || pageRow >= fol->rfc.lst.shownRows)
        return;
    const Rect band = RowBand(fol, window, pageRow);
    WinFolLstRelCon_event_line_draw(window, &band);
    line_drawn_row = absolute;
}

// Exchanges the row's background with the highlight colour. A second call on the same band
// exchanges them back, so this one routine both draws and erases, provided the colours and column
// edges are the same both times.
void WinFolLstRelCon_event_line_draw(WindowRef window, const Rect *row)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !row)
        return;
    WinFolPot port(window);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    const RGBColor accent = global_col ? global_col->col[11] : RGBColor{0x8080, 0x8080, 0x8080};
    const RGBColor tint = global_col ? global_col->col[3] : white;
    HiliteColor(&accent);
    // The sorted column has its own tint: the band goes in three pieces, each
    // exchanging its own background with the highlight.
    const SInt16 key = SInt16(fol->srtKey < 0 ? -fol->srtKey : fol->srtKey);
    // With no visible sorted column both edges sit at the row's right end. The first piece then
    // covers the whole row, and the other two are empty and skipped by SectRect.
    SInt16 left = row->right, right = row->right;
    if (key >= kFolCtlHdrMrk && key <= kFolCtlHdrSiz && fol->ctl[key] && IsControlVisible(fol->ctl[key])) {
        Rect r;
        GetControlBounds(fol->ctl[key], &r);
        left = r.left;
        right = r.right;
        // For this column the tinted area starts at the left edge of a second control, so the
        // middle piece is widened to match.
        if (key == kFolCtlHdrSbj && fol->ctl[kFolCtlDsp]) {
            GetControlBounds(fol->ctl[kFolCtlDsp], &r);
            left = r.left;
        }
    }
    RgnHandle saved = NewRgn();
    GetClip(saved);
    PenMode(hilite);
    const Rect pieces[3] = {{row->top, row->left, row->bottom, left},
                            {row->top, left, row->bottom, right},
                            {row->top, right, row->bottom, row->right}};
    for (int i = 0; i < 3; i++) {
        Rect piece;
        if (!SectRect(&pieces[i], row, &piece))
            continue;
        ClipRect(&piece);
        // The hilite mode swaps only pixels of the current background colour, so each piece needs
        // its own set before painting.
        RGBBackColor(i == 1 ? &tint : &white);
        PaintRect(&piece);
    }
    SetClip(saved);
    DisposeRgn(saved);
    // The port's background, pen mode and highlight colour are put back, or later drawing in the
    // window would inherit them.
    RGBBackColor(&white);
    PenMode(patCopy);
    const RGBColor hil = ColGetHil();
    HiliteColor(&hil);
}

// ------------------------------------------------------------ disconnect

void WinFolLstRelDis(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    for (const auto &[level, e] : Backward(fol->toc)) {
        TocSmr *smr = Smr(e);
        // Only the selected message loses its parent. Messages below it keep their own ids and
        // still point at it.
        if ((e->flags & kTocEmtSelected) && smr && smr->part_smr_id) {
            smr->part_smr_id = 0;
            Mark(smr, fol->toc);
        }
    }
    WinFolLstRelEnd(window);
}

// ------------------------------------------------------------ related

SInt16 WinFolMnuSelRelRel(Toc *related, TocSmr *smr)
{
    if (!related || !smr)
        return 0;
    // Starts afresh for each selected message, while the result table carries over. A message that
    // an earlier call already listed is not queued, so its call ends at once.
    Gather g{related, {}, {}};
    Children(g);
    // Only the starting message is marked selected; the relatives found later are added
    // unselected.
    if (SInt16 err = WinFolMnuSelRel_make_toc_add(g, smr, true))
        return err;
    // A work list, not recursion: a chain of any depth holds one file open
    // at a time.
    while (!g.due.empty()) {
        TocSmr *next = g.due.front();
        g.due.pop_front();
        if (SInt16 err = WinFolMnuSelRel_make_toc_header(g, next))
            return err;
        if (SInt16 err = WinFolMnuSelRel_make_toc_collect_children_and_parent(g, next))
            return err;
    }
    return 0;
}

void WinFolMnuSelRel(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    // The question comes from ten selected rows on, before anything is allocated.
    if (fol->toc->selected >= UInt32(kRelAskAt)) {
        UInt8 yes = 0;
        DlgAskCnt(&yes, kStrRel, 15, fol->toc->selected);
        if (!yes)
            return;
    }
    FleTocMemLodRpt(true);  // a mailbox that cannot be loaded is named and left out
    Toc *related = FleTocNew(kTocBktMbx);
    if (!related)
        return;
    related->mbx = FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr);
    for (const auto &[level, e] : Backward(fol->toc)) {
        // Checked once per row, so a gathering already under way finishes first. Stopping, like a
        // failed append below, still shows what has been collected.
        if (KeyIssAbr()) {
            DlgInfNew(kWinKndNte, kErrRelAbr, nullptr);
            break;
        }
        TocSmr *smr = Smr(e);
        if (!(e->flags & kTocEmtSelected) || !smr || FleTocSmrIssNod(smr))
            continue;
        if (WinFolMnuSelRelRel(related, smr) != 0)
            break;
    }
    // The table is freed here only if no window took it.
    if (!WinFolHokOpnAlt(related))
        FleTocSmrFreAll(related, true);
}
