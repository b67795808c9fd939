// Completing documents (From, Reply-To, footer), collecting recipients with
// nicknames expanded (judged by python3's email.utils.getaddresses), the
// address layout, and the expansion of single template parameters.
#include "store/document_completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "reference_tool.h"
#include "store/header_lists.h"
#include "store/nicknames.h"
#include "store/signatures.h"
#include "store/template_parameters.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

namespace {

using test_common::Hex;

// Builders for what completion reads. They write into doc_ and into the lists that
// DocumentTest::SetUp puts behind the global pointers, so what a test adds is freed in TearDown.
class CompletionTest : public DocumentTest {
protected:
    // Reuses the element of this kind if there is one, so a second Put replaces the text instead
    // of adding a duplicate. A new element is a title when its kind is even and below kWegUsrFst;
    // an odd kind such as 15 becomes an ordinary text element. The sort at the end lets tests call
    // Put in whatever order suits them.
    WegEmt *Put(SInt16 kind, const std::string &text)
    {
        WegEmt *e = FleWegFndBid(doc_, kind);
        if (!e) {
            e = FleWegNew(kind, kind < kWegUsrFst && kind % 2 == 0, 0);
            EXPECT_EQ(PavLstCat(doc_, e, 0), 0);
        }
        if (e->text)
            DisposeHandle(e->text);
        e->text = nullptr;
        EXPECT_EQ(PtrToHand(text.data(), &e->text, long(text.size())), noErr);
        PavLstSrt(doc_, FleWegSrt);
        return e;
    }
    void Nickname(const char *name, const std::vector<const char *> &addresses)
    {
        Nic *nic = FleNicNew(Pstr(name).data());
        for (const char *a : addresses)
            EXPECT_EQ(PavLstCat(nic->addresses, AdsParOne(a), 0), 0);
        EXPECT_EQ(PavLstCat(global_nic->list, nic, 0), 0);
        FleNicTxtCfg();
    }
    void Signature(const std::string &text)
    {
        Sig *sig = FleSigNew();
        EXPECT_EQ(PtrAndHand(text.data(), sig->text, long(text.size())), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
    }
};

TEST_F(CompletionTest, TheFromLine)
{
    struct Case {
        const char *address, *full;
        SInt16 result;
        const char *text;
    } const cases[] = {
        {"ann@example.org", "Ann Lee", 0, "ann@example.org (Ann Lee)"},
        {"ann@example.org", "", 0, "ann@example.org"},
        {"", "Ann Lee", kErrNoAccount, "old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Set back to "old" in each round: the last case expects a refused account to leave the
        // line as it was, and without the reset it would find the text written by the round
        // before.
        Put(kWegFrom, "old");
        Aco *aco = AddAccount(c.address, c.full);
        EXPECT_EQ(FleWegNewInsFrm(doc_, aco), c.result);
        EXPECT_EQ(Text(doc_, kWegFrom), c.text);
        if (c.result == 0) {
            EXPECT_EQ(FleWegOptAcoGet(FleWegFndBid(doc_, kWegFrom)), FleAcoIdn(aco));
        }
    }
    // A null account is an error while there is a From element to fill. Once FleWegDel has removed
    // that element, found by its kind because no element is passed, the same call answers 0.
    FleAcoFreAll(global_aco->accounts);
    EXPECT_EQ(FleWegNewInsFrm(doc_, nullptr), kErrNoAccount);
    FleWegDel(doc_, nullptr, kWegFrom);
    EXPECT_EQ(FleWegNewInsFrm(doc_, nullptr), 0);  // nothing to fill
}

TEST_F(CompletionTest, CompletionAddsFromReplyToAndFooter)
{
    Aco *first = AddAccount("ann@example.org", "Ann");
    FleAcoFlgSet(first, kAcoFlgRpl, true);
    // AddAccount stored a strdup'd empty string here, so it is freed before the new text takes its
    // place.
    std::free(first->txt[kAcoTxtRpl]);
    first->txt[kAcoTxtRpl] = strdup("list@example.org");
    Signature("-- \rAnn");
    Put(kWegBody, "text");
    ASSERT_EQ(FleWegAddMsc(doc_, nullptr, nullptr, kWegAddFrmNew, true), 0);
    // Completion started from a body alone. Headers come in pairs, an even title kind followed by
    // its odd text kind, so 8 and 9 are the From line and 14 and 15 the Reply-To line.
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{8, 9, 14, 15, kWegBody, kWegFooter}));
    EXPECT_EQ(Text(doc_, 8), "From:");
    EXPECT_EQ(Text(doc_, kWegFrom), "ann@example.org (Ann)");
    EXPECT_EQ(Text(doc_, 15), "list@example.org");
    EXPECT_EQ(Text(doc_, kWegFooter), "-- \rAnn");
    EXPECT_TRUE(FleWegFndBid(doc_, 8)->readOnly);

