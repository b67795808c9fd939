// Drops on a compose window, posted as the desktop and the program's own
// drags deliver them: files become attachments (an alias file in
// "Attachments" standing for each, the saved draft pointing at the files),
// clippings give their text, aliases their originals; nicknames go into the
// address fields by the comma rule, parameters into template fields, text
// where the engine takes it.  Windows that may not change refuse.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_drag.h"
#include "compose_windows/compose_drop_receivers.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "platform/drag/drag.h"
#include "platform/dialogs/navigation.h"
#include "platform/files/aliases.h"
#include "platform/host/key_codes.h"
#include "platform/host/host.h"
#include "platform/resources/resources.h"
#include "platform/system/bits.h"
#include "platform/windows/windows.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/window_base.h"
#include "store/attachment_aliases.h"
#include "store/draft_files.h"
#include "store/nicknames.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/quickdraw/drawn_text.h"
#include "platform/system/script.h"

namespace hs = host_script;

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

std::string PathOf(const FSSpec &spec)
{
    char path[1024];
    return FSSpecToPath(&spec, path, sizeof path) == noErr ? std::string(path) : std::string();
}

void PostDrop(HostEventKind kind, Point where, const std::string &text = "")
{
    HostEvent e;
    e.kind = kind;
    e.h = where.h;
    e.v = where.v;
    e.text = text;
    HostPostEvent(e);
}

// An attachment as a field holds it: the alias file and the file it
// resolves to.
struct Attached {
    FleHfs record;
    std::string alias, target;
};

std::vector<Attached> AttachmentsOf(const WegEmt *e)
{
    std::vector<Attached> out;
    const SInt16 walked = FleWegObjWlk(
        e,
        [](OSType type, Handle data, void *ref) -> SInt16 {
            if (type != kWegObjHfs)
                return 0;
            Attached a{};
            if (!FleHfsGet(data, &a.record))
                return 0;
            a.alias = PathOf(a.record.fileSpec);
            FSSpec target;
            if (FleAliRso(&target, &a.record.fileSpec) == 0)
                a.target = PathOf(target);
            static_cast<std::vector<Attached> *>(ref)->push_back(a);
            return 0;
        },
        &out);
    EXPECT_EQ(walked, 0);
    return out;
}

// A file-size limit for the process while it lives, as a full disk.
struct SizeLimit {
    explicit SizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        handler = signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~SizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);
    }
    rlimit saved{};
    sighandler_t handler;
};

}  // namespace

