// Japanese typed through a real input method, as a Japanese user types it:
// ibus with the anthy engine, started by the test on a private session bus
// (dbus-daemon) under the session's own Xvfb, the keys pressed on the X
// keyboard by xdotool (XTEST).  What the input method commits goes into a
// new message's Subject and body and into the Find window's words, in both
// set-ups: each phrase once, where the caret was, and a composition given up
// with Escape leaves nothing.  The message is sent and read back from the
// tests' aiosmtpd by python3's email package.  Each step leaves a screenshot
// in "e2e-input-method" (or "-ja") of the build, kept when a step fails or
// TOVANO_E2E_KEEP is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/required_tools.h"
#include "tests/e2e/e2e_run.h"
#include "tests/platform/host/child_process.h"
#include "tests/transfer/mail_reader.h"

namespace {

const char *const kIbus = "/usr/bin/ibus";
const char *const kAnthy = "/usr/libexec/ibus-engine-anthy";

// The desktop's input method of one program session: a session bus of its
// own and ibus-daemon on it, with the session's display and folders.  ibus
// writes where it listens under the session's configuration folder, where
// SDL in the program looks for it.
class InputMethod {
public:
    // Starts both and waits until ibus answers; what kept it from starting,
    // empty when it runs.
    std::string Start(ProgramSession &s)
    {
        session_ = &s;
        std::string said;
        if (!bus_.start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + s.top() + "/bus", "--print-address=1"},
                        s.env(), true) ||
            !bus_.wait_for("unix:", 30000, &said))
            return "dbus-daemon did not start: " + said;
        s.addEnv("DBUS_SESSION_BUS_ADDRESS=" + said.substr(0, said.find('\n')));
        s.addEnv("SDL_IM_MODULE=ibus");
        std::vector<std::string> env = s.env();
        // The engine is a python3 script that runs Debian's python3 from
        // the PATH; its settings are the defaults, kept in memory; no
        // accessibility bus for its toolkit.
        for (const char *more : {"PATH=/usr/bin:/bin", "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1", "GTK_A11Y=none"})
            env.push_back(more);
        if (!daemon_.start({"/usr/bin/ibus-daemon", "--single", "--emoji-extension=disable", "--replace"}, env, false))
            return "ibus-daemon did not start";
        // Loaded machines read the engines' list slowly.
        if (!WaitFor(
                [&] {
                    std::string engines;
                    return s.run({kIbus, "list-engine"}, &engines) == 0 && engines.find(" anthy ") != std::string::npos;
                },
                120))
            return "ibus-daemon does not answer on its bus with anthy among its engines";
        return {};
    }
    // Makes `engine` the one the keyboard of the program's window goes
    // through, and waits until ibus says it is (ibus takes it once the
    // window has the keyboard; the engine's process starts on its first use).
    bool Use(const std::string &engine)
    {
        return WaitFor(
            [&] {
                // It fails once the engine is set when it cannot set the
                // engine's keyboard layout (setxkbmap): what counts is the
                // engine it then names.
                session_->run({kIbus, "engine", engine});
                std::string now;
                return session_->run({kIbus, "engine"}, &now) == 0 && now == engine + "\n";
            },
            120);
    }
    ~InputMethod()
    {
        if (session_ && daemon_.pid > 0)
            session_->run({kIbus, "exit"});  // ibus ends its engines itself
    }

private:
    ProgramSession *session_ = nullptr;
    Child bus_, daemon_;
};

