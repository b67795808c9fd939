// Fields and notes in an English set-up (LANG=C.UTF-8), tried as a user
// tries them on the real program under Xvfb: keys typed by xdotool, text
// pasted from another program through the X clipboard (xclip), what was
// sent read back from the tests' aiosmtpd by python3's email package, the
// alerts' texts from the program's log and their place on the screen from
// screenshots.  Each step leaves a screenshot in "e2e-fields" of the build
// (kept when a step fails or TOVANO_E2E_KEEP is set).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"
#include "tests/transfer/mail_reader.h"

namespace {

const std::string kLost = "These characters cannot be kept in the text and were left out:";
const std::string kNoMatch = "No message matches the search.";
const std::string kNoWords = "There is nothing to look for:";
const std::string kNoMatchJapanese = "\u691C\u7D22\u6761\u4EF6\u306B\u5408\u3046";  // 検索条件に合う

class FieldsAndNotes : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin(lang_, run_));
        REQUIRE_TOOL("xclip");
    }
    std::string lang_ = "C.UTF-8", run_ = "e2e-fields";

    // A draft whose Subject is `subject` (pasted) cannot be saved as the
    // program quits: a file stands where the Drafts folder was, which stops
    // root as well.  The stop alert names the draft as the save question
    // did, in the alert's text the program logs, and on the screen: the ink
    // of its second line has the size ImageMagick gives `subject` in the
    // face `family` at the alert's size.
    void SaveFailsAtQuit(const std::string &subject, const std::string &family)
    {
        ProgramSession &s = *session_;
        ASSERT_NO_FATAL_FAILURE(StartPeers("quit", "quit pass", {}));
        WriteAccount("quit pass");
        ASSERT_TRUE(s.start());
        ASSERT_NO_FATAL_FAILURE(Hold(subject));
        s.key("ctrl+n");
        ASSERT_TRUE(s.settle(64));
        s.type("friend@example.net");
        s.key("Tab");
        s.key("Tab");
        ASSERT_TRUE(Step({"ctrl+v"}, "51-subject"));
        const std::string drafts = s.spool() + "/Drafts";
        std::filesystem::remove_all(drafts);
        WriteAll(drafts, "not a folder\n");
        s.key("ctrl+q");
        ASSERT_TRUE(AlertShown("", subject)) << "the save question names the draft";
        Shot("52-question");
        s.key("Return");
        ASSERT_TRUE(WaitFor([&] { return s.alerts().size() >= 2; }, 20)) << "no alert after the save";
        const std::string alert = s.alerts()[1];
        EXPECT_NE(alert.find(" [" + subject + "]"), std::string::npos) << alert;
        EXPECT_TRUE(s.running()) << "the quit stops for the draft";

        // The stop icon (the middle of the red below the compose window's
        // ruler: a red mark of that window has a few pixels), and right of
        // it the alert's lines of text: the message, then the name.  A
        // modal alert dims the menu bar, so the screen is not waited for as
        // settled: the icon is, then the screen is read once more.
        const int width = 1280, height = 800;
        std::string screen;
        auto px = [&](int h, int v, int c) {
            return int((unsigned char)screen[(size_t(v) * width + size_t(h)) * 3 + size_t(c)]);
        };
        auto dark = [&](int h, int v) { return 255 - (px(h, v, 0) + px(h, v, 1) + px(h, v, 2)) / 3; };
        int iconTop = 0, iconLeft = 0;
        auto findIcon = [&] {
            screen = s.pixels(0, 0, width, height);
            if (screen.size() != size_t(width) * height * 3)
                return false;
            std::vector<int> rows, columns;
            for (int v = 150; v < height; v++)
                for (int h = 0; h < width; h++)
                    if (px(h, v, 0) > 160 && px(h, v, 1) < 110 && px(h, v, 2) < 110) {
                        rows.push_back(v);
                        columns.push_back(h);
                    }
            if (rows.size() < 200)
                return false;
            std::nth_element(rows.begin(), rows.begin() + long(rows.size() / 2), rows.end());
            std::nth_element(columns.begin(), columns.begin() + long(columns.size() / 2), columns.end());
            iconTop = rows[rows.size() / 2] - 16;
            iconLeft = columns[columns.size() / 2] - 16;
            return true;
        };
        ASSERT_TRUE(WaitFor(findIcon, 20)) << "no stop alert on the screen";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(findIcon());
        Shot("53-stop-alert");
        const int left = iconLeft + 40, right = iconLeft + 320;
        std::vector<std::pair<int, int>> lines;  // first and last row of each line
        for (int v = iconTop - 6; v < std::min(height, iconTop + 90); v++) {
            bool ink = false;
            for (int h = left; h < right && !ink; h++)
                ink = dark(h, v) > 60;
            if (ink && (lines.empty() || lines.back().second < v - 1))
                lines.push_back({v, v});
            else if (ink)
                lines.back().second = v;
        }
        ASSERT_GE(lines.size(), 2u) << "the message and the name";
        int top = height, bottom = -1, first = width, last = -1;
        for (int v = lines[1].first; v <= lines[1].second; v++)
            for (int h = left; h < right; h++)
                if (dark(h, v) > 60) {
                    top = std::min(top, v);
                    bottom = std::max(bottom, v);
                    first = std::min(first, h);
                    last = std::max(last, h);
                }
        std::string font, out;
        ASSERT_EQ(s.run({"/usr/bin/fc-match", "-f", "%{file}", family}, &font), 0);
        ASSERT_EQ(s.run({"/usr/bin/convert", "-density", "72", "-font", font, "-pointsize", "12", "-background",
                         "white", "-fill", "black", "label:" + subject, "-trim", "-format", "%w %h", "info:"},
                        &out),
                  0);
        SCOPED_TRACE("ImageMagick's " + family + ": " + out);
        EXPECT_LE(std::abs(std::atoi(out.c_str()) - (last - first + 1)), 2) << last - first + 1 << " wide";
        EXPECT_LE(std::abs(std::atoi(out.c_str() + out.find(' ') + 1) - (bottom - top + 1)), 1)
            << bottom - top + 1 << " high";
    }
    // The newest message the server received, as python3 reads it.
    ReadMail Received(size_t count)
    {
        ReadMail mail;
        const bool arrived = WaitFor([&] { return sink_->Messages().size() >= count; }, 60);
        EXPECT_TRUE(arrived) << "nothing reached the SMTP server";
        if (!arrived)
            return mail;
        EXPECT_TRUE(MailRead(sink_->Messages().back().data, mailDir_, &mail)) << mail["error"];
        return mail;
    }
    // Another program (xclip) holds `text` on the X clipboard as UTF8_STRING.
    void Hold(const std::string &text)
    {
        clip_.reset();
        const std::string file = runDir_ + "/clipboard.txt";
        WriteAll(file, text);
        clip_ = std::make_unique<Child>();
        ASSERT_TRUE(clip_->start(
            {"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", file},
            session_->env(), false));
        ASSERT_TRUE(WaitFor(
            [&] {
                std::string out;
                return session_->run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &out) == 0 && out == text;
            },
            10));
    }
    // How many of the alerts shown so far begin with `text`, and whether one
    // of those names `detail`.
    size_t Alerts(const std::string &text, const std::string &detail = "", bool *named = nullptr) const
    {
        size_t n = 0;
        for (const std::string &a : session_->alerts())
            if (a.rfind(text, 0) == 0) {
                n++;
                if (named && a.find(detail) != std::string::npos)
                    *named = true;
            }
        return n;
    }
    // Waits until an alert beginning with `text` that names `detail` was shown.
    bool AlertShown(const std::string &text, const std::string &detail)
    {
        return WaitFor(
            [&] {
                bool named = false;
                Alerts(text, detail, &named);
                return named;
            },
            20);
    }
    // A box well inside where a note (440 by 118 pixels, placed as alerts
    // are: centred across, a third of the free height down) is drawn on the
    // screen of the screenshot `shot`.
    struct Box {
        int left, top, width, height;
    };
    Box NoteArea(const std::string &shot)
    {
        std::string out;
        session_->run({"/usr/bin/identify", "-format", "%w %h", runDir_ + "/" + shot + ".png"}, &out);
        const int width = std::atoi(out.c_str()), height = std::atoi(out.c_str() + out.find(' ') + 1);
        return Box{width / 2 - 200, (height - 118) / 3 + 30, 400, 80};
    }
    // The same as ImageMagick's geometry ("WxH+X+Y").
    std::string NoteBox(const std::string &shot)
    {
        const Box b = NoteArea(shot);
        return std::to_string(b.width) + "x" + std::to_string(b.height) + "+" + std::to_string(b.left) + "+" +
               std::to_string(b.top);
    }
    // Pixels that differ between two screenshots inside `box`.
    size_t ChangedIn(const std::string &a, const std::string &b, const std::string &box)
    {
        for (const std::string &name : {a, b})
            session_->run({"/usr/bin/convert", runDir_ + "/" + name + ".png", "-crop", box, "+repage",
                           runDir_ + "/" + name + "-crop.png"});
        return E2eChangedPixels(runDir_ + "/" + a + "-crop.png", runDir_ + "/" + b + "-crop.png");
    }
    // Types text as the keyboard gives it (XTEST), slowly.  Left to itself
    // xdotool binds a spare key to each character no key gives and unbinds it
    // as soon as the key is up, so a program slow to read the key (a loaded
    // machine) reads nothing: each such character gets a key of its own first.
    void TypeSlowly(const std::string &utf8)
    {
        session_->type("");
        ASSERT_EQ(session_->run({test_common::kSystemPython, E2eScript("lend_keys.py"), utf8}), 0);
        session_->run({"/usr/bin/xdotool", "type", "--delay", "250", utf8});
    }
    // Looks for `word` (pasted into the Find window's words field) in the
    // Inbox; whether the search said nothing matches.
    bool FindsNothing(const std::string &word, const std::string &step)
    {
        ProgramSession &s = *session_;
        const std::string &none = lang_ == "C.UTF-8" ? kNoMatch : kNoMatchJapanese;
        const size_t before = Alerts(none);
        EXPECT_NO_FATAL_FAILURE(Hold(word));
        EXPECT_TRUE(Step({"ctrl+i"}, step + "-inbox"));
        EXPECT_TRUE(Step({"ctrl+shift+f"}, step + "-find"));
        EXPECT_TRUE(Step({"ctrl+a", "ctrl+v"}, step + "-word"));
        EXPECT_TRUE(Step({"Return"}, step + "-found"));
        // The search runs as a job: its end shows as the Find window's
        // progress gone, the screen settled again.
        EXPECT_TRUE(s.settle(64));
        const bool nothing = Alerts(none) > before;
        if (nothing) {
            EXPECT_TRUE(Step({"Return"}, step + "-note-closed"));
        }
        EXPECT_TRUE(Step({"ctrl+w"}, step + "-closed"));
        return nothing;
    }
    // The letter of ISO-2022-JP that writes a price in JIS X 0201 Roman
    // (ESC ( J), where 0x5C is the yen sign and 0x7E the overline, and a
    // path and a home in ASCII (ESC ( B), where they are a backslash and a
    // tilde: in its Subject's encoded word and in its body.
    static std::string RomanYenLetter()
    {
        return "From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <yamada@example.jp>\r\n"
               "To: reader@example.org\r\n"
               "Subject: =?ISO-2022-JP?B?GyRCRn4+bE5BJE8bKEpcMzkwMBsoQg==?=\r\n"
               "Date: Fri, 18 Dec 2026 09:00:00 +0900\r\n"
               "Message-ID: <01.e2e@example.org>\r\n"
               "MIME-Version: 1.0\r\n"
               "Content-Type: text/plain; charset=ISO-2022-JP\r\n"
               "Content-Transfer-Encoding: 7bit\r\n"
               "\r\n"
               "\x1b$BF~>lNA$O\x1b(J\\3900~\x1b(B\r\n"
               "C:\\dir ~/x\r\n";
    }
    // The price letter fetched, its store file read back, its text copied
    // (xclip reads what other programs get), answered and sent: the yen sign
    // and the overline are shown, kept, copied, quoted and sent as the
    // full-width signs, the backslash and the tilde as themselves.
    void RomanYenSignRoundTrip()
    {
        ProgramSession &s = *session_;
        const std::string price = "\u5165\u5834\u6599\u306F";  // 入場料は
        ASSERT_NO_FATAL_FAILURE(StartPeers("yen", "yen pass", {RomanYenLetter()}));
        WriteAccount("yen pass");
        ASSERT_TRUE(s.start());
        s.key("ctrl+m");
        ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 1; }, 60));
        // The store keeps the message in Shift_JIS: the full-width yen sign
        // 0x818F and macron 0x8150, the path's backslash 0x5C.
        const std::string stored = ReadAll(Mailbox("_Inbox"));
        EXPECT_NE(stored.find("\x93\xfc\x8f\xea\x97\xbf\x82\xcd\x81\x8f" "3900\x81\x50\r"), std::string::npos);
        EXPECT_NE(stored.find("\rC:\\dir ~/x\r"), std::string::npos);
        ASSERT_TRUE(Step({}, "61-checked"));
        ASSERT_TRUE(Step({"Down", "Up", "Return"}, "62-letter"));
        ASSERT_TRUE(Step({"ctrl+a", "ctrl+c"}, "63-copied"));
        std::string held;
        const bool copied = WaitFor(
            [&] {
                return s.run({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, &held) == 0 &&
                       held.find(price + "\uFFE5" "3900\uFFE3\nC:\\dir ~/x") != std::string::npos;
            },
            10);
        EXPECT_TRUE(copied) << held;
        ASSERT_TRUE(Step({"ctrl+r"}, "64-reply"));
        s.key("ctrl+g");
        const ReadMail reply = Received(1);
        ASSERT_TRUE(Step({}, "65-sent"));
        const std::string text = reply["0 text"];
        EXPECT_NE(text.find(">" + price + "\uFFE5" "3900\uFFE3\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(">C:\\dir ~/x\r\n"), std::string::npos) << text;
        EXPECT_EQ(reply["header Subject"], "Re: " + price + "\uFFE5" "3900");
        EXPECT_EQ(reply["rfc2047 Subject"], "Re: " + price + "\uFFE5" "3900");
    }
    // A Subject that held Japanese, typed or pasted, then Latin letters typed
    // over all of it, is drawn at once as the window draws itself anew: the
    // labels and the rows below the Subject where they belong, whole (no row
    // drawn over a clipped "Subject:" label until the window is drawn again).
    // The window is drawn anew by a new window opened over it and closed.
    void SubjectBackToLatin()
    {
        ProgramSession &s = *session_;
        ASSERT_NO_FATAL_FAILURE(StartPeers("latin", "latin pass", {}));
        WriteAccount("latin pass");
        ASSERT_TRUE(s.start());
        s.key("ctrl+n");
        ASSERT_TRUE(s.settle(64));
        s.type("friend@example.net");
        s.key("Tab");
        s.key("Tab");
        s.type("Plans");
        ASSERT_TRUE(Step({}, "91-latin"));
        const auto drawnAnew = [&](const std::string &step) {
            ASSERT_TRUE(Step({}, step));
            ASSERT_TRUE(Step({"ctrl+n"}, step + "-covered"));
            ASSERT_TRUE(Step({"ctrl+w"}, step + "-drawn-anew"));
            EXPECT_LE(ChangedIn(step, step + "-drawn-anew", "100%x100%+0+0"), kE2eCaret)
                << step << " is not what the window draws anew";
        };
        // Pasted over the whole Subject, then Latin typed over it.
        ASSERT_NO_FATAL_FAILURE(Hold("\u4F1A\u8B70\u306E\u4E88\u5B9A"));  // 会議の予定
        s.key("ctrl+a");
        ASSERT_TRUE(Step({"ctrl+v"}, "92-japanese-pasted"));
        s.key("ctrl+a");
        s.type("Plans");
        ASSERT_NO_FATAL_FAILURE(drawnAnew("93-latin-again"));
        // Typed, then taken away key by key and Latin typed.
        s.key("ctrl+a");
        TypeSlowly("\u4F1A\u8B70");  // 会議
        ASSERT_TRUE(Step({}, "94-japanese-typed"));
        for (int i = 0; i < 2; i++)
            s.key("BackSpace");
        s.type("Plans");
        ASSERT_NO_FATAL_FAILURE(drawnAnew("95-latin-again"));
        // Pasted, then taken back by Undo.
        s.key("ctrl+a");
        ASSERT_TRUE(Step({"ctrl+v"}, "96-japanese-pasted"));
        s.key("ctrl+z");
        ASSERT_NO_FATAL_FAILURE(drawnAnew("97-undone"));
    }
    std::unique_ptr<Child> clip_;
};

// The same in the Japanese set-up.
class FieldsAndNotesJapanese : public FieldsAndNotes {
protected:
    FieldsAndNotesJapanese()
    {
        lang_ = "ja_JP.UTF-8";
        run_ = "e2e-fields-ja";
    }
};

// The same Japanese typed (by keys whose text the X server gives) and pasted
// from another program: kept alike in a new message's Subject, which held
// only ASCII, and in the Find window's words field; pasted over a whole
// selected Subject of Latin letters, it takes the selection's place.
TEST_F(FieldsAndNotes, TypedAndPastedTextIsKeptAlike)
{
    ProgramSession &s = *session_;
    const std::string letter = MadeLetter("在庫の件", "山田太郎", "yamada@example.jp", "在庫の一覧です。\n",
                                          "iso-2022-jp", "reader@example.org", "<01.e2e@example.org>");
    ASSERT_NO_FATAL_FAILURE(StartPeers("fields", "fields pass", {letter}));
    WriteAccount("fields pass");
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 1; }, 60));

    // Typed into the Subject.
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    TypeSlowly("会議");
    ASSERT_TRUE(Step({}, "01-subject-typed"));
    s.key("ctrl+g");
    EXPECT_EQ(Received(1)["header Subject"], "会議");
    ASSERT_TRUE(Step({}, "02-sent"));

    // Pasted over the whole Subject "Prüfung", selected.
    ASSERT_NO_FATAL_FAILURE(Hold("試験の結果"));
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    TypeSlowly("Prüfung");
    s.key("ctrl+a");
    ASSERT_TRUE(Step({"ctrl+v"}, "03-subject-pasted"));
    s.key("ctrl+g");
    EXPECT_EQ(Received(2)["header Subject"], "試験の結果");
    ASSERT_TRUE(Step({}, "04-sent"));
    EXPECT_EQ(Alerts(kLost), 0u) << "nothing was left out";

    // The Find window over the Inbox: typed, then pasted in place of it.
    ASSERT_TRUE(Step({"ctrl+i"}, "05-inbox"));
    ASSERT_TRUE(Step({"ctrl+shift+f"}, "06-find"));
    TypeSlowly("在庫");
    ASSERT_TRUE(Step({"Return"}, "07-found-typed"));
    EXPECT_EQ(Alerts(kNoMatch), 0u);
    EXPECT_EQ(Alerts(kNoWords), 0u) << "the typed word was in the field";
    ASSERT_NO_FATAL_FAILURE(Hold("在庫"));
    // Each window in front before the next key: Find closed, then opened again.
    ASSERT_TRUE(Step({"ctrl+w"}, "08-find-closed"));
    ASSERT_TRUE(Step({"ctrl+shift+f"}, "08-find-again"));
    ASSERT_TRUE(Step({"ctrl+a"}, "08-find-selected"));
    ASSERT_TRUE(Step({"ctrl+v"}, "09-find-pasted"));
    ASSERT_TRUE(Step({"Return"}, "10-found-pasted"));
    EXPECT_EQ(Alerts(kNoMatch), 0u);
    EXPECT_EQ(Alerts(kNoWords), 0u) << "the pasted word was in the field";
    EXPECT_EQ(Alerts(kLost), 0u) << "the pasted word was kept";
}

