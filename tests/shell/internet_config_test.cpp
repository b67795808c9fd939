// Internet Config as the program reads it: the first accounts from a sample
// settings file with two profiles, the mail account split, the notice and
// helper settings, busy settings, and every "no Internet Config" answer.
#include "shell/internet_config.h"

#include "desktop_stand_in.h"
#include "foundation/error_codes.h"
#include "foundation/password_scrambler.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "shell/global_records.h"
#include "shell_fixture.h"
#include "shell/toolbox_wrappers.h"
#include "store/accounts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Returns the text of the settings file, not its path, so a test can append sections to it before
// writing it out.
std::string Fixture(const char *name)
{
    return ShellRead(std::string(TOVANO_SOURCE_DIR) + "/tests/fixtures/internet_config/" + name);
}

std::string PStr(const UInt8 *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

// Builds a Pascal string in one of eight rotating static buffers: "Email" becomes a length byte of
// 5 and five characters, with no terminator. A result stays valid until eight more calls have been
// made. The length has to fit in one byte, so text may hold at most 255 characters.
const UInt8 *P(const char *text)
{
    static UInt8 buf[8][256];
    static int next = 0;
    UInt8 *b = buf[next++ % 8];
    b[0] = UInt8(std::strlen(text));
    std::memcpy(b + 1, text, b[0]);
    return b;
}

// What the account maker was handed.
struct Made {
    // A copy, so the tests can still read it after IcfAcoFst has returned.
    IcfAcoPrf prf;
    Boolean fromInternetConfig;
    // The profile that was current during the call, which shows whether the walk had switched to
    // the profile it was reading.
    ICProfileID currentThen;
};
struct Maker {
    std::vector<Made> made;
    // 0 means no call fails, since the count it is compared with is at least 1.
    int failAt = 0;  // 1-based call that answers kErrMemory
};

// Account maker passed to IcfAcoFst, with the test's Maker as refcon. The call is recorded before
// the result is chosen, so a failing call is counted too: with failAt 2, made holds two entries
// when kErrMemory is returned.
SInt16 Make(const IcfAcoPrf *prf, Boolean fromInternetConfig, void *refcon)
{
    auto *m = static_cast<Maker *>(refcon);
    ICProfileID current = 0;
    if (ICInstance inst = IcfInsGet()) {
        (void)ICGetCurrentProfile(inst, &current);  // a file without profiles has none: current stays 0
    }
    m->made.push_back(Made{*prf, fromInternetConfig, current});
    return int(m->made.size()) == m->failAt ? kErrMemory : 0;
}

// Works on a copy and leaves the record scrambled. The string is built from the stored length
// because scrambled bytes may include a zero.
std::string Unscrambled(const IcfAcoPrf &prf)
{
    std::string s(prf.password, prf.password_len);
    TxtScbPas(s.data(), SInt32(s.size()));
    return s;
}

// SetUp opens no settings: each test does so itself through Start or IcfInt, and TearDown closes
// them. This lets a test decide what the settings file holds, or that there is none, before
// anything reads it.
class InternetConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        ASSERT_NE(global_icf, nullptr);
    }
    // The instance lives in a global, so it must be gone before the next test. The string file is
    // closed only if AccountNames opened one, which takes it out of the resource chain again.
    void TearDown() override
    {
        IcfEnd();
        EXPECT_EQ(global_icf->instance, nullptr);
        if (strings != kResFileNotOpened)
            CloseResFile(strings);
    }
    // The file is written before IcfBgn so that the instance opens on these settings. A test that
    // calls this twice runs IcfEnd in between.
    void Start(const std::string &settings)
    {
        desk.WriteInternetConfig(settings);
        IcfBgn();
        ASSERT_NE(global_icf->instance, nullptr);
    }
    // A resource file first in the chain with 'STR#' 132 = {"Mail", "New Account"}.
    void AccountNames()
    {
        FSSpec spec{};
        (void)PathToFSSpec((desk.root + "/strings.rsrc").c_str(), &spec);  // fnfErr still fills it
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
        strings = FSpOpenResFile(&spec, fsRdWrPerm);
        ASSERT_NE(strings, kResFileNotOpened);
        // A 'STR#' resource is a two-byte count followed by Pascal strings: 2 + 5 + 12 = 19 bytes
        // here. The size minus 1 leaves out the zero that the compiler adds to the literal.
        const UInt8 list[] = "\x00\x02\x04Mail\x0BNew Account";
        Handle h = NewHandle(sizeof list - 1);
        std::memcpy(*h, list, sizeof list - 1);
        // The resource goes into the current resource file, which is the one just opened. From
        // here on the handle belongs to that file and must not be disposed of separately.
        AddResource(h, FOUR_CHAR_CODE("STR#"), 132, P(""));
        ASSERT_EQ(ResError(), noErr);
    }
    // Members are initialised in the order they are declared, so this line has to stay above desk.
    SInt16 gbl = ShellGblOnce();  // before the desk: it sets its own folders once
    ShellDesk desk;
    // Doubles as the mark for "nothing to close" in TearDown.
    SInt16 strings = kResFileNotOpened;
};

