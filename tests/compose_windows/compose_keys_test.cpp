// Keys posted to a compose window: Tab and Shift-Tab in field order with
// wrap, the arrows leaving a field at its edges, Backspace at the start of
// the signature, Return keeping the indent, Home and End reaching the ends of
// a very long body, the caret shortcuts of the shortcut table, and the notes
// of a draft that may no longer change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "compose_fixture.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_keys.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_window.h"
#include "dialog_script.h"
#include "mail_store_fixture.h"
#include "platform/system/bits.h"
#include "platform/host/key_codes.h"
#include "platform/resources/resources.h"
#include "platform/system/script.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_bar.h"
#include "shell/progress_window.h"
#include "shell/scroll_values.h"
#include "shell/window_base.h"
#include "store/key_table.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/screen_probe.h"
#include "tests/shell/window_loop.h"

namespace {

WEReference View(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

SInt32 Caret(const WegEmt *e)
{
    SInt32 s = 0, end = 0;
    WEGetSelection(&s, &end, View(e));
    return s == end ? s : -1;
}

// Virtual key codes and the characters they give.
struct K {
    UInt16 code;
    UInt8 ch;
};
constexpr K kTab{0x30, 0x09}, kRet{0x24, 0x0D}, kEnter{0x4C, 0x03}, kBack{0x33, 0x08}, kEsc{0x35, 0x1B};
constexpr K kLeft{0x7B, 0x1C}, kRight{0x7C, 0x1D}, kDown{0x7D, 0x1F}, kUp{0x7E, 0x1E};
constexpr K kHome{0x73, 0x01}, kEnd{0x77, 0x04}, kPgDn{0x79, 0x0C};

}  // namespace

class ComposeKeys : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        AddAccount("bperson@dom.ain", "B. Person");
    }
    // A new message, with a signature field when asked.
    WindowRef Message(bool signature)
    {
        if (signature) {
            Sig *sig = FleSigNew();
            EXPECT_NE(sig, nullptr);
            if (sig) {
                EXPECT_EQ(PtrAndHand("-- \rMe", sig->text, 6), noErr);
                EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
            }
        }
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        EXPECT_NE(w, nullptr);
        if (w && !signature && FleWegFndBid(WinWrtGet(w)->doc, kWegFooter)) {
            // Past the last signature: the field goes.
            SInt16 count = 0;
            for (PavLstEmt *l = global_sig->list->head; l; l = l->next)
                count++;
            WinWrtTolSig(w, SInt16(count + 1));
        }
        return w;
    }
    static void Press(K k, UInt16 modifiers = 0) { Key(k.code, k.ch, modifiers); }
    void Set(WindowRef w, WegEmt *e, const std::string &text, SInt32 caret)
    {
        WinWrtWegClkClk(w, e);
        WEReference we = View(e);
        WEFeatureFlag(weFReadOnly, weBitClear, we);
        WESetSelection(0, WEGetTextLength(we), we);
        EXPECT_EQ(WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we), noErr);
        if (e->readOnly)
            WEFeatureFlag(weFReadOnly, weBitSet, we);
        WESetSelection(caret, caret, we);
        WinDitSet(w, false);
    }
    // The kinds of the fields Tab (or Shift-Tab) visits from `from`, until
    // it comes back.
    std::vector<int> Walk(WindowRef w, WegEmt *from, UInt16 modifiers)
    {
        WinWrtWegClkClk(w, from);
        std::vector<int> kinds;
        for (int i = 0; i < 12; i++) {
            if (WinWrtGet(w)->actFld->kind >= kWegBody && !(modifiers & shiftKey))
                break;  // Tab in the body is typed
            Press(kTab, modifiers);
            kinds.push_back(WinWrtGet(w)->actFld->kind);
            if (WinWrtGet(w)->actFld == from)
                break;
        }
        return kinds;
    }
};

