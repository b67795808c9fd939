// The compose command: the fields, the account, the References and the
// pending marks a new document gets by kind, by the settings of the mailbox
// written from, and from "mailto:" URLs (python3's urllib.parse reading the
// same URL is the reference).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/system/bits.h"
#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

// Field kinds given to FleWegFndBid in the same way as the kWeg constants.
constexpr SInt16 kCc = 3, kBcc = 5, kRefs = 19;

std::string Text(const Weg *doc, SInt16 kind)
{
    const WegEmt *e = FleWegFndBid(doc, kind);
    if (!e)
        return "<none>";
    return e->text ? std::string(*e->text, size_t(GetHandleSize(e->text))) : std::string();
}

// What urllib.parse reads from a mailto: URL: address, subject, cc, body.
std::vector<std::string> PythonMailto(const std::string &url)
{
    // The values are printed as hex so that a line break inside a body cannot upset the
    // line-by-line reading below. CR LF becomes CR first, the line end that documents use. A key
    // the URL lacks prints an empty line, so the result has four entries whenever the script
    // succeeds.
    const std::string script = "import sys, urllib.parse as u\n"
                               "r = u.urlsplit(sys.argv[1])\n"
                               "q = u.parse_qs(r.query)\n"
                               "print(u.unquote(r.path))\n"
                               "for k in ('subject', 'cc', 'body'):\n"
                               "    print(q.get(k, [''])[0].replace('\\r\\n', '\\r').encode().hex())\n";
    std::string output;
    EXPECT_EQ(TestRun({test_common::kSystemPython, "-c", script, url}, &output), 0) << output;
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    std::getline(in, line);
    out.push_back(line);
    while (std::getline(in, line)) {
        std::string text;
        // Two hex digits make one byte: "48" gives 0x48, "H".
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            text.push_back(char(std::stoi(line.substr(i, 2), nullptr, 16)));
        out.push_back(text);
    }
    return out;
}

// Sets up two accounts and one received message addressed to the second of them, with the owner's
// address only in Cc. A reply's From field thus shows whether the message was looked at to choose
// the account.
class Compose : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        ASSERT_EQ(FleTepInt(), 0);
        second_ = FleAcoNew(kTrue);
        second_->txt[kAcoTxtAdr] = strdup("second@example.org");
        second_->txt[kAcoTxtNam] = strdup("Second");
        EXPECT_EQ(PavLstCat(global_aco->accounts, second_, 0), 0);
        FleAcoMrkAll();
        // The References repeat <a@x> and run over a folded line. A reply is expected to keep the
        // first of each and add the message's own ID last: a, b, c, m3.
        source_ = InboxMessage("From: friend@example.net\nTo: Second <second@example.org>\n"
                               "Cc: owner@example.org\nSubject: Plan\nMessage-ID: <m3@example.net>\n"
                               "References: <a@x> <b@x>\n <a@x> <c@x> <a@x>\n\nThe plan.\n",
                               0);
        ASSERT_NE(source_, nullptr);
        doc_ = PavLstNew(0);
    }
    void TearDown() override
    {
        // The preference bit is cleared here as well as in the loop, because an ASSERT failing
        // while it is set leaves the test at once and the next one would inherit it.
        FleWegFreAll(doc_);
        BitClr(global_prf->bits_a, kPrfA_AcoNotMsg);
        SendStoreTest::TearDown();
    }
    Aco *second_ = nullptr;
    TocSmr *source_ = nullptr;
    Weg *doc_ = nullptr;
};

