// Accounts: the "Aco" file in every version, scrambled passwords, the
// look-ups and the check timers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/password_scrambler.h"
#include "foundation/text_settings.h"
#include "platform/system/system.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store_fixture.h"

namespace {

// Each test runs on its own account globals. SetUp saves the global pointers and puts zero-filled
// records in their place; TearDown frees those and puts the saved pointers back. Add and SetPas
// fill the account list, At reads it by position from 0, and Forget empties it so that a read has
// to come from the file.
class AccountsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenSpool();
        saved_aco_ = global_aco;
        saved_prf_ = global_prf;
        global_aco = static_cast<AcoGbl *>(std::calloc(1, sizeof(AcoGbl)));
        global_aco->cmn = FleAcoCmnNew();
        global_aco->accounts = PavLstNew(0);
        global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
        global_txt_cfg.passwordKey = kTxtScbPasKeyDefault;
    }
    void TearDown() override
    {
        // FleAcoFreAll frees the accounts but not the list record, which is freed after it. The
        // common record and the quote list hang off global_aco too, so global_aco itself goes only
        // after them.
        FleAcoFreAll(global_aco->accounts);
        std::free(global_aco->accounts);
        FleAcoFreCmn(global_aco->cmn);
        FleAcoQuoFre();
        std::free(global_aco);
        std::free(global_prf);
        global_aco = saved_aco_;
        global_prf = saved_prf_;
        global_txt_cfg.sendAccount = nullptr;
        global_txt_cfg.replyQuote = nullptr;
        global_txt_cfg.quoteMark = nullptr;
        // The next test must start without hooks. The first-run test without Internet settings
        // depends on it: an accounts hook left behind would take the place of the default account.
        global_aco_int = {};
        global_aco_ivl = {};
        StoreTest::TearDown();
    }

    Aco *Add(const char *name, const char *address)
    {
        Aco *aco = FleAcoNew(kTrue);
        aco->txt[kAcoTxtNam] = strdup(name);
        aco->txt[kAcoTxtAdr] = strdup(address);
        EXPECT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
        return aco;
    }
    // A password is stored with its length since it may hold zero bytes. One byte more is copied
    // to take in the terminator: a three-byte password fills four bytes and sets a length of 3.
    // Any index but kAcoTxtPas sets aut_pas_len, so pass one of the two password indices. The old
    // text is not freed, so the slot must be empty.
    static void SetPas(Aco *aco, int which, const std::string &pas)
    {
        aco->txt[which] = static_cast<char *>(std::malloc(pas.size() + 1));
        std::memcpy(aco->txt[which], pas.data(), pas.size() + 1);
        (which == kAcoTxtPas ? aco->pas_len : aco->aut_pas_len) = UInt16(pas.size());
    }
    static std::string Scrambled(std::string s)
    {
        TxtScbPas(s.data(), SInt32(s.size()));
        return s;
    }
    Aco *At(int k)
    {
        PavLstEmt *e = global_aco->accounts->head;
        while (k-- > 0 && e)
            e = e->next;
        return e ? static_cast<Aco *>(e->data) : nullptr;
    }
    // A receivable account checked every minute.
    Aco *Checked()
    {
        Aco *a = Add("a", "a@x.org");
        a->txt[kAcoTxtPop] = strdup("pop.x.org");
        a->txt[kAcoTxtUsr] = strdup("a");
        FleAcoFlgSet(a, kAcoFlgIvl, true);
        FleAcoBlkSet(a->blk, kAcoBlkIvl, 1);
        FleAcoMrkAll();
        return a;
    }
    std::string AcoPath() const { return SpoolPath() + "/Aco"; }
    // An empty account list and common record, as at start-up.
    void Forget()
    {
        // The list and the common record stay allocated; only their contents go. Freed texts are
        // set to null so that neither the reader nor TearDown meets a stale pointer.
        FleAcoFreAll(global_aco->accounts);
        for (int i = 0; i < kAcoCmnTxtOwn; i++) {
            std::free(global_aco->cmn->txt[i]);
            global_aco->cmn->txt[i] = nullptr;
        }
        std::memset(global_aco->cmn->blk, 0, sizeof global_aco->cmn->blk);
    }

    AcoGbl *saved_aco_ = nullptr;
    PrfGbl *saved_prf_ = nullptr;
};