TEST_F(ComposeKeys, TabAndShiftTabFollowTheFieldOrderWithWrap)
{
    WindowRef w = Message(true);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *to = FleWegFndBid(doc, kWegTo);
    // Forward from To: every header's contents but From, then the body.
    const std::vector<int> forward = Walk(w, to, 0);
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(forward.back(), kWegBody);
    for (int kind : forward)
        EXPECT_NE(kind, kWegFrom);
    // Tab in the body is a tab character.
    Set(w, WinWrtGet(w)->bdyFld, "ab", 1);
    Press(kTab);
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "a\tb");
    EXPECT_TRUE(WinDitIss(w));
    // Shift-Tab from the body: the last header contents.
    Press(kTab, shiftKey);
    EXPECT_EQ(WinWrtGet(w)->actFld->kind, forward[forward.size() - 2]);
    // Shift-Tab from To wraps to the signature field.
    WinWrtWegClkClk(w, to);
    Press(kTab, shiftKey);
    EXPECT_EQ(WinWrtGet(w)->actFld->kind, kWegFooter);
}

TEST_F(ComposeKeys, ShiftTabFromToWrapsToTheBodyWithoutASignature)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(FleWegFndBid(WinWrtGet(w)->doc, kWegFooter), nullptr);
    WinWrtWegClkClk(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo));
    Press(kTab, shiftKey);
    EXPECT_EQ(WinWrtGet(w)->actFld, WinWrtGet(w)->bdyFld);
}

// Arrows at the edges of fields, as a table: field, text, caret, key; the
// field and caret after, and whether the text stayed.
TEST_F(ComposeKeys, ArrowsLeaveAFieldOnlyAtItsEdges)
{
    WindowRef w = Message(true);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *subject = FleWegFndBid(doc, kWegSubject);
    WegEmt *body = WinWrtGet(w)->bdyFld;
    WegEmt *sig = FleWegFndBid(doc, kWegFooter);
    WegEmt *afterSubject = WinWrtWegFndNxt(doc, subject, false);
    WegEmt *beforeSubject = WinWrtWegFndPrv(doc, subject, false);
    struct Case {
        const char *label;
        WegEmt *field;
        std::string text;
        SInt32 caret;
        K key;
        WegEmt *after;
        SInt32 caretAfter;  // -2: the end of the field's text
    } cases[] = {
        {"right at the end of the subject", subject, "Hi", 2, kRight, afterSubject, 0},
        {"right inside the subject", subject, "Hi", 1, kRight, subject, 2},
        {"left at the start of the subject", subject, "Hi", 0, kLeft, beforeSubject, -2},
        {"left at the start of the body", body, "text", 0, kLeft, body, 0},
        {"up on the first line of the body", body, "text", 2, kUp, body, -3},
        {"down on the last line, no final return", body, "one\rtwo", 5, kDown, sig, -3},
        {"down on the last line after a return, not at the end", body, "one\r", 1, kDown, body, 4},
        {"down after a final return at the end", body, "one\r", 4, kDown, sig, -3},
    };
    for (const Case &c : cases) {
        Set(w, c.field, c.text, c.caret);
        Press(c.key);
        EXPECT_EQ(WinWrtGet(w)->actFld, c.after) << c.label;
        if (c.caretAfter == -2) {
            EXPECT_EQ(Caret(c.after), WEGetTextLength(View(c.after))) << c.label;
        } else if (c.caretAfter >= 0) {
            EXPECT_EQ(Caret(c.after), c.caretAfter) << c.label;
        }
        EXPECT_EQ(FieldText(c.field), c.text) << c.label;
        EXPECT_FALSE(WinDitIss(w)) << c.label << ": an arrow changes nothing";
    }
}

TEST_F(ComposeKeys, DownAtTheEndOfTheBodyWithoutASignatureStaysPut)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    Set(w, WinWrtGet(w)->bdyFld, "end", 3);
    Press(kDown);
    EXPECT_EQ(WinWrtGet(w)->actFld, WinWrtGet(w)->bdyFld);
    EXPECT_EQ(Caret(WinWrtGet(w)->bdyFld), 3);
}

