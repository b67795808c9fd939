/*
 * Puts up a working list window over made-up rows, flat or nested, so that tests can drive it with
 * events and check the outcome. The constructors build the container, then make() hangs it, its
 * walker functions and the window callbacks on the window's record. Events run by settle() reach
 * those callbacks, which find the harness through the record and hand its count and current to the
 * list code. The query methods walk the container themselves, giving a second opinion on what the
 * list code shows. Begin() has to come before a Harness is built, because it resets the window
 * loop and sets the row height.
 */
#include <gtest/gtest.h>

#include "tests/views/list_harness.h"

#include <cstdint>
#include <cstdio>
#include <functional>

#include "foundation/pascal_strings.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/colours.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "views/control_routines.h"
#include "views/list_clicks.h"
#include "views/list_keys.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"
#include "shell/scroll_values.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace list_harness {

namespace {

// The window's record: the common record, then the harness.
struct Rec {
    WinRfc rfc;
    Harness *harness;
};

// The cast works only because rfc is the first member of Rec and make() asks WinRfcNew for
// sizeof(Rec) bytes. A window without a record gives null.
Harness *HarnessOf(WindowRef w)
{
    WinRfc *rfc = WinRfcGet(w);
    return rfc ? reinterpret_cast<Rec *>(rfc)->harness : nullptr;
}

constexpr SInt16 kBarWidth = 16;
const char *const kSubjects[] = {"Quarterly figures",     "Re: Lunch on Friday?",  "Build failed on main",
                                 "Photos from the trip",  "Re: Re: Release notes", "Invoice 2026-118",
                                 "Meeting moved to 3 pm", "Welcome aboard"};
const char *const kSenders[] = {"Akiko Sato",   "Ben Ortiz", "build robot", "Chloe Martin",
                                "Daniel Weber", "accounts",  "Emi Tanaka",  "Frank Li"};

// Cuts the text to the width by lowering the Pascal length byte one character at a time, with no
// ellipsis. A width of zero or less ends with an empty string rather than an endless loop.
void drawCellText(SInt16 h, SInt16 v, const char *text, SInt16 width)
{
    Str255 s;
    PavMscC2P(s, text);
    while (s[0] > 0 && StringWidth(s) > width)
        s[0]--;
    MoveTo(h, v);
    DrawString(s);
}

// The rows: subject (indented in a tree, after the triangle), sender, date.
void DrawRow(void *container, void *element, WindowRef w)
{
    WinLst *lst = LstGet(w);
    // All the row's text follows from its id, so a redraw gives the same pixels. Id 13 gives
    // subject 5 "Invoice 2026-118 #13", sender 4 "Daniel Weber" and date 2026/02/14 13:31. Ids
    // must not be negative, since they index the text tables.
    const int id = Harness::id(element);
    const SInt16 width = SInt16(lst->rect.right - lst->rect.left);
    const SInt16 h = WinGetHgt(w);
    const bool sel = LstIssSelEmt(lst, element);
    const bool active = IsWindowHilited(w);
    // The highlight fill needs both a selected row and an active window; otherwise a selected row
    // gets the same background as its neighbours, striped for odd ids.
    if (sel && active) {
        RGBColor hil = ColGetHil();
        RGBForeColor(&hil);
        // Rows are drawn in their own coordinates, with the top left at 0, 0; the caller has to
        // place the origin.
        Rect r{0, 0, h, width};
        PaintRect(&r);
    } else if (id % 2) {
        RGBColor stripe{0xF4F4, 0xF6F6, 0xFAFA};
        RGBForeColor(&stripe);
        Rect r{0, 0, h, width};
        PaintRect(&r);
    }
    SInt16 indent = 0;
    if (lst->level) {
        // 16 pixels for each level of depth. TriPre shifts its hit rectangle by the same amount,
        // so the two must change together.
        indent = SInt16(16 * lst->level(container));
        LstDrwTri(element, w, indent);
    }
    RGBColor ink{0x1111, 0x1111, 0x1111};
    RGBForeColor(&ink);
    TextFont(1);
    TextSize(12);
    const SInt16 base = SInt16(h - 4);
    char text[96];
    std::snprintf(text, sizeof text, "%s #%d", kSubjects[id % 8], id);
    const SInt16 subjectLeft = SInt16(indent + 24);
    // Columns sit at 55% and 80% of the row width: at 400 pixels the sender starts at 220 and the
    // date at 320, leaving an unindented subject 220 - 24 - 8 = 188 pixels. DrawHeader repeats
    // these figures.
    const SInt16 senderLeft = SInt16(width * 55 / 100), dateLeft = SInt16(width * 80 / 100);
    drawCellText(subjectLeft, base, text, SInt16(senderLeft - subjectLeft - 8));
    drawCellText(senderLeft, base, kSenders[(id / 3) % 8], SInt16(dateLeft - senderLeft - 8));
    std::snprintf(text, sizeof text, "2026/%02d/%02d %02d:%02d", 1 + id % 12, 1 + id % 28, id % 24, (id * 7) % 60);
    drawCellText(dateLeft, base, text, SInt16(width - dateLeft - 4));
    // The foreground colour stays with the port, so it is put back to black for whatever draws
    // next.
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// The column header above the rows, when the list has one.
void DrawHeader(WindowRef w)
{
    WinLst *lst = LstGet(w);
    // The list starts right below the header, so its top is also the header's height, and zero
    // means there is none.
    if (lst->rect.top <= 0)
        return;
    SetPortWindowPort(w);
    const SInt16 width = SInt16(lst->rect.right - lst->rect.left);
    for (SInt16 v = 0; v < lst->rect.top; v++) {
        // One grey line per pixel row, darkening downwards: from 0xFAFA at the top to 0xDE7A on
        // the twentieth line (v = 19).
        const UInt16 g = UInt16(0xFAFA - v * 0x0180);
        RGBColor c{g, g, g};
        RGBForeColor(&c);
        MoveTo(0, v);
        LineTo(SInt16(width - 1), v);
    }
    RGBColor line{0xB0B0, 0xB0B0, 0xB0B0};
    RGBForeColor(&line);
    MoveTo(0, SInt16(lst->rect.top - 1));
    LineTo(SInt16(width - 1), SInt16(lst->rect.top - 1));
    const SInt16 senderLeft = SInt16(width * 55 / 100), dateLeft = SInt16(width * 80 / 100);
    for (SInt16 x : {SInt16(senderLeft - 6), SInt16(dateLeft - 6)}) {
        MoveTo(x, 3);
        LineTo(x, SInt16(lst->rect.top - 4));
    }
    RGBColor ink{0x3333, 0x3333, 0x3333};
    RGBForeColor(&ink);
    TextFont(1);
    TextSize(11);
    const SInt16 base = SInt16(lst->rect.top - 6);
    drawCellText(SInt16(lst->level ? 24 : 24), base, "Subject", 200);
    drawCellText(senderLeft, base, "From", 200);
    drawCellText(dateLeft, base, "Date", 200);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

void SltUpd(WindowRef w)
{
    DrawHeader(w);
    LstUpdAll(w);
    DrawControls(w);
}

// Activation changes the look of the selection (filled or outlined).
// Activation changes the look of the selection (filled or outlined) and of
// the scroll bar.
void SltAct(WindowRef w, Boolean active)
{
    CtlAct(LstGet(w)->vScroll, active);
    LstUpdAll(w);
}

void SltRel(WindowRef w)
{
    if (Harness *h = HarnessOf(w))
        h->relayout();
}

void SltOpn(WindowRef w)
{
    if (Harness *h = HarnessOf(w))
        h->opened++;
}

// The tree's pre-click: a press on a disclosure triangle (indented by the
// row's depth) is followed there and takes the click.
Boolean TriPre(WindowRef w, SInt32 absRow)
{
    Rect r;
    void *level = nullptr, *element = nullptr;
    // The rectangle comes back empty when the row has no triangle to press, and the click is then
    // left to the normal handling.
    LstTriClc(w, &r, &level, &element, absRow, 0, 9);
    if (EmptyRect(&r))
        return false;
    // LstTriClc was asked for an unindented position, so the depth is added here to land on the
    // triangle DrawRow painted.
    OffsetRect(&r, SInt16(16 * PavQdrGetLvl(level)), 0);
    Point p;
    // GetMouse answers in the current port's coordinates, which relies on SltCon having set the
    // port to this window before the click got here.
    GetMouse(&p);
    if (!PtInRect(p, &r))
        return false;
    LstClkTri(w, &r, absRow);
    return true;
}

// The click arrives in global coordinates and is made local before any test. The scroll bar is
// tried first, as it lies outside the list's rectangle; clicks on the header or elsewhere fall
// through and return false.
Boolean SltCon(WindowRef w, ControlRef, SInt16, Point where, EventModifiers mods)
{
    Harness *h = HarnessOf(w);
    WinLst *lst = LstGet(w);
    SetPortWindowPort(w);
    Point local = where;
    GlobalToLocal(&local);
    ControlRef ctl = nullptr;
    SInt16 part = FindControl(local, w, &ctl);
    if (ctl && ctl == lst->vScroll) {
        LstScl(ctl, local, part, false);
        return false;
    }
    if (!PtInRect(local, &lst->rect))
        return false;
    // The harness's own count and current are passed by address, so the list code updates the very
    // fields a test reads. Only a list with a level function, that is a tree, gets the triangle
    // check.
    return LstClk(w, local, mods, &h->count, &h->current, h->withChildren, nullptr, nullptr,
                  lst->level ? TriPre : nullptr, nullptr);
}

void SltKey(WindowRef w, SInt16 character, SInt16 mods)
{
    Harness *h = HarnessOf(w);
    // The arrow keys need only the shift state, while tab is given the whole modifier word.
    const bool shift = mods & 0x200;
    switch (character) {
    case 0x1F: LstKeyDwn(w, &h->count, &h->current, shift); break;
    case 0x1E: LstKeyUpp(w, &h->count, &h->current, shift); break;
    case 0x09: LstKeyTab(w, UInt16(mods), &h->count, &h->current); break;
    default: break;
    }
}

// The harness built last, handed out by current(). The destructor clears it only if it still
// points to the one being destroyed.
Harness *front = nullptr;

// Adds the kids below parent in their given order, depth first. The first insertion creates
// parent->child, which the later ones and the last line dereference, so kids must not be empty;
// both callers check that.
void AddChildren(PavQdr *level, PavQdrEmt *parent, const std::vector<Node> &kids)
{
    PavQdrEmt *after = nullptr;
    for (const Node &n : kids) {
        // The id itself is stored in the data pointer; it points at nothing and must not be
        // dereferenced. Harness::id() reverses the cast.
        PavQdrEmt *e = PavQdrEmtNew(reinterpret_cast<void *>(std::intptr_t(n.id)), n.hidden ? kPavEmtHidden : 0);
        if (!after)
            PavQdrInsChd(level, parent, e);
        else
            PavQdrInsAft(parent->child, after, e);
        after = e;
        if (!n.children.empty())
            AddChildren(parent->child, e, n.children);
    }
    // Every level is left open while building; SetExpansion applies the wanted states once the
    // whole branch exists.
    parent->child->expanded = 1;
}

// Walks the elements and the Node description in step, so it depends on AddChildren having kept
// both the order and the number of children.
void SetExpansion(PavQdrEmt *e, const Node &n)
{
    if (e->child)
        e->child->expanded = n.expanded ? 1 : 0;
    PavQdrEmt *c = e->child ? e->child->head : nullptr;
    for (const Node &k : n.children) {
        SetExpansion(c, k);
        c = c->next;
    }
}

}  // namespace

Harness *current() { return front; }

void Begin()
{
    window_loop::fresh();
    global_win->row_hgt[kWinHgtFol] = kRowHeight;
    EXPECT_EQ(ScrInt(), 0);
}

void End()
{
    // The pointer is cleared along with the world, so that a later test does not pick up a
    // disposed one.
    if (GWorldPtr world = global_win->offscreen) {
        DisposeGWorld(world);
        global_win->offscreen = nullptr;
    }
    window_loop::clear();
}

// Builds rows with ids 0 to rows - 1. The hidden entries are indices into that range: five rows
// with {2} hidden leave ids 0, 1, 3 and 4 visible. The caller's options.tree is overwritten to
// suit the constructor used.
Harness::Harness(int rows, const std::vector<int> &hidden, Options options)
{
    flat_ = PavLstNew(1);
    std::vector<bool> hid(size_t(rows), false);
    for (int i : hidden)
        hid[size_t(i)] = true;
    for (int i = 0; i < rows; i++)
        EXPECT_EQ(PavLstCat(flat_, reinterpret_cast<void *>(std::intptr_t(i)), hid[size_t(i)] ? kPavEmtHidden : 0), 0);
    options.tree = false;
    make(options);
}

Harness::Harness(const std::vector<Node> &top, Options options)
{
    tree_ = PavQdrNew(1);
    for (const Node &n : top) {
        EXPECT_EQ(PavQdrCat(tree_, reinterpret_cast<void *>(std::intptr_t(n.id)), n.hidden ? kPavEmtHidden : 0), 0);
        // PavQdrCat appends, so tail is the element just added.
        if (!n.children.empty())
            AddChildren(tree_, tree_->tail, n.children);
        SetExpansion(tree_->tail, n);
    }
    options.tree = true;
    make(options);
}

// Shared by both constructors, and run after the container is filled. The harness pointer goes
// into the record before the window is created, so that a callback can already find it.
void Harness::make(const Options &options)
{
    options_ = options;
    withChildren = options.withChildren;
    auto *rec = static_cast<Rec *>(WinRfcNew(kWinKndFol, sizeof(Rec), 0));
    rec->harness = this;
    WinRfc *rfc = &rec->rfc;
    const SInt16 h = WinGetHgt(nullptr);
    Rect b = options.bounds;
    // The bottom given in the options is ignored: the height is the header plus a whole number of
    // rows, so no row is cut off at the end of the page.
    b.bottom = SInt16(b.top + options.header + options.pageRows * h);
    window_ = WinNewWin(&b, options.title, kWindowDocumentProc, kFirstWindowOfClass, true, rfc);
    WinLst &l = rfc->lst;
    const SInt16 width = SInt16(b.right - b.left);
    l.rect = Rect{options.header, 0, SInt16(options.header + options.pageRows * h), SInt16(width - kBarWidth)};
    l.headHeight = UInt16(options.header);
    l.pageRows = options.pageRows;
    // The bar reaches one pixel past the window's top, right and bottom edges. In a window 400
    // wide the list covers 0 to 384 and the bar 384 to 401.
    Rect bar{-1, SInt16(width - kBarWidth), SInt16(options.header + options.pageRows * h + 1), SInt16(width + 1)};
    l.vScroll = NewControl(window_, &bar, nullptr, true, 0, 0, 0, kControlScrollBarProc, 0);
    EXPECT_EQ(CtlLngAta(l.vScroll), noErr);
    // The list code sees only these walker functions, which lets one view serve both containers.
    // The flat branch does not set level, and a non-null level is what DrawRow and SltCon take as
    // the sign of a tree.
    if (tree_) {
        l.container = tree_;
        l.level = static_cast<PavWlkLvlFnc>(PavQdrGetLvl);
        l.flags = static_cast<PavWlkUtlFnc>(PavQdrGetEmtUtl);
        l.head = static_cast<PavWlkHedFnc>(PavQdrGetHed);
        l.tail = static_cast<PavWlkPosFnc>(PavQdrGetTal);
        l.next = static_cast<PavWlkPosFnc>(PavQdrGetNxtEmt);
        l.previous = static_cast<PavWlkPosFnc>(PavQdrGetPrvEmt);
        l.nthVisible = static_cast<PavWlkBctFnc>(PavQdrFndEmtBct);
    } else {
        l.container = flat_;
        l.flags = static_cast<PavWlkUtlFnc>(PavLstGetEmtUtl);
        l.head = static_cast<PavWlkHedFnc>(PavLstGetHed);
        l.tail = static_cast<PavWlkPosFnc>(PavLstGetTal);
        l.next = static_cast<PavWlkPosFnc>(PavLstGetNxtEmt);
        l.previous = static_cast<PavWlkPosFnc>(PavLstGetPrvEmt);
        l.nthVisible = static_cast<PavWlkBctFnc>(PavLstFndEmtBct);
    }
    l.updateAll = LstUpdAll;
    l.updateOne = LstUpdOne;
    l.drawRow = DrawRow;
    rfc->update = SltUpd;
    rfc->relayout = SltRel;
    rfc->activate = SltAct;
    rfc->content = SltCon;
    rfc->key = SltKey;
    rfc->openRow = SltOpn;
    relayout();
    // The layout just done belongs to the setup; from here the counter shows only relayouts that
    // happen later.
    relayouts = 0;
    WinShw(window_);
    SelectWindow(window_);
    // Set before the loop runs, so code called during settle() can already use current().
    front = this;
    settle();
}

// The order matters: the scroll bar's attached data goes while the control still exists, and the
// window closes before the container its list points to is freed.
Harness::~Harness()
{
    if (window_) {
        CtlLngDet(lst().vScroll);
        WinClsWin(window_);
    }
    if (front == this)
        front = nullptr;
    if (flat_)
        PavLstFre(flat_, PavLstFreEmt, 0);
    if (tree_)
        PavQdrFre(tree_, PavQdrFreEmtChd, 0);
}

WinLst &Harness::lst() const { return WinRfcGet(window_)->lst; }
SInt16 Harness::rowHeight() const { return WinGetHgt(window_); }

// Needed after a change to which rows are visible. The counts are stored before the scroll bar and
// list are set up again, and shownRows is capped by the page: with 10 page rows, 3 rows show 3 and
// 50 show 10.
void Harness::relayout()
{
    WinLst &l = lst();
    l.rowCount = SInt32(rows().size());
    l.shownRows = l.rowCount < l.pageRows ? l.rowCount : l.pageRows;
    WinCtlAdjScl(window_);
    LstInt(window_);
    relayouts++;
}

// Tree elements come through this cast too, as they do in selected() and setSelected(), so both
// element types must keep data and flags at the same place.
int Harness::id(void *element) { return int(reinterpret_cast<std::intptr_t>(static_cast<PavLstEmt *>(element)->data)); }

bool Harness::selected(void *element) const { return static_cast<PavLstEmt *>(element)->flags & kPavEmtSelected; }

void Harness::setSelected(void *element, bool on)
{
    UInt32 &f = static_cast<PavLstEmt *>(element)->flags;
    f = on ? (f | kPavEmtSelected) : (f & ~kPavEmtSelected);
}

// Everything in the container, parents before their children, including hidden elements and those
// inside collapsed levels.
std::vector<void *> Harness::listOrder() const
{
    std::vector<void *> out;
    if (flat_) {
        for (PavLstEmt *e = flat_->head; e; e = e->next)
            out.push_back(e);
        return out;
    }
    std::function<void(PavQdr *)> walk = [&](PavQdr *level) {
        for (PavQdrEmt *e = level->head; e; e = e->next) {
            out.push_back(e);
            if (e->child)
                walk(e->child);
        }
    };
    walk(tree_);
    return out;
}

// The elements that count as rows, in screen order, so an index here is an absolute row number.
// Collapsed levels are skipped, but a hidden element with an expanded level still contributes its
// children.
std::vector<void *> Harness::rows() const
{
    std::vector<void *> out;
    if (flat_) {
        for (PavLstEmt *e = flat_->head; e; e = e->next)
            if (!(e->flags & kPavEmtHidden))
                out.push_back(e);
        return out;
    }
    std::function<void(PavQdr *)> walk = [&](PavQdr *level) {
        for (PavQdrEmt *e = level->head; e; e = e->next) {
            if (!(e->flags & kPavEmtHidden))
                out.push_back(e);
            if (e->child && e->child->expanded)
                walk(e->child);
        }
    };
    walk(tree_);
    return out;
}

// What a collapsed row stands for: all its descendants at any depth, without the row itself. The
// result is empty for a flat list, a leaf or an expanded element, whose children have rows of
// their own.
std::vector<void *> Harness::subtree(void *element) const
{
    std::vector<void *> out;
    if (!tree_)
        return out;
    auto *e = static_cast<PavQdrEmt *>(element);
    if (!e->child || !e->child->head || e->child->expanded)
        return out;
    std::function<void(PavQdr *)> walk = [&](PavQdr *level) {
        for (PavQdrEmt *k = level->head; k; k = k->next) {
            out.push_back(k);
            if (k->child)
                walk(k->child);
        }
    };
    walk(e->child);
    return out;
}

std::vector<int> Harness::selectedIds() const
{
    std::vector<int> out;
    for (void *e : listOrder())
        if (selected(e))
            out.push_back(id(e));
    return out;
}

void *Harness::rowElement(int absRow) const
{
    std::vector<void *> r = rows();
    return absRow >= 0 && absRow < int(r.size()) ? r[size_t(absRow)] : nullptr;
}

// Global point at mid-height of a row. The scroll value counts rows: with top 20, height 20 and
// scroll 5, row 7 gives 20 + 2 * 20 + 10 = 70 before conversion. A row scrolled out of view gives
// a point outside the list.
Point Harness::rowPoint(int absRow) const
{
    SetPortWindowPort(window_);
    Point p{SInt16(lst().rect.top + (absRow - WinGetSclVal(window_)) * rowHeight() + rowHeight() / 2),
            SInt16(lst().rect.left + 200)};
    LocalToGlobal(&p);
    return p;
}

Rect Harness::barRect() const
{
    Rect r;
    GetControlBounds(lst().vScroll, &r);
    // LocalToGlobal converts from the current port, so it must be this window's before either
    // corner is converted.
    SetPortWindowPort(window_);
    Point tl{r.top, r.left}, br{r.bottom, r.right};
    LocalToGlobal(&tl);
    LocalToGlobal(&br);
    return Rect{tl.v, tl.h, br.v, br.h};
}

// Finds a part by probing down the bar's centre line instead of working out the geometry. The
// first run of matching pixels is measured and its middle returned in global coordinates: a run
// from 30 to 45 gives 37. If the part is nowhere on the line, the result is 0, 0.
Point Harness::barPoint(SInt16 part) const
{
    Rect r;
    GetControlBounds(lst().vScroll, &r);
    SetPortWindowPort(window_);
    for (SInt16 v = r.top; v < r.bottom; v++) {
        Point p{v, SInt16((r.left + r.right) / 2)};
        if (TestControl(lst().vScroll, p) == part) {
            // The middle of the part's run.
            SInt16 end = v;
            while (end + 1 < r.bottom && TestControl(lst().vScroll, Point{SInt16(end + 1), p.h}) == part)
                end++;
            Point m{SInt16((v + end) / 2), p.h};
            LocalToGlobal(&m);
            return m;
        }
    }
    return Point{0, 0};
}

void Harness::settle(int passes) { window_loop::run(passes); }

std::vector<UInt32> Harness::listPixels() const
{
    CGrafPtr port = GetWindowPort(window_);
    PixMapHandle pm = GetPortPixMap(port);
    Rect bounds;
    GetPortBounds(port, &bounds);
    const Rect &r = lst().rect;
    std::vector<UInt32> out;
    // Assumes 32-bit pixels, so the row length in bytes is divided by four. The base address
    // belongs to the top left of the port's bounds, hence the subtraction below.
    const long stride = (*pm)->rowBytes / 4;
    const UInt32 *base = reinterpret_cast<const UInt32 *>((*pm)->baseAddr);
    for (SInt16 v = r.top; v < r.bottom; v++)
        for (SInt16 h = r.left; h < r.right; h++)
            out.push_back(base[(v - bounds.top) * stride + (h - bounds.left)]);
    return out;
}

::testing::AssertionResult Harness::matchesFullRedraw()
{
    // Checks that the partial drawing done so far left the same picture as drawing everything
    // again. The full redraw stays on the window afterwards, so a second call compares against
    // that.
    std::vector<UInt32> before = listPixels();
    LstUpdAll(window_);
    std::vector<UInt32> after = listPixels();
    if (before == after)
        return ::testing::AssertionSuccess();
    // Pixels were collected line by line, so the index splits into line and column: at width 384,
    // index 8000 is v 20, h 320, which is row 1 when rows are 20 high. Positions count from the
    // list's top left, not the window's.
    const long width = lst().rect.right - lst().rect.left;
    for (size_t i = 0; i < before.size(); i++)
        if (before[i] != after[i])
            return ::testing::AssertionFailure()
                   << "first differing pixel at row " << long(i) / width / rowHeight() << " (v " << long(i) / width
                   << ", h " << long(i) % width << "): " << std::hex << before[i] << " vs " << after[i];
    return ::testing::AssertionFailure();
}

}  // namespace list_harness