// The bytes of one common record as a file holds it.
Bytes &CommonBytes(Bytes &b, const char *const texts[kAcoCmnTxtCnt], UInt32 nextId)
{
    for (int i = 0; i < kAcoCmnTxtCnt; i++)
        b.text(texts[i]);
    // The next id sits at offset 36 of the block: 36 zero bytes, four for the id and kAcoCmnBlkSiz
    // - 40 more zeros make exactly kAcoCmnBlkSiz bytes.
    Bytes blk;
    blk.zeros(36).u32(nextId).zeros(kAcoCmnBlkSiz - 40);
    b.v.insert(b.v.end(), blk.v.begin(), blk.v.end());
    return b;
}

TEST_F(AccountsTest, WritesVersionFourWithScrambledPasswordsOwnerOnly)
{
    FleAcoIntCmn();
    Aco *a = Add("Work", "me@work.example");
    a->txt[kAcoTxtPop] = strdup("pop.work.example");
    // 'Z' is the scrambler's constant: its first byte scrambles to a zero byte.
    SetPas(a, kAcoTxtPas, "Zsecret");
    SetPas(a, kAcoTxtAutPas, "auth-pw");
    Aco *b = Add("Home", "me@home.example");
    // With this flag off neither password may reach the file, so the expected bytes below hold two
    // empty ones.
    FleAcoFlgSet(b, kAcoFlgSavPas, false);
    SetPas(b, kAcoTxtPas, "not-kept");
    SetPas(b, kAcoTxtAutPas, "not-kept-either");
    global_aco->dirty = 1;

    ASSERT_EQ(FleAcoFioWrt(), 0);
    EXPECT_EQ(global_aco->dirty, 0);
    struct stat st;
    ASSERT_EQ(stat(AcoPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The whole file, field by field.
    Bytes want;
    want.u32(4);
    for (int i = 0; i < kAcoCmnTxtCnt; i++)
        want.text(global_aco->cmn->txt[i]);
    want.v.insert(want.v.end(), global_aco->cmn->blk, global_aco->cmn->blk + kAcoCmnBlkSiz);
    want.u32(2);
    // Appends one account in file order. The passwords lie among the texts but cannot go through
    // text(), as a zero byte inside one would end it early; they are written as length plus one,
    // the bytes and a closing zero. Zsecret has seven bytes, so its length field is 8; an empty
    // password gives 1 and a single zero byte.
    auto account = [&](const Aco *x, const std::string &pop, const std::string &auth) {
        for (int i = 0; i <= kAcoTxtUsr; i++)
            want.text(x->txt[i]);
        want.u32(pop.size() + 1).raw(pop).u8(0);
        for (int i = kAcoTxtSmt; i <= kAcoTxtAutUsr; i++)
            want.text(x->txt[i]);
        want.u32(auth.size() + 1).raw(auth).u8(0);
        want.text(nullptr);
        want.v.insert(want.v.end(), x->blk, x->blk + kAcoBlkSiz);
    };
    account(a, Scrambled("Zsecret"), Scrambled("auth-pw"));
    account(b, "", "");
    // Checks the premise of the test: unless the first scrambled byte is zero, code that stops at
    // zero bytes would pass unnoticed.
    ASSERT_EQ(Scrambled("Zsecret")[0], '\0');
    EXPECT_EQ(ReadFileBytes(AcoPath()), want.v);

    // Read back: the password with its zero byte comes back whole.
    Forget();
    ASSERT_EQ(FleAcoFioRed(), 0);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 2u);
    Aco *ra = At(0);
    EXPECT_STREQ(ra->txt[kAcoTxtNam], "Work");
    EXPECT_STREQ(ra->txt[kAcoTxtPop], "pop.work.example");
    EXPECT_EQ(std::string(ra->txt[kAcoTxtPas], ra->pas_len), "Zsecret");
    EXPECT_EQ(std::string(ra->txt[kAcoTxtAutPas], ra->aut_pas_len), "auth-pw");
    EXPECT_EQ(FleAcoIdn(ra), 1u);
    EXPECT_EQ(At(1)->pas_len, 0);
    EXPECT_EQ(At(1)->aut_pas_len, 0);
    EXPECT_EQ(FleAcoIdn(At(1)), 2u);
}

TEST_F(AccountsTest, VersionOneGetsFreshIdsAndTheFourthFont)
{
    const char *texts[kAcoCmnTxtCnt] = {"Geneva", "Courier", "Times", ">,|"};
    Bytes f;
    f.u32(1);
    CommonBytes(f, texts, 77);
    f.u32(2);
    for (const char *name : {"first", "second"}) {
        for (int i = 0; i < kAcoTxtCnt; i++)
            f.text(i == 0 ? name : nullptr);
        // The first four numbers fill 16 bytes of the account block, the last of them being the
        // id. Both accounts carry the same id 500, and the common record says that 77 is next; the
        // reader must drop these and number the accounts 1 and 2, leaving 3 as the next id.
        f.u32(20).u32(0xA8000000).u32(3).u32(500).zeros(kAcoBlkSiz - 16);
    }
    WriteFileBytes(AcoPath(), f.v);
    ASSERT_EQ(FleAcoFioRed(), 0);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 2u);
    EXPECT_EQ(FleAcoIdn(At(0)), 1u);
    EXPECT_EQ(FleAcoIdn(At(1)), 2u);
    EXPECT_EQ(FleAcoBlkGet(global_aco->cmn->blk, kAcoCmnNid), 3u);
    EXPECT_STREQ(global_aco->cmn->txt[7], "Courier");
    EXPECT_EQ(FleAcoFndBid(2), At(1));
    EXPECT_EQ(FleAcoFndBid(500), nullptr);
}

