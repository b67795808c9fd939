// Filter rules: matching over parsed header values, the receive-time
// decision, the change stamp, and "Fil" in versions 1, 2 and 3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "store/filters.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store_fixture.h"

namespace {

// A parsed header as the parser records it: values by position.
struct Parsed {
    // Header text with a CR after each line; the offsets in pos count from its start.
    std::string hed;
    // Zeroed at first, so a header that no line supplies keeps offset 0 and length 0.
    MsgParPos pos[kMsgParPosCnt] = {};
    std::string subj;
    // The result points into this object, so the Parsed must stay alive and unchanged while the
    // FilMsg is in use. That is why the tests keep it in a named variable.
    FilMsg msg() const { return FilMsg{hed.c_str(), pos, subj.c_str()}; }
};

Parsed Parse(const std::vector<std::string> &lines)
{
    // The order is that of the slots in pos, so moving a name would file its value under another
    // header.
    static const char *names[kMsgParPosCnt] = {
        "To:", "Cc:", "From:", "Reply-To:", "Content-Type:", "X-ML-Name:", "X-Mailer:"};
    Parsed p;
    // This first line is 38 bytes long with its CR, so offsets of real header values start beyond
    // it.
    p.hed = "From ???@??? Mon Jan  1 00:00:00 2024\r";
    for (const std::string &l : lines) {
        UInt32 start = UInt32(p.hed.size());
        // The subject has no slot in pos and travels as a separate string, though its line still
        // goes into hed.
        if (l.rfind("Subject: ", 0) == 0)
            p.subj = l.substr(9);
        for (int i = 0; i < kMsgParPosCnt; i++) {
            size_t n = std::strlen(names[i]);
            if (l.compare(0, n, names[i]) == 0) {
                // One space after the colon is left out of the value. With "Cc: x@y" as the first
                // line, n is 3 and skip is 1, so the value starts at 38 + 4 = 42 and has length 7
                // - 3 - 1 = 3.
                size_t skip = l.size() > n && l[n] == ' ' ? 1 : 0;
                p.pos[i] = {start + UInt32(n + skip), UInt32(l.size() - n - skip)};
            }
        }
        p.hed += l + "\r";
    }
    return p;
}

// Writes a pattern as its fixed 64-byte field: a length byte, the text, then zeros. "report" gives
// 6, six letters and 57 zeros. The text must not exceed 63 bytes, or the padding count wraps
// around.
Bytes &Pattern(Bytes &b, const std::string &s) { return b.u8(unsigned(s.size())).raw(s).zeros(63 - s.size()); }

// Swaps the global rule list and preferences for zeroed ones, so each test starts without rules,
// and puts the former pointers back at the end.
class FiltersTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenSpool();
        saved_fil_ = global_fil;
        saved_prf_ = global_prf;
        global_fil = static_cast<FilGbl *>(std::calloc(1, sizeof(FilGbl)));
        global_fil->list = PavLstNew(0);
        global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
    }
    void TearDown() override
    {
        // The list is reached through global_fil, so it has to go before the structure that holds
        // it.
        PavLstFre(global_fil->list, FleFilFreLstEmt, 0);
        std::free(global_fil);
        std::free(global_prf);
        global_fil = saved_fil_;
        global_prf = saved_prf_;
        StoreTest::TearDown();
    }
    // Starts from the FleFilNew defaults, overrides the first condition and the action, and
    // appends the rule. The order of calls is therefore the order of the search. The list owns the
    // rule, and the returned pointer serves for later changes until Clear or TearDown.
    Fil *Rule(SInt16 hdr, const char *pat, UInt16 kind, UInt16 actions, UInt16 dest = 0x100)
    {
        Fil *r = FleFilNew();
        r->hdr1 = hdr;
        r->pat1[0] = UInt8(std::strlen(pat));
        std::memcpy(r->pat1 + 1, pat, r->pat1[0]);
        r->kind1 = kind;
        r->actions = actions;
        r->dest = dest;
        EXPECT_EQ(PavLstCat(global_fil->list, r, 0), 0);
        return r;
    }
    // Adds the second condition. kind2 carries both the comparison and the way the two conditions
    // combine, so callers join the two values with a bitwise or.
    static void Second(Fil *r, SInt16 hdr, const char *pat, UInt16 kindAndCombination)
    {
        r->hdr2 = hdr;
        r->pat2[0] = UInt8(std::strlen(pat));
        std::memcpy(r->pat2 + 1, pat, r->pat2[0]);
        r->kind2 = kindAndCombination;
    }
    // Passes 1 where TearDown passes 0, because the emptied list is filled again afterwards.
    void Clear() { PavLstFre(global_fil->list, FleFilFreLstEmt, 1); }
    std::string FilPath() const { return SpoolPath() + "/Fil"; }

    FilGbl *saved_fil_ = nullptr;
    PrfGbl *saved_prf_ = nullptr;
};

