/*
 * Puts up a shell and store for one test, builds compose windows over documents, drives them with
 * scripted input and checks the pixels they leave on the screen. Compose and Template fill a
 * document first, then open a window on it and find that window again by lookup. Input helpers
 * queue host events and let Pump run the shell's loop, so an edit has passed through the program's
 * own handlers before a test looks at it. The globals set in SetUp are shared by the whole
 * process, which is why TearDown closes windows and resets managers before the base class
 * finishes.
 */
#include "compose_fixture.h"

#include "platform/menus/menus.h"

#include <sys/stat.h>

#include <algorithm>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_window.h"
#include "views/object_hooks.h"
#include "dialog_script.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "platform/controls/controls.h"
#include "platform/drag/drag.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell/window_positions.h"
#include "shell_fixture.h"
#include "store/document_completion.h"
#include "store/message_files.h"
#include "store/draft_files.h"
#include "store/preferences.h"
#include "store/message_documents.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "tests/common/iconv_text.h"
#include "tests/shell/screen_probe.h"

void ComposeTest::SetUp()
{
    // The shell's globals must exist first, since global_prf is read just below.
    ASSERT_EQ(ShellGblOnce(), 0);
    host_script::fresh();
    // The store tests' preferences stand zeroed: keep the shell's made ones.
    const PrfGbl made = *global_prf;
    DocumentTest::SetUp();
    *global_prf = made;
    // A first run's preferences and colours, as start-up makes them when no
    // preferences file exists.
    GblIntPrfNew(global_prf);
    GblIntPrfPf2(global_pf2);
    FntInt();  // the text areas' fonts and row heights, as start-up measures them
    // The start-up's hooks: the views behind the store, the input-method
    // hooks of the compose fields (the shell's records were just reset).
    WeeHokIns();
    WinWrtWegIntAtmTsmHdrInt();
    global_ges->nav = 0;  // the save question as the program's own alert
    global_win->n_cmp = 0;
    WinPosRst();
    WinPosLod(nullptr);  // the default places
    drafts_ = Table(0xFFFD);
    ASSERT_EQ(FleTepInt(), 0);
}

// Goes from the windows inward: they are closed while the store and their documents still stand,
// then the window and menu managers are reset, and the base class comes last.
void ComposeTest::TearDown()
{
    // The hook holds this fixture and the test's own proc, which may refer to locals of a test
    // body that has already returned, so it goes before any window closes.
    DlgShnSet(nullptr);
    // Windows a test left open go with their documents.
    for (WindowRef w = FrontWindow(); w;) {
        // Taken before the close, after which w can no longer be asked for its neighbour.
        WindowRef next = GetNextWindow(w);
        if (WinWrtRfc *rfc = WinWrtGet(w)) {
            // Closed without questions; a document never saved is given up.
            if (rfc->newDoc)
                WinWrtCls_fre(w);
            rfc->clsNoAsk = 1;
            rfc->rfc.close(w);
        }
        w = next;
    }
    WMResetForTesting();
    MenusResetForTesting();  // the popups' menus the windows loaded
    ResetSystemLanguageFromLocale();
    DocumentTest::TearDown();
}

// Errors run down one chain: each step is skipped once err is set, draft then stays null, and a
// single branch cleans up. A successful open leaves the document with the window.
WindowRef ComposeTest::Compose(SInt16 kind, const TocSmr *smr, const char *to)
{
    Weg *doc = PavLstNew(0);
    if (!doc)
        return nullptr;
    SInt16 err = 0;
    if (smr) {
        FSSpec tpl;
        if (!FleTepSpc(kind, &tpl))
            return nullptr;
        // The answered message's body, for the quotation.
        Handle body = nullptr;
        // A new message quotes nothing, so for kTepNml body stays null; otherwise the handle is
        // set to the smr->bd bytes that the summary gives.
        if (kind != kTepNml && FleMsgGetMsg(nullptr, &body, smr) == 0)
            SetHandleSize(body, long(smr->bd));
        err = FleWegCnvTep(doc, smr, body, &tpl, true);
        if (!err && (kind == kTepRpl || kind == kTepRpa))
            FleWegNewRpl(doc);
        // The answered or forwarded message waits with its pending mark,
        // and the body remembers it.
        if (WegEmt *body = err ? nullptr : FleWegFndBid(doc, kWegBody)) {
            // A forward stores 2 and sets kSmrFwdPnd, either reply stores 1 and sets kSmrRplPnd.
            // The flag is written through the const pointer into the caller's own summary, so a
            // test sees it there.
            const bool fwd = kind == kTepFwd;
            FleWegOptRfmSet(body, fwd ? 2 : 1, smr->smr_id);
            const_cast<TocSmr *>(smr)->flags |= fwd ? kSmrFwdPnd : kSmrRplPnd;
        }
    } else {
        // Without a summary the kind argument is not consulted: the defaults are those of kTepNml,
        // and a null `to` leaves the recipient as they made it.
        err = FleTepIntSet(doc, kTepNml);
        if (!err && to)
            err = FleWegNewNml(doc, to);
    }
    if (!err)
        err = FleWegAddMsc(doc, nullptr, nullptr, kWegAddFrmAll, true);
    TocSmr *draft = err ? nullptr : FleTocSmrNewWeg(drafts_);
    if (draft) {
        EXPECT_EQ(FleWegSmrGen(doc, draft), 0);  // the summary names recipient and subject from the start
    }
    // Reached by a failed step or by a summary that could not be made; the latter reports
    // "document: 0", as err is still zero.
    if (!draft) {
        // A message without a reply address cannot be answered.
        if (err != kErrUnreported)
            ADD_FAILURE() << "document: " << err;
        FleWegFreAll(doc);
        return nullptr;
    }
    WinWrtOpn(kWrtModDrf, draft, doc, 1, nullptr);
    WindowRef w = WinWrtFnd(kWrtModDrf, draft, nullptr);
    if (!w) {
        FleTocSmrFre(draft);
        FleWegFreAll(doc);
    }
    Pump();
    return w;
}