TEST_F(AccountsTest, DamagedFileKeepsWhatWasReadAndNamesTheFile)
{
    const char *texts[kAcoCmnTxtCnt] = {};
    Bytes f;
    f.u32(4);
    CommonBytes(f, texts, 9);
    // The count says three, but only one whole account and the first text of a second follow. The
    // reader must report the error and still keep the whole one, without a half-filled second in
    // the list.
    f.u32(3);
    for (int i = 0; i < kAcoTxtCnt; i++)
        f.text(i == 0 ? "kept" : nullptr);
    f.u32(20).u32(0).u32(3).u32(5).zeros(kAcoBlkSiz - 16);
    f.text("cut");  // the second account stops here
    WriteFileBytes(AcoPath(), f.v);
    EXPECT_EQ(FleAcoFioRed(), kErrRead);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 1u);
    EXPECT_STREQ(At(0)->txt[0], "kept");
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");

    Bytes v9;
    v9.u32(9);
    WriteFileBytes(AcoPath(), v9.v);
    EXPECT_EQ(FleAcoFioRed(), kErrRead);
}

TEST_F(AccountsTest, FirstRunWithoutInternetConfigMakesOneEmptyAccount)
{
    ASSERT_FALSE(PathExists(AcoPath()));
    EXPECT_EQ(FleAcoFioRed(), kNteDefaultAccounts);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 1u);
    Aco *a = At(0);
    for (int i = 1; i < kAcoTxtCnt; i++)
        EXPECT_EQ(a->txt[i], nullptr) << i;
    EXPECT_EQ(FleAcoIdn(a), 1u);
    EXPECT_EQ(global_aco->dirty, 1);
    EXPECT_STREQ(global_aco->cmn->txt[0], "Monaco");
    EXPECT_STREQ(global_aco->cmn->txt[3], ">,|");
    EXPECT_EQ(FleAcoBlkGet(global_aco->cmn->blk, kAcoCmnSiz7), 12u);
    // New-account defaults.
    EXPECT_EQ(FleAcoBlkGet(a->blk, kAcoBlkFlg), 0xAA000000u);
    EXPECT_EQ(FleAcoBlkGet(a->blk, kAcoBlkIvl), 20u);
    EXPECT_EQ(FleAcoBlkGet(a->blk, kAcoBlkDays), 3u);
    EXPECT_EQ(a->blk[kAcoBlkCol], 0xFF);
    EXPECT_EQ(a->blk[kAcoBlkCol + 2], 0);
}