// Header numbers as rules store them, which are not the slots of pos: From is 4 here but slot 2
// there, and X-ML-Name is 24 here but slot 5.
constexpr SInt16 kTo = 0, kCc = 1, kSubj = 3, kFrom = 4, kMl = 24;

TEST_F(FiltersTest, RulesAndMessagesLandWhereTheRulesSay)
{
    Rule(kSubj, "abc", kFilKndIss, kFilActMov, 0x101);                 // subject is abc
    Rule(kFrom, "boss@", kFilKndHas, kFilActMov | kFilActTrs, 0x102);  // move wins over Trash
    Rule(kMl, "spam", kFilKndBgn, kFilActTrs);                         // list name begins with spam
    Fil *label = Rule(kTo, "me@", kFilKndHas, kFilActLbl);             // label only: stops the search
    label->label = 0x30000000;
    Fil *both = Rule(kCc, "x@y", kFilKndHas, kFilActMov, 0x104);
    Second(both, kSubj, "urgent", kFilKndHas | kFilCmbAnd);
    Fil *neither = Rule(kFrom, "friend", kFilKndHas, kFilActMov, 0x105);
    // Matches when both conditions fail. A missing From counts as a failed condition here, which
    // is how the "my spam" message reaches 0x105.
    Second(neither, kSubj, "hello", kFilKndHas | kFilCmbNor);
    Rule(kSubj, "hello", kFilKndIsn, kFilActMov, 0x106);  // subject is not hello
    Rule(kSubj, "zzz", kFilKndNot, kFilActMov, 0x107);    // reached only by "hello"

    // The first matching rule decides. "Cc: x@y" with subject hello passes the And rule for lack
    // of "urgent", the Nor rule because of "hello" and the "is not" rule for the same reason, and
    // ends at 0x107. Cases without their own flagsAfter expect the flags unchanged.
    struct Case {
        std::vector<std::string> lines;
        UInt16 want;
        UInt32 flagsAfter = 0x00FF0001;
    } cases[] = {
        {{"Subject: ABC"}, 0x101},
        {{"Subject: abcd", "From: friend"}, 0x106},
        {{"From: The Boss <boss@corp>", "Subject: abc"}, 0x101},
        {{"From: The Boss <boss@corp>"}, 0x102},
        {{"X-ML-Name: SPAMlist", "From: boss@corp"}, 0x102},
        {{"X-ML-Name: SPAMlist"}, kMbxIdnTrash},
        {{"X-ML-Name: my spam"}, 0x105},  // neither From has friend nor subject hello... 0x400
        {{"To: me@home", "Subject: x"}, 0, 0x30000001},
        {{"Cc: x@y", "Subject: very urgent"}, 0x104},
        {{"Cc: x@y", "Subject: hello"}, 0x107},
        {{"Subject: hello", "From: friend"}, 0x107},
    };
    for (const Case &c : cases) {
        Parsed p = Parse(c.lines);
        FilMsg m = p.msg();
        // Set anew for each case, because a label rule writes to it: 0x00FF0001 becomes
        // 0x30000001, with the label in place of the 0x00FF0000 bits and the low bit kept.
        UInt32 flags = 0x00FF0001;
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModMan), c.want) << c.lines[0];
        EXPECT_EQ(flags, c.flagsAfter) << c.lines[0];
    }
}