class ComposeDrops : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
        files_ = config_ + "/files";
        mkdir(files_.c_str(), 0755);
    }
    // A file with its type and creator.
    std::string File(const std::string &name, const std::string &data, OSType type = FOUR_CHAR_CODE("TEXT"),
                     OSType creator = FOUR_CHAR_CODE("ttxt"))
    {
        const std::string path = files_ + "/" + name;
        std::ofstream(path, std::ios::binary) << data;
        FSSpec spec;
        EXPECT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
        FInfo info{};
        info.fdType = type;
        info.fdCreator = creator;
        EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
        return path;
    }
    // A Finder alias file pointing at `target`.
    std::string Alias(const std::string &name, const std::string &target)
    {
        const std::string path = files_ + "/" + name;
        FSSpec spec, to;
        EXPECT_EQ(PathToFSSpec(target.c_str(), &to), noErr);
        (void)PathToFSSpec(path.c_str(), &spec);  // fnfErr still fills it
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("ttxt"), FOUR_CHAR_CODE("TEXT"), 0);
        AliasHandle alias = nullptr;
        EXPECT_EQ(NewAlias(&spec, &to, &alias), noErr);
        const SInt16 saved = CurResFile();
        const SInt16 ref = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_GE(ref, 0);
        AddResource(reinterpret_cast<Handle>(alias), kFleAliRscTyp, 0, to.name);
        CloseResFile(ref);
        UseResFile(saved);
        FleAliSetBit(&spec);
        return path;
    }
    // A clipping file holding text in its 'TEXT' 256.
    std::string Clipping(const std::string &name, const std::string &text)
    {
        const std::string path = files_ + "/" + name;
        FSSpec spec;
        (void)PathToFSSpec(path.c_str(), &spec);  // fnfErr still fills it
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("drag"), FOUR_CHAR_CODE("drag"), 0);
        const SInt16 saved = CurResFile();
        const SInt16 ref = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_GE(ref, 0);
        Handle h = nullptr;
        EXPECT_EQ(PtrToHand(text.data(), &h, SInt32(text.size())), noErr);
        AddResource(h, FOUR_CHAR_CODE("TEXT"), 256, reinterpret_cast<const unsigned char *>("\x00"));
        CloseResFile(ref);
        UseResFile(saved);
        return path;
    }
    // The global point of a window-local one.
    static Point Global(WindowRef w, Point local)
    {
        Rect r;
        EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
        return Point{SInt16(local.v + r.top), SInt16(local.h + r.left)};
    }
    // Where the text offset of a field lies (global).
    static Point At(WindowRef w, const WegEmt *e, SInt32 offset)
    {
        LongPoint p;
        SInt16 height = 0;
        WEGetPoint(offset, 0, &p, &height, View(e));
        return Global(w, Point{SInt16(p.v + height / 2), SInt16(p.h + 1)});
    }
    // Files dropped from the desktop at a point.
    static void DropFiles(const std::vector<std::string> &paths, Point where)
    {
        PostDrop(HostEventKind::dropBegin, where);
        for (const std::string &p : paths)
            PostDrop(HostEventKind::dropFiles, where, p);
        PostDrop(HostEventKind::dropComplete, where);
        Pump();
    }
    // An in-program drag of one flavor per item, from a point outside the
    // window to `to`; TrackDrag's answer.
    static OSErr DragOwn(const std::vector<std::pair<FlavorType, std::string>> &items, Point to)
    {
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        DragItemRef ref = 1;
        for (const auto &[type, data] : items)
            EXPECT_EQ(AddDragItemFlavor(drag, ref++, type, data.data(), Size(data.size()), 0), noErr);
        const Point start{700, 1200};
        hs::down(start);
        for (int i = 1; i <= 6; i++)
            hs::move(Point{SInt16(start.v + (to.v - start.v) * i / 6), SInt16(start.h + (to.h - start.h) * i / 6)});
        hs::up(to);
        EventRecord event{};
        EXPECT_TRUE(hs::next(mDownMask, &event));
        RgnHandle outline = NewRgn();
        const Rect r{start.v, start.h, SInt16(start.v + 10), SInt16(start.h + 30)};
        RectRgn(outline, &r);
        const OSErr err = TrackDrag(drag, &event, outline);
        DisposeRgn(outline);
        EXPECT_EQ(DisposeDrag(drag), noErr);
        Pump();
        return err;
    }
    // A new message whose body holds `text`, active, with a selection.
    WindowRef Message(const std::string &text, SInt32 start, SInt32 end, bool signature = false)
    {
        if (signature) {
            Sig *sig = FleSigNew();
            EXPECT_EQ(PtrAndHand("-- \rMe", sig->text, 6), noErr);
            EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
        }
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        WegEmt *body = WinWrtGet(w)->bdyFld;
        WinWrtWegClkClk(w, body);
        WESetSelection(0, WEGetTextLength(View(body)), View(body));
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, View(body)), noErr);
        WESetSelection(start, end, View(body));
        WinDitSet(w, false);
        return w;
    }
    std::string files_;
};