class InputMethodTyping : public E2eRun {
protected:
    void SetUp() override
    {
        REQUIRE_LOCALHOST();  // the SMTP server's name
        REQUIRE_TOOL("/usr/bin/ibus-daemon", kIbus, "/usr/bin/dbus-daemon", "/usr/bin/xdotool");
        REQUIRE_FILE(kAnthy);
        REQUIRE_PRESENT(Begin(lang_, run_));
        const std::string why = ime_.Start(*session_);
        if (!why.empty())
            GTEST_SKIP() << "ibus cannot run here: " << why;
    }
    void TearDown() override
    {
        E2eRun::TearDown();
        // The program is gone before its input method.
        if (session_ && session_->running())
            session_->quitByLogout();
    }
    // Presses the keys on the X keyboard of the program's window (xdotool
    // names, e.g. "k a i g i space Return"), as a hand does, and waits until
    // what they changed on the screen (when they leave text) stays.
    void Press(const std::string &keys, const std::string &step, bool leavesText = true)
    {
        ProgramSession &s = *session_;
        s.type("");  // the program's window has the keyboard
        const std::string before = s.pixels(0, 0, 1280, 800);
        std::vector<std::string> argv{"/usr/bin/xdotool", "key", "--delay", "120"};
        for (size_t at = 0; at < keys.size();) {
            const size_t end = std::min(keys.find(' ', at), keys.size());
            argv.push_back(keys.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_EQ(s.run(argv), 0) << keys;
        // The input method answers each key before the program reads the
        // next; the text it commits is drawn once the program has read them.
        if (leavesText) {
            EXPECT_TRUE(WaitFor([&] { return s.pixels(0, 0, 1280, 800) != before; }, 60)) << keys << " changed nothing";
        }
        ASSERT_TRUE(Step({}, step));
    }
    ReadMail Received(size_t count)
    {
        ReadMail mail;
        const bool arrived = WaitFor([&] { return sink_->Messages().size() >= count; }, 60);
        EXPECT_TRUE(arrived) << "nothing reached the SMTP server";
        if (arrived) {
            EXPECT_TRUE(MailRead(sink_->Messages().back().data, mailDir_, &mail)) << mail["error"];
        }
        return mail;
    }
    size_t Alerts(const std::string &text) const
    {
        size_t n = 0;
        for (const std::string &a : session_->alerts())
            n += a.rfind(text, 0) == 0;
        return n;
    }
    static size_t Count(const std::string &text, const std::string &word)
    {
        size_t n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
            n++;
        return n;
    }

    // The Find window's answers when nothing matches and when it has no words.
    void Run(const std::string &noMatch, const std::string &noWords);

    std::string lang_ = "C.UTF-8", run_ = "e2e-input-method";
    InputMethod ime_;
};

class InputMethodTypingJapanese : public InputMethodTyping {
protected:
    InputMethodTypingJapanese()
    {
        lang_ = "ja_JP.UTF-8";
        run_ = "e2e-input-method-ja";
    }
};

void InputMethodTyping::Run(const std::string &noMatch, const std::string &noWords)
{
    ProgramSession &s = *session_;
    const std::string letter = MadeLetter("会議の件", "山田太郎", "yamada@example.jp", "明日の会議の資料です。\n",
                                          "iso-2022-jp", "reader@example.org", "<01.e2e@example.org>");
    ASSERT_NO_FATAL_FAILURE(StartPeers("typing", "typing pass", {letter}));
    WriteAccount("typing pass");
    ASSERT_TRUE(s.start());
    s.key("ctrl+m");
    ASSERT_TRUE(WaitFor([&] { return E2eIdsIn(Mailbox("_Inbox")) == 1; }, 60));

    // The keyboard goes through anthy, in its Latin mode for the address,
    // then Ctrl-J turns it to hiragana, as a user has it.
    s.key("ctrl+n");
    ASSERT_TRUE(s.settle(64));
    s.type("");
    ASSERT_TRUE(ime_.Use("anthy")) << "ibus did not take the anthy engine";
    s.type("friend@example.net");
    s.key("Tab");
    ASSERT_TRUE(Step({"Tab"}, "01-address"));
    ASSERT_NO_FATAL_FAILURE(Press("ctrl+j", "01-hiragana", false));
    // Subject: にほんご converted and committed, then かい given up.
    ASSERT_NO_FATAL_FAILURE(Press("n i h o n g o space Return", "02-subject-committed"));
    ASSERT_NO_FATAL_FAILURE(Press("k a i Escape", "03-subject-cancelled", false));
    // Body: 会議 committed by Return; かい given up; 予算 committed by the
    // key that starts 資料, committed by Return.
    s.press({{300, 220}});
    ASSERT_NO_FATAL_FAILURE(Press("k a i g i space Return", "04-body-committed"));
    ASSERT_NO_FATAL_FAILURE(Press("k a i Escape", "05-body-cancelled", false));
    ASSERT_NO_FATAL_FAILURE(Press("y o s a n space s h i r y o u space Return", "06-body-two-more"));
    s.key("ctrl+g");
    const ReadMail sent = Received(1);
    ASSERT_TRUE(Step({}, "07-sent"));
    EXPECT_EQ(sent["header Subject"], "日本語");
    EXPECT_EQ(sent["rfc2047 Subject"], "日本語");
    std::string body = sent["0 text"];
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    EXPECT_EQ(body, "会議予算資料") << "each committed phrase once, in order, and nothing of those given up";
    for (const char *phrase : {"会議", "予算", "資料"})
        EXPECT_EQ(Count(body, phrase), 1u) << phrase;

    // The Find window over the Inbox: 会議 committed into its words finds
    // the letter.
    ASSERT_TRUE(Step({"ctrl+i"}, "08-inbox"));
    ASSERT_TRUE(Step({"ctrl+shift+f"}, "09-find"));
    ASSERT_NO_FATAL_FAILURE(Press("k a i g i space Return", "10-find-committed"));
    ASSERT_TRUE(Step({"Return"}, "11-found"));
    EXPECT_EQ(Alerts(noWords), 0u) << "the committed word was in the field";
    EXPECT_EQ(Alerts(noMatch), 0u) << "the word was there once: the letter matches it";
}

TEST_F(InputMethodTyping, CommittedTextIsTypedOnceInEveryField)
{
    Run("No message matches the search.", "There is nothing to look for:");
}

TEST_F(InputMethodTypingJapanese, CommittedTextIsTypedOnceInEveryField)
{
    Run("検索条件に合うメッセージはありません。", "検索する内容がありません。");
}

}  // namespace
