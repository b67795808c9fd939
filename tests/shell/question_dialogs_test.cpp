// The small questions: yes or no, a short name (cut at 26 bytes, never
// inside a two-byte character), saving changes (worded for quitting while
// the program quits), the wrap column, and the key filters of edit fields.
#include "shell/question_dialogs.h"

#include <gtest/gtest.h>


#include <cstring>
#include <functional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/host/key_codes.h"
#include "platform/system/script.h"
#include "shell/dialog_keys.h"
#include "shell/event_dispatch.h"
#include "shell/modal_dialogs.h"
#include "shell/window_globals.h"
#include "dialog_script.h"
#include "shell_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/common/field_keys.h"
#include "tests/common/iconv_text.h"
#include "platform/scrap/scrap.h"
#include "platform/host/host.h"

namespace ds = dialog_script;
namespace hs = host_script;

namespace {

// Returns the raw bytes of a dialog item, with the length from byte 0. In the Japanese set-up
// these are in the program's encoding, so they must be compared with Sjis text and not with UTF-8.
std::string Text(DialogRef d, DialogItemIndex item)
{
    Str255 s;
    DlgItmTxtGet(d, item, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

std::string Str(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// The text in the program's Japanese encoding, converted by iconv.
std::string Sjis(const std::string &utf8)
{
    return test_common::Iconv(utf8, "CP932", "UTF-8");
}

// A length-prefixed text.
std::string Pstr(const std::string &bytes) { return std::string(1, char(bytes.size())) + bytes; }

// The length byte is a literal of its own because a hex escape takes every hex digit after it:
// written together, the E of Empty would become part of the number. 0x15 is 21, the trailing blank
// included.
const unsigned char kTrash[] = "\x15"
                               "Empty the Trash now? ";
const unsigned char kCount[] = "\x02"
                               "12";

class QuestionDialogs : public ds::Fixture {};

TEST_F(QuestionDialogs, AskJoinsItsTextsAndAnswersYesOnlyForOk)
{
    struct Case {
        const char *what;
        // Runs while the question is on the screen and puts the answering key or click in the
        // script.
        std::function<void(DialogRef)> answer;
        UInt8 yes;
    } cases[] = {
        {"Return", [](DialogRef) { hs::key(kVK_Return, 0x0D); }, 1},
        {"OK button", [](DialogRef d) { hs::click(ds::centre(d, 1)); }, 1},
        {"Escape", [](DialogRef) { hs::key(kVK_Escape, 0x1B); }, 0},
        {"Cancel button", [](DialogRef d) { hs::click(ds::centre(d, 2)); }, 0},
        {"no one answers", [](DialogRef) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // Called from inside DlgAsk, once the dialog is up. The text is read before the answer is
        // sent, since the dialog is gone when DlgAsk returns.
        onShown([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskAlr);
            text = Text(d, 3);
            c.answer(d);
        });
        // Neither 0 nor 1, so an answer that was not written shows up as a failure.
        UInt8 yes = 7;
        DlgAsk(&yes, kTrash, kCount, nullptr, nullptr);
        EXPECT_EQ(yes, c.yes);
        // A missing text stands as one space.
        EXPECT_EQ(text, "Empty the Trash now? 12  ");
        // No dialog may be left behind, whichever way the question ended.
        EXPECT_EQ(FrontWindow(), nullptr);
    }
}

TEST_F(QuestionDialogs, AskScreenshots)
{
    for (UInt16 base : {0, 1000}) {
        // The base picks the language set-up: 0 is English and 1000 Japanese, as the picture names
        // show; 2000, used further down, is German.
        language(base);
        onShown([&](DialogRef d, SInt16) {
            ds::snap(d, base ? "ask_ja" : "ask_en");
            hs::key(kVK_Return, 0x0D);
        });
        UInt8 yes = 0;
        // Item 7 is the sentence for one message, so a count of 12 takes item 8.
        DlgAskCnt(&yes, kDlgAskStrLst, 7, 12);
        EXPECT_EQ(yes, 1);
    }
}

// A question that counts is a sentence of its own for one message and for
// more, in each set-up: the count stands where the list's ^0 is, and no ^
// is left.
TEST_F(QuestionDialogs, ACountedQuestionHasItsOwnSentenceForOneAndForMore)
{
    for (UInt16 base : {0, 1000, 2000}) {
        language(base);
        // Each number is the item for one message, and the item after it is the one for more: 7
        // and 8, 11 and 12, 13 and 14, 15 and 16.
        for (SInt16 one : {7, 11, 13, 15}) {
            for (UInt32 count : {1u, 12u}) {
                SCOPED_TRACE(std::to_string(base) + " item " + std::to_string(one) + " count " +
                             std::to_string(count));
                Str255 form;
                // The expected sentence comes from the same list the dialog uses, so the test
                // checks the choice of item and the filling in, not the wording of a language.
                WinBasStrGet(form, kDlgAskStrLst, count == 1 ? one : SInt16(one + 1));
                std::string expect(reinterpret_cast<const char *>(form + 1), form[0]);
                const size_t at = expect.find("^0");
                if (count == 1) {
                    EXPECT_EQ(at, std::string::npos) << "the sentence for one is written out";
                } else {
                    ASSERT_NE(at, std::string::npos);
                    // Both bytes of ^0 give way to the digits, so ^0 becomes 12.
                    expect.replace(at, 2, std::to_string(count));
                }
                std::string text;
                onShown([&](DialogRef d, SInt16) {
                    text = Text(d, 3);
                    hs::key(kVK_Escape, 0x1B);
                });
                UInt8 yes = 7;
                DlgAskCnt(&yes, kDlgAskStrLst, one, count);
                EXPECT_EQ(yes, 0);
                // The alert's ^1 to ^3 stand as one space each.
                EXPECT_EQ(text, expect + "   ");
                EXPECT_EQ(text.find('^'), std::string::npos);
            }
        }
    }
}

TEST_F(QuestionDialogs, AskStrCutsAt26BytesWithoutSplittingACharacter)
{
    // Forty characters of two bytes each in the program's encoding, well over the limit of 26. In
    // UTF-8 each has three bytes, which is why the substr lengths below are multiples of 3.
    const std::string kanji40 = [] {
        std::string s;
        const char *k[] = {"日", "本", "語", "漢", "字"};
        for (int i = 0; i < 40; i++)
            s += k[i % 5];
        return s;
    }();
    // The cut counts bytes of the program's encoding. 13 kanji fill exactly 26. After one single
    // byte, 12 kanji end at byte 25 and a 13th would need byte 27. After three half-width kana, 11
    // kanji also end at 25.
    struct Case {
        UInt16 base;
        std::string typed;  // UTF-8
        std::string back;   // UTF-8
    } cases[] = {
        {0, std::string(40, 'x'), std::string(26, 'x')},
        {1000, kanji40, kanji40.substr(0, 13 * 3)},
        // One byte first: the 26th byte would be the first half of a
        // character, so the cut comes before it.
        {1000, "a" + kanji40, "a" + kanji40.substr(0, 12 * 3)},
        // Half-width kana are one byte each.
        {1000, "ｱｲｳ" + kanji40, "ｱｲｳ" + kanji40.substr(0, 11 * 3)},
        {1000, "短い", "短い"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        language(c.base);
        onShown([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskStrDlg);
            EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4);
            // The typed text replaces the offered name: no trace of "old" is in the expected
            // answer.
            ds::type(c.typed);
            hs::key(kVK_Return, 0x0D);
        });
        // Goes in as the offered name and comes back as the answer, in the same buffer.
        Str255 text = "\x03"
                      "old";
        UInt8 ok = 0;
        DlgAskStr(text, &ok, nullptr, nullptr);
        EXPECT_EQ(ok, 1);
        // Plain ASCII is the same in both encodings, so only the Japanese cases are converted.
        const std::string want = c.base ? Sjis(c.back) : c.back;
        EXPECT_EQ(Str(text), want);
        EXPECT_LE(text[0], kDlgAskStrMax);
        // Every character of the answer is whole.
        if (text[0] > 0) {
            // The offset counts from 0 and text + 1 skips the length byte, so text[0] - 1 is the
            // last byte. If that were the first half of a two-byte character, the cut would have
            // split it.
            EXPECT_NE(CharacterByteType(text + 1, text[0] - 1, smSystemScript), smFirstByte);
        }
    }
}

TEST_F(QuestionDialogs, AskStrShowsItsPromptsAndCancelSaysNo)
{
    const unsigned char kName[] = "\x12"
                                  "Name of the set:  ";
    const unsigned char kMore[] = "\x07"
                                  "(short)";
    // Filled in while the dialog is up and checked once it has gone.
    std::string prompt;
    onShown([&](DialogRef d, SInt16) {
        prompt = Text(d, 3);
        ds::type("Work");
        // The typed keys have to be handled before the picture is taken.
        ds::settle();
        ds::snap(d, "ask_string_en");
        hs::key(kVK_Escape, 0x1B);
    });
    Str255 text = "\x03"
                  "old";
    UInt8 ok = 9;
    DlgAskStr(text, &ok, kName, kMore);
    EXPECT_EQ(ok, 0);
    // The two prompts are joined as they stand, 18 and 7 bytes, followed by one space for each of
    // the two texts that are not given.
    EXPECT_EQ(prompt, "Name of the set:  (short)  ");

    // A prompt of several lines pushes the field below it.
    const std::string longer = Pstr(std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w'));
    Rect promptBox{}, field{};
    // Sends no key at all, like the unanswered case of the yes or no question; only the boxes
    // matter here, so ok is not checked.
    onShown([&](DialogRef d, SInt16) {
        promptBox = DialogItemRect(d, 3);
        field = DialogItemRect(d, 4);
        ds::snap(d, "ask_string_long_prompt_en");
    });
    DlgAskStr(text, &ok, reinterpret_cast<const unsigned char *>(longer.data()), nullptr);
    EXPECT_GT(promptBox.bottom - promptBox.top, 16);
    // Item 4 is the field and item 3 the prompt: the field must start at or below the bottom of
    // the grown prompt.
    EXPECT_GE(field.top, promptBox.bottom);

    language(1000);
    onShown([&](DialogRef d, SInt16) {
        ds::type("仕事");
        ds::settle();
        ds::snap(d, "ask_string_ja");
        hs::key(kVK_Return, 0x0D);
    });
    const std::string jaPrompt = Pstr(Sjis("検索セットの名前:"));
    DlgAskStr(text, &ok, reinterpret_cast<const unsigned char *>(jaPrompt.data()), nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Str(text), Sjis("仕事"));
}

// A dialog's field moves its caret as every text field does (Ctrl with
// Left and Right to the ends, Alt by words, Shift extending), through the
// modal dialog's own loop; Japanese by runs of kanji and of kana, as a
// message's text.  A line break pasted into it is a blank, as in every field
// of one line, and nothing after it is lost.
TEST_F(QuestionDialogs, AskStrFieldTakesTheKeysOfEveryTextField)
{
    // Runs one whole dialog: keys is called when it is up, Return accepts it, and the answer's
    // bytes come back. It returns a value, so it can use EXPECT but not ASSERT.
    const auto ask = [&](const std::function<void()> &keys) {
        onShown([&](DialogRef, SInt16) {
            keys();
            hs::key(kVK_Return, 0x0D);
        });
        Str255 text = "\x03"
                      "old";
        UInt8 ok = 0;
        DlgAskStr(text, &ok, nullptr, nullptr);
        EXPECT_EQ(ok, 1);
        return Str(text);
    };
    // The count runs on from earlier tests, so it is compared with its value here and not with 0.
    const long beeps = ds::beeps();
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask([&] {
                      ds::type(field_keys::kText);
                      // The caret cannot be read directly. The bar typed after the keys lands
                      // where they left it and so marks the place in the answer.
                      for (const field_keys::Key &k : c.keys)
                          hs::key(k.code, k.ch, k.modifiers);
                      ds::type("|");
                  }),
                  c.after);
    }
    EXPECT_EQ(ds::beeps(), beeps) << "no arrow key was refused as a menu's";

    // Puts the bytes on the clipboard as plain text and presses Command-V. The scrap is cleared
    // before its reference is fetched, because clearing replaces the current scrap.
    const auto paste = [](const std::string &bytes) {
        EXPECT_EQ(ClearCurrentScrap(), noErr);
        ScrapRef scrap = nullptr;
        EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
        EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(bytes.size()), bytes.data()), noErr);
        hs::key(kVK_ANSI_V, 'v', kHostCmdKey);
    };
    // Both kinds of line break, return and line feed, turn into one blank each.
    EXPECT_EQ(ask([&] { paste("Old\rmail\nkept"); }), "Old mail kept");