TEST_F(ComposeKeys, BackspaceAtTheSignaturesStartGoesToTheEndOfTheBody)
{
    WindowRef w = Message(true);
    ASSERT_NE(w, nullptr);
    WegEmt *sig = FleWegFndBid(WinWrtGet(w)->doc, kWegFooter);
    ASSERT_NE(sig, nullptr);
    Set(w, WinWrtGet(w)->bdyFld, "body", 0);
    const std::string signature = FieldText(sig);
    WinWrtWegClkClk(w, sig);
    WESetSelection(0, 0, View(sig));
    Press(kBack);
    EXPECT_EQ(WinWrtGet(w)->actFld, WinWrtGet(w)->bdyFld);
    EXPECT_EQ(Caret(WinWrtGet(w)->bdyFld), 4);
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "body");
    EXPECT_EQ(FieldText(sig), signature);
    // In the body Backspace deletes, and holds off the recolouring.
    const UInt32 before = TickCount();
    Press(kBack);
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "bod");
    EXPECT_GE(WinWrtGet(w)->chgTick, before + 30);
}

TEST_F(ComposeKeys, ReturnAndEnterKeepTheIndentWhenAsked)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    WegEmt *body = WinWrtGet(w)->bdyFld;
    for (bool on : {false, true}) {
        if (on)
            BitSet(global_prf->bits_b, kPrfB_JpnBreak);
        else
            BitClr(global_prf->bits_b, kPrfB_JpnBreak);
        for (K key : {kRet, kEnter}) {
            Set(w, body, "  one", 5);
            Press(key);
            EXPECT_EQ(FieldText(body), on ? "  one\r  " : "  one\r") << on << " " << int(key.ch);
            EXPECT_TRUE(WinDitIss(w));
        }
    }
    BitClr(global_prf->bits_b, kPrfB_JpnBreak);
}

TEST_F(ComposeKeys, HomeAndEndReachTheEndsOfASixtyThousandLineBody)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    std::string text;
    for (int i = 0; i < 60000; i++)
        text += "line\r";
    Set(w, WinWrtGet(w)->bdyFld, text, 10);
    WinWrtDrgPst(w, WinWrtGet(w)->bdyFld);
    WinDitSet(w, false);
    ControlRef bar = WinWrtGet(w)->rfc.lst.vScroll;
    ASSERT_GT(CtlLngGetMax(bar), 32767 * 4) << "far taller than one 16-bit scroll";
    Press(kEnd);
    EXPECT_EQ(CtlLngGetVal(bar), CtlLngGetMax(bar));
    EXPECT_EQ(Caret(WinWrtGet(w)->bdyFld), 10) << "the caret stays";
    Press(kHome);
    EXPECT_EQ(CtlLngGetVal(bar), 0);
    Press(kPgDn);
    EXPECT_GT(CtlLngGetVal(bar), 0);
    EXPECT_FALSE(WinDitIss(w));
}

TEST_F(ComposeKeys, CaretShortcutsStandForTheArrows)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    WegEmt *body = WinWrtGet(w)->bdyFld;
    // Entries 201 (down) and 200 (up) as Control-J and Control-K.
    ASSERT_NE(global_key, nullptr);
    global_key[201] = GblKeyEnt{'J', kGblKeyCtl, 0, kGblKeySet};
    global_key[200] = GblKeyEnt{'K', kGblKeyCtl, 0, kGblKeySet};
    Set(w, body, "one\rtwo", 1);
    Key(0x26, 'j' & 0x1F, controlKey);
    EXPECT_EQ(WEOffsetToLine(Caret(body), View(body)), 1);
    Key(0x28, 'k' & 0x1F, controlKey);
    EXPECT_EQ(WEOffsetToLine(Caret(body), View(body)), 0);
    EXPECT_EQ(FieldText(body), "one\rtwo");
    // Escape collapses the selection to its end.
    WESetSelection(1, 3, View(body));
    Press(kEsc);
    EXPECT_EQ(Caret(body), 3);
}

