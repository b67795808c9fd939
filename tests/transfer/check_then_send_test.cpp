// A check against the private Dovecot that ends with drafts queued to be
// sent later: the receive job hands them to the send job, which delivers
// them to the tests' aiosmtpd server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "store/toc_lookups.h"
#include "tests/transfer/net_job.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/receive_fixture.h"
#include "tests/transfer/send_fixture.h"
#include "tests/common/required_tools.h"

namespace {

// Needs a live POP3 server on top of the receive job's own fixture: REQUIRE_PRESENT gets an empty
// string when Dovecot runs, and the server's error text otherwise.
class CheckThenSend : public ReceiveJobTest {
protected:
    void SetUp() override
    {
        ReceiveJobTest::SetUp();
        REQUIRE_PRESENT(PrivateDovecot::Get().running() ? "" : PrivateDovecot::Get().error());
    }
};

TEST_F(CheckThenSend, QueuedDraftsGoOnceTheCheckEnds)
{
    PrivateDovecot &dovecot = PrivateDovecot::Get();
    const std::string user = dovecot.NewUser("sender", "send word");
    ASSERT_TRUE(dovecot.Deliver(user, {"From: a@example.net\nSubject: in\nMessage-ID: <in@example.net>\n\nhi\n"}));
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    Aco *aco = Account("main", LocalServer(dovecot.port()), user, "send word", false, false);
    // The account owns its texts as heap strings, so the old one is freed before strdup's copy
    // takes its place. Pointing the SMTP text at the sink is what brings the queued draft there.
    std::free(aco->txt[kAcoTxtAdr]);
    aco->txt[kAcoTxtAdr] = strdup("sender@example.org");
    std::free(aco->txt[kAcoTxtSmt]);
    aco->txt[kAcoTxtSmt] = strdup(LocalServer(sink.port()).c_str());
    FleAcoFlgSet(aco, kAcoFlgSmt, true);
    FleAcoMrkAll();
    UInt32 stamp = 0;
    // The two drafts differ in kSmrQueued, which the second leaves out.
    TocSmr *queued = MakeDraft({"friend@example.net", "Queued", "Waiting for the check.", kSmrQueued}, aco, &stamp);
    TocSmr *kept = MakeDraft({"friend@example.net", "Not queued", "Stays a draft."}, aco, &stamp);

    // Only a check is asked for, so what reaches the sink comes from the handover inside RunJobs.
    ASSERT_TRUE(Check(0, nullptr));
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Stored(kMbxIdnInbox).size(), 1u);
    const std::vector<SinkMessage> got = sink.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].data.find("Subject: Queued"), std::string::npos);
    // Equality over the whole mask demands kSmrSent on and the queued, waiting and send-now flags
    // off.
    EXPECT_EQ(queued->flags & (kSmrSent | kSmrQueued | kSmrSndWait | kSmrSndNow), kSmrSent);
    EXPECT_EQ(kept->flags & kSmrSent, 0u);
}

}  // namespace