// With Internet settings, a first run takes its accounts and the new-mail
// notice through the hooks the shell installs; the walk's answer is the
// reader's.
TEST_F(AccountsTest, FirstRunTakesTheInternetSettingsThroughItsHooks)
{
    global_aco_int.accounts = [](IcfAcoMakFnc make, void *refcon) -> SInt16 {
        for (const char *name : {"Home", "Work"}) {
            IcfAcoPrf prf = {};
            prf.name[0] = UInt8(std::strlen(name));
            std::memcpy(prf.name + 1, name, prf.name[0]);
            std::snprintf(prf.email, sizeof prf.email, "me@%s.example", name);
            if (SInt16 err = make(&prf, kTrue, refcon))
                return err;
        }
        return 0;
    };
    // The unnamed second switch is left untouched. Flag bits count from the top of the word, so
    // bits 0 to 3 together are the 0xF0000000 expected below. The sound name is six bytes, the
    // length 5 and the five letters.
    global_aco_int.notice = [](UInt8 *flashIcon, UInt8 *, UInt8 *playSound, Str255 soundName) {
        *flashIcon = 1;
        *playSound = 1;
        std::memcpy(soundName, "\x05Glass", 6);
    };
    EXPECT_EQ(FleAcoFioRed(), 0);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 2u);
    EXPECT_STREQ(At(0)->txt[kAcoTxtNam], "Home");
    EXPECT_STREQ(At(1)->txt[kAcoTxtNam], "Work");
    EXPECT_STREQ(At(1)->txt[kAcoTxtAdr], "me@Work.example");
    EXPECT_STREQ(global_aco->cmn->txt[4], "Glass");
    // Notice bits 0 (flash) and 2 (sound) from the settings, 1 and 3 always.
    EXPECT_EQ(FleAcoBlkGet(global_aco->cmn->blk, kAcoCmnFlg), 0xF0000000u);
}

TEST_F(AccountsTest, NoCheckStartsWhileTheAccountsDialogIsOpen)
{
    Aco *a = Checked();
    a->ivl_tick = TickCount() - 3700;
    // Static variables can be used in the lambdas below without a capture. They keep their values
    // if the test runs again, so both are set anew here.
    static int started;
    static bool open;
    started = 0;
    open = true;
    global_aco_ivl.startCheck = [] { started++; };
    global_aco_ivl.dialogOpen = [] { return open; };
    FleAcoIvlChk();
    EXPECT_EQ(started, 0);
    open = false;
    // Nothing in the test moves ivl_tick between the two calls: the check held back by the dialog
    // must still be due when it closes.
    FleAcoIvlChk();
    EXPECT_EQ(started, 1);
}

TEST_F(AccountsTest, TwoDefaultSendingAccountsAreBothCleared)
{
    Aco *a = Add("a", "a@x.org");
    Aco *b = Add("b", "b@x.org");
    EXPECT_EQ(FleAcoFndSmt(), nullptr);
    FleAcoFlgSet(b, kAcoFlgSmt, true);
    EXPECT_EQ(FleAcoFndSmt(), b);
    // With two defaults the look-up answers null instead of picking one, and afterwards neither
    // account is flagged, so a second look-up gives null as well.
    FleAcoFlgSet(a, kAcoFlgSmt, true);
    EXPECT_EQ(FleAcoFndSmt(), nullptr);
    EXPECT_FALSE(FleAcoFlgTst(a, kAcoFlgSmt));
    EXPECT_FALSE(FleAcoFlgTst(b, kAcoFlgSmt));
    EXPECT_EQ(FleAcoFndSmt(), nullptr);
    // The menu command picks one by its item number.
    a->txt[kAcoTxtSmt] = strdup("smtp.x.org");
    b->txt[kAcoTxtSmt] = strdup("smtp.x.org");
    FleAcoMrkAll();
    FleAcoAdjSmt(2);
    EXPECT_EQ(FleAcoFndSmt(), b);
}