TEST_F(Compose, KindsAndMailboxSettingsGiveTheirFields)
{
    // The mailbox brings its own Cc and Bcc texts and, through kMbxFlgAco and aco_id, the second
    // account. The last row of the table expects all of these in a message written from it.
    Mbx *team = UserMailbox("Team");
    team->cc = strdup("team@example.net");
    team->bcc = strdup("archive@example.net");
    FleMbxFlgSet(team, kMbxFlgTo + 1, true);
    FleMbxFlgSet(team, kMbxFlgTo + 2, true);
    FleMbxFlgSet(team, kMbxFlgAco, true);
    team->set.aco_id = FleAcoIdn(second_);
    struct Case {
        const char *name;
        SInt16 kind;
        bool fromSource;
        Mbx *mailbox;
        bool accountByMessage;  // the preference to look at the message is on
        const char *address;
        std::string to, subject, cc, bcc, from, refs;
        UInt32 pending;
    } cases[] = {
        {"new", kCmpNew, false, nullptr, true, nullptr, "", "", "", "<none>", "owner@example.org (Owner)", "<none>", 0},
        {"new to an address", kCmpNew, false, nullptr, true, "someone@example.net", "someone@example.net", "", "",
         "<none>", "owner@example.org (Owner)", "<none>", 0},
        {"reply takes the To account", kCmpRpl, true, nullptr, true, nullptr, "friend@example.net", "Re: Plan", "",
         "<none>", "second@example.org", "<a@x>\r<b@x>\r<c@x>\r<m3@example.net>", kSmrRplPnd},
        {"reply without looking", kCmpRpl, true, nullptr, false, nullptr, "friend@example.net", "Re: Plan", "",
         "<none>", "owner@example.org (Owner)", "<a@x>\r<b@x>\r<c@x>\r<m3@example.net>", kSmrRplPnd},
        {"forward", kCmpFwd, true, nullptr, true, nullptr, "", "Fwd: Plan", "", "<none>", "second@example.org",
         "<none>", kSmrFwdPnd},
        {"new from a mailbox", kCmpNew, false, team, true, nullptr, "", "", "team@example.net", "archive@example.net",
         "second@example.org", "<none>", 0},
    };
    // Every row starts from an empty document; doc_ is replaced right after the old one is freed,
    // so TearDown has one live document to free.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
        // The source is shared by the rows, and a reply leaves kSmrRplPnd on it. Without this the
        // forward row would find both marks instead of kSmrFwdPnd alone.
        source_->flags &= ~(kSmrRplPnd | kSmrFwdPnd);
        // The bit has the negative sense: set, it stops the message from deciding the account.
        if (c.accountByMessage)
            BitClr(global_prf->bits_a, kPrfA_AcoNotMsg);
        else
            BitSet(global_prf->bits_a, kPrfA_AcoNotMsg);
        ASSERT_EQ(CmdCmpGen(doc_, c.fromSource ? source_ : nullptr, c.kind, c.address, nullptr, nullptr, c.mailbox), 0);
        EXPECT_EQ(Text(doc_, kWegTo), c.to);
        EXPECT_EQ(Text(doc_, kWegSubject), c.subject);
        EXPECT_EQ(Text(doc_, kCc), c.cc);
        EXPECT_EQ(Text(doc_, kBcc), c.bcc);
        // Compared as a prefix, so a row may give just the address and leave out what follows it.
        EXPECT_EQ(Text(doc_, kWegFrom).substr(0, c.from.size()), c.from);
        EXPECT_EQ(Text(doc_, kRefs), c.refs);
        EXPECT_EQ(source_->flags & (kSmrRplPnd | kSmrFwdPnd), c.pending);
        const WegEmt *body = FleWegFndBid(doc_, kWegBody);
        ASSERT_NE(body, nullptr);
        UInt32 marked = 0;
        // The body remembers which message it answers or forwards, under 2 for a forward and 1 for
        // a reply. New messages are asked for 1 too and must leave marked at 0.
        FleWegOptRfmGet(body, c.kind == kCmpFwd ? 2 : 1, &marked);
        EXPECT_EQ(marked, c.pending ? source_->smr_id : 0u);
        UInt16 mbx = 0;
        FleWegOptMbxGet(body, &mbx);
        EXPECT_EQ(mbx, c.mailbox ? c.mailbox->id : 0);
    }
}

TEST_F(Compose, MailtoUrlsReadAsUrllibReadsThem)
{
    // The second URL has escaped separators: "x%3Dy%26z" must come out as "x=y&z", which works
    // only if the query is split at "&" and "=" before it is decoded. The last one keeps two
    // addresses with a comma in a single cc value.
    const char *urls[] = {
        "mailto:joe@example.net?subject=Hello%20there&cc=ann@example.net&body=First%20line",
        "mailto:a%40b@example.net?body=x%3Dy%26z&subject=Tab%09here",
        "mailto:joe@example.net",
        "mailto:joe@example.net?cc=one@example.net,two@example.net&subject=%5Bx%5D",
    };
    for (const char *url : urls) {
        SCOPED_TRACE(url);
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
        ASSERT_EQ(CmdCmpGen(doc_, nullptr, kCmpNew, url, nullptr, nullptr, nullptr), 0);
        const std::vector<std::string> want = PythonMailto(url);
        ASSERT_EQ(want.size(), 4u);
        EXPECT_EQ(Text(doc_, kWegTo), want[0]);
        EXPECT_EQ(Text(doc_, kWegSubject), want[1]);
        EXPECT_EQ(Text(doc_, kCc), want[2]);
        EXPECT_EQ(Text(doc_, kWegBody).substr(0, want[3].size()), want[3]);
    }
}