TEST_F(ComposeKeys, ADraftInTheSendRunOrSentRefusesTypingWithItsNote)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    WegEmt *body = WinWrtGet(w)->bdyFld;
    Set(w, body, "kept", 2);
    struct Case {
        UInt32 flags;
        SInt16 note;
    } cases[] = {{kSmrSndWait, kWrtNteSnding}, {kSmrSndNow, kWrtNteSnding}, {kSmrSent, kWrtNteSent}};
    for (const Case &c : cases) {
        smr->flags |= c.flags;
        ReportsClr();
        Key(0x07, 'x');
        EXPECT_EQ(Reports().count, 1u) << c.flags;
        EXPECT_EQ(Reports().code, c.note) << c.flags;
        // Navigation does nothing and says nothing.
        ReportsClr();
        Press(kLeft);
        EXPECT_EQ(Reports().count, 0u) << c.flags;
        EXPECT_EQ(Caret(body), 2) << c.flags;
        EXPECT_EQ(FieldText(body), "kept") << c.flags;
        smr->flags &= ~c.flags;
    }
    EXPECT_FALSE(WinDitIss(w));
}

// A job's window that comes up while the user types in a compose window (the
// send job that a check starts as it ends) shows behind it, inactive, and the
// keys typed next stay in the field; once the typing has stopped for a while,
// a job's window comes to the front as before, and so does the window of a
// job the user starts, at once.
TEST_F(ComposeKeys, AJobWindowComingUpWhileTheUserTypesLeavesTheKeysInTheField)
{
    WindowRef w = Message(false);
    ASSERT_NE(w, nullptr);
    Set(w, WinWrtGet(w)->bdyFld, "", 0);
    Type("written ");
    WindowRef job = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    ASSERT_NE(job, nullptr);
    WinPgsShtSet(job, 0);
    Pump();
    EXPECT_EQ(WinPgsRfcGet(job)->shown, 1) << "the job's window is on the screen";
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(GetNextWindow(w), job) << "just behind the window typed in";
    EXPECT_FALSE(IsControlActive(WinPgsRfcGet(job)->stop));
    Type("while a job began");
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "written while a job began");
    WinPgsCls(job);
    Pump();

    const UInt32 quiet = TickCount() + 130;
    while (SInt32(TickCount() - quiet) < 0)
        usleep(20000);
    WindowRef next = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
    ASSERT_NE(next, nullptr);
    WinPgsShtSet(next, 0);
    Pump();
    EXPECT_EQ(FrontWindow(), next) << "no key for two seconds: the job's window comes to the front";
    EXPECT_TRUE(IsControlActive(WinPgsRfcGet(next)->stop));
    WinPgsCls(next);
    Pump();

    // A send the user starts with the Send button right after typing: the
    // job is the user's own, and its window comes to the front.
    static WindowRef sending = nullptr;
    CmdSndSelSet([](PavLst *summaries) -> WindowRef {
        PavLstFre(summaries, PavLstFreEmt, 0);
        sending = WinPgsNew(kPgsModSnd, kPgsLayStd, 0);
        if (sending)
            WinPgsShtSet(sending, 0);
        return sending;
    });
    OnQuestion([](DialogRef d, SInt16) { host_script::click(dialog_script::centre(d, 1)); });
    Type(" again");
    host_script::click(ControlCentre(w, kWrtBtnNow));
    Pump();
    CmdSndSelSet(nullptr);
    ASSERT_NE(sending, nullptr) << "the Send button started the send";
    EXPECT_EQ(FrontWindow(), sending);
    EXPECT_EQ(FieldText(WinWrtGet(w)->bdyFld), "written while a job began again");
    WinPgsCls(sending);
    Pump();
}

