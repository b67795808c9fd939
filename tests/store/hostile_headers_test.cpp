// Headers as hostile or unusual mail has them: a header far longer than the
// parser's buffer is stored whole, folded lines keep their blanks, and NUL
// bytes in any field become blanks.
#include <gtest/gtest.h>

#include <string>

#include "receive_fixture.h"
#include "foundation/addresses.h"
#include "store/header_dates.h"
#include "store/message_parser.h"

namespace {

class HostileHeadersTest : public ReceiveTest {};

// A To: header of about 135 KB: one folded address a line, or one line.
std::string LongTo(bool folded)
{
    std::string to = "To: ";
    for (int i = 0; to.size() < 135 * 1024; i++) {
        if (i)
            to += folded ? ",\r\n\t" : ", ";
        to += "Recipient Number " + std::to_string(i) + " <rcpt" + std::to_string(i) + "@example.org>";
    }
    return to + "\r\n";
}

TEST_F(HostileHeadersTest, HeaderLongerThanTheBufferIsStoredWhole)
{
    Start();
    size_t received = 0;
    for (bool folded : {true, false}) {
        SCOPED_TRACE(folded);
        const std::string header = "From: Sender <sender@example.org>\r\n" + LongTo(folded) +
                                   "Subject: after the long To\r\nDate: Tue, 1 Jul 2025 10:00:00 +0200\r\n"
                                   "Message-ID: <long-to@example.org>\r\nContent-Type: text/plain\r\n";
        ASSERT_GT(header.size(), kMsgParHedCap);
        ASSERT_EQ(Receive(header + "\r\nthe body\r\n"), 0);
        Toc *inbox = InboxTable();
        const std::vector<TocSmr *> got = AllSummaries(inbox);
        ASSERT_EQ(got.size(), ++received);
        const TocSmr *smr = got.back();
        EXPECT_STREQ(smr->subj, "after the long To");
        EXPECT_STREQ(smr->msg_id, "long-to@example.org");
        EXPECT_EQ(SummaryAddress(smr), "sender@example.org");
        UInt32 secs = 0;
        SInt32 zone = 0;
        FleMsgParHedDte(&secs, &zone, " Tue, 1 Jul 2025 10:00:00 +0200");
        EXPECT_EQ(smr->secs, secs);
        // Byte for byte after the separator line, line ends made CR.
        const std::string file = MailStoreTest::MessageFile("_Inbox");
        ASSERT_EQ(file.size(), size_t(smr->off) + smr->head + smr->bd);
        const std::string stored = file.substr(smr->off, smr->head);
        EXPECT_EQ(stored.substr(stored.find('\r') + 1), WithCR(header + "\r\n"));
        EXPECT_EQ(file.substr(smr->off + smr->head), "the body\r");
    }
    ExpectRebuildAgrees(InboxTable());
}

// Unfolding takes out the line break only; the blanks between two encoded
// words go when they are decoded.
TEST_F(HostileHeadersTest, FoldedSubjectsKeepTheirBlanks)
{
    struct Case {
        const char *subject;  // as sent, after "Subject:"
        const char *stored;   // the summary's subject
    };
    const Case cases[] = {
        {" its\r\n    hazards", "its    hazards"},
        {" a\r\n\tb", "a\tb"},
        {" one\r\n two\r\n three", "one two three"},
        {" =?ISO-8859-1?Q?cafe?=\r\n =?ISO-8859-1?Q?_au_lait?=", "cafe au lait"},
        {" =?ISO-8859-1?Q?cafe?=\r\n and more", "cafe and more"},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject);
        ASSERT_EQ(Receive(std::string("From: a@example.org\r\nSubject:") + c.subject + "\r\n\r\nbody\r\n"), 0);
        EXPECT_STREQ(AllSummaries(InboxTable()).back()->subj, c.stored);
    }
    ExpectRebuildAgrees(InboxTable());
}

// A NUL in a header line is a blank in every field, in the summary and in
// the stored header alike, also in the part of a header past the parser's
// buffer: no field ends at it.
TEST_F(HostileHeadersTest, NulBytesInHeaderLinesAreBlanks)
{
    const std::string nul(1, '\0');
    const std::string fields = "From: Mal" + nul + "lory <mal@example.org>\r\n"
                               "Subject: nul" + nul + "and\r\n"
                               "X-Note: " + nul + nul + "two\r\n\tfolded" + nul + "\r\n"
                               "Message-ID: <nul" + nul + "id@example.org>\r\n";
    // The buffer keeps a folded line unfolded; the part past it is copied
    // with its folds.
    auto blanked = [](bool longHeader) {
        return std::string("From: Mal lory <mal@example.org>\r\nSubject: nul and\r\n") +
               (longHeader ? "X-Note:   two\r\n\tfolded \r\n" : "X-Note:   two\tfolded \r\n") +
               "Message-ID: <nul id@example.org>\r\n";
    };
    Start();
    size_t received = 0;
    for (bool longHeader : {false, true}) {
        SCOPED_TRACE(longHeader);
        // Past the buffer, the fields are read for the summary only and
        // copied from the source.
        const std::string before = longHeader ? LongTo(true) : "To: b@example.org\r\n";
        ASSERT_EQ(Receive(before + fields + "\r\nbody" + nul + "kept\r\n"), 0);
        const std::vector<TocSmr *> got = AllSummaries(InboxTable());
        ASSERT_EQ(got.size(), ++received);
        const TocSmr *smr = got.back();
        EXPECT_STREQ(smr->subj, "nul and");
        EXPECT_STREQ(smr->msg_id, "nulid@example.org");
        const AdsEnt *from = static_cast<const AdsEnt *>(smr->addr);
        ASSERT_NE(from, nullptr);
        EXPECT_STREQ(from->name, "Mal lory");
        const std::string file = MailStoreTest::MessageFile("_Inbox");
        const std::string stored = file.substr(smr->off, smr->head);
        EXPECT_EQ(stored.substr(stored.find('\r') + 1), WithCR(before + blanked(longHeader) + "\r\n"));
        EXPECT_EQ(file.substr(smr->off + smr->head, smr->bd), "body" + nul + "kept\r") << "the body is not a header";
    }
    ExpectRebuildAgrees(InboxTable());
}

}  // namespace
