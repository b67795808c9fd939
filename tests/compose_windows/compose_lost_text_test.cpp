// Characters the program's text cannot hold, typed or pasted (from another
// program, through the host's clipboard) into a compose window in an
// English set-up (the text is Roman there: Mac Roman, with the Latin-1
// letters it lacks in place of some of its signs): what the text has a code
// for is kept, and the rest is left out, never without a word.  Each typing or
// paste that loses characters beeps once and leaves one note naming them,
// shown once the typing has paused; text that fits says nothing.
#include <gtest/gtest.h>

#include <string>

#include "compose_fixture.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/host/headless_driver.h"
#include "platform/host/key_codes.h"
#include "platform/windows/windows.h"
#include "platform/system/script.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/lost_text.h"
#include "shell/menu_commands.h"
#include "shell/text_services.h"
#include "shell/window_base.h"
#include "store/composed_documents.h"
#include "store/element_scripts.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"

namespace {

std::string Param(const DlgInfRpt *r) { return std::string(reinterpret_cast<const char *>(r->param + 1), r->param[0]); }

class ComposeLostText : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        // Reports show as the program shows them: the note is a window.
        DlgInfInt();
        SetSystemLanguage(langEnglish);
        AddAccount("bperson@dom.ain", "B. Person");
    }
    void TearDown() override
    {
        ResetSystemLanguageFromLocale();
        ComposeTest::TearDown();
    }
    // A new message with the caret in its body.
    WegEmt *Body()
    {
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        WegEmt *body = WinWrtGet(w)->bdyFld;
        WinWrtWegClkClk(w, body);
        Pump();
        return body;
    }
    // Beeps and reports since the last call.
    long NewBeeps()
    {
        const long now = HostHeadless()->beepCount(), n = now - beeps_;
        beeps_ = now;
        return n;
    }
    UInt32 NewReports()
    {
        const UInt32 now = DlgInfRptGet()->count, n = now - reports_;
        reports_ = now;
        return n;
    }
    void Count()
    {
        NewBeeps();
        NewReports();
    }
    // Types the text, then lets the loop idle, as it does once the typing
    // has paused (no key for a while).
    static void TypeThenIdle(const std::string &utf8)
    {
        Type(utf8);
        Pump();
        EvtUsrRst();
        Pump();
    }
    // Return on the note (which has the front) closes it.
    static void CloseNote()
    {
        Key(kVK_Return, '\r');
        EXPECT_EQ(DlgInfOpnCnt(), 0);
    }
    long beeps_ = 0;
    UInt32 reports_ = 0;
};

TEST_F(ComposeLostText, TypedCharactersTheTextCannotHoldAreNamedOnce)
{
    WegEmt *body = Body();
    ASSERT_NE(body, nullptr);
    Count();
    TypeThenIdle("\u03A9\u03BC\u03AD\u03B3\u03B1, \u4F60\u597D, emoji \U0001F600, za\u017C\u00F3\u0142\u0107");
    EXPECT_EQ(FieldText(body), Encode("MACINTOSH", ", , emoji , za\u00F3")) << "what the text has is kept";
    EXPECT_EQ(NewBeeps(), 1) << "one beep for the whole typing";
    ASSERT_EQ(NewReports(), 1u) << "one note";
    EXPECT_EQ(DlgInfRptGet()->code, kNteTextLost);
    EXPECT_EQ(Param(DlgInfRptGet()), "\u03A9 (U+03A9), \u03BC (U+03BC), \u03AD (U+03AD), \u03B3 (U+03B3), "
                                     "\u03B1 (U+03B1), \u4F60 (U+4F60), \u597D (U+597D), \U0001F600 (U+1F600), "
                                     "\u017C (U+017C), \u0142 (U+0142), \u0107 (U+0107)");
    EXPECT_EQ(DlgInfRptGet()->shown, 1);
    EXPECT_EQ(DlgInfOpnCnt(), 1);
    Snap(FrontWindow(), "lost-text-note");
    CloseNote();

    // Typing goes on in the body; text that fits says nothing.
    TypeThenIdle(" caf\u00E9 \u221E \u221A \u20AC");
    EXPECT_EQ(FieldText(body), Encode("MACINTOSH", ", , emoji , za\u00F3 caf\u00E9 \u221E \u221A \u20AC"));
    EXPECT_EQ(NewBeeps(), 0);
    EXPECT_EQ(NewReports(), 0u);

    // A character lost again in a later typing is named again, and each
    // character once however often it was typed.
    TypeThenIdle("\u0142\u0142\u0142 \u0142");
    EXPECT_EQ(NewBeeps(), 1);
    ASSERT_EQ(NewReports(), 1u);
    EXPECT_EQ(Param(DlgInfRptGet()), "\u0142 (U+0142)");
    CloseNote();
    EXPECT_EQ(FieldText(body), Encode("MACINTOSH", ", , emoji , za\u00F3 caf\u00E9 \u221E \u221A \u20AC "));
}