// Keys held with Ctrl (the menus' Command key) run their menu command, or
// nothing, and never type: Ctrl-; (Related Messages), Ctrl-' (Next Label)
// and Ctrl-1 (no command) pressed in a new message's body as the desktop's
// host reports them (the key, then the character it stands for as text)
// leave the body as typed around them.  Both set-ups.
TEST_F(ComposeKeys, CommandKeysNeverType)
{
    ASSERT_EQ(MnuInt(), 0);
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        WinWrtWegClkClk(w, rfc->bdyFld);
        Type("x");
        const struct {
            UInt16 code;
            char ch;
        } keys[] = {{kVK_ANSI_Semicolon, ';'}, {kVK_ANSI_Quote, '\''}, {kVK_ANSI_1, '1'}, {kVK_ANSI_9, '9'}};
        for (const auto &k : keys) {
            host_script::key(k.code, UInt8(k.ch), kHostCmdKey);
            host_script::text(std::string(1, k.ch));
            host_script::keyUp(k.code, UInt8(k.ch), kHostCmdKey);
            window_loop::runProgram(12);
        }
        SelectWindow(w);
        Type("y");
        EXPECT_EQ(FieldText(rfc->bdyFld), "xy");
        WinDitSet(w, false);
        WinWrtCls(w);
        Pump();
    }
    window_loop::dropMenus();
}

// Each colour of the compose window's part of the Colours page colours what
// its label names: the label read from the page's resources, the colour of
// its swatch set alone to a colour nothing else has, and its pixels found in
// the field the label names, in a window opened after.
TEST_F(ComposeKeys, EachComposeColourColoursWhatItsLabelNames)
{
    const struct Row {
        SInt16 label;      // 'CNTL' id of the label
        int colour;        // colour index of the swatch (42 on: the compose colours)
        const char *name;  // what the label says
        bool title;        // in a field's title, else in the signature field
        int least;         // tinted pixels at least
    } rows[] = {
        {2066, 42, "Signature text", false, 8},
        {2067, 43, "Signature background", false, 400},
        {2068, 44, "Field names", true, 8},
        {2069, 45, "Header background", true, 200},
    };
    const RGBColor vivid{0xC000, 0x1000, 0xB000};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Handle control = GetResource(FOUR_CHAR_CODE("CNTL"), r.label);
        ASSERT_NE(control, nullptr);
        // The title is the record's closing length-prefixed text.
        ASSERT_GT(GetHandleSize(control), 22);
        const UInt8 *bytes = reinterpret_cast<const UInt8 *>(*control);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes + 23), bytes[22]), r.name);
        GblIntPrfPf2ColCmp(global_pf2->col_cmp);
        global_pf2->col_cmp[r.colour - 42] = vivid;
        WindowRef w = Message(true);
        ASSERT_NE(w, nullptr);
        Pump();
        const WegEmt *field = nullptr;
        for (PavLstEmt *l = WinWrtGet(w)->doc->head; l && !field; l = l->next) {
            const auto *e = static_cast<const WegEmt *>(l->data);
            if (r.title ? e->isTitle : e->kind == kWegFooter)
                field = e;
        }
        ASSERT_NE(field, nullptr);
        LongRect v;
        WEGetViewRect(&v, View(field));
        const Rect local{SInt16(v.top), SInt16(v.left), SInt16(v.bottom), SInt16(v.right)};
        const int tinted = screen_probe::count_pixels(screen_probe::on_screen(w, local), [](UInt32 px) {
            const int red = int(px >> 16 & 0xFF), green = int(px >> 8 & 0xFF), blue = int(px & 0xFF);
            return red > green + 60 && blue > green + 60;
        });
        EXPECT_GE(tinted, r.least);
        WinDitSet(w, false);
        WinWrtCls(w);
        Pump();
    }
    GblIntPrfPf2ColCmp(global_pf2->col_cmp);
}