// CmdCmpGen only fills a document, while CmdCmpNew also makes the summary and the window. The
// draft flag and the source's reply mark are checked before any save.
TEST_F(Compose, TheCommandMakesADraftSummaryAndOpensItsWindow)
{
    WindowRef w = CmdCmpNew(source_, kCmpRpl, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    ASSERT_NE(rfc, nullptr);
    ASSERT_NE(rfc->smr, nullptr);
    EXPECT_EQ(std::string(rfc->smr->subj ? rfc->smr->subj : ""), "Re: Plan");
    EXPECT_EQ(rfc->smr->flags & kSmrDraft, kSmrDraft);
    EXPECT_EQ(source_->flags & kSmrRplPnd, kSmrRplPnd);
    // Saved once, the draft joins the Draft mailbox.
    WinDitSet(w, 1);
    EXPECT_EQ(WinWrtMnuFleSav(w), 0);
    ASSERT_EQ(Drafts().size(), 1u);
    // The same summary object the window holds, not a copy of it.
    EXPECT_EQ(Drafts()[0], rfc->smr);
}

// With no From line the address comes from Reply-To or Sender, and with neither the To field stays
// empty while the reply still opens.
TEST_F(Compose, AReplyToAMessageWithoutFromStillOpens)
{
    struct Case {
        const char *header;
        const char *to;
    } const cases[] = {
        {"Reply-To: list@example.net\nTo: owner@example.org\n", "list@example.net"},
        {"Sender: Bot <bot@example.net>\nTo: owner@example.org\n", "Bot <bot@example.net>"},
        {"To: owner@example.org\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        TocSmr *source = InboxMessage(std::string(c.header) + "Subject: No sender\n\nText.\n", 0);
        ASSERT_NE(source, nullptr);
        // Taken after the message is stored, so the comparison at the end covers just the replies.
        const UInt32 reports = Reports();
        // Both kinds expect the same To field, so a reply to all must not put the owner's own
        // address there.
        for (SInt16 kind : {kCmpRpl, kCmpRpa}) {
            FleWegFreAll(doc_);
            doc_ = PavLstNew(0);
            ASSERT_EQ(CmdCmpGen(doc_, source, kind, nullptr, nullptr, nullptr, nullptr), 0) << "kind " << kind;
            EXPECT_EQ(Text(doc_, kWegTo), c.to);
            EXPECT_EQ(Text(doc_, kWegSubject), "Re: No sender");
            WindowRef w = CmdCmpNew(source, kind, nullptr, "Text.\r", nullptr, nullptr);
            ASSERT_NE(w, nullptr) << "kind " << kind;
            // Closed before the next kind, so windows do not pile up over the loop.
            WinWrtCls(w);
        }
        EXPECT_EQ(Reports(), reports) << "nothing to report";
    }
}

// The kind is kCmpTep both times; without a template file the call fails with kErrNoDraft. Given
// the reply template, one of those FleTepInt made in SetUp, it marks the source as a reply would,
// and the equality also requires the forward mark to be off.
TEST_F(Compose, FromATemplateNeedsOneAndMarksByItsKind)
{
    EXPECT_EQ(CmdCmpGen(doc_, source_, kCmpTep, nullptr, nullptr, nullptr, nullptr), kErrNoDraft);
    FSSpec reply;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &reply));
    // The failed call may have left fields behind, so the second one gets a fresh document.
    FleWegFreAll(doc_);
    doc_ = PavLstNew(0);
    ASSERT_EQ(CmdCmpGen(doc_, source_, kCmpTep, nullptr, nullptr, &reply, nullptr), 0);
    EXPECT_EQ(source_->flags & (kSmrRplPnd | kSmrFwdPnd), kSmrRplPnd);
}

}  // namespace