TEST_F(InternetConfig, TwoProfilesGiveTwoAccounts)
{
    Start(Fixture("two_profiles"));
    ASSERT_EQ(IcfProIndCnt(), 2);
    ICProfileID home = 0, work = 0;
    // Profile indexes start at 1.
    IcfProIndGet(1, &home);
    IcfProIndGet(2, &work);
    ASSERT_NE(home, 0);
    ASSERT_NE(work, 0);
    EXPECT_EQ(ICProfileID(global_icf->profile), home) << "the first profile is current at the start";

    Maker maker;
    EXPECT_EQ(IcfAcoFst(Make, &maker), 0);
    ASSERT_EQ(maker.made.size(), 2u);

    const IcfAcoPrf &a = maker.made[0].prf;
    EXPECT_TRUE(maker.made[0].fromInternetConfig);
    // Home was current while its account was made, and the same check on the second entry expects
    // Work, so the walk really switches profiles between calls.
    EXPECT_EQ(maker.made[0].currentThen, home);
    EXPECT_EQ(PStr(a.name), "Home");
    EXPECT_STREQ(a.email, "joe@example.org");
    EXPECT_STREQ(a.real_name, "Joe Bloggs");
    EXPECT_STREQ(a.pop_host, "pop.example.org");
    EXPECT_STREQ(a.pop_user, "joe");
    // Two spaces, the 11 characters of "open sesame" and two more spaces make 15: blanks around a
    // password belong to it and are kept.
    EXPECT_EQ(a.password_len, 15);
    EXPECT_NE(std::string(a.password, a.password_len), "  open sesame  ") << "handed on scrambled";
    EXPECT_EQ(Unscrambled(a), "  open sesame  ");
    EXPECT_STREQ(a.smtp_host, "smtp.example.org");

    const IcfAcoPrf &b = maker.made[1].prf;
    EXPECT_EQ(maker.made[1].currentThen, work);
    EXPECT_EQ(PStr(b.name), "Work");
    EXPECT_STREQ(b.email, "") << "a missing key reads empty, not as the placeholder";
    EXPECT_STREQ(b.real_name, "J. Bloggs");
    EXPECT_STREQ(b.pop_host, "mail.work.example.com") << "no '@': the whole value is the host";
    // Unlike the missing email above, a user name that cannot be split off is an error in
    // IcfAcoPopAco, and a failed read is what brings in the placeholder.
    EXPECT_STREQ(b.pop_user, kIcfAcoPhdUsr);
    EXPECT_EQ(b.password_len, 0);
    EXPECT_STREQ(b.smtp_host, "relay.work.example.com");

    ICProfileID current = 0;
    ASSERT_EQ(ICGetCurrentProfile(static_cast<ICInstance>(global_icf->instance), &current), noErr);
    EXPECT_EQ(current, home) << "the start profile is current again";
}