    language(1000);
    const field_keys::Key altLeft = field_keys::Left(field_keys::kAlt);
    // From the end, the first Alt-Left stops before the last word and the second before the second
    // run of kanji.
    EXPECT_EQ(ask([&] {
                  ds::type("会議の予定 です");
                  hs::key(altLeft.code, altLeft.ch, altLeft.modifiers);
                  hs::key(altLeft.code, altLeft.ch, altLeft.modifiers);
                  ds::type("|");
              }),
              Sjis("会議の|予定 です"));
    // The third step stops between the first kanji and the kana after it: a change of script ends
    // a word even without a blank.
    EXPECT_EQ(ask([&] {
                  ds::type("会議の予定 です");
                  for (int i = 0; i < 3; i++)
                      hs::key(altLeft.code, altLeft.ch, altLeft.modifiers);
                  ds::type("|");
              }),
              Sjis("会議|の予定 です"));
    EXPECT_EQ(ask([&] { paste(Sjis("会議\r資料")); }), Sjis("会議 資料"));
}

TEST_F(QuestionDialogs, AskSavWordingAndAnswers)
{
    const unsigned char kDoc[] = "\x0E"
                                 "Letter to Anna";
    // Two answers come back: close says whether the window may go, save whether to save first.
    // Don't Save gives 1 and 0, Cancel gives 0 for both.
    struct Case {
        const char *what;
        bool quitting;
        std::function<void(DialogRef)> answer;
        UInt8 close, save;
    } cases[] = {
        {"Save", false, [](DialogRef) { hs::key(kVK_Return, 0x0D); }, 1, 1},
        {"Don't Save", false, [](DialogRef d) { hs::click(ds::centre(d, 3)); }, 1, 0},
        {"Cancel", false, [](DialogRef) { hs::key(kVK_Escape, 0x1B); }, 0, 0},
        {"Save while quitting", true, [](DialogRef d) { hs::click(ds::centre(d, 1)); }, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the question is asked, because the wording depends on the flag at that time.
        if (c.quitting)
            EvtQutSet(false);
        Str255 wording;
        // Item 1 is the ordinary wording and item 2 the one for quitting.
        WinBasStrGet(wording, kDlgAskStrLst, c.quitting ? 2 : 1);
        std::string text;
        onShown([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgAskSavAlr);
            // In this alert the text is item 4; item 3 is the Don't Save button clicked above.
            text = Text(d, 4);
            if (c.quitting)
                ds::snap(d, "save_changes_quitting_en");
            c.answer(d);
        });
        UInt8 close = 5, save = 5;
        DlgAskSav(kDoc, &close, &save);
        // Clears the flag before the next case, which would otherwise get the quitting words too.
        EvtQutClr();
        EXPECT_EQ(close, c.close);
        EXPECT_EQ(save, c.save);
        // 0xD2 and 0xD3 are the curly double quotes of the Mac Roman encoding.
        EXPECT_EQ(text, Str(wording) + " \xD2Letter to Anna\xD3?");
    }
    language(1000);
    onShown([&](DialogRef d, SInt16) {
        ds::snap(d, "save_changes_ja");
        hs::key(kVK_Escape, 0x1B);
    });
    const std::string doc = Pstr(Sjis("手紙の下書き"));
    UInt8 close = 5, save = 5;
    DlgAskSav(reinterpret_cast<const unsigned char *>(doc.data()), &close, &save);
    // Both are unsigned, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(close + save, 0);
}

