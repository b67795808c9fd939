// The receive job's password prompt: it shows the account, takes the typed
// password from the password field, and runs its modal loop on the job's own
// thread while the main thread waits.
#include "shell/password_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/host/key_codes.h"
#include "platform/threads/threads.h"
#include "shell/modal_dialogs.h"
#include "dialog_script.h"
#include "tests/platform/events/host_script.h"

namespace ds = dialog_script;
namespace hs = host_script;

namespace {

// The aco text slots point into the strings of this same object, so an Account must stay where it
// was built: a copy would still point at the original's text.
struct Account {
    Aco aco{};
    std::string name = "Office", server = "pop.example.org", user = "hanako";
    Account()
    {
        aco.txt[kAcoTxtNam] = name.data();
        aco.txt[kAcoTxtPop] = server.data();
        aco.txt[kAcoTxtUsr] = user.data();
    }
};

// An item's text comes back as a Pascal string, with the length in s[0] and the characters from
// s[1]; "Office" gives s[0] = 6.
std::string Text(DialogRef d, DialogItemIndex item)
{
    Str255 s;
    DlgItmTxtGet(d, item, s);
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

// Runs DlgPas on a job thread of its own, the application thread yielding
// until the job ends.
struct JobCall {
    char *password;
    const Aco *account;
    // 2 is neither of the results the tests expect, 0 or 1, so a job that never got back from
    // DlgPas can't pass for one that did.
    UInt8 ok = 2;
    ThreadID thread = 0;
    bool done = false;
};

void *JobEntry(void *param)
{
    auto *call = static_cast<JobCall *>(param);
    EXPECT_EQ(GetCurrentThread(&call->thread), noErr);
    call->ok = DlgPas(call->password, call->account);
    // Set last, so that once the waiting loop sees it, ok and thread are already filled in.
    call->done = true;
    return nullptr;
}

class PasswordDialog : public ds::Fixture {};

TEST_F(PasswordDialog, OkOnTheJobThreadGivesTheTypedPassword)
{
    Account a;
    char password[256] = "old";
    ThreadID shownOn = 0;
    onShown([&](DialogRef d, SInt16 id) {
        EXPECT_EQ(id, kDlgPasDlg);
        EXPECT_EQ(GetCurrentThread(&shownOn), noErr);
        EXPECT_EQ(Text(d, 4), "Office");
        EXPECT_EQ(Text(d, 5), "pop.example.org");
        EXPECT_EQ(Text(d, 6), "hanako");
        // The handler types without clicking first, so the password field must already have the
        // focus.
        EXPECT_EQ(GetDialogKeyboardFocusItem(d), 7);
        ds::type("s3cret pass");
        ds::settle();
        ds::snap(d, "password_en");
        hs::key(kVK_Return, 0x0D);
    });
    JobCall call{password, &a.aco};
    ThreadID job = 0;
    ASSERT_EQ(NewThread(kCooperativeThread, JobEntry, &call, 0, 0, nullptr, &job), noErr);
    // The job is cooperative and runs only when this thread yields. The limit of 10000 turns makes
    // a dialog that never closes fail the test instead of hanging it.
    for (int i = 0; i < 10000 && !call.done; i++)
        EXPECT_EQ(YieldToAnyThread(), noErr);
    ASSERT_TRUE(call.done);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownOn, call.thread);
    EXPECT_NE(shownOn, ThreadID(kApplicationThreadID));
    EXPECT_EQ(call.ok, 1);
    EXPECT_STREQ(password, "s3cret pass");
    EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(PasswordDialog, CancelOrNoAnswerLeavesThePasswordAlone)
{
    Account a;
    struct Case {
        const char *what;
        std::function<void(DialogRef)> answer;
    } cases[] = {
        {"Escape", [](DialogRef) { hs::key(kVK_Escape, 0x1B); }},
        {"Cancel button", [](DialogRef d) { hs::click(ds::centre(d, 2)); }},
        {"no one answers", [](DialogRef) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char password[256] = "kept";
        onShown([&](DialogRef d, SInt16) {
            // Text is typed before each answer, so an unchanged buffer shows that the field is
            // copied out only on OK.
            ds::type("typed");
            c.answer(d);
        });
        EXPECT_EQ(DlgPas(password, &a.aco), 0);
        EXPECT_STREQ(password, "kept");
        EXPECT_EQ(FrontWindow(), nullptr);
    }
}

TEST_F(PasswordDialog, ALongPasswordIsCutTo255Bytes)
{
    Account a;
    char password[256];
    // The fill leaves no zero byte in the buffer, so a length of 255 proves that DlgPas wrote the
    // terminator itself. Of the 300 typed bytes 255 are kept, and with the zero they fill all 256.
    std::memset(password, '#', sizeof password);
    onShown([&](DialogRef, SInt16) {
        ds::type(std::string(300, 'p'));
        hs::key(kVK_Return, 0x0D);
    });
    EXPECT_EQ(DlgPas(password, &a.aco), 1);
    EXPECT_EQ(std::strlen(password), 255u);
    EXPECT_EQ(std::string(password), std::string(255, 'p'));
}

TEST_F(PasswordDialog, JapaneseInterface)
{
    language(1000);
    Account a;
    a.name = "\x8E\x84\x97\x70";  // 私用 in Shift_JIS
    // Assigning to the string may move its characters, so the pointer taken in the constructor has
    // to be set again.
    a.aco.txt[kAcoTxtNam] = a.name.data();
    char password[256] = "";
    onShown([&](DialogRef d, SInt16) {
        ds::type("abc");
        ds::snap(d, "password_ja");
        hs::key(kVK_Return, 0x0D);
    });
    EXPECT_EQ(DlgPas(password, &a.aco), 1);
    EXPECT_STREQ(password, "abc");
}

}  // namespace