TEST_F(FiltersTest, KindsCompareWithoutCaseAndEmptyPatternsNeverMatch)
{
    // Kind 7 stands for a comparison that the matcher does not know, and such a rule must not
    // match.
    struct Case {
        UInt16 kind;
        const char *pat;
        const char *subject;
        bool hit;
    } cases[] = {
        {kFilKndIss, "abc", "ABC", true},    {kFilKndIss, "abc", "abcd", false},
        {kFilKndIsn, "abc", "ABC", false},   {kFilKndIsn, "abc", "abcd", true},
        {kFilKndBgn, "abc", "abcdef", true}, {kFilKndBgn, "abc", "xabc", false},
        {kFilKndHas, "B", "abc", true},      {kFilKndNot, "q", "abc", true},
        {kFilKndHas, "", "abc", false},      {7, "a", "abc", false},
        {kFilKndBgn, "abcd", "abc", false},
    };
    for (const Case &c : cases) {
        // Leaves one rule in the list for each case, so a result of 0x100 can come from that rule
        // alone.
        Clear();
        Rule(kSubj, c.pat, c.kind, kFilActMov, 0x100);
        Parsed p = Parse({std::string("Subject: ") + c.subject});
        FilMsg m = p.msg();
        UInt32 flags = 0;
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc) == 0x100, c.hit) << c.kind << " " << c.pat << " " << c.subject;
    }
    // A header that the message lacks never matches, even "does not contain".
    Clear();
    Rule(kCc, "x", kFilKndNot, kFilActMov, 0x100);
    Parsed p = Parse({"Subject: s"});
    FilMsg m = p.msg();
    UInt32 flags = 0;
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0);
}

TEST_F(FiltersTest, ScopeSizeAndPostPet)
{
    // Scope bits name the modes in which a rule is skipped. This one skips incoming mail and the
    // next skips the other two modes, so incoming gives 0x102 while manual and outgoing give
    // 0x101.
    Fil *notIncoming = Rule(kSubj, "s", kFilKndHas, kFilActMov, 0x101);
    notIncoming->scope = kFilScpInc;
    Fil *notSent = Rule(kSubj, "s", kFilKndHas, kFilActMov, 0x102);
    notSent->scope = kFilScpOut | kFilScpMan;
    Parsed p = Parse({"Subject: s"});
    FilMsg m = p.msg();
    UInt32 flags = 0;
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0x102);
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModMan), 0x101);
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModOut), 0x101);
    notIncoming->scope = kFilScpInc | kFilScpOut | kFilScpMan;
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModOut), 0);

    Clear();
    // Has a move action, yet the assignment below returns 0: a size rule is left to FleFilRcvAss,
    // which is given the byte count.
    Fil *size = Rule(kSubj, "s", kFilKndSiz, kFilActMov | kFilActSrv | kFilActDwn, 0x103);
    size->size = 1;
    // The empty pattern does not stop this kind, and the message that matches has no From line, so
    // neither hdr1 nor pat1 decides here.
    Rule(kFrom, "", kFilKndPet, kFilActTrs);
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0);
    Parsed pet = Parse({"X-Mailer: PostPet v2", "Content-Type: multipart/mixed; b=1"});
    m = pet.msg();
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), kMbxIdnTrash);
    Parsed petLower = Parse({"X-Mailer: postpet", "Content-Type: multipart/mixed"});
    m = petLower.msg();
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0);

    // On the server the size counts: 1 KB and more.
    FilRcvHed hed = {};
    // A heap copy, because FleFilAssFre disposes of the header's strings and leaves the pointer
    // null.
    hed.subject = strdup("s");
    bool download = false, keep = false;
    EXPECT_FALSE(FleFilRcvAss(&hed, 1023, &download, &keep));
    EXPECT_TRUE(FleFilRcvAss(&hed, 1024, &download, &keep));
    EXPECT_TRUE(download);
    EXPECT_FALSE(keep);
    FleFilAssFre(&hed);
    EXPECT_EQ(hed.subject, nullptr);
}

TEST_F(FiltersTest, StampFollowsPatternsNotDestinationsOrLabels)
{
    Fil *r = Rule(kSubj, "abc", kFilKndHas, kFilActMov, 0x101);
    // The result is ignored on purpose: this call records the stamp of the new rule, so that the
    // next one has something to compare with.
    FleFilIssChg();
    EXPECT_FALSE(FleFilIssChg());
    r->dest = 0x200;
    r->label = 0x10000000;
    EXPECT_FALSE(FleFilIssChg());
    // Index 0 is the length byte, so this changes the first letter and "abc" becomes "xbc".
    r->pat1[1] = 'x';
    EXPECT_TRUE(FleFilIssChg());
    // The call before has already stored the new stamp, so a change is reported once.
    EXPECT_FALSE(FleFilIssChg());
    r->scope = kFilScpInc;  // rules that skip incoming mail do not count
    EXPECT_TRUE(FleFilIssChg());
    r->pat1[1] = 'y';
    EXPECT_FALSE(FleFilIssChg());
}