// A draft's save question names a Japanese subject as it is, notes come in
// front of every window (one opened later too), and a note comes up while
// another one is up.
TEST_F(FieldsAndNotes, NotesComeInFrontAndNameTextAsItIs)
{
    ProgramSession &s = *session_;
    ASSERT_NO_FATAL_FAILURE(StartPeers("notes", "notes pass", {}));
    WriteAccount("notes pass");
    ASSERT_TRUE(s.start());
    ASSERT_NO_FATAL_FAILURE(Hold("Prüfung: 試験の結果"));
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    ASSERT_TRUE(Step({"ctrl+v"}, "21-subject-pasted"));
    // Shift_JIS, which the Subject takes for the Japanese, has no ü.
    ASSERT_TRUE(AlertShown(kLost, "ü (U+00FC)"));
    ASSERT_TRUE(Step({}, "22-note"));
    ASSERT_TRUE(Step({"Return"}, "23-note-closed"));

    // Close: the question names the draft by its subject as the field shows it.
    ASSERT_TRUE(Step({"ctrl+w"}, "24-save-question"));
    ASSERT_TRUE(AlertShown("Do you want to save the changes", "Prfung: 試験の結果"));
    ASSERT_TRUE(Step({"Escape"}, "25-cancelled"));

    // A note, then a new window: the note stays in front of it.
    TypeSlowly("한");
    ASSERT_TRUE(AlertShown(kLost, "한 (U+D55C)"));
    ASSERT_TRUE(Step({}, "26-note"));
    const std::string note = NoteBox("26-note");
    ASSERT_TRUE(Step({"ctrl+n"}, "27-new-window"));
    EXPECT_GT(ChangedIn("26-note", "27-new-window", "100%x100%+0+0"), kE2eCaret) << "a window opened";
    EXPECT_LE(ChangedIn("26-note", "27-new-window", note), 0u) << "the note " << note << " stays in front";

    // A second note while the first is up: both are shown.
    TypeSlowly("ą");
    ASSERT_TRUE(AlertShown(kLost, "ą (U+0105)"));
    ASSERT_TRUE(Step({}, "28-second-note"));
    // Return goes to the front note: each closes in turn.
    ASSERT_TRUE(Step({"Return"}, "29-one-closed"));
    EXPECT_GT(E2eChangedPixels(runDir_ + "/28-second-note.png", runDir_ + "/29-one-closed.png"), kE2eCaret);
    ASSERT_TRUE(Step({"Return"}, "30-both-closed"));
    EXPECT_GT(ChangedIn("29-one-closed", "30-both-closed", note), kE2eCaret) << "the first note went";
}