TEST_F(QuestionDialogs, WrapColumnTakesOnlyNumbersUpTo255)
{
    // Every case starts from a column of 60, so an expected column of 60 with answer 0 means that
    // the variable was left untouched.
    struct Case {
        const char *typed;
        bool ok;  // OK pressed (else Cancel)
        UInt8 answer;
        SInt16 column;
        long beeps;
    } cases[] = {
        {"300", true, 0, 60, 1},  // out of range: a beep, counted as Cancel
        {"0", true, 1, 0, 0},    {"255", true, 1, 255, 0}, {"", true, 0, 60, 1},  // nothing typed is no number
        {"72", false, 0, 60, 0},                                                  // Cancel never changes the column
        {"7x2", true, 1, 72, 1},                                                  // the letter is refused with a beep
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        std::string current, offered;
        onShown([&](DialogRef d, SInt16 id) {
            EXPECT_EQ(id, kDlgWrpDlg);
            // Item 5 shows the second argument, 76, and item 4 is the field, which offers the
            // column passed in.
            current = Text(d, 5);
            offered = Text(d, 4);
            EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4);
            // Empties the field with one key. In the case that types nothing, Return then meets an
            // empty field.
            hs::key(kVK_Delete, 0x08);
            if (*c.typed)
                ds::type(c.typed);
            hs::key(c.ok ? kVK_Return : kVK_Escape, c.ok ? 0x0D : 0x1B);
        });
        SInt16 column = 60;
        // The difference covers one dialog: the beep for a refused letter and the one for a number
        // out of range are both counted in it.
        const long before = ds::beeps();
        EXPECT_EQ(DlgWrp(&column, 76), c.answer);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(ds::beeps() - before, c.beeps);
        EXPECT_EQ(current, "76");
        EXPECT_EQ(offered, "60");
    }
}

