// Fields and notes in an English set-up (LANG=C.UTF-8), tried as a user
// tries them on the real program under Xvfb: keys typed by xdotool, text
// pasted from another program through the X clipboard (xclip), what was
// sent read back from the tests' aiosmtpd by python3's email package, the
// alerts' texts from the program's log and their place on the screen from
// screenshots.  Each step leaves a screenshot in "e2e-fields" of the build
// (kept when a step fails or TOVANO_E2E_KEEP is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"
#include "tests/transfer/mail_reader.h"

namespace {

const std::string kLost = "These characters cannot be kept in the text and were left out:";
const std::string kNoMatch = "No message matches the search.";

class FieldsAndNotes : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_PRESENT(Begin("C.UTF-8", "e2e-fields"));
        REQUIRE_TOOL("xclip");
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
    // A box ("WxH+X+Y") well inside where a note (440 by 118 pixels, placed
    // as alerts are: centred across, a third of the free height down) is
    // drawn on the screen of the screenshot `shot`.
    std::string NoteBox(const std::string &shot)
    {
        std::string out;
        session_->run({"/usr/bin/identify", "-format", "%w %h", runDir_ + "/" + shot + ".png"}, &out);
        const int width = std::atoi(out.c_str()), height = std::atoi(out.c_str() + out.find(' ') + 1);
        const int left = width / 2 - 200, top = (height - 118) / 3 + 30;
        return "400x80+" + std::to_string(left) + "+" + std::to_string(top);
    }
    // Pixels that differ between two screenshots inside `box`.
    size_t ChangedIn(const std::string &a, const std::string &b, const std::string &box)
    {
        for (const std::string &name : {a, b})
            session_->run({"/usr/bin/convert", runDir_ + "/" + name + ".png", "-crop", box, "+repage",
                           runDir_ + "/" + name + "-crop.png"});
        return E2eChangedPixels(runDir_ + "/" + a + "-crop.png", runDir_ + "/" + b + "-crop.png");
    }
    // Types text as the keyboard gives it (XTEST), slowly: xdotool lends a
    // spare key to each character no key gives, and takes it back once the
    // key is up, which must not come before the program read the key.
    void TypeSlowly(const std::string &utf8)
    {
        session_->type("");
        session_->run({"/usr/bin/xdotool", "type", "--delay", "250", utf8});
    }
    std::unique_ptr<Child> clip_;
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
    ASSERT_NO_FATAL_FAILURE(Hold("在庫"));
    ASSERT_TRUE(Step({"ctrl+w", "ctrl+shift+f", "ctrl+a"}, "08-find-again"));
    ASSERT_TRUE(Step({"ctrl+v"}, "09-find-pasted"));
    ASSERT_TRUE(Step({"Return"}, "10-found-pasted"));
    EXPECT_EQ(Alerts(kNoMatch), 0u);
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

}  // namespace