// The note of characters left out draws each as itself, from a face that
// has it (ą and ά from DejaVu Sans, 한 from NanumGothic); only a character
// no face has (a private-use one of plane 15) is drawn "?".  One note per
// pasted character, each naming it first on its line: the first glyph of
// each differs from the "?" and from the others, and 한 is as tall and as
// wide as ImageMagick draws NanumGothic's 한 at the note's size.
TEST_F(FieldsAndNotes, ANoteDrawsEachLeftOutCharacterAsItself)
{
    ProgramSession &s = *session_;
    ASSERT_NO_FATAL_FAILURE(StartPeers("glyphs", "glyphs pass", {}));
    WriteAccount("glyphs pass");
    ASSERT_TRUE(s.start());
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("friend@example.net");
    s.key("Tab");
    s.key("Tab");
    struct Case {
        const char *text, *named;
    } const cases[] = {
        {"\U000F0000", "(U+F0000)"},  // the "?" the others are compared with
        {"\u0105", "\u0105 (U+0105)"},
        {"\u03AC", "\u03AC (U+03AC)"},
        {"\uD55C", "\uD55C (U+D55C)"},
    };
    struct Shot {
        int width = 0, height = 0;
        std::string rgb;
        int dark(int h, int v) const
        {
            const size_t at = (size_t(v) * size_t(width) + size_t(h)) * 3;
            return (255 * 3 - (unsigned char)rgb[at] - (unsigned char)rgb[at + 1] - (unsigned char)rgb[at + 2]) / 3;
        }
    };
    std::vector<Shot> notes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_NO_FATAL_FAILURE(Hold(c.text));
        const std::string shot = "4" + std::to_string(notes.size()) + "-note";
        s.key("ctrl+v");
        ASSERT_TRUE(AlertShown(kLost, c.named));
        ASSERT_TRUE(Step({}, shot));
        const Box b = NoteArea(shot);
        notes.push_back(Shot{b.width, b.height, s.pixels(b.left, b.top, b.width, b.height)});
        ASSERT_EQ(notes.back().rgb.size(), size_t(b.width) * size_t(b.height) * 3);
        ASSERT_TRUE(Step({"Return"}, shot + "-closed"));
    }
    // The line that names the character: the rows where the notes differ
    // (their code points differ too), and where the first glyph begins: the
    // leftmost column of those rows where any note differs from the "?".
    const Shot &none = notes[0];
    int top = none.height, bottom = -1, left = none.width;
    for (size_t i = 1; i < notes.size(); i++)
        for (int v = 0; v < none.height; v++)
            for (int h = 0; h < none.width; h++)
                if (notes[i].dark(h, v) != none.dark(h, v)) {
                    top = std::min(top, v);
                    bottom = std::max(bottom, v);
                    left = std::min(left, h);
                }
    ASSERT_GE(bottom, top) << "the notes all look alike";
    // The first glyph's cell: narrower than "? " so that the code point's
    // parenthesis stays out of it.
    const int cellWidth = 8;
    auto cell = [&](const Shot &n) {
        std::vector<int> c;
        for (int v = top; v <= bottom; v++)
            for (int h = left; h < left + cellWidth && h < n.width; h++)
                c.push_back(n.dark(h, v));
        return c;
    };
    auto ink = [](const std::vector<int> &c) { return std::count_if(c.begin(), c.end(), [](int d) { return d > 96; }); };
    EXPECT_GT(ink(cell(none)), 3) << "the \"?\" has ink";
    for (size_t i = 1; i < notes.size(); i++) {
        SCOPED_TRACE(cases[i].named);
        EXPECT_GT(ink(cell(notes[i])), 3) << "ink";
        EXPECT_NE(cell(notes[i]), cell(none)) << "not drawn as \"?\"";
        for (size_t j = 1; j < i; j++)
            EXPECT_NE(cell(notes[i]), cell(notes[j])) << "not drawn as " << cases[j].named;
    }

    // 한's ink (from where the glyphs begin to the first empty column after
    // the glyph's own) beside ImageMagick's drawing of it in NanumGothic at
    // the note's pixel size.
    const Shot &hangul = notes.back();
    auto inkBox = [&](const Shot &n, int *width, int *height) {
        int t = n.height, b = -1, r = left;
        bool seen = false;
        for (int h = left; h < n.width; h++) {
            bool any = false;
            for (int v = top; v <= bottom; v++)
                if (n.dark(h, v) > 96) {
                    any = true;
                    t = std::min(t, v);
                    b = std::max(b, v);
                }
            if (!any && seen && h - r > 2)
                break;  // the space after the character
            if (any) {
                seen = true;
                r = h;
            }
        }
        *width = r - left + 1;
        *height = b - t + 1;
    };
    int w = 0, h = 0;
    inkBox(hangul, &w, &h);
    std::string out;
    ASSERT_EQ(s.run({"/usr/bin/fc-match", "-f", "%{file}", "NanumGothic:style=Regular"}, &out), 0);
    const std::string font = out;
    out.clear();
    ASSERT_EQ(s.run({"/usr/bin/convert", "-density", "72", "-font", font, "-pointsize", "12", "-background", "white",
                     "-fill", "black", "label:\uD55C", "-trim", "-format", "%w %h", "info:"},
                    &out),
              0);
    SCOPED_TRACE("ImageMagick's: " + out);
    EXPECT_LE(std::abs(std::atoi(out.c_str()) - w), 1) << w << " wide";
    EXPECT_LE(std::abs(std::atoi(out.c_str() + out.find(' ') + 1) - h), 1) << h << " high";
}