TEST_F(InternetConfig, TheStoreMakesItsFirstAccountsFromTheProfiles)
{
    Start(Fixture("two_profiles"));
    ASSERT_NE(global_aco, nullptr);
    // Empty the global list first, so the two accounts counted below can only be the ones made
    // from the profiles.
    FleAcoFreAll(global_aco->accounts);
    EXPECT_EQ(FleAcoInt(), 0);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 2u);
    // The list keeps the order of the profiles, so the head is Home and the next entry is Work.
    auto *home = static_cast<Aco *>(global_aco->accounts->head->data);
    auto *work = static_cast<Aco *>(global_aco->accounts->head->next->data);
    EXPECT_STREQ(home->txt[kAcoTxtNam], "Home");
    EXPECT_STREQ(home->txt[kAcoTxtAdr], "joe@example.org");
    EXPECT_STREQ(home->txt[kAcoTxtPop], "pop.example.org");
    EXPECT_STREQ(home->txt[kAcoTxtUsr], "joe");
    EXPECT_STREQ(home->txt[kAcoTxtSmt], "smtp.example.org");
    EXPECT_EQ(home->pas_len, 15);
    EXPECT_STREQ(work->txt[kAcoTxtNam], "Work");
    EXPECT_STREQ(work->txt[kAcoTxtUsr], "???");
    // The list is global; free these accounts so that no later test finds them.
    FleAcoFreAll(global_aco->accounts);
}

TEST_F(InternetConfig, AFailingAccountStopsTheWalkAndTheStartProfileComesBack)
{
    Start(Fixture("two_profiles") + "\n[Third]\nEmail = third@example.net\n");
    ASSERT_EQ(IcfProIndCnt(), 3);
    ICProfileID third = 0;
    IcfProIndGet(3, &third);
    IcfProSet(third);  // current now, but not the start profile

    Maker maker;
    // The second call fails, so the third profile must never be offered: made stops at 2.
    maker.failAt = 2;
    EXPECT_EQ(IcfAcoFst(Make, &maker), kErrMemory);
    EXPECT_EQ(maker.made.size(), 2u);
    ICProfileID current = 0;
    ASSERT_EQ(ICGetCurrentProfile(static_cast<ICInstance>(global_icf->instance), &current), noErr);
    // The walk returns to the profile remembered at the start, not to the one that was current
    // when it was called.
    EXPECT_EQ(UInt32(current), global_icf->profile);
    EXPECT_NE(current, third);
}

TEST_F(InternetConfig, MailAccountSplitsAtTheFirstAt)
{
    // The split is at the first '@', so "a@b@c" gives user "a" and host "b@c". An '@' in first
    // place does not split: the whole value is the host and there is no user. "joe@" is a valid
    // split with an empty host. Without the key the host still reads as an empty success, but the
    // user is an error.
    struct Case {
        const char *line;  // the settings line, or "" for none
        SInt16 hostResult;
        const char *host;
        SInt16 userResult;
        const char *user;
    } cases[] = {
        {"MailAccount = joe@pop.example.org", 0, "pop.example.org", 0, "joe"},
        {"MailAccount = a@b@c", 0, "b@c", 0, "a"},
        {"MailAccount = hostonly.example.org", 0, "hostonly.example.org", kErrIcAccount, ""},
        {"MailAccount = @pop.example.org", 0, "@pop.example.org", kErrIcAccount, ""},
        {"MailAccount = joe@", 0, "", 0, "joe"},
        {"", 0, "", kErrIcAccount, ""},
    };
    for (const Case &c : cases) {
        // Closes the settings of the previous round. In the first round nothing is open yet, so
        // IcfEnd must also accept that.
        IcfEnd();
        Start(std::string("[P]\nRealName = x\n") + c.line + "\n");
        char text[256];
        // Filled with a letter before each read, so an untouched buffer cannot pass for an answer
        // left by the call before.
        std::memset(text, 'Z', sizeof text);
        EXPECT_EQ(IcfAcoPopHst(text), c.hostResult) << c.line;
        EXPECT_STREQ(text, c.host) << c.line;
        std::memset(text, 'Z', sizeof text);
        EXPECT_EQ(IcfAcoPopAco(text), c.userResult) << c.line;
        // After an error the text is not compared, so the empty user in those rows is just a
        // filler.
        if (c.userResult == 0) {
            EXPECT_STREQ(text, c.user) << c.line;
        }
    }
}