// One rule in the layout of a version.
Bytes &RuleBytes(Bytes &b, UInt32 version, UInt8 scope, SInt16 hdr, const std::string &pat, UInt16 kind, UInt16 actions,
                 UInt16 dest, UInt32 label = 0, UInt32 size = 0, const std::string &extra = "")
{
    // Without extra data a rule takes 75 bytes in version 1, 107 in version 2 (label, size and the
    // 24-byte block add 32) and 175 in version 3 (the second condition adds 68).
    b.u8(scope).u16(UInt16(hdr));
    Pattern(b, pat).u16(kind);
    if (version > 2) {
        b.u16(0);
        Pattern(b, "").u16(0);
    }
    b.u16(actions).u16(dest);
    if (version > 1)
        b.u32(label).u32(size).raw(std::string(24, '\x07'));
    // The count is written even when there is no extra data, so a rule without any ends in two
    // zero bytes.
    b.u16(UInt16(extra.size())).raw(extra);
    return b;
}

TEST_F(FiltersTest, EveryVersionLoadsAndFilesTheSame)
{
    // Subject contains "report" -> mailbox 0x101; From contains "spam" -> Trash.
    Bytes v1, v2, v3;
    // Each file opens with its version and its number of rules.
    v1.u32(1).u32(2);
    RuleBytes(v1, 1, 0, kSubj, "report", 0, 0, 0x101);
    RuleBytes(v1, 1, 0, kFrom, "spam", 0x40 | 0x10, 1, 0);
    v2.u32(2).u32(2);
    // The size is stored as 0 here, yet the checks below expect 50 and 100 after loading, as for
    // version 1: the upgrade supplies them. It also turns scope 0 into kFilScpOut.
    RuleBytes(v2, 2, 0, kSubj, "report", 0, 0xB000, 0x101);
    RuleBytes(v2, 2, 0, kFrom, "spam", 0x40 | 0x10, 0xA800, 0);
    v3.u32(3).u32(2);
    // Holds directly what the older versions are upgraded to, scope 4 and sizes 50 and 100, so one
    // set of checks serves all three files.
    RuleBytes(v3, 3, 4, kSubj, "report", 0, 0xB000, 0x101, 0, 50, "xy");
    RuleBytes(v3, 3, 4, kFrom, "spam", 0x1000, 0xA800, 0, 0, 100);
    Parsed a = Parse({"Subject: Monthly REPORT", "From: spam@x"});
    Parsed b = Parse({"From: spammer@x"});
    Parsed c = Parse({"Subject: other"});
    // Version 3 must stay last: the rules it leaves in the list are the ones written back and
    // compared after the loop.
    for (Bytes *f : {&v1, &v2, &v3}) {
        Clear();
        WriteFileBytes(FilPath(), f->v);
        ASSERT_EQ(FleFilFioRed(), 0);
        ASSERT_EQ(PavLstCnt(global_fil->list), 2u);
        // The upgraded second rule: download to the Trash, size flag, 100 KB,
        // no server-side bit, not for outgoing mail.
        Fil *r = FleFilFndBct(1);
        EXPECT_EQ(r->actions, 0xA800);
        EXPECT_EQ(r->kind1, kFilKndSiz);
        EXPECT_EQ(r->size, 100u);
        EXPECT_EQ(r->scope, kFilScpOut);
        EXPECT_EQ(FleFilFndBct(0)->actions, 0xB000);  // downloads and deletes: no server-side bit
        EXPECT_EQ(FleFilFndBct(0)->size, 50u);
        UInt32 flags = 0;
        FilMsg m = a.msg();
        // Message a fits both rules by its text, and the first one files it. "REPORT" matches
        // "report" because case is ignored.
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0x101);
        m = b.msg();
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0);  // a size rule never files
        m = c.msg();
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0);
        EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModOut), 0);
    }
    // Version 3 is written back byte for byte, reserved block and extra data included.
    global_fil->dirty = 1;
    // FleFilFioWrt looks at dirty first, so without the flag set the file would stay as it was. A
    // successful write clears it.
    ASSERT_EQ(FleFilFioWrt(), 0);
    EXPECT_EQ(global_fil->dirty, 0);
    EXPECT_EQ(ReadFileBytes(FilPath()), v3.v);
    // Not dirty: nothing is written.
    WriteFileBytes(FilPath(), v1.v);
    // The file now holds version 1 while the list holds version 3 data, so an unwanted write would
    // show in the bytes.
    ASSERT_EQ(FleFilFioWrt(), 0);
    EXPECT_EQ(ReadFileBytes(FilPath()), v1.v);
}