// A draft whose save fails as the program quits is told by the stop alert,
// which names the draft by its Subject as the save question did, drawn as
// it is: Japanese in the English set-up, Latin letters in the Japanese one.
TEST_F(FieldsAndNotes, ASaveThatFailsAtQuitNamesTheDraftAsItIs)
{
    SaveFailsAtQuit("\u8A66\u9A13\u306E\u7D50\u679C", "IPAPGothic");  // 試験の結果
}

TEST_F(FieldsAndNotesJapanese, ASaveThatFailsAtQuitNamesTheDraftAsItIs)
{
    SaveFailsAtQuit("\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF", "DejaVu Sans");  // ÄÖÜäöüß
}

// A yen sign written in ISO-2022-JP's JIS X 0201 Roman is a yen sign in the
// store, the window, a copy, a reply and the reply's Subject; a backslash of
// ASCII stays one.  In both set-ups.
TEST_F(FieldsAndNotes, ARomanYenSignOfIso2022JpIsAYenSign) { RomanYenSignRoundTrip(); }
TEST_F(FieldsAndNotes, ASubjectBackToLatinIsDrawnAsTheWindowDrawsItselfAnew) { SubjectBackToLatin(); }
TEST_F(FieldsAndNotesJapanese, ASubjectBackToLatinIsDrawnAsTheWindowDrawsItselfAnew) { SubjectBackToLatin(); }
TEST_F(FieldsAndNotesJapanese, ARomanYenSignOfIso2022JpIsAYenSign) { RomanYenSignRoundTrip(); }