// File drops as a table: where they land, what the field's text becomes
// (0x01 for each attachment), and which files the attachments stand for.
TEST_F(ComposeDrops, FilesDroppedBecomeAttachmentsWhereTheyLand)
{
    const std::string a = File("a.txt", "alpha\n"), b = File("b.png", "\x89PNG", FOUR_CHAR_CODE("PNGf"));
    const std::string clip = Clipping("words.clipping", "clipped");
    const std::string alias = Alias("a alias", a);
    enum Where { kBodyAt3, kToField, kSignature, kBelow };
    struct Case {
        const char *label;
        std::vector<std::string> files;
        Where where;
        SInt32 selStart, selEnd;
        std::string body, signature;  // the expected texts
        std::vector<std::string> targets;
    } cases[] = {
        {"one file", {a}, kBodyAt3, 3, 3, "abc\x01"
                                          "def",
         "-- \rMe", {a}},
        {"a clipping gives its text", {clip}, kBodyAt3, 3, 3, "abcclippeddef", "-- \rMe", {}},
        {"an alias attaches its original", {alias}, kBodyAt3, 3, 3, "abc\x01"
                                                                    "def",
         "-- \rMe", {a}},
        {"over the selection", {a}, kBodyAt3, 2, 5, "ab\x01"
                                                    "f",
         "-- \rMe", {a}},
        {"two files at one point", {a, b}, kBodyAt3, 3, 3, "abc\x01\x01"
                                                           "def",
         "-- \rMe", {b, a}},
        {"on a header field", {a}, kToField, 3, 3, "abcdef\r\x01", "-- \rMe", {a}},
        {"below every field", {a, b}, kBelow, 3, 3, "abcdef\r\x01\x01", "-- \rMe", {a, b}},
        {"on the editable signature", {a}, kSignature, 3, 3, "abcdef", "-- \x01\rMe", {a}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        BitSet(global_prf->bits_b, kPrfB_CmpSav);  // the signature takes edits
        WindowRef w = Message("abcdef", c.selStart, c.selEnd, true);
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        WegEmt *sig = FleWegFndBid(rfc->doc, kWegFooter);
        ASSERT_NE(sig, nullptr);
        Point where{};
        switch (c.where) {
        case kBodyAt3: where = At(w, rfc->bdyFld, 3); break;
        case kToField: where = At(w, FleWegFndBid(rfc->doc, kWegTo), 0); break;
        case kSignature: where = At(w, sig, 3); break;
        case kBelow: {
            // The strip below the last field, still in the text area.
            LongRect v;
            WEGetDestRect(&v, View(sig));
            where = Global(w, Point{SInt16(v.bottom + 6), 40});
            ASSERT_LT(v.bottom + 6, rfc->rfc.lst.rect.bottom);
            break;
        }
        }
        ReportsClr();
        DropFiles(c.files, where);
        EXPECT_EQ(Reports().count, 0u);
        EXPECT_EQ(FieldText(rfc->bdyFld), c.body);
        EXPECT_EQ(FieldText(sig), c.signature);
        std::vector<Attached> got = AttachmentsOf(rfc->bdyFld);
        for (const Attached &x : AttachmentsOf(sig))
            got.push_back(x);
        ASSERT_EQ(got.size(), c.targets.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].target, c.targets[i]);
            EXPECT_EQ(got[i].alias.rfind(SpoolPath() + "/Attachments/", 0), 0u) << got[i].alias;
            FInfo info{};
            ASSERT_EQ(FSpGetFInfo(&got[i].record.fileSpec, &info), noErr);
            EXPECT_EQ(info.fdType, c.targets[i] == b ? FOUR_CHAR_CODE("PNGf") : FOUR_CHAR_CODE("TEXT"));
            EXPECT_EQ(got[i].record.fileType, info.fdType);
        }
        EXPECT_TRUE(WinDitIss(w));
        if (c.where == kBodyAt3 && c.files.size() == 2)
            Snap(w, "draft_with_attachments");
        WinWrtGet(w)->clsNoAsk = 1;
        WinWrtCls_fre(w);
        WinWrtGet(w)->rfc.close(w);
    }
    BitClr(global_prf->bits_b, kPrfB_CmpSav);
}

// Saved and read back, the draft's attachments still resolve to the files.
TEST_F(ComposeDrops, TheSavedDraftsAliasFilesResolveToTheFiles)
{
    const std::string a = File("keep.txt", "kept\n"), b = File("keep2.txt", "kept too\n");
    WindowRef w = Message("x", 1, 1);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    DropFiles({a, b}, At(w, rfc->bdyFld, 1));
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    TocSmr *smr = rfc->smr;
    Weg *doc = PavLstNew(0);
    ASSERT_EQ(FleWegFioRed(doc, smr->secs, smr->dSecs), 0);
    const std::vector<Attached> got = AttachmentsOf(FleWegFndBid(doc, kWegBody));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].target, b);
    EXPECT_EQ(got[1].target, a);
    FleWegFreAll(doc);
}