TEST_F(QuestionDialogs, WrapColumnScreenshots)
{
    for (UInt16 base : {0, 1000}) {
        language(base);
        onShown([&](DialogRef d, SInt16) {
            ds::snap(d, base ? "wrap_ja" : "wrap_en");
            // Return at once accepts the offered 72, so the column comes back unchanged.
            hs::key(kVK_Return, 0x0D);
        });
        SInt16 column = 72;
        EXPECT_EQ(DlgWrp(&column, 76), 1);
        EXPECT_EQ(column, 72);
    }
}

// Calls the two key filters directly, without a dialog or a control, so that each result and beep
// belongs to a single key.
TEST(DialogKeys, FiltersPassBlockAndBeep)
{
    // This test has no fixture and therefore sets up the shell's globals itself.
    ASSERT_EQ(ShellGblOnce(), 0);
    hs::fresh();
    // Return and Enter are blocked without a beep, while Escape and the up and down arrows are
    // blocked with one. The numeric filter refuses a plain letter but passes Command-V, so pasting
    // still works.
    struct Case {
        SInt16 ch;
        EventModifiers mods;
        ControlKeyFilterResult general, numeric;
        long numericBeeps;
    } cases[] = {
        {'a', 0, kControlKeyFilterPassKey, kControlKeyFilterBlockKey, 1},
        {'5', 0, kControlKeyFilterPassKey, kControlKeyFilterPassKey, 0},
        {'v', cmdKey, kControlKeyFilterPassKey, kControlKeyFilterPassKey, 0},  // paste
        {13, 0, kControlKeyFilterBlockKey, kControlKeyFilterBlockKey, 0},      // Return
        {3, 0, kControlKeyFilterBlockKey, kControlKeyFilterBlockKey, 0},       // Enter
        {27, 0, kControlKeyFilterBlockKey, kControlKeyFilterBlockKey, 1},      // Escape
        {30, 0, kControlKeyFilterBlockKey, kControlKeyFilterBlockKey, 1},      // up
        {31, 0, kControlKeyFilterBlockKey, kControlKeyFilterBlockKey, 1},      // down
        {28, 0, kControlKeyFilterPassKey, kControlKeyFilterPassKey, 0},        // left
        {29, 0, kControlKeyFilterPassKey, kControlKeyFilterPassKey, 0},        // right
        {8, 0, kControlKeyFilterPassKey, kControlKeyFilterPassKey, 0},         // Backspace
        {' ', 0, kControlKeyFilterPassKey, kControlKeyFilterBlockKey, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ch);
        SInt16 key = 0, ch = c.ch;
        // The filters take pointers, so they get copies and the table stays constant.
        EventModifiers mods = c.mods;
        EXPECT_EQ(DlgKeyFilGen(nullptr, &key, &ch, &mods), c.general);
        // Taken after the general filter has run, so only the numeric filter's beeps are counted.
        const long before = ds::beeps();
        EXPECT_EQ(DlgKeyFilNum(nullptr, &key, &ch, &mods), c.numeric);
        EXPECT_EQ(ds::beeps() - before, c.numericBeeps);
    }
}

}  // namespace

namespace {

// The German texts fit their dialogs too.
TEST_F(QuestionDialogs, GermanScreenshots)
{
    language(2000);
    // One handler serves all three dialogs below; the dialog's id in the file name keeps their
    // pictures apart.
    onShown([&](DialogRef d, SInt16 id) {
        ds::snap(d, "german_" + std::to_string(id));
        hs::key(kVK_Escape, 0x1B);
    });
    const unsigned char kDoc[] = "\x0B"
                                 "Brief an Jo";
    UInt8 close = 1, save = 1;
    DlgAskSav(kDoc, &close, &save);
    EXPECT_EQ(close + save, 0);
    SInt16 column = 72;
    EXPECT_EQ(DlgWrp(&column, 76), 0);
    Str255 before;
    // Uses a text from the German list as the question, so that a real sentence is measured
    // against the alert.
    WinBasStrGet(before, kDlgAskStrLst, 6);
    UInt8 yes = 1;
    DlgAsk(&yes, before, nullptr, nullptr, nullptr);
    EXPECT_EQ(yes, 0);
    // One showing for each of the three calls, so none of them returned without its dialog.
    EXPECT_EQ(shown, 3);
}

}  // namespace