// Find matches characters drawn alike: the two tables' forms of one code
// (～ and 〜, － and −, — and ―) and the two widths (ｶﾀﾛｸﾞ and カタログ), in
// UTF-8 and ISO-2022-JP mail, whichever form is typed; a word no message
// holds still finds nothing.
TEST_F(FieldsAndNotesJapanese, FindMatchesCharactersDrawnAlike)
{
    ProgramSession &s = *session_;
    const std::vector<std::string> letters = {
        MadeLetter("\u53D7\u4ED8", "\u5C71\u7530\u592A\u90CE", "yamada@example.jp",
                   "\u53D7\u4ED8\u306F10\u301C20\u6642\u3002\n", "utf-8", "reader@example.org",
                   "<01.e2e@example.org>"),  // 受付は10〜20時。
        MadeLetter("\u54C1\u756A", "\u5C71\u7530\u592A\u90CE", "yamada@example.jp",
                   "\u54C1\u756A\uFF21\u2212\uFF11\uFF12\u306E\u30AB\u30BF\u30ED\u30B0\n", "iso-2022-jp",
                   "reader@example.org", "<02.e2e@example.org>"),  // 品番Ａ−１２のカタログ
        MadeLetter("\u9001\u4ED8", "\u5C71\u7530\u592A\u90CE", "yamada@example.jp",
                   "\uFF76\uFF80\uFF9B\uFF78\uFF9E\u9001\u4ED8 \u2015 \u4EE5\u4E0A\n", "utf-8", "reader@example.org",
                   "<03.e2e@example.org>"),  // ｶﾀﾛｸﾞ送付 ― 以上
    };
    ASSERT_NO_FATAL_FAILURE(StartPeers("alike", "alike pass", letters));
    WriteAccount("alike pass");
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 3; }, 60));
    ASSERT_TRUE(Step({}, "81-checked"));
    EXPECT_TRUE(FindsNothing("\u5B58\u5728\u3057\u306A\u3044", "82")) << "存在しない is in no message";
    EXPECT_FALSE(FindsNothing("10\uFF5E20", "83")) << "10～20 finds 10〜20";
    EXPECT_FALSE(FindsNothing("A\uFF0D12", "84")) << "A－12 finds Ａ−１２";
    EXPECT_FALSE(FindsNothing("\u2014 \u4EE5\u4E0A", "85")) << "— 以上 finds ― 以上";
    EXPECT_FALSE(FindsNothing("\u30AB\u30BF\u30ED\u30B0\u9001\u4ED8", "86")) << "カタログ送付 finds ｶﾀﾛｸﾞ送付";
}

}  // namespace
