// Keys that edit a new message, posted as the desktop's host reports them
// and taken through the program's own event loop and menus: Ctrl with the
// arrows to the ends of the line and of the text, Alt with Left and Right
// by words over the blanks between, Ctrl-Z that never loses what it took
// away, Return and pasted line breaks in the Subject, a body that ends
// with a line break, and the caret after a long paste.  What a field holds
// is read back by Copy (the clipboard another program would read), what
// goes out from the tests' aiosmtpd by python3's email package.  Both
// set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "platform/host/host.h"
#include "platform/host/key_codes.h"
#include "platform/text_engine/text_engine.h"
#include "shell/event_dispatch.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "store/key_table.h"
#include "store/tables_of_contents.h"
#include "tests/common/field_keys.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

namespace hs = host_script;

// Items of the Edit menu, as the menu table numbers them.
constexpr UInt32 kCopy = 18, kPasteItem = 19, kSelectAll = 22;

// A key and the character the host gives for it.
struct K {
    UInt16 code;
    UInt8 ch;
    UInt16 modifiers = 0;
};
constexpr UInt16 kCtrl = kHostCmdKey, kAlt = kHostOptionKey, kShift = kHostShiftKey;
constexpr K Left(UInt16 m = 0) { return {kVK_LeftArrow, 0x1C, m}; }
constexpr K Right(UInt16 m = 0) { return {kVK_RightArrow, 0x1D, m}; }
constexpr K Up(UInt16 m = 0) { return {kVK_UpArrow, 0x1E, m}; }
constexpr K Down(UInt16 m = 0) { return {kVK_DownArrow, 0x1F, m}; }
constexpr K kReturn{kVK_Return, 0x0D};
constexpr K kUndo{kVK_ANSI_Z, 'z', kCtrl};

// A line typed, keys pressed, then a mark typed where the caret ended (over
// the selection, when the keys made one).
struct MoveCase {
    const char *name;
    std::vector<std::string> lines;
    std::vector<K> keys;
    const char *after;  // the field's text afterwards, "|" the typed mark
    bool japanese = false;  // only in the Japanese set-up
};

class EditingKeys : public SendWindowsTest {
protected:
    void SetUp() override
    {
        SendWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The shortcuts and the menu bar as start-up makes them, so that
        // Ctrl keys reach the Edit menu's commands.
        ASSERT_NE(global_key, nullptr);
        GblKeyIntAll();
        ASSERT_EQ(MnuInt(), 0);
    }
    void TearDown() override
    {
        window_loop::dropMenus();
        SendStoreTest::TearDown();
    }
    // Runs the program's own event loop until every posted event was taken.
    static void Run()
    {
        EventRecord e;
        for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
            window_loop::runProgram(1);
    }
    static void Press(const K &k)
    {
        hs::key(k.code, k.ch, k.modifiers);
        hs::keyUp(k.code, k.ch, k.modifiers);
        Run();
    }
    static void Type(const std::string &utf8)
    {
        hs::text(utf8);
        Run();
    }
    // Types lines, a Return between them.
    static void TypeLines(const std::vector<std::string> &lines)
    {
        for (size_t i = 0; i < lines.size(); i++) {
            if (i)
                Press(kReturn);
            Type(lines[i]);
        }
    }
    // A new message to a friend, the caret in `field`.
    WindowRef Message(SInt16 field = kWegBody)
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        Run();
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "friend@example.net");
        WinWrtWegClkClk(w, FleWegFndBid(WinWrtGet(w)->doc, field));
        Run();
        return w;
    }
    // The active field's text as Copy gives it to another program, its
    // lines ended by LF; the selection is left on the whole field.
    static std::string Copied(WindowRef w)
    {
        Host()->setClipboardText("");
        MenuCommand(w, MnuCmdQut(kSelectAll));
        MenuCommand(w, MnuCmdQut(kCopy));
        std::string text = Host()->clipboardText();
        std::string out;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            out += text[i] == '\r' ? '\n' : text[i];
        }
        return out;
    }
    // Another program's text pasted by the Edit menu.
    static void Paste(WindowRef w, const std::string &utf8)
    {
        Host()->setClipboardText(utf8);
        MenuCommand(w, MnuCmdQut(kPasteItem));
    }
    static void Close(WindowRef w)
    {
        WinDitSet(w, false);
        WinWrtCls(w);
        Run();
    }
    // Each case in a new message's `field`.
    void Moves(const std::vector<MoveCase> &cases, SInt16 field)
    {
        for (const MoveCase &c : cases) {
            SCOPED_TRACE(c.name);
            if (c.japanese && !GetParam())
                continue;  // the English set-up's body is Mac Roman
            WindowRef w = Message(field);
            ASSERT_NE(w, nullptr);
            TypeLines(c.lines);
            for (const K &k : c.keys)
                Press(k);
            Type("|");
            EXPECT_EQ(Copied(w), c.after);
            Close(w);
        }
    }
    // Sends the window's draft now; the message as python3 reads it.
    ReadMail Sent(WindowRef w, SmtpSink &sink, const std::string &name)
    {
        ReadMail mail;
        const std::string data = SendNow(w, sink);
        EXPECT_FALSE(data.empty()) << "nothing reached the server";
        if (data.empty())
            return mail;
        ScratchFolder dir("tovano-editing-keys-" + name);
        EXPECT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        return mail;
    }
};