WindowRef ComposeTest::Template(UInt16 mode, SInt16 kind, const FSSpec *tpl)
{
    Weg *doc = PavLstNew(0);
    if (!doc || FleTepIntSet(doc, kind) != 0) {
        ADD_FAILURE() << "template defaults";
        FleWegFreAll(doc);
        return nullptr;
    }
    WinWrtOpn(mode, nullptr, doc, tpl ? 0 : 1, tpl);
    WindowRef w = WinWrtFnd(mode, nullptr, tpl);
    // Without a file the lookup has neither summary nor file to go by, so when it finds nothing
    // the windows are walked from the front for the one whose record holds this very document.
    if (!w && !tpl)
        for (WindowRef f = FrontWindow(); f && !w; f = GetNextWindow(f))
            if (WinWrtRfc *rfc = WinWrtGet(f); rfc && rfc->doc == doc)
                w = f;
    Pump();
    return w;
}

Point ComposeTest::ControlCentre(WindowRef window, SInt16 id)
{
    Rect b;
    GetControlBounds(WinWrtGet(window)->ctl[id], &b);
    EXPECT_GT(b.right, b.left) << "control " << id << " is shown";
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // LocalToGlobal works in the current port, so the window's port is set for the conversion and
    // the earlier one put back. Bounds of top 10, left 40, bottom 30, right 100 give the local
    // point v 20, h 70.
    SetPortWindowPort(window);
    Point p{SInt16((b.top + b.bottom) / 2), SInt16((b.left + b.right) / 2)};
    LocalToGlobal(&p);
    SetPort(saved);
    return p;
}

void ComposeTest::Pump()
{
    EventRecord e;
    // EventAvail only looks at the queue; EvtLopOne takes the event. With nothing queued the loop
    // still turns three times, for i of 0, 1 and 2, and the limit of 10000 keeps a window that
    // goes on producing events from hanging the test.
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        EvtLopOne();
}

void ComposeTest::Type(const std::string &utf8)
{
    host_script::text(utf8);
    Pump();
}

void ComposeTest::Key(UInt16 keyCode, UInt8 character, UInt16 modifiers)
{
    // Press and release are both queued before the loop runs.
    host_script::key(keyCode, character, modifiers);
    host_script::keyUp(keyCode, character, modifiers);
    Pump();
}

void ComposeTest::OnQuestion(std::function<void(DialogRef, SInt16)> proc)
{
    // proc is copied into the hook, so it outlives this call. The count rises before proc runs and
    // is not reset here, so it adds up over several calls in one test.
    DlgShnSet([this, proc](DialogRef d, SInt16 id) {
        questions++;
        proc(d, id);
    });
}

std::string ComposeTest::FieldText(const WegEmt *e)
{
    Handle h = e ? FleWegGetTxt(e) : nullptr;
    // Copied by the handle's size, so control bytes survive: "-- \rOld\r" followed by an object's
    // \x01 gives nine characters. A missing element reads the same as an empty one.
    return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

// Titles and contents are separate elements, so a header normally gives two entries; a null
// document gives an empty list.
std::vector<std::pair<int, std::string>> ComposeTest::Fields(const Weg *doc)
{
    std::vector<std::pair<int, std::string>> out;
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next) {
        const auto *e = static_cast<const WegEmt *>(l->data);
        out.emplace_back(e->kind, FieldText(e));
    }
    return out;
}

void ComposeTest::Snap(WindowRef window, const std::string &name)
{
    Pump();
    WMFlushScreen();
    Rect frame;
    EXPECT_EQ(GetWindowBounds(window, kWindowStructureRgn, &frame), noErr);
    // A negative inset grows the frame by 12 pixels a side: 100 to 300 becomes 88 to 312.
    InsetRect(&frame, -12, -12);
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    // mkdir makes one level at a time, hence two calls; the results are ignored because the
    // folders exist from the second run on.
    mkdir(dir.c_str(), 0755);
    dir += "/compose";
    mkdir(dir.c_str(), 0755);
    PixMapHandle screen = QDScreenPixMap();
    ASSERT_EQ(HostWritePNG(dir + "/" + name + ".png", reinterpret_cast<const UInt32 *>((*screen)->baseAddr),
                           (*screen)->rowBytes / 4, SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom),
                           frame),
              noErr);
}