TEST_F(AccountsTest, FromAddressMatchesWholeAddressesOnly)
{
    Aco *bob = Add("bob", "bob@x.org");
    Add("off", "carol@x.org");
    FleAcoFlgSet(At(1), kAcoFlgNoFrm, true);
    struct Case {
        const char *text;
        Aco *want;
    } cases[] = {
        {"bob@x.org", bob},
        {"Bob <bob@x.org>", bob},
        {"\"Bob\" <bob@X.ORG>, other@y", bob},
        {"evilbob@x.org", nullptr},
        {"bob@x.org.evil.net", nullptr},
        {"bob@x.orgx", nullptr},
        {"BOB@x.org", nullptr},
        {"carol@x.org", nullptr},  // never offered as From
        {"", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FleAcoFndFrmStr(c.text, SInt32(std::strlen(c.text))), c.want) << c.text;
    EXPECT_EQ(FleAcoFndFrmStr(nullptr, 5), nullptr);
    // Only the first length bytes count.
    EXPECT_EQ(FleAcoFndFrmStr("bob@x.org", 8), nullptr);
}

TEST_F(AccountsTest, QuoteMarksSortedAndChosen)
{
    global_aco->cmn->txt[3] = strdup(">,|");
    ASSERT_EQ(FleAcoQuoInt(), 0);
    std::string order;
    // Joins the list into one string, with brackets to show trailing spaces. The two-byte marks
    // come first and the one-byte marks after them, each group in byte order, so a search from the
    // head meets "> " before ">".
    for (PavLstEmt *e = global_aco->quotes->head; e; e = e->next)
        order += std::string("[") + static_cast<char *>(e->data) + "]";
    EXPECT_EQ(order, "[# ][> ][| ][#][>][|]");
    EXPECT_TRUE(BitTst(static_cast<const void *>(global_prf->bits_b), kPrfB_QteMrk));
    // The index counts the marks of the comma list, not of the sorted one: 0 is > and 1 is |. 5
    // lies past the end and falls back to the first.
    struct {
        UInt32 index;
        const char *want;
    } cases[] = {{0, ">"}, {1, "|"}, {5, ">"}};
    for (auto &c : cases) {
        FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, c.index);
        EXPECT_STREQ(FleAcoQuoGet(), c.want) << c.index;
    }
    // This takes a menu item number, not an index: item 5 selects |, whereas index 5 above fell
    // back to >.
    FleAcoMnuQuoSel(5);
    EXPECT_STREQ(FleAcoQuoGet(), "|");

    std::free(global_aco->cmn->txt[3]);
    global_aco->cmn->txt[3] = strdup("> ,,%");
    global_prf->charset = kPrfChrJpn;
    // The list is built anew, not added to. The empty piece between the two commas gives no mark,
    // > with a space is already among the fixed marks and counts once, and % is the one new mark,
    // so ten and one make 11.
    ASSERT_EQ(FleAcoQuoInt(), 0);
    EXPECT_FALSE(BitTst(static_cast<const void *>(global_prf->bits_b), kPrfB_QteMrk));
    EXPECT_STREQ(static_cast<char *>(global_aco->quotes->head->data), "\x81\x84");
    EXPECT_EQ(PavLstCnt(global_aco->quotes), 11u);  // "> " once, "%" and the ten fixed marks
}

TEST_F(AccountsTest, CheckTimerFallsDueAfterTheInterval)
{
    Aco *a = Checked();
    UInt32 now = TickCount();
    // TickCount runs at 60 ticks a second, so one minute is 3600. 3500 and 3700 lie 100 ticks on
    // either side, which leaves room for the time the test itself takes.
    a->ivl_tick = now - 3500;
    EXPECT_FALSE(FleAcoIvlIss(a));
    a->ivl_tick = now - 3700;
    EXPECT_TRUE(FleAcoIvlIss(a));
    FleAcoFlgSet(a, kAcoFlgAll, false);
    EXPECT_FALSE(FleAcoIvlIss(a));
    FleAcoFlgSet(a, kAcoFlgAll, true);

    static int started;
    started = 0;
    global_aco_ivl.startCheck = [] { started++; };
    // The pause holds the check back without using it up: once net_pause is 0 again, the same
    // overdue account starts one.
    global_prf->net_pause = 1;
    FleAcoIvlChk();
    EXPECT_EQ(started, 0);
    global_prf->net_pause = 0;
    FleAcoIvlChk();
    EXPECT_EQ(started, 1);
    // Bit 8 with the link down only restarts the timer.
    FleAcoFlgSet(a, kAcoFlgDial, true);
    global_aco_ivl.dialUpOpen = [] { return false; };
    FleAcoIvlChk();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(FleAcoIvlIss(a));
    global_aco_ivl = {};
}