TEST_F(ComposeLostText, PastedCharactersTheTextCannotHoldAreNamedAtEachPaste)
{
    WegEmt *body = Body();
    ASSERT_NE(body, nullptr);
    WindowRef w = FrontWindow();
    // The body already holds a letter Shift_JIS lacks, so it stays Mac Roman
    // whatever is pasted (a body of ASCII would take Shift_JIS, which holds
    // more of this text).
    TypeThenIdle("\u00E0 ");
    const std::string typed = Encode("MACINTOSH", "\u00E0 ");
    HostHeadless()->setClipboardText("\u03A9\u03BC\u03AD\u03B3\u03B1 \u4F60\u597D ok \u00E9");
    Count();
    // Paste, then Paste as Quotation, as the Edit menu gives them.
    for (UInt32 item : {19u, 20u}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(WinWrtMnuSel(w, MnuCmdQut(item), 0));
        Pump();
        EvtUsrRst();  // the user pauses after the paste
        Pump();
        EXPECT_EQ(NewBeeps(), 1);
        ASSERT_EQ(NewReports(), 1u);
        EXPECT_EQ(DlgInfRptGet()->code, kNteTextLost);
        EXPECT_EQ(Param(DlgInfRptGet()), "\u03A9 (U+03A9), \u03BC (U+03BC), \u03AD (U+03AD), \u03B3 (U+03B3), "
                                         "\u03B1 (U+03B1), \u4F60 (U+4F60), \u597D (U+597D)");
        CloseNote();
    }
    // Pasted text leaves out what could not be kept, as typed text does.
    const std::string pasted = Encode("MACINTOSH", "  ok \u00E9");
    const std::string text = FieldText(body);
    EXPECT_EQ(text.substr(0, typed.size() + pasted.size()), typed + pasted);
    ASSERT_GE(text.size(), typed.size() + 2 * pasted.size());
    EXPECT_EQ(text.substr(text.size() - pasted.size()), pasted);

    // Text that fits pastes without a word.
    HostHeadless()->setClipboardText(" \u221E \u221A caf\u00E9");
    EXPECT_TRUE(WinWrtMnuSel(w, MnuCmdQut(19), 0));
    Pump();
    EXPECT_EQ(NewBeeps(), 0);
    EXPECT_EQ(NewReports(), 0u);
    EXPECT_EQ(FieldText(body), text + Encode("MACINTOSH", " \u221E \u221A caf\u00E9"));
}

// The note names what it can within its 255 bytes.
TEST(LostTextNote, NamesEveryCharacterOnceAndCutsBetweenNames)
{
    Str255 param;
    TxtLosPrm("a\u00E9\xFF\U0001F600\u00E9", param);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(param + 1), param[0]),
              "a (U+0061), \u00E9 (U+00E9), \uFFFD (U+FFFD), \U0001F600 (U+1F600)");
    TxtLosPrm("\t\u0085", param);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(param + 1), param[0]), "U+0009, U+0085");
    std::string many;
    for (UInt32 c = 0x4E00; c < 0x4E00 + 60; c++)
        many += std::string{char(0xE4), char(0xB8 + (c - 0x4E00) / 64), char(0x80 + (c - 0x4E00) % 64)};
    TxtLosPrm(many, param);
    const std::string text(reinterpret_cast<const char *>(param + 1), param[0]);
    // 12 bytes for the first name, 14 for each next one: 18 fit before " ...".
    EXPECT_EQ(text.size(), 254u);
    EXPECT_EQ(text.substr(0, 26), "\u4E00 (U+4E00), \u4E01 (U+4E01)");
    EXPECT_EQ(text.substr(text.size() - 16), "\u4E11 (U+4E11) ...") << text;
}

}  // namespace

// The note names what was lost and stays up, but takes only Return and
// Enter: what is typed on while it is up reaches the text behind it.
TEST_F(ComposeLostText, KeysTypedWhileTheNoteIsUpReachTheText)
{
    WegEmt *body = Body();
    ASSERT_NE(body, nullptr);
    TypeThenIdle("x\u0142");
    ASSERT_EQ(DlgInfOpnCnt(), 1);
    ASSERT_EQ(DlgInfRptGet()->code, kNteTextLost);
    Key(kVK_ANSI_A, 'a');
    TypeThenIdle("bc");
    EXPECT_EQ(FieldText(body), "xabc");
    EXPECT_EQ(DlgInfOpnCnt(), 1) << "the note is still up";
    CloseNote();
    TypeThenIdle("d");
    EXPECT_EQ(FieldText(body), "xabcd");
}