// Windows that may not change take no drop; an unwritable "Attachments"
// is reported and keeps the selection.
TEST_F(ComposeDrops, RefusedDropsChangeNothing)
{
    const std::string a = File("r.txt", "r");
    // A template takes no file.
    WindowRef t = Template(kWrtModTpl, kTepNml, nullptr);
    ASSERT_NE(t, nullptr);
    WegEmt *tbody = WinWrtGet(t)->bdyFld;
    const std::string before = FieldText(tbody);
    DropFiles({a}, At(t, tbody, 0));
    EXPECT_EQ(FieldText(tbody), before);
    EXPECT_TRUE(AttachmentsOf(tbody).empty());

    // A draft in the send run takes none either.
    WindowRef w = Message("abc", 1, 2);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    rfc->smr->flags |= kSmrSndWait;
    DropFiles({a}, At(w, rfc->bdyFld, 1));
    EXPECT_EQ(FieldText(rfc->bdyFld), "abc");
    rfc->smr->flags &= ~kSmrSndWait;

    // "Attachments" that cannot be written (the disk full): the error is
    // shown, the selection stays.
    ReportsClr();
    {
        SizeLimit full(0);
        DropFiles({a}, At(w, rfc->bdyFld, 1));
    }
    EXPECT_EQ(Reports().count, 1u);
    EXPECT_EQ(Reports().code, kErrCreate);
    EXPECT_EQ(FieldText(rfc->bdyFld), "abc");
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, View(rfc->bdyFld));
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(SInt32(1), SInt32(2)));
}

// Nicknames dragged in from the program: only on an address field, and by
// the comma rule there.
TEST_F(ComposeDrops, ANicknameDropGoesToTheAddressFieldUnderThePointer)
{
    Nic *nic = FleNicNew(reinterpret_cast<const unsigned char *>("\x04Team"));
    ASSERT_NE(nic, nullptr);
    EXPECT_EQ(PavLstCat(nic->addresses, AdsParOne("a@x"), 0), 0);
    EXPECT_EQ(PavLstCat(global_nic->list, nic, 0), 0);
    PavLstEmt *element = global_nic->list->tail;
    const std::string ref(reinterpret_cast<const char *>(&element), sizeof element);
    WindowRef w = Message("", 0, 0);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    WegEmt *to = FleWegFndBid(rfc->doc, kWegTo);
    WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
    WinWrtWegClkClk(w, to);
    WESetSelection(0, WEGetTextLength(View(to)), View(to));
    EXPECT_EQ(WEInsert("c@w, d@w", 8, nullptr, nullptr, View(to)), noErr);
    WinWrtWegClkClk(w, rfc->bdyFld);
    // On the Subject: refused.
    const std::string subjectText = FieldText(subject);
    EXPECT_NE(DragOwn({{FOUR_CHAR_CODE("Nick"), ref}}, At(w, subject, 0)), noErr);
    EXPECT_EQ(FieldText(subject), subjectText);
    // On the first address of To: after it.
    EXPECT_EQ(DragOwn({{FOUR_CHAR_CODE("Nick"), ref}}, At(w, to, 1)), noErr);
    EXPECT_EQ(FieldText(to), "c@w, Team, d@w");
    // An address that names no nickname of the list is never followed.
    PavLstEmt foreign{};
    PavLstEmt *bogus = &foreign;
    EXPECT_NE(DragOwn({{FOUR_CHAR_CODE("Nick"), std::string(reinterpret_cast<const char *>(&bogus), sizeof bogus)}},
                      At(w, to, 1)),
              noErr);
    EXPECT_EQ(FieldText(to), "c@w, Team, d@w");
}

// Parameters dragged into a template: at the point, never inside a
// two-byte character; the last acceptable flavor of the drag wins.
TEST_F(ComposeDrops, ParametersDropIntoTemplateFields)
{
    WindowRef t = Template(kWrtModTpl, kTepNml, nullptr);
    ASSERT_NE(t, nullptr);
    WegEmt *body = WinWrtGet(t)->bdyFld;
    WinWrtWegClkClk(t, body);
    WESetSelection(0, WEGetTextLength(View(body)), View(body));
    EXPECT_EQ(WEInsert("abcd", 4, nullptr, nullptr, View(body)), noErr);
    WESetSelection(0, 0, View(body));
    // A text item and a parameter item: the parameter is taken.
    EXPECT_EQ(DragOwn({{FOUR_CHAR_CODE("TEXT"), "zz"}, {FOUR_CHAR_CODE("Prmv"), std::string(1, char(46))}},
                      At(t, body, 2)),
              noErr);
    EXPECT_EQ(FieldText(body), "ab\x01"
                               "cd");
    EXPECT_EQ(Codes(WinWrtGet(t)->doc, kWegBody), std::vector<int>{46});
    // A draft takes no parameter: only the text goes in.
    WindowRef w = Message("", 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(DragOwn({{FOUR_CHAR_CODE("Prmv"), std::string(1, char(46))}, {FOUR_CHAR_CODE("TEXT"), "zz"}},
                      At(w, WinWrtGet(w)->bdyFld, 0)),
              noErr);
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "zz");
}