    // Mode 2 leaves a From line that was there; mode 3 fills it again.  A
    // Reply-To line that was there keeps its text.
    Put(kWegFrom, "kept");
    Put(15, "typed@example.org");
    ASSERT_EQ(FleWegAddMsc(doc_, nullptr, nullptr, kWegAddFrmNew, true), 0);
    EXPECT_EQ(Text(doc_, kWegFrom), "kept");
    EXPECT_EQ(Text(doc_, 15), "typed@example.org");
    ASSERT_EQ(FleWegAddMsc(doc_, nullptr, nullptr, kWegAddFrmAll, false), 0);
    EXPECT_EQ(Text(doc_, kWegFrom), "ann@example.org (Ann)");
}

TEST_F(CompletionTest, AMailboxWithItsOwnAccountSendsFromIt)
{
    // Being first in the list, this is the account a fallback picks, so its address in the From
    // line shows that the mailbox's own account was not used.
    AddAccount("ann@example.org", "Ann");
    Aco *work = AddAccount("ann@work.example", "");
    Mbx *mbx = FleMbxNew(7);
    mbx->set.aco_id = FleAcoIdn(work);
    FleMbxFlgSet(mbx, kMbxFlgAco, true);
    ASSERT_EQ(FleWegAddMsc(doc_, mbx, nullptr, kWegAddFrmAll, false), 0);
    EXPECT_EQ(Text(doc_, kWegFrom), "ann@work.example");
    // An account id that no account has: the first usable one.
    mbx->set.aco_id = 9999;
    ASSERT_EQ(FleWegAddMsc(doc_, mbx, nullptr, kWegAddFrmAll, false), 0);
    EXPECT_EQ(Text(doc_, kWegFrom), "ann@example.org (Ann)");
    FleMbxFre(mbx);
    // No account at all.
    FleAcoFreAll(global_aco->accounts);
    EXPECT_EQ(FleWegAddMsc(doc_, nullptr, nullptr, kWegAddFrmAll, false), kErrNoAccount);
}

TEST_F(CompletionTest, RecipientsWithNicknamesAreThoseOfGetaddressesEachOnce)
{
    Nickname("team", {"bob@example.org", "Carol <carol@example.net>"});
    Nickname("solo", {"dave@example.com"});
    Put(kWegTo, "Team, ann@example.org, \"Lee, Ann\" <ann.lee@example.org>");
    Put(3, "Bob <BOB@example.org>, ANN@example.org,\rsolo");
    Put(5, "x@example.com");
    Put(15, "team");
    PavLst *list = PavLstNew(0);
    ASSERT_EQ(FleWegAdrGet(list, doc_), 0);
    std::vector<std::string> got;
    // The addresses are lowered for the comparison but not sorted, while the expected ones are
    // sorted below. FleWegAdrGet therefore has to answer them in order already: ann.lee, ann, bob,
    // carol, dave, x, with ann.lee first because "." sorts before "@".
    for (const PavLstEmt *e = list->head; e; e = e->next) {
        std::string a = static_cast<const AdsEnt *>(e->data)->address;
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        got.push_back(a);
    }
    PavLstFre(list, PavLstFreEmt, 0);
    // Expansion rewrites the fields themselves, two addresses to a line. Duplicates are dropped
    // from the list alone: Bob and Ann stay in the text of kind 3 though To has them already.
    EXPECT_EQ(Text(doc_, kWegTo),
              "bob@example.org, Carol <carol@example.net>,\rann@example.org, \"Lee, Ann\" <ann.lee@example.org>");
    EXPECT_EQ(Text(doc_, 3), "Bob <BOB@example.org>, ANN@example.org,\rdave@example.com");
    EXPECT_EQ(Text(doc_, 15), "bob@example.org, Carol <carol@example.net>");
    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    // The texts hold commas, quotes and carriage returns. In hex they cannot be mistaken for the
    // tabs that separate the three fields or the newline that ends the record.
    const std::string input = Hex(Text(doc_, kWegTo)) + "\t" + Hex(Text(doc_, 3)) + "\t" + Hex(Text(doc_, 5)) + "\n";
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/documents_reference.py", {"addresses"}, input, &out));
    std::vector<std::string> want = Split(Split(out, '\n')[0], ' ');
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(got, want);
}

// Reply-To holds an address, but it names where answers go and not who gets the message, so there
// is still no recipient: the call answers kErrNoRecipient and leaves the list empty.
TEST_F(CompletionTest, NoRecipientIs66)
{
    Put(kWegTo, "");
    Put(15, "r@example.org");
    PavLst *list = PavLstNew(0);
    EXPECT_EQ(FleWegAdrGet(list, doc_), kErrNoRecipient);
    EXPECT_EQ(list->head, nullptr);
    PavLstFre(list, PavLstFreEmt, 0);
}

TEST_F(CompletionTest, TheAddressLayoutPutsTwoOnALine)
{
    PavLst *list = PavLstNew(0);
    // The null entry sits between the second and the third address. It is skipped without taking
    // up a place; if it counted, the second line would hold one address instead of two.
    for (const char *a : std::vector<const char *>{"a@x.org", "B <b@x.org>", nullptr, "c@x.org", "d@x.org", "e@x.org"})
        EXPECT_EQ(PavLstCat(list, a ? AdsParOne(a) : nullptr, 0), 0);
    Handle h = NewHandle(0);
    ASSERT_EQ(FleWegAdrFmt(h, list), 0);
    EXPECT_EQ(HandleText(h), "a@x.org, B <b@x.org>,\rc@x.org, d@x.org,\re@x.org");
    DisposeHandle(h);
    PavLstFre(list, PavLstFreEmt, 0);
}

// One parameter expanded against a message made of a header text and a
// subject.
class ParameterTest : public CompletionTest {
protected:
    // Builds the inputs of an expansion: the header text, a summary with subject and sender, and
    // the recipient records parsed from the header. ctx_ only borrows these, so it is good until
    // the next Message or Forget. A null subject or sender stays null in the summary.
    void Message(const std::string &header, const char *subject, const char *sender)
    {
        Forget();
        EXPECT_EQ(PtrToHand(header.data(), &header_, long(header.size())), noErr);
        smr_.head = UInt32(header.size());
        smr_.subj = subject ? strdup(subject) : nullptr;
        smr_.addr = sender ? AdsParOne(sender) : nullptr;
        records_ = PavLstNew(0);
        ASSERT_EQ(FleMsgRcpBld(records_, nullptr, header_, &smr_), 0);
        ctx_ = FleWegCnvCtx{&smr_, header_, records_, nullptr};
    }
    // The subject was made by strdup and is freed here. The sender is just dropped, since parsed
    // addresses are interned and may be shared.
    void Forget()
    {
        if (header_)
            DisposeHandle(header_);
        if (records_)
            FleMsgRcpFre(records_);
        std::free(smr_.subj);
        header_ = nullptr;
        records_ = nullptr;
        smr_ = TocSmr{};
    }
    void TearDown() override
    {
        Forget();
        CompletionTest::TearDown();
    }
    // An expansion that leaves the handle null and one that gives an empty handle both come out as
    // "", so a test that has to tell failure from emptiness passes err.
    std::string Expand(UInt8 code, SInt16 *err = nullptr, const FleWegCnvCtx *ctx = nullptr)
    {
        Handle h = nullptr;
        const SInt16 e = FleWegCnvTepPrm(&h, code, ctx ? ctx : &ctx_);
        if (err)
            *err = e;
        const std::string s = h ? HandleText(h) : "";
        if (h)
            DisposeHandle(h);
        return s;
    }
    Handle header_ = nullptr;
    PavLst *records_ = nullptr;
    TocSmr smr_{};
    FleWegCnvCtx ctx_{};
};

TEST_F(ParameterTest, SubjectsOfAReply)
{
    // An existing "Re:" is recognised in upper, lower or mixed case and without a space after it,
    // and the subject is then kept as typed. "Re Lunch" has no colon, so it gets the prefix like
    // an ordinary subject.
    struct Case {
        const char *subject, *reply;
    } const cases[] = {
        {"Re: Lunch", "Re: Lunch"}, {"RE: Lunch", "RE: Lunch"},   {"re:Lunch", "re:Lunch"},
        {"Lunch", "Re: Lunch"},     {"Re Lunch", "Re: Re Lunch"}, {"", "Re: "},
        {nullptr, "Re: "},
    };
    for (const auto &c : cases) {
        Message("From: a@example.org\r\r", c.subject, "a@example.org");
        EXPECT_EQ(Expand(kWeePrmSbjRe), c.reply) << (c.subject ? c.subject : "(none)");
    }
}

TEST_F(ParameterTest, AddressesOfToAndCcOnceAndWithoutOurs)
{
    AddAccount("me@example.org", "Me");
    // An account without an address must neither match a recipient nor upset the removal of our
    // own addresses.
    AddAccount("", "nobody");
    Message("From: a@example.org\rTo: P <p@example.org>, Q <q@example.org>, me@example.org\r"
            "Cc: P@EXAMPLE.ORG, ME@example.org, r@example.org\r\r",
            "s", "a@example.org");
    // The first spelling wins: P and me turn up again in Cc in another case and are dropped, which
    // leaves P, Q, me and r. Without our own address P, Q and r remain, still laid out two to a
    // line.
    EXPECT_EQ(Expand(kWeePrmToCc), "P <p@example.org>, Q <q@example.org>,\rme@example.org, r@example.org");
    EXPECT_EQ(Expand(kWeePrmToCcWom), "P <p@example.org>, Q <q@example.org>,\rr@example.org");
    Message("From: a@example.org\rCc: me@example.org\r\r", "s", "a@example.org");
    EXPECT_EQ(Expand(kWeePrmToCcWom), "");
}

TEST_F(ParameterTest, TheAddressesOfAReplyAreNotRepeatedInItsCc)
{
    AddAccount("me@example.org", "Me");
    struct Case {
        const char *header, *to, *cc;
    } const cases[] = {
        // A list that sets Reply-To to itself, named differently and in
        // another case in To and Cc.
        {"From: Ann <ann@example.org>\rReply-To: The List <list@example.org>\r"
         "To: LIST@Example.ORG, me@example.org\rCc: \"list\" <List@example.org>, Bob <bob@example.org>\r\r",
         "The List <list@example.org>", "Bob <bob@example.org>"},
        // Without Reply-To the reply goes to From, which is not repeated.
        {"From: Ann <ann@example.org>\rTo: ANN@example.org, bob@example.org\r\r", "Ann <ann@example.org>",
         "bob@example.org"},
        // Several Reply-To addresses, each left out of Cc.
        {"From: a@example.org\rReply-To: x@example.org, Y <y@example.org>\rTo: y@EXAMPLE.org, z@example.org\r"
         "Cc: X@example.org\r\r",
         "x@example.org, Y <y@example.org>", "z@example.org"},
        // Sender alone.
        {"Sender: s@example.org\rTo: s@example.org, t@example.org\r\r", "s@example.org", "t@example.org"},
    };
    for (const Case &c : cases) {
        Message(c.header, "s", nullptr);
        EXPECT_EQ(Expand(kWeePrmRplAdr), c.to) << c.header;
        EXPECT_EQ(Expand(kWeePrmToCcWom), c.cc) << c.header;
    }
}

TEST_F(ParameterTest, HeadersSenderAndMissingInputs)
{
    Message("From: Ann Lee <ann@example.org>\rSender:s@example.org\rTo: t@example.org\r"
            "Message-ID: <m@example.org>\rDate: Mon, 14 Dec 2026 10:00:00 +0000\r\r",
            "s", "Ann Lee <ann@example.org>");
    EXPECT_EQ(Expand(kWeePrmRplAdr), "Ann Lee <ann@example.org>");
    EXPECT_EQ(Expand(kWeePrmFrm), "Ann Lee <ann@example.org>");
    EXPECT_EQ(Expand(kWeePrmFrmNam), "Ann Lee");
    EXPECT_EQ(Expand(kWeePrmTo), "t@example.org");
    EXPECT_EQ(Expand(kWeePrmCc), "");
    EXPECT_EQ(Expand(kWeePrmMid), "<m@example.org>");
    EXPECT_EQ(Expand(kWeePrmDat), "Mon, 14 Dec 2026 10:00:00 +0000");
    EXPECT_EQ(Expand(99), "");
    EXPECT_FALSE(Expand(kWeePrmNowDat).empty());
    EXPECT_FALSE(Expand(kWeePrmNowTim).empty());
    Message("Sender:s@example.org\r\r", "s", "s@example.org");
    EXPECT_EQ(Expand(kWeePrmRplAdr), "s@example.org");
    EXPECT_EQ(Expand(kWeePrmFrmNam), "s@example.org");
    // Without any of them the reply goes to no one yet, and says nothing
    // went wrong: its window opens for the user to fill in To.
    Message("To: t@example.org\r\r", "s", nullptr);
    // Starts at a value other than 0, so the 0 checked below must have been stored by the
    // expansion.
    SInt16 err = -1;
    EXPECT_EQ(Expand(kWeePrmRplAdr, &err), "");
    EXPECT_EQ(err, 0);
    // A new message has none of the inputs: everything expands to nothing.
    const FleWegCnvCtx none{};
    for (UInt8 code : {kWeePrmRplAdr, kWeePrmFrm, kWeePrmSbjRe, kWeePrmDatShr, kWeePrmBdyQuo, kWeePrmToCcWom}) {
        EXPECT_EQ(Expand(code, &err, &none), "") << int(code);
        EXPECT_EQ(err, 0);
    }
}

TEST_F(ParameterTest, AFieldKeepsObjectsThatAreNoParameters)
{
    Message("From: a@example.org\r\r", "Lunch", "a@example.org");
    // Each 0x01 byte stands for the object at the same position in e->objects. The codes 0x0A and
    // 0x0B turn into the subject and the reply subject, so their bytes and objects go. The file
    // object between them has to keep both its byte and its entry, or text and list would no
    // longer match.
    WegEmt *e = Put(kWegBody, "[\x01|\x01|\x01]");
    e->objects = PavLstNew(0);
    Handle prm = nullptr, file = nullptr, other = nullptr;
    EXPECT_EQ(PtrToHand("\x0A", &prm, 1), noErr);
    EXPECT_EQ(PtrToHand("file", &file, 4), noErr);
    EXPECT_EQ(PtrToHand("\x0B", &other, 1), noErr);
    EXPECT_EQ(PavLstCat(e->objects, prm, kWegObjPrm), 0);
    EXPECT_EQ(PavLstCat(e->objects, file, kWegObjHfs), 0);
    EXPECT_EQ(PavLstCat(e->objects, other, kWegObjPrm), 0);
    ASSERT_EQ(FleWegCnvTep_conv(e, &ctx_), 0);
    EXPECT_EQ(Text(doc_, kWegBody), "[Lunch|\x01|Re: Lunch]");
    ASSERT_NE(e->objects, nullptr);
    EXPECT_EQ(PavLstCnt(e->objects), 1u);
    EXPECT_EQ(OSType(e->objects->head->flags), kWegObjHfs);
    EXPECT_STREQ(FleWegPrmLbl(kWeePrmToCcWom), "To: & Cc: (w/o me)");
    EXPECT_EQ(FleWegPrmLbl(5), nullptr);
}

}  // namespace