const std::vector<MoveCase> kLineMoves = {
    {"Ctrl-Left: the start of the line", {"alpha beta", "gamma delta"}, {Left(kCtrl)}, "alpha beta\n|gamma delta"},
    {"Ctrl-Up: the start of the text", {"alpha beta", "gamma delta"}, {Up(kCtrl)}, "|alpha beta\ngamma delta"},
    {"Ctrl-Right: the end of the line",
     {"alpha beta", "gamma delta"},
     {Up(kCtrl), Right(kCtrl)},
     "alpha beta|\ngamma delta"},
    {"Ctrl-Down: the end of the text",
     {"alpha beta", "gamma delta"},
     {Up(kCtrl), Down(kCtrl)},
     "alpha beta\ngamma delta|"},
    {"Shift-Ctrl-Left selects to the start of the line",
     {"alpha beta", "gamma delta"},
     {Left(kCtrl | kShift)},
     "alpha beta\n|"},
    {"Shift-Ctrl-Right selects to the end of the line",
     {"alpha beta", "gamma delta"},
     {Up(kCtrl), Right(kCtrl | kShift)},
     "|\ngamma delta"},
    {"Shift-Ctrl-Up selects to the start of the text", {"alpha beta", "gamma delta"}, {Up(kCtrl | kShift)}, "|"},
    {"Shift-Ctrl-Down selects to the end of the text",
     {"alpha beta", "gamma delta"},
     {Left(kCtrl), Down(kCtrl | kShift)},
     "alpha beta\n|"},
};

const std::vector<MoveCase> kWordMoves = {
    {"Alt-Left: the start of the word before", {"alpha beta gamma delta"}, {Left(kAlt)}, "alpha beta gamma |delta"},
    {"Alt-Left twice: a word each", {"alpha beta gamma delta"}, {Left(kAlt), Left(kAlt)}, "alpha beta |gamma delta"},
    {"Alt-Left over two blanks", {"one  two  "}, {Left(kAlt)}, "one  |two  "},
    {"Alt-Left to the start", {"one  two"}, {Left(kAlt), Left(kAlt), Left(kAlt)}, "|one  two"},
    {"Alt-Right: the end of the word after",
     {"alpha beta gamma delta"},
     {Up(kCtrl), Right(kAlt)},
     "alpha| beta gamma delta"},
    {"Alt-Right twice: a word each",
     {"alpha beta gamma delta"},
     {Up(kCtrl), Right(kAlt), Right(kAlt)},
     "alpha beta| gamma delta"},
    {"Alt-Right over the line's end",
     {"alpha", "  beta gamma"},
     {Up(kCtrl), Right(kAlt), Right(kAlt)},
     "alpha\n  beta| gamma"},
    {"Shift-Alt-Left selects the word before", {"alpha beta"}, {Left(kAlt | kShift)}, "alpha |"},
    {"Japanese by runs of kanji and kana",
     {"会議の予定 です"},
     {Left(kAlt), Left(kAlt)},
     "会議の|予定 です",
     true},
    {"Japanese: kana after kanji", {"会議の予定 です"}, {Left(kAlt), Left(kAlt), Left(kAlt)}, "会議|の予定 です", true},
};

// Ctrl with the arrows reaches the ends of the line and of the text, Shift
// extending the selection, in the body and in the Subject; Ctrl-Right at
// the end of the Subject's text stays in it.
TEST_P(EditingKeys, CtrlArrowsGoToTheEndsOfTheLineAndTheText)
{
    Moves(kLineMoves, kWegBody);
    // The table every kind of text field is tried with, in the Subject and
    // in a body of one line.
    std::vector<MoveCase> everyField;
    for (const field_keys::Case &c : field_keys::Cases()) {
        MoveCase m{c.name, {field_keys::kText}, {}, c.after};
        for (const field_keys::Key &k : c.keys)
            m.keys.push_back(K{k.code, k.ch, k.modifiers});
        everyField.push_back(m);
    }
    Moves(everyField, kWegSubject);
    Moves(everyField, kWegBody);
}

// Alt-Left goes to the start of the word before the caret and Alt-Right to
// the end of the word after it, one press a word, over the blanks between;
// Japanese moves by runs of kanji and of kana.
TEST_P(EditingKeys, AltArrowsMoveAWordAPress)
{
    Moves(kWordMoves, kWegBody);
}