// Text: into the field under the pointer, which becomes active; on a title
// or below the fields into the body at the nearest offset.
TEST_F(ComposeDrops, TextGoesIntoTheFieldUnderThePointer)
{
    WindowRef w = Message("body", 4, 4);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
    EXPECT_EQ(DragOwn({{FOUR_CHAR_CODE("TEXT"), "Hi"}}, At(w, subject, 0)), noErr);
    EXPECT_EQ(FieldText(subject), "Hi");
    EXPECT_EQ(rfc->actFld, subject);
    EXPECT_TRUE(WinDitIss(w));
    // On the Subject's title: the body, at the offset nearest the pointer.
    PavLstEmt *l = FleWegFndLstEmtBwg(rfc->doc, subject);
    ASSERT_TRUE(l && l->prev);
    auto *title = static_cast<WegEmt *>(l->prev->data);
    ASSERT_TRUE(title->isTitle);
    LongRect v;
    WEGetViewRect(&v, View(title));
    EXPECT_EQ(DragOwn({{FOUR_CHAR_CODE("TEXT"), "!"}}, Global(w, Point{SInt16(v.top + 3), SInt16(v.left + 3)})),
              noErr);
    EXPECT_EQ(FieldText(subject), "Hi");
    EXPECT_NE(FieldText(rfc->bdyFld).find('!'), std::string::npos);
    EXPECT_EQ(rfc->actFld, rfc->bdyFld);
}

// A move within a field that its target refuses keeps its source: the
// receive handler answers what the engine answered.
TEST_F(ComposeDrops, ATextDropTheEngineRefusesIsNotCountedAsTaken)
{
    WindowRef w = Message("keep me", 0, 4);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    // The body turned read-only behind the window's back: the engine
    // refuses, and so does the window.
    WEFeatureFlag(weFReadOnly, weBitSet, View(rfc->bdyFld));
    EXPECT_NE(DragOwn({{FOUR_CHAR_CODE("TEXT"), "new"}}, At(w, rfc->bdyFld, 6)), noErr);
    EXPECT_EQ(FieldText(rfc->bdyFld), "keep me");
    EXPECT_FALSE(WinDitIss(w));
    WEFeatureFlag(weFReadOnly, weBitClear, View(rfc->bdyFld));
}

// Resting near the bottom edge scrolls after 15 ticks, then a row a tick.
TEST_F(ComposeDrops, ADragRestingAtTheBottomScrollsAfterFifteenTicks)
{
    std::string text;
    for (int i = 0; i < 200; i++)
        text += "line\r";
    WindowRef w = Message(text, 0, 0);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    WinWrtDrgPst(w, rfc->bdyFld);
    const SInt16 row = WinGetHgt(w);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    EXPECT_EQ(AddDragItemFlavor(drag, 1, FOUR_CHAR_CODE("TEXT"), "x", 1, 0), noErr);
    const Point bottom{SInt16(rfc->rfc.lst.rect.bottom - row), 60};
    const Point middle{SInt16(rfc->rfc.lst.rect.top + 4 * row), 60};
    EXPECT_EQ(WinWrtDrgHdr(kDragTrackingEnterWindow, w, nullptr, drag), noErr);
    const ControlRef bar = rfc->rfc.lst.vScroll;
    WinWrtDrgHdrScl_at(w, drag, bottom, 1000);  // comes into the band
    EXPECT_EQ(CtlLngGetVal(bar), 0);
    WinWrtDrgHdrScl_at(w, drag, bottom, 1015);
    EXPECT_EQ(CtlLngGetVal(bar), 0) << "not before 15 ticks";
    WinWrtDrgHdrScl_at(w, drag, bottom, 1016);
    EXPECT_EQ(CtlLngGetVal(bar), row);
    WinWrtDrgHdrScl_at(w, drag, bottom, 1016);
    EXPECT_EQ(CtlLngGetVal(bar), row) << "one row a tick";
    WinWrtDrgHdrScl_at(w, drag, bottom, 1017);
    EXPECT_EQ(CtlLngGetVal(bar), 2 * row);
    // Out of the band: the wait starts again.
    WinWrtDrgHdrScl_at(w, drag, middle, 1018);
    WinWrtDrgHdrScl_at(w, drag, bottom, 1019);
    WinWrtDrgHdrScl_at(w, drag, bottom, 1030);
    EXPECT_EQ(CtlLngGetVal(bar), 2 * row);
    WinWrtDrgHdrScl_at(w, drag, bottom, 1035);
    EXPECT_EQ(CtlLngGetVal(bar), 3 * row);
    EXPECT_EQ(WinWrtDrgHdr(kDragTrackingLeaveWindow, w, nullptr, drag), noErr);
    EXPECT_EQ(rfc->drgFld, nullptr);
    EXPECT_EQ(DisposeDrag(drag), noErr);
}