namespace {

// The composition of an input method, its text committed, then the empty
// composition that follows the commit, as SDL gives them with ibus.
void Composed(const std::string &utf8)
{
    host_script::composition(utf8, 1);
    host_script::text(utf8);
    host_script::composition("");
}

}  // namespace

// Japanese typed, typed through the input method or pasted from another
// program into a new message's Subject (ASCII so far, or a Latin word
// selected whole, which the text replaces) is kept alike, and the field is
// kept in Shift_JIS from then on; nothing is named as lost.
TEST_F(ComposeLostText, TheSubjectTakesJapaneseTypedComposedOrPastedAlike)
{
    // Typed text comes through the input method, as the program's start
    // sets it up; it ends with the test, whatever happens.
    struct InlineInput {
        UInt8 saved = global_ges->tsm;
        InlineInput()
        {
            global_ges->tsm = true;
            TsmInt();
        }
        ~InlineInput()
        {
            TsmFin();
            global_ges->tsm_in_use = false;
            global_ges->tsm = saved;
        }
    } inlineInput;
    struct Case {
        const char *name;
        const char *before;  // typed first, then selected whole
        void (*enter)(WindowRef, const std::string &);
    } cases[] = {
        {"typed", "", [](WindowRef, const std::string &t) { Type(t); }},
        {"composed", "", [](WindowRef, const std::string &t) {
             Composed(t);
             Pump();
         }},
        {"pasted", "", [](WindowRef w, const std::string &t) {
             HostHeadless()->setClipboardText(t);
             EXPECT_TRUE(WinWrtMnuSel(w, MnuCmdQut(19), 0));
             Pump();
         }},
        {"typed over Latin", "Pr\u00FCfung", [](WindowRef, const std::string &t) { Type(t); }},
        {"pasted over Latin", "Pr\u00FCfung", [](WindowRef w, const std::string &t) {
             HostHeadless()->setClipboardText(t);
             EXPECT_TRUE(WinWrtMnuSel(w, MnuCmdQut(19), 0));
             Pump();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
        ASSERT_NE(w, nullptr);
        WegEmt *subject = FleWegFndBid(WinWrtGet(w)->doc, kWegSubject);
        ASSERT_NE(subject, nullptr);
        WinWrtWegClkClk(w, subject);
        Pump();
        if (*c.before) {
            TypeThenIdle(c.before);
            ASSERT_EQ(FieldText(subject), Encode("MACINTOSH", c.before));
            WESetSelection(0, 0x7FFFFFFF, static_cast<WEReference>(subject->view));
        }
        Count();
        c.enter(w, "会議の件");
        EvtUsrRst();
        Pump();
        EXPECT_EQ(FieldText(subject), Sjis("会議の件"));
        EXPECT_EQ(FleWegSptGet(subject), smJapanese);
        EXPECT_EQ(NewReports(), 0u) << "nothing was lost";
        // What follows goes on in Shift_JIS.
        Type("と在庫");
        EXPECT_EQ(FieldText(subject), Sjis("会議の件と在庫"));
        WinDitSet(w, false);
        WinRfcGet(w)->close(w);
        Pump();
    }
}

// Characters left out of the Subject while another note is up: their note
// comes up too, in front, and the other stays.
TEST_F(ComposeLostText, ANoteForLostTextComesUpWhileAnotherIsUp)
{
    WindowRef w = Compose(kTepNml, nullptr, "ann@example.org");
    ASSERT_NE(w, nullptr);
    WegEmt *subject = FleWegFndBid(WinWrtGet(w)->doc, kWegSubject);
    WinWrtWegClkClk(w, subject);
    Pump();
    DlgInfNew(kDlgInfKndNte, kNteNoNewMail, nullptr);
    Pump();
    ASSERT_EQ(DlgInfOpnCnt(), 1);
    Count();
    TypeThenIdle("x\uD55C\u03AC");  // Hangul and Greek: neither script holds them
    EXPECT_EQ(FieldText(subject), "x") << "typing reached the Subject behind the note";
    ASSERT_EQ(NewReports(), 1u);
    EXPECT_EQ(DlgInfRptGet()->code, kNteTextLost);
    EXPECT_EQ(Param(DlgInfRptGet()), "\uD55C (U+D55C), \u03AC (U+03AC)");
    EXPECT_EQ(DlgInfOpnCnt(), 2) << "the first note stays";
    EXPECT_EQ(WinGetKnd(FrontWindow()), kWinKndNte);
    for (int open = 2; open > 0; open--) {
        Key(kVK_Return, '\r');
        EXPECT_EQ(DlgInfOpnCnt(), open - 1);
    }
}