TEST_F(FiltersTest, FieldsFromTheFileAreBounded)
{
    Bytes f;
    f.u32(3).u32(1);
    // The length byte claims 200 where the field has room for 63. Loading cuts it to 63, and the
    // second pattern's 255 likewise.
    f.u8(0).u16(kSubj).u8(200).raw(std::string(63, 'a')).u16(0);
    f.u16(0).u8(255).raw(std::string(63, 'b')).u16(0);
    // The label has all bits set, and loading keeps 0x70000000 of them.
    f.u16(kFilActMov | kFilActLbl).u16(0x101).u32(0xFFFFFFFF).u32(0).zeros(24).u16(0);
    WriteFileBytes(FilPath(), f.v);
    ASSERT_EQ(FleFilFioRed(), 0);
    Fil *r = FleFilFndBct(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pat1[0], 63);
    EXPECT_EQ(r->pat2[0], 63);
    EXPECT_EQ(r->label, 0x70000000u);
    Parsed p = Parse({"Subject: " + std::string(63, 'A')});
    FilMsg m = p.msg();
    // A rule may move and label at once: the mailbox is returned while the flags change from
    // 0x00AB0001 to 0x70000001.
    UInt32 flags = 0x00AB0001;
    EXPECT_EQ(FleFilAssIdn(&m, &flags, kFilModInc), 0x101);
    EXPECT_EQ(flags, 0x70000001u);
}

TEST_F(FiltersTest, MissingAndDamagedFiles)
{
    // No file exists yet, which counts as an empty rule list and not as an error.
    EXPECT_EQ(FleFilFioRed(), 0);
    EXPECT_EQ(PavLstCnt(global_fil->list), 0u);
    Bytes f;
    f.u32(3).u32(3);
    RuleBytes(f, 3, 0, kSubj, "one", 0, kFilActMov, 0x101);
    RuleBytes(f, 3, 0, kSubj, "two", 0, kFilActMov, 0x101, 0, 0, "");
    // Three bytes of a 175-byte rule. The load fails, but the two complete rules before it stay in
    // the list.
    f.u8(0).u16(0);  // the third rule is cut short
    WriteFileBytes(FilPath(), f.v);
    EXPECT_EQ(FleFilFioRed(), kErrRead);
    EXPECT_EQ(PavLstCnt(global_fil->list), 2u);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Fil");
    // An extra length beyond the file is refused before anything is allocated.
    Clear();
    Bytes g;
    g.u32(3).u32(1);
    RuleBytes(g, 3, 0, kSubj, "one", 0, kFilActMov, 0x101);
    // The rule has no extra data, so the last two bytes of the file are its count. They now
    // announce 65535 bytes with nothing behind them.
    g.v[g.v.size() - 2] = 0xFF;
    g.v[g.v.size() - 1] = 0xFF;
    WriteFileBytes(FilPath(), g.v);
    EXPECT_EQ(FleFilFioRed(), kErrRead);
    EXPECT_EQ(PavLstCnt(global_fil->list), 0u);
}

TEST_F(FiltersTest, NewRuleDefaultsAndWindowPlace)
{
    Fil *r = FleFilNew();
    EXPECT_EQ(r->hdr1, kFrom);
    EXPECT_EQ(r->actions, 0xB000);
    EXPECT_EQ(r->dest, kMbxIdnInbox);
    EXPECT_EQ(r->size, 64u);
    EXPECT_EQ(r->kind2, 0);
    // This rule was not added to a list, so the test has to free it itself.
    FleFilFre(r);
    Rect w, u;
    SInt32 scroll = 0;
    // Nothing has been saved in this spool yet, so there is no place to restore.
    EXPECT_FALSE(FleFilRscRed(&w, &u, &scroll));
    // A Rect lists top, left, bottom, right, so the values checked below are the third of the
    // first and the fourth of the second.
    RsmW state = {{40, 50, 300, 400}, {0, 0, 500, 600}, 7};
    ASSERT_EQ(FleFilRscWrt(&state), 0);
    ASSERT_TRUE(FleFilRscRed(&w, &u, &scroll));
    EXPECT_EQ(w.bottom, 300);
    EXPECT_EQ(u.right, 600);
    EXPECT_EQ(scroll, 7);
}

}  // namespace