namespace {

// The file the next attach dialog chooses (by its row), or "" to cancel.
std::string g_choose;
void ChooseRow(DialogRef d, int)
{
    for (int i = 0; i < NavDialogRowCount(d); i++) {
        Str255 row;
        NavDialogRowText(d, i, row);
        if (!g_choose.empty() && std::string(reinterpret_cast<const char *>(row + 1), row[0]) == g_choose) {
            hs::click(NavDialogRowPoint(d, i));
            hs::key(kVK_Return, 0x0D);
            return;
        }
    }
    hs::key(kVK_Escape, 0x1B);
}

// Files whose names the set-up's script cannot hold (Japanese names in the
// English set-up) or that are longer than 31 bytes, attached by a drop: each
// attachment draws the file's own name, each run in a face that holds it,
// not the short stand-in the File Manager gives it ("#105").
TEST_F(ComposeDrops, AttachmentsDrawTheFilesOwnNames)
{
    SetSystemLanguage(langEnglish);  // the fixture's end puts the locale's back
    const std::vector<std::string> names{"報告書_最終版.txt", "写真.png",
                                         "Re [zzzzteana] FWD [fort] Every thing you wanted.txt", "plain.txt"};
    std::vector<std::string> paths;
    for (const std::string &name : names)
        paths.push_back(File(name, "data\n"));
    WindowRef w = Message("abcdef", 3, 3);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    DropFiles(paths, At(w, rfc->bdyFld, 3));
    WEReference we = View(rfc->bdyFld);
    ASSERT_EQ(AttachmentsOf(rfc->bdyFld).size(), names.size());
    const std::vector<drawn_text::DrawnText> drawn =
        drawn_text::Record(GetWindowPort(w), [&] { WEUpdate(nullptr, we); });
    std::vector<std::string> labels;
    for (const drawn_text::DrawnObject &o : drawn_text::Objects(we, drawn))
        labels.push_back(o.label);
    std::vector<std::string> sorted = labels, wanted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sorted, wanted) << "every placard shows its file's own name";
    WinWrtGet(w)->clsNoAsk = 1;
    WinWrtCls_fre(w);
    WinWrtGet(w)->rfc.close(w);
}

}  // namespace

// Attach: the file chosen goes to the end of the body, the window marked
// modified; a cancelled dialog changes nothing.
TEST_F(ComposeDrops, AttachPutsTheChosenFileAtTheEndOfTheBody)
{
    const std::string a = File("chosen.txt", "chosen\n");
    FSSpec start;
    ASSERT_EQ(PathToFSSpec(files_.c_str(), &start), noErr);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(ChooseRow);
    WindowRef w = Message("abc", 1, 1);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    for (const char *choice : {"", "chosen.txt"}) {
        g_choose = choice;
        EXPECT_TRUE(WinWrtMnuSel(w, kMnuCmdQut + 63, 0));
        Pump();
    }
    NavSetDialogShownProc(nullptr);
    NavSetStartFolder(nullptr);
    EXPECT_EQ(FieldText(rfc->bdyFld), "abc\x01");
    const std::vector<Attached> got = AttachmentsOf(rfc->bdyFld);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, a);
    EXPECT_TRUE(WinDitIss(w));
}