void ComposeTest::ExpectDrawn(WindowRef window, const std::vector<std::string> &lines, SInt16 lineKind)
{
    Pump();
    const WinWrtRfc *rfc = WinWrtGet(window);
    ASSERT_NE(rfc, nullptr);
    Rect port;
    GetWindowPortBounds(window, &port);
    const WegEmt *lineField = nullptr;
    for (PavLstEmt *l = rfc->doc ? rfc->doc->head : nullptr; l; l = l->next) {
        const auto *e = static_cast<const WegEmt *>(l->data);
        if (!e->view || FieldText(e).empty())
            continue;
        // Noted before the visibility test below, so a field scrolled out of the window still
        // counts as found; among several of the kind the last one wins.
        if (e->kind == lineKind && !e->isTitle)
            lineField = e;
        LongRect view;
        WEGetViewRect(&view, static_cast<WEReference>(e->view));
        // The view's 32-bit edges are clipped to the port before they are narrowed: a view from 50
        // to 40000 in a port 400 high becomes 50 to 400 instead of wrapping round. A field wholly
        // outside comes out empty and is skipped.
        Rect r{SInt16(std::max<SInt32>(view.top, port.top)), SInt16(std::max<SInt32>(view.left, port.left)),
               SInt16(std::min<SInt32>(view.bottom, port.bottom)), SInt16(std::min<SInt32>(view.right, port.right))};
        if (r.bottom <= r.top || r.right <= r.left)
            continue;
        EXPECT_GT(screen_probe::count_pixels(screen_probe::on_screen(window, r), [](UInt32 px) { return px != 0xFFFFFF; }), 0)
            << "field of kind " << e->kind << (e->isTitle ? " (title)" : "") << ": " << FieldText(e);
    }
    for (int i = 0; i < kWrtCtlCnt; i++) {
        if (!rfc->ctl[i] || !IsControlVisible(rfc->ctl[i]) || i == kWrtBtnFil)
            continue;
        Rect r;
        GetControlBounds(rfc->ctl[i], &r);
        if (EmptyRect(&r))  // a button the toolbar leaves out
            continue;
        const Rect on = screen_probe::on_screen(window, r);
        // A control's background need not be white, so its own top left pixel stands for it; a
        // control painted in one flat colour fails.
        const UInt32 corner = screen_probe::screen_pixel(on.left, on.top);
        EXPECT_GT(screen_probe::count_pixels(on, [corner](UInt32 px) { return px != corner; }), 0) << "control " << i << " at " << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    }
    if (rfc->rulShw && !EmptyRect(&rfc->rulRct)) {
        EXPECT_GT(screen_probe::dark_pixels(screen_probe::on_screen(window, rfc->rulRct)), 0) << "the ruler's marks";
    }
    // Without lines to look for, a missing field of lineKind is no failure.
    if (lines.empty())
        return;
    ASSERT_NE(lineField, nullptr) << "no field of kind " << lineKind;
    LongRect view;
    WEGetViewRect(&view, static_cast<WEReference>(lineField->view));
    const Rect field = screen_probe::on_screen(
        window, Rect{SInt16(view.top), SInt16(view.left), SInt16(std::min<SInt32>(view.bottom, port.bottom)),
                     SInt16(std::min<SInt32>(view.right, port.right))});
    const FntGbl *font = global_fnt[kFntCmp];
    for (const std::string &line : lines)
        EXPECT_TRUE(screen_probe::shows(field, screen_probe::text_ink(line, font->font, font->size > 0 ? font->size : 12)))
            << "the line " << line;
}

// For example, あ is E3 81 82 in UTF-8 and becomes 82 A0 in SHIFT_JIS.
std::string ComposeTest::Encode(const char *charset, const std::string &utf8)
{
    return test_common::Iconv(utf8, charset, "UTF-8");
}

std::string ComposeTest::Sjis(const std::string &utf8) { return Encode("SHIFT_JIS", utf8); }

Handle ComposeTest::AttachedFile(const std::string &name)
{
    const std::string alias = SpoolPath() + "/Temporary/" + name;
    // The contents are only filler; the file has to exist so that its path can be turned into a
    // file spec and a test can later check whether it is still there.
    WriteFileBytes(alias, {'a', 'l', 'i', 'a', 's'});
    HFSFlavor flavor{};
    flavor.fileType = FOUR_CHAR_CODE("TEXT");
    if (PathToFSSpec(alias.c_str(), &flavor.fileSpec) != noErr) {
        ADD_FAILURE() << alias;
        return nullptr;
    }
    // Sized for the packed form that DragPackHFSFlavor writes, not for the struct. The handle
    // passes to the caller, who can hang it on a field's object list.
    Handle data = NewHandle(kHFSFlavorSize);
    EXPECT_NE(data, nullptr);
    if (data)
        DragPackHFSFlavor(&flavor, *data);
    return data;
}