TEST_F(AccountsTest, CopiesAndCopyNames)
{
    Aco *a = Add("a", "a@x.org");
    SetPas(a, kAcoTxtPas, std::string("p\0w", 3));
    // kFalse keeps the id of the source, kTrue gives the copy a fresh one. Neither copy joins the
    // list, so TearDown does not reach them and the test frees both.
    Aco *same = FleAcoDup(a, kFalse);
    Aco *fresh = FleAcoDup(a, kTrue);
    EXPECT_EQ(FleAcoIdn(same), FleAcoIdn(a));
    EXPECT_NE(FleAcoIdn(fresh), FleAcoIdn(a));
    EXPECT_NE(same->txt[kAcoTxtAdr], a->txt[kAcoTxtAdr]);
    EXPECT_EQ(std::string(same->txt[kAcoTxtPas], same->pas_len), std::string("p\0w", 3));
    FleAcoFreRec(same);
    FleAcoFreRec(fresh);
    // A name ending in _copy gets 1, and digits after _copy are counted up as a decimal number:
    // 999 becomes 1000, and 09 becomes 10 without its leading zero. Other characters after _copy,
    // a number without it, or copy without the underscore make a plain name, which gets _copy
    // added.
    struct {
        const char *in, *out;
    } names[] = {{"Work", "Work_copy"},
                 {"Work_copy", "Work_copy1"},
                 {"Work_copy1", "Work_copy2"},
                 {"", "_copy"},
                 {"Home_copy9", "Home_copy10"},
                 {"Home_copy19", "Home_copy20"},
                 {"Home_copy999", "Home_copy1000"},
                 {"Home_copy09", "Home_copy10"},
                 {"Home_copyA", "Home_copyA_copy"},
                 {"Home9", "Home9_copy"},
                 {"_copy", "_copy1"},
                 {"copy9", "copy9_copy"}};
    for (auto &c : names) {
        char *n = FleAcoDupNam(c.in);
        EXPECT_STREQ(n, c.out);
        std::free(n);
    }
    // In the set-up's language: German and Japanese (Shift_JIS) words.
    const struct {
        // lng_base chooses the word, and 0, as in the cases above, gives the English one. The last
        // literal is split because a hex escape takes in every hex digit that follows, so the 1
        // would be read as part of it.
        UInt16 base;
        const char *in, *out;
    } words[] = {{2000, "Home", "Home_Kopie"},
                 {2000, "Home_Kopie", "Home_Kopie1"},
                 {2000, "Home_Kopie9", "Home_Kopie10"},
                 {1000, "Home", "Home \x82\xCC\x83\x52\x83\x73\x81\x5B"},
                 {1000, "Home \x82\xCC\x83\x52\x83\x73\x81\x5B", "Home \x82\xCC\x83\x52\x83\x73\x81\x5B" "1"}};
    for (const auto &w : words) {
        global_prf->lng_base = w.base;
        char *n = FleAcoDupNam(w.in);
        EXPECT_STREQ(n, w.out) << w.base;
        std::free(n);
    }
    global_prf->lng_base = 0;
}

}  // namespace

namespace {

TEST_F(AccountsTest, AccountFromAnInternetConfigProfile)
{
    IcfAcoPrf prf = {};
    prf.name[0] = 4;
    std::memcpy(prf.name + 1, "Home", 4);
    std::strcpy(prf.email, "me@home.example");
    std::strcpy(prf.real_name, "Me");
    std::strcpy(prf.pop_host, "pop.home.example");
    std::strcpy(prf.pop_user, "me");
    std::strcpy(prf.smtp_host, "smtp.home.example");
    // The profile hands the password scrambled, as the accounts file keeps it.
    std::memcpy(prf.password, "Zpw", 3);
    TxtScbPas(prf.password, 3);
    // Scrambled bytes may include a zero, as the Z gives one here, so the length has to be passed
    // apart.
    prf.password_len = 3;
    Aco *aco = nullptr;
    ASSERT_EQ(FleAcoIntInt(&aco, &prf, kTrue), 0);
    EXPECT_STREQ(aco->txt[kAcoTxtNam], "Home");
    EXPECT_STREQ(aco->txt[kAcoTxtPop], "pop.home.example");
    EXPECT_STREQ(aco->txt[kAcoTxtSmt], "smtp.home.example");
    EXPECT_EQ(std::string(aco->txt[kAcoTxtPas], aco->pas_len), "Zpw");
    EXPECT_EQ(aco->txt[kAcoTxtRpl], nullptr);
    EXPECT_TRUE(FleAcoIssPop(aco));
    EXPECT_TRUE(FleAcoIssSmt(aco));
    // The account belongs to the caller and the next call overwrites the pointer, so it is freed
    // first.
    FleAcoFreRec(aco);
    // Without Internet Config only the name is taken.
    ASSERT_EQ(FleAcoIntInt(&aco, &prf, kFalse), 0);
    EXPECT_STREQ(aco->txt[kAcoTxtNam], "Home");
    EXPECT_EQ(aco->txt[kAcoTxtAdr], nullptr);
    EXPECT_FALSE(FleAcoIssPop(aco));
    FleAcoFreRec(aco);
}

}  // namespace