TEST_F(InternetConfig, LongValuesStayInTheirBuffers)
{
    // Both values are longer than the 255 characters that fit a 256-byte buffer with its
    // terminator. The '@' stands at offset 300 and so falls beyond the cut.
    Start("[P]\nEmail = " + std::string(400, 'e') + "\nMailAccount = " + std::string(300, 'u') + "@" +
          std::string(300, 'h') + "\n");
    char text[256];
    UInt16 length = 0;
    EXPECT_EQ(IcfAco(text, &length, P("Email")), 0);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::strlen(text), 255u);
    // Cut at 255 bytes the value holds no '@' any more: all of it is the host.
    EXPECT_EQ(IcfAcoPopHst(text), 0);
    EXPECT_EQ(std::strlen(text), 255u);
    EXPECT_EQ(IcfAcoPopAco(text), kErrIcAccount);
}

TEST_F(InternetConfig, NoticeSettings)
{
    Start(Fixture("two_profiles"));
    // 0x55 is neither 0 nor a plain true, so it shows below whether IcfNtc wrote to a variable or
    // left it alone.
    UInt8 flash = 0x55, dialog = 0x55, sound = 0x55;
    Str255 name;
    IcfNtc(&flash, &dialog, &sound, name);
    EXPECT_NE(flash, 0);
    EXPECT_EQ(dialog, 0);
    EXPECT_NE(sound, 0);
    EXPECT_EQ(PStr(name), "Glass");

    // A profile without them leaves the caller's values and no sound name.
    ICProfileID work = 0;
    IcfProIndGet(2, &work);
    // Later reads come from the current profile, so switching is enough to test the second one.
    IcfProSet(work);
    flash = dialog = sound = 0x55;
    IcfNtc(&flash, &dialog, &sound, name);
    EXPECT_EQ(flash, 0x55);
    EXPECT_EQ(dialog, 0x55);
    EXPECT_EQ(sound, 0x55);
    EXPECT_EQ(name[0], 0);
}