// Typed, pasted, typed, then Ctrl-Z pressed again and again: each press
// takes away or brings back the last step, so nothing is ever out of reach;
// what is sent is the whole text.
TEST_P(EditingKeys, UndoNeverLosesText)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    WindowRef w = Message();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    Type("one");
    Paste(w, " two");
    Type(" three");
    auto body = [&] { return SendStoreTest::FieldText(rfc->bdyFld); };
    ASSERT_EQ(body(), "one two three");
    for (int press = 1; press <= 6; press++) {
        Press(kUndo);
        EXPECT_EQ(body(), press % 2 ? "one two" : "one two three") << "after " << press << " presses";
    }
    // Undo of a paste brings back the selection it replaced.
    WESetSelection(4, 7, static_cast<WEReference>(rfc->bdyFld->view));
    Paste(w, "four");
    EXPECT_EQ(body(), "one four three");
    Press(kUndo);
    EXPECT_EQ(body(), "one two three");
    Press(kUndo);
    EXPECT_EQ(body(), "one four three");
    Press(kUndo);
    const ReadMail mail = Sent(w, sink, "undo");
    EXPECT_EQ(mail["0 text"], "one two three\r\n");
}

// The Subject holds one line: Return moves on to the next field, and a line
// break pasted into it becomes the blank the wire has there, so that the
// window's title, the Draft list and the message sent say the same.
TEST_P(EditingKeys, TheSubjectHoldsOneLine)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    WindowRef w = Message(kWegSubject);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    WegEmt *subject = FleWegFndBid(rfc->doc, kWegSubject);
    Type("Line A");
    Press(kReturn);
    EXPECT_EQ(rfc->actFld, WinWrtWegFndNxt(rfc->doc, subject, true)) << "Return moved on";
    EXPECT_EQ(FieldText(subject), "Line A");
    // Enter does the same.
    WinWrtWegClkClk(w, subject);
    Press(K{kVK_ANSI_KeypadEnter, 0x03});
    EXPECT_EQ(rfc->actFld, WinWrtWegFndNxt(rfc->doc, subject, true)) << "Enter moved on";
    EXPECT_EQ(FieldText(subject), "Line A");

    // Pasted from another program, over the whole Subject.
    WinWrtWegClkClk(w, subject);
    Run();
    MenuCommand(w, MnuCmdQut(kSelectAll));
    Paste(w, "Line A\nLine B\r\nLine C");
    EXPECT_EQ(Copied(w), "Line A Line B Line C");
    Str255 title;
    GetWTitle(w, title);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(title + 1), title[0]), "Line A Line B Line C");
    MenuCommand(w, kMnuCmdSav);
    ASSERT_NE(rfc->smr, nullptr);
    ASSERT_NE(rfc->smr->subj, nullptr);
    EXPECT_STREQ(rfc->smr->subj, "Line A Line B Line C") << "the Draft list's subject";
    const ReadMail mail = Sent(w, sink, "subject");
    EXPECT_EQ(mail["header Subject"], "Line A Line B Line C");
}

// A body ends with one line end on the wire, whether or not its text ends
// with one; a text that ends with an empty line keeps it.
TEST_P(EditingKeys, ABodyEndingWithALineBreakIsSentWithOne)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const struct {
        std::vector<std::string> lines;
        const char *text;
    } cases[] = {
        {{"Hello"}, "Hello\r\n"},
        {{"Hello", ""}, "Hello\r\n"},
        {{"Hello", "", ""}, "Hello\r\n\r\n"},
        {{"Hello", "", "there", ""}, "Hello\r\n\r\nthere\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        WindowRef w = Message();
        ASSERT_NE(w, nullptr);
        TypeLines(c.lines);
        EXPECT_EQ(Sent(w, sink, "ending")["0 text"], c.text);
    }
}

// After a paste of 5,000 lines the caret stands at their end inside the
// text area, and the signature below the body moved down with it.
TEST_P(EditingKeys, TheCaretStaysInViewAfterALongPaste)
{
    WindowRef w = Message();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    std::string lines;
    for (int i = 1; i <= 5000; i++)
        lines += "line " + std::to_string(i) + "\n";
    Paste(w, lines);
    WEReference we = static_cast<WEReference>(rfc->bdyFld->view);
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    EXPECT_EQ(end, WEGetTextLength(we)) << "the caret after the paste";
    LongPoint caret{};
    SInt16 height = 0;
    WEGetPoint(end, 0, &caret, &height, we);
    const Rect area = rfc->rfc.lst.rect;
    EXPECT_GE(caret.v, area.top) << "caret line from " << caret.v << ", text area " << area.top << " to " << area.bottom;
    EXPECT_LE(caret.v + height, area.bottom) << "caret line from " << caret.v;
    if (WegEmt *footer = FleWegFndBid(rfc->doc, kWegFooter); footer && footer->view) {
        LongRect body{}, below{};
        WEGetDestRect(&body, we);
        WEGetDestRect(&below, static_cast<WEReference>(footer->view));
        EXPECT_GE(below.top, body.bottom) << "the signature below the body";
    }
    // What is typed next lands at the end, where the caret is shown.
    Type("end");
    const std::string copied = Copied(w);
    EXPECT_EQ(copied.size(), lines.size() + 3);
    EXPECT_TRUE(copied == lines + "end") << "the text ends " << copied.substr(copied.size() > 20 ? copied.size() - 20 : 0);
    Close(w);
}

INSTANTIATE_TEST_SUITE_P(BothSetUps, EditingKeys, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Japanese" : "English"; });

}  // namespace