TEST_F(InternetConfig, HelpersEditorAndFileTypes)
{
    desk.WriteInternetConfig(Fixture("two_profiles"));
    // IcfInt is called in place of Start because this test needs the helper fields filled as well
    // as the instance opened.
    IcfInt();
    ASSERT_NE(global_icf->instance, nullptr);
    EXPECT_EQ(global_icf->hlp_web, FOUR_CHAR_CODE("FFox"));
    EXPECT_EQ(global_icf->hlp_ftp, kIcfHlpDef) << "not set: the default helper";
    EXPECT_EQ(global_icf->hlp_edt, FOUR_CHAR_CODE("ttxt"));

    OSType creator = 0, type = 0;
    EXPECT_EQ(IcfOst(P("notes.txt"), &creator, &type), 0);
    EXPECT_EQ(type, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(creator, FOUR_CHAR_CODE("ttxt"));
    EXPECT_EQ(IcfOst(P("photo.jpg"), &creator, &type), 0);
    EXPECT_EQ(type, FOUR_CHAR_CODE("JPEG"));

    // No extension maps to nothing, at once (not after a second of retries).
    auto t0 = std::chrono::steady_clock::now();
    // The result is 1 with both codes set to unknown. The limit of 900 ms lies below the second
    // that retrying would take.
    EXPECT_EQ(IcfOst(P("README"), &creator, &type), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
    EXPECT_EQ(creator, kUnknownType);
    EXPECT_EQ(type, kUnknownType);

    // Missing arguments: 0 and nothing written.
    creator = type = 7;
    EXPECT_EQ(IcfOst(nullptr, &creator, &type), 0);
    EXPECT_EQ(IcfOst(P("a.txt"), nullptr, &type), 0);
    EXPECT_EQ(IcfOst(P("a.txt"), &creator, nullptr), 0);
    EXPECT_EQ(creator, 7u);
    EXPECT_EQ(type, 7u);
}

TEST_F(InternetConfig, BusySettingsAreRetriedForASecondThenGiveUp)
{
    Start(Fixture("two_profiles"));
    auto inst = static_cast<ICInstance>(global_icf->instance);
    // Holding the settings open makes the reads below find them busy until ICEnd.
    ASSERT_EQ(ICBegin(inst, icReadOnlyPerm), noErr);  // someone else holds them
    char text[256] = "old";
    UInt16 length = 9;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(IcfAco(text, &length, P("Email")), 1);
    auto waited = std::chrono::steady_clock::now() - t0;
    // The lower limit is a little under a second to allow for coarse timing; the upper one only
    // catches a wait that does not end.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(10000)) << "it gave up";
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ICEnd(inst), noErr);
    // The same call works once the settings are released, so giving up does not spoil the
    // instance.
    EXPECT_EQ(IcfAco(text, &length, P("Email")), 0);
    EXPECT_STREQ(text, "joe@example.org");
}

// A background job that counts how often it gets to run.
struct Job {
    // Plain fields are enough to share with the test: the threads are cooperative and switch only
    // when one of them yields.
    int runs = 0;
    bool stop = false;
};
// Runs until stop is set, yielding after each count, so runs tells how often other code gave up
// the processor.
void *JobEntry(void *param)
{
    auto *job = static_cast<Job *>(param);
    while (!job->stop) {
        job->runs++;
        EXPECT_EQ(YieldToAnyThread(), noErr);
    }
    return nullptr;
}

TEST_F(InternetConfig, WaitingForBusySettingsLetsTheJobsRun)
{
    Start(Fixture("two_profiles"));
    Job job;
    ThreadID thread = 0;
    // The thread keeps a pointer to job, which lives on this test's stack, so the test may not
    // return before the thread has ended.
    ASSERT_EQ(ThrNew(JobEntry, &job, &thread), 0);
    auto inst = static_cast<ICInstance>(global_icf->instance);
    ASSERT_EQ(ICBegin(inst, icReadOnlyPerm), noErr);
    OSType creator = 0;
    EXPECT_EQ(IcfHlp(&creator, kIcfKeyHlpWeb), 1);
    // IcfHlp differs here from IcfAco, which empties its text and length when the read fails.
    EXPECT_EQ(creator, 0u) << "a failed read leaves the output alone";
    EXPECT_GT(job.runs, 10) << "the job kept running while the settings were busy";
    EXPECT_EQ(ICEnd(inst), noErr);
    int before = job.runs;
    EXPECT_EQ(IcfHlp(&creator, kIcfKeyHlpWeb), 0);
    EXPECT_EQ(creator, FOUR_CHAR_CODE("FFox"));
    EXPECT_EQ(job.runs, before) << "a read that succeeds at once does not yield";
    job.stop = true;
    ThreadState state;
    // Yield until the thread can no longer be found. It needs one more turn to see stop and
    // return.
    while (GetThreadState(thread, &state) == noErr)
        EXPECT_EQ(YieldToAnyThread(), noErr);
}

TEST_F(InternetConfig, TheSeedNoticesAChangedFile)
{
    Start(Fixture("two_profiles"));
    UInt32 seed = global_icf->seed;
    // With the file unchanged, another check must leave the seed as it is.
    IcfSed();
    EXPECT_EQ(global_icf->seed, seed);
    desk.WriteInternetConfig(Fixture("two_profiles") + "\n[Later]\nEmail = l@example.net\n");
    IcfSed();
    EXPECT_NE(global_icf->seed, seed);
    // The added section is visible through the instance already open, with no IcfEnd and new start
    // needed.
    EXPECT_EQ(IcfProIndCnt(), 3);
}

TEST_F(InternetConfig, WithoutTheFileEveryAnswerIsTheAbsentOne)
{
    // No settings file is written in this test. The string list is needed for the default account
    // near the end, which takes its name from it.
    AccountNames();
    IcfInt();
    EXPECT_EQ(global_icf->instance, nullptr);
    EXPECT_EQ(global_icf->profile, 0u);
    EXPECT_EQ(global_icf->hlp_web, FOUR_CHAR_CODE("hbwr"));
    EXPECT_EQ(global_icf->hlp_ftp, FOUR_CHAR_CODE("hbwr"));
    EXPECT_EQ(global_icf->hlp_edt, FOUR_CHAR_CODE("ttxt"));

    char text[256] = "old";
    UInt16 length = 3;
    EXPECT_EQ(IcfAco(text, &length, P("Email")), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);
    // The error tells what could not be read: the address code for the host, the account code for
    // the user name and the password.
    EXPECT_EQ(IcfAcoPopHst(text), kErrIcAddress);
    EXPECT_EQ(IcfAcoPopAco(text), kErrIcAccount);
    EXPECT_EQ(IcfAcoPopPas(text, &length), kErrIcAccount);
    OSType creator = 1, type = 1;
    EXPECT_EQ(IcfOst(P("a.txt"), &creator, &type), 1);
    EXPECT_EQ(creator, kUnknownType);
    EXPECT_EQ(type, kUnknownType);
    // 19 is the length of the address text; without an instance the launch is refused with
    // paramErr.
    EXPECT_EQ(IcfLau("http://example.org/", 19), paramErr);
    EXPECT_EQ(IcfProIndCnt(), 0);
    // Starts at 5 to show that a failed lookup writes 0 and does not leave the old id.
    ICProfileID id = 5;
    IcfProIndGet(1, &id);
    EXPECT_EQ(id, 0);
    Str255 name = "\x03old";
    IcfProGetNam(name, 1);
    EXPECT_EQ(name[0], 0);

    UInt8 flash = 0, dialog = 0, sound = 0;
    Str255 sndName = "\x03old";
    IcfNtc(&flash, &dialog, &sound, sndName);
    EXPECT_EQ(flash, 0);
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(sndName[0], 0);

    // A profile's reads all fail: every text gets its placeholder.
    IcfAcoPrf prf;
    IcfAcoPrfGet(&prf, 0);
    // These reads fail outright, so even the email gets a placeholder. With an open file, a
    // missing Email key is a successful read of an empty text.
    EXPECT_STREQ(prf.email, "???@???.???.???");
    EXPECT_STREQ(prf.real_name, "???");
    EXPECT_STREQ(prf.pop_host, "???.???.???");
    EXPECT_STREQ(prf.pop_user, "???");
    EXPECT_EQ(prf.password_len, 0);
    EXPECT_STREQ(prf.smtp_host, "???.???.???");

    // The first run makes one empty account named by the string list, and
    // asks for the accounts dialog.
    Maker maker;
    EXPECT_EQ(IcfAcoFst(Make, &maker), kNteDefaultAccounts);
    ASSERT_EQ(maker.made.size(), 1u);
    EXPECT_FALSE(maker.made[0].fromInternetConfig);
    // The name is the second string of the list built by AccountNames, not the first.
    EXPECT_EQ(PStr(maker.made[0].prf.name), "New Account");
    EXPECT_STREQ(maker.made[0].prf.email, "");
    EXPECT_STREQ(maker.made[0].prf.pop_host, "");
    Maker failing;
    // When even the default account cannot be made, the maker's error is returned in place of the
    // notice.
    failing.failAt = 1;
    EXPECT_EQ(IcfAcoFst(Make, &failing), kErrMemory);
}

TEST_F(InternetConfig, AFileWithoutProfilesCountsAsNone)
{
    AccountNames();
    // The instance opens here, unlike in the test above, but it holds no profile, and that alone
    // leads to the same default account.
    Start("# nothing set yet\n");
    Maker maker;
    EXPECT_EQ(IcfAcoFst(Make, &maker), kNteDefaultAccounts);
    ASSERT_EQ(maker.made.size(), 1u);
    EXPECT_FALSE(maker.made[0].fromInternetConfig);
    EXPECT_EQ(PStr(maker.made[0].prf.name), "New Account");

    // Settings before any section form one profile of their own.
    IcfEnd();
    Start("Email = solo@example.org\n");
    Maker one;
    EXPECT_EQ(IcfAcoFst(Make, &one), 0);
    ASSERT_EQ(one.made.size(), 1u);
    // A profile formed without a section header has no name of its own and is called "Default". It
    // counts as a real profile, so the result is 0 and not the notice.
    EXPECT_EQ(PStr(one.made[0].prf.name), "Default");
    EXPECT_STREQ(one.made[0].prf.email, "solo@example.org");
}

}  // namespace
