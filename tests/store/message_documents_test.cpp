// Documents made from messages: mailto URLs judged by python3's urllib.parse,
// replies built from Python's email test messages judged by its email
// package, a stored message sent again, and a draft copied with its own
// alias files.
#include "store/message_documents.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "reference_tool.h"
#include "store/attachment_aliases.h"
#include "store/draft_files.h"
#include "store/spool_folder.h"
#include "store/templates.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

namespace {

using test_common::Hex;

// Stored text ends lines with CR: a lone LF becomes CR, CR LF stays.
std::string StoredLines(const std::string &s)
{
    std::string out;
    // The `i == 0` test comes first so that `s[i - 1]` is not read before the start of the text.
    // For example "a\r\nb\nc" becomes "a\r\nb\rc": the first LF follows a CR and is kept, the
    // second does not and is replaced.
    for (size_t i = 0; i < s.size(); i++)
        out.push_back(s[i] == '\n' && (i == 0 || s[i - 1] != '\r') ? '\r' : s[i]);
    return out;
}

class MessageDocumentsTest : public DocumentTest {
protected:
    // Frees the fixture's document and puts an empty list in its place. A test that builds several
    // documents in a loop calls this before each one, so a field left by the last case cannot pass
    // for a result of the next.
    void Fresh()
    {
        FleWegFreAll(doc_);
        doc_ = PavLstNew(0);
    }
};

// Each URL goes to the script in hex on a line of its own, so its characters cannot disturb the
// line format. The script answers one row per URL in the same order, with six tab-separated
// columns that are compared with the fields of the document.
TEST_F(MessageDocumentsTest, MailtoValuesAreThoseOfUrllib)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::vector<std::string> urls = {
        "mailto:x?subject=Hi%20there&body=Line1%0ALine2",
        "mailto:ann@example.org?bcc=z@example.org",
        "MAILTO:ann@example.org?SUBJECT=Caps&CC=c@example.org&BCC=b@example.org&Reply-To=r@example.org",
        "mailto:a%40example.org?body=one%0D%0Atwo%0Athree%0D%0A",
        "mailto:x?subject=%E6%97%A5%E6%9C%AC%E8%AA%9E&body=caf%C3%A9",
        "mailto:x?cc=first@example.org&cc=second@example.org",
        "mailto:x?xbcc=no@example.org&subject=s&abody=no",
        "mailto:?subject=only",
        "mailto:x?body=100%25%20sure&reply-to=r%40example.org",
        "mailto:x?subject=cut%2",
        "mailto:ann@example.org,bob@example.org",
        "mailto:x?subject=a=b&body=",
    };
    std::string input;
    for (const std::string &u : urls)
        input += Hex(u) + "\n";
    std::string out;
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/documents_reference.py", {"mailto"}, input, &out));
    const std::vector<std::string> rows = Split(out, '\n');
    // Rows are matched to URLs by position, so there must be at least as many rows as URLs;
    // further ones are ignored.
    ASSERT_GE(rows.size(), urls.size());
    // The order must be that of the script's columns. In a document an odd kind below 58 holds a
    // field's value and the even kind before it the label, so 3, 5 and 15 are values.
    const SInt16 kinds[] = {kWegTo, kWegSubject, 3, 5, 15, kWegBody};
    for (size_t i = 0; i < urls.size(); i++) {
        SCOPED_TRACE(urls[i]);
        Fresh();
        ASSERT_EQ(FleWegNewNml(doc_, urls[i].c_str()), 0);
        const std::vector<std::string> want = Split(rows[i], '\t');
        ASSERT_EQ(want.size(), 6u) << rows[i];
        for (size_t k = 0; k < 6; k++) {
            // "-" in a column means the URL does not set the field, which differs from setting it
            // to nothing. Other columns are hex of the decoded value, and StoredLines gives them
            // the stored line ends: one CR LF two LF three CR LF is expected as one CR LF two CR
            // three CR LF.
            const std::string expected = want[k] == "-" ? "<none>" : StoredLines(FromHex(want[k]));
            EXPECT_EQ(Text(doc_, kinds[k]), expected) << "field " << k;
        }
    }
}

TEST_F(MessageDocumentsTest, ABlindCopyNeverReachesCc)
{
    ASSERT_EQ(FleWegNewNml(doc_, "mailto:a@example.org?bcc=hidden@example.org"), 0);
    EXPECT_EQ(Text(doc_, 3), "<none>");
    EXPECT_EQ(Text(doc_, 5), "hidden@example.org");
    // The label is checked as well as the value, since the pair 4 and 5 must name the field as a
    // blind copy.
    EXPECT_EQ(Text(doc_, 4), "Bcc:");
}

TEST_F(MessageDocumentsTest, PlainTextBecomesToUnchanged)
{
    // Without the mailto scheme the text is not URL-decoded, so "%20" has to come out as it went
    // in, and the comma and the name stay in the one To field.
    ASSERT_EQ(FleWegNewNml(doc_, "Ann <a%20b@example.org>, bob"), 0);
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{0, 1}));
    EXPECT_EQ(Text(doc_, kWegTo), "Ann <a%20b@example.org>, bob");
    EXPECT_EQ(FleWegNewNml(doc_, nullptr), 0);
    // A mailto URL replaces what the fields held.
    ASSERT_EQ(FleWegNewNml(doc_, "mailto:c@example.org?subject=S"), 0);
    EXPECT_EQ(Text(doc_, kWegTo), "c@example.org");
    EXPECT_EQ(Text(doc_, kWegSubject), "S");
}

// Python's own email test messages.
std::vector<std::string> PythonMessages()
{
    std::vector<std::string> out;
    for (const std::string &f : MailCorpus())
        if (f.find("/test_email/data/") != std::string::npos)
            out.push_back(f);
    return out;
}

// Undoes header folding for comparison: CR and LF are dropped wherever they stand, blanks inside
// are kept, and blanks at both ends go. "\r\n <a@x>\r\n <b@x> " gives "<a@x> <b@x>".
std::string Unfolded(const std::string &s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    size_t from = 0;
    while (from < out.size() && (out[from] == ' ' || out[from] == '\t'))
        from++;
    return out.substr(from);
}

TEST_F(MessageDocumentsTest, RepliesAndForwardsOfPythonsTestMessagesAgreeWithItsEmailPackage)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data");
    const std::vector<std::string> files = PythonMessages();
    ASSERT_FALSE(files.empty());
    // This must be the address handed to the "recipients" run below, because both sides leave out
    // the user's own address from a reply to all.
    AddAccount("bperson@dom.ain", "B. Person");
    std::string out, recipients;
    std::vector<std::string> args = {"reply"};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/documents_reference.py", args, "", &out));
    // Turns {"reply", files...} into {"recipients", address, files...}: the first word is
    // overwritten by the address, then the new mode is put before it. The files keep their order,
    // so row i of both outputs belongs to files[i].
    args[0] = "bperson@dom.ain";
    args.insert(args.begin(), "recipients");
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/documents_reference.py", args, "", &recipients));
    const std::vector<std::string> rows = Split(out, '\n'), wanted = Split(recipients, '\n');
    ASSERT_GE(rows.size(), files.size());
    ASSERT_GE(wanted.size(), files.size());
    FSSpec all, forward;
    ASSERT_TRUE(FleTepSpc(kTepRpa, &all));
    ASSERT_TRUE(FleTepSpc(kTepFwd, &forward));
    std::string ccTexts;
    int subjects = 0;
    for (size_t i = 0; i < files.size(); i++) {
        SCOPED_TRACE(files[i]);
        const std::vector<unsigned char> bytes = ReadFileBytes(files[i]);
        const TocSmr *smr = Receive(std::string(bytes.begin(), bytes.end()));
        ASSERT_NE(smr, nullptr);
        // Columns are the To of the reply, the Message-ID, the earlier references and the Subject,
        // each in hex or "-" when there is none.
        const std::vector<std::string> f = Split(rows[i], '\t');
        ASSERT_EQ(f.size(), 4u) << rows[i];
        Fresh();
        // The first reply makes the missing standard templates.
        ASSERT_EQ(FleWegCnvTep(doc_, smr, nullptr, &all, true), 0);
        FleWegNewRpl(doc_);
        EXPECT_EQ(Unfolded(Text(doc_, kWegTo)), f[0] == "-" ? "" : FromHex(f[0]));
        if (f[3] != "-") {
            const std::string s = FromHex(f[3]);
            // A subject that already starts with "Re:" in either case of its letters gets no
            // second prefix: "RE: Lunch" stays, "Lunch" becomes "Re: Lunch".
            const bool re =
                s.size() >= 3 && (s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':';
            EXPECT_EQ(Text(doc_, kWegSubject), re ? s : "Re: " + s);
            subjects++;
        }
        const std::string mid = f[1] == "-" ? "" : FromHex(f[1]), refs = f[2] == "-" ? "" : FromHex(f[2]);
        // Field 17 names the message answered and 19 the whole chain of references. With neither
        // an ID nor references both fields must be missing, not empty; with references alone, 17
        // is missing and 19 holds just those.
        if (mid.empty() && refs.empty()) {
            EXPECT_EQ(Text(doc_, 17), "<none>");
            EXPECT_EQ(Text(doc_, 19), "<none>");
        } else {
            EXPECT_EQ(Unfolded(Text(doc_, 17)), mid.empty() ? "<none>" : mid);
            // Nothing is put between the two parts here, so a separator has to come with the
            // references column.
            EXPECT_EQ(Unfolded(Text(doc_, 19)), refs + mid);
        }
        // One hex line per file, gathered now because the document is replaced below; the
        // addresses are parsed in a single script run after the loop.
        ccTexts += Hex(Text(doc_, 3)) + "\n";
        // The forward of the same message.
        Fresh();
        ASSERT_EQ(FleWegCnvTep(doc_, smr, nullptr, &forward, true), 0);
        if (f[3] != "-") {
            EXPECT_EQ(Text(doc_, kWegSubject), "Fwd: " + FromHex(f[3]));
        }
        const std::string body = Text(doc_, kWegBody);
        // The search for the empty line starts at the Message-ID line, the last of the forwarded
        // headers, so an ID folded over several lines is taken whole. The 13 skipped below is the
        // length of "\rMessage-ID: ".
        const size_t at = body.find("\rMessage-ID: "), end = body.find("\r\r", at);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(Unfolded(body.substr(at + 13, end - at - 13)), mid);
        // 26 is the 25 characters of the opening line plus its CR.
        EXPECT_EQ(body.substr(0, 26), "------- Forwarded Message\r");
        // A field the message lacks is no line of the forward.
        EXPECT_EQ(body.find("\rTo: \r"), std::string::npos);
        EXPECT_EQ(body.find("\rCc: \r"), std::string::npos);
    }
    // Subject checks are skipped for messages without one; this makes sure that enough of them
    // really ran.
    EXPECT_GT(subjects, 20);
    // The Cc of a reply to all: To and Cc once each, without our address.
    std::string parsed;
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/documents_reference.py", {"addresses"}, ccTexts, &parsed));
    std::vector<std::string> got;
    for (const std::string &line : Split(ccTexts, '\n'))
        got.push_back(line);
    const std::vector<std::string> lines = Split(parsed, '\n');
    size_t row = 0;
    for (size_t i = 0; i < files.size(); i++) {
        // `row` advances only when a Cc text is not empty. If files 0 and 2 have one and file 1
        // has none, they take lines[0], "" and lines[1]; counting by `i` would shift the results
        // after the first empty one.
        SCOPED_TRACE(files[i]);
        // "addresses" skips empty lines: an empty Cc text gives no row.
        const std::string ours = got[i].empty() ? "" : lines[row++];
        EXPECT_EQ(ours, wanted[i]);
    }
}

TEST_F(MessageDocumentsTest, AReplyWithoutAnyAddressGoesToNoOne)
{
    const TocSmr *smr = Receive("To: me@example.org\nSubject: nobody\nDate: Mon, 14 Dec 2026 10:00:00 +0000\n\nhi\n");
    ASSERT_NE(smr, nullptr);
    FSSpec reply;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &reply));
    // The conversion below passes false and so may not make missing templates itself; they have to
    // be there before it.
    ASSERT_EQ(FleTepInt(), 0);
    Handle body = nullptr;
    EXPECT_EQ(PtrToHand("hi\r", &body, 3), noErr);
    ASSERT_EQ(FleWegCnvTep(doc_, smr, body, &reply, false), 0);
    EXPECT_EQ(Text(doc_, kWegTo), "");
    EXPECT_EQ(Text(doc_, kWegSubject), "Re: nobody");
}

TEST_F(MessageDocumentsTest, AReplyQuotesTheBodyAndNamesTheSender)
{
    const TocSmr *smr =
        Receive("From: Ann Lee <ann@example.org>\nTo: me@example.org\nSubject: RE: Lunch\nMessage-ID: <1@example.org>\n"
                "Date: Mon, 14 Dec 2026 10:00:00 +0000\n\nhi\n");
    ASSERT_NE(smr, nullptr);
    FSSpec reply;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &reply));
    Handle body = nullptr;
    // A 0x01 byte of the mail must not pass for an object mark.
    EXPECT_EQ(PtrToHand("one\r\x01two\r", &body, 9), noErr);
    ASSERT_EQ(FleWegCnvTep(doc_, smr, body, &reply, true), 0);
    FleWegNewRpl(doc_);
    // The body starts with an empty line for the caret, above the attribution.
    EXPECT_EQ(Text(doc_, kWegBody), "\rAnn Lee wrote:\r>one\r>two\r");
    EXPECT_EQ(Text(doc_, kWegSubject), "RE: Lunch");
    EXPECT_EQ(Text(doc_, 17), "<1@example.org>");
    EXPECT_EQ(Text(doc_, 19), "<1@example.org>");
    // The mark byte is gone from the quoted text above, and no object was recorded for it either.
    EXPECT_TRUE(Codes(doc_, kWegBody).empty());
    EXPECT_EQ(FleWegFndBid(doc_, kWegBody)->objects, nullptr);
}

TEST_F(MessageDocumentsTest, AForwardCarriesTheHeadersAndTheBody)
{
    const TocSmr *smr =
        Receive("From: Ann Lee <ann@example.org>\nTo: t@example.org\nSubject: Lunch\nMessage-ID: <2@example.org>\n"
                "Date: Mon, 14 Dec 2026 10:00:00 +0000\n\nhi\n");
    ASSERT_NE(smr, nullptr);
    FSSpec forward;
    ASSERT_TRUE(FleTepSpc(kTepFwd, &forward));
    // Without the standard templates and without leave to make them: 5.
    EXPECT_EQ(FleWegCnvTep(doc_, smr, nullptr, &forward, false), kErrOpenRead);
    // Starts over, so that nothing the refused conversion may have put into the document counts in
    // the checks below.
    Fresh();
    Handle body = nullptr;
    EXPECT_EQ(PtrToHand("hi\r", &body, 3), noErr);
    ASSERT_EQ(FleWegCnvTep(doc_, smr, body, &forward, true), 0);
    EXPECT_EQ(Text(doc_, kWegSubject), "Fwd: Lunch");
    EXPECT_EQ(Text(doc_, kWegBody), "------- Forwarded Message\rTo: t@example.org\rSubject: Lunch\r"
                                    "From: Ann Lee <ann@example.org>\rDate: Mon, 14 Dec 2026 10:00:00 +0000\r"
                                    "Message-ID: <2@example.org>\r\rhi\r\r------- End of Forwarded Message");
    EXPECT_EQ(Text(doc_, kWegTo), "");
}

TEST_F(MessageDocumentsTest, TheAttributionFollowsTheInterfaceLanguage)
{
    // Each text holds two 0x01 marks. As the quoted reply above shows, the sender's name takes the
    // place of the first and the quoted body that of the second, so both must survive in each
    // language.
    struct Case {
        UInt16 base;
        const char *text;
    } const cases[] = {
        {0, "\r\x01 wrote:\r\x01"},
        {1000, "\r\x01 \x82\xb3\x82\xf1\x82\xcd\x8f\x91\x82\xab\x82\xdc\x82\xb5\x82\xbd:\r\x01"},
        {2000, "\r\x01 schrieb:\r\x01"},
    };
    for (const auto &c : cases) {
        global_prf->lng_base = c.base;
        Fresh();
        ASSERT_EQ(FleWegNewLst(doc_, kTepRpl), 0);
        ASSERT_EQ(FleWegNewLstDef(doc_, kTepRpl), 0);
        EXPECT_EQ(Text(doc_, kWegBody), c.text) << c.base;
    }
    // The preference is global state, so it goes back to the value of the first case for code that
    // runs later.
    global_prf->lng_base = 0;
}

TEST_F(MessageDocumentsTest, SendAgainTakesTheHeadersAndTheBody)
{
    const TocSmr *smr = Receive(
        "From: me@example.org\nTo:ann@example.org\nCc: bob@example.org\nSubject: Again\nSender: s@example.org\n"
        "X-Priority: 2\nMessage-ID: <x@example.org>\nDate: Mon, 14 Dec 2026 10:00:00 +0000\n\nline one\nline two\n");
    ASSERT_NE(smr, nullptr);
    ASSERT_EQ(FleWegNewSagNml(doc_, smr), 0);
    // Five label and value pairs plus the body: To, Cc, Subject, Sender and X-Priority. From, Date
    // and Message-ID are not carried over, since the copy is a new message.
    EXPECT_EQ(Kinds(doc_), (std::vector<int>{0, 1, 2, 3, 6, 7, 10, 11, 44, 45, kWegBody}));
    EXPECT_EQ(Text(doc_, kWegTo), "ann@example.org");  // written without the blank
    EXPECT_EQ(Text(doc_, 3), "bob@example.org");
    EXPECT_EQ(Text(doc_, 11), "s@example.org");
    EXPECT_EQ(Text(doc_, 45), "2");
    // The line end that closes the stored body is dropped, while the one between the two lines
    // becomes CR.
    EXPECT_EQ(Text(doc_, kWegBody), "line one\rline two");
}

TEST_F(MessageDocumentsTest, SendAgainOfAnEmptyBody)
{
    const TocSmr *smr = Receive("From: me@example.org\nTo: ann@example.org\nDate: Mon, 14 Dec 2026 10:00:00 +0000\n\n");
    ASSERT_NE(smr, nullptr);
    ASSERT_EQ(FleWegNewSagNml(doc_, smr), 0);
    EXPECT_EQ(Text(doc_, kWegBody), "");
    EXPECT_EQ(Text(doc_, kWegTo), "ann@example.org");
}

// Builds a draft with one attachment, writes it to its file, then copies it from that file. The
// copy must refer to an alias file of its own that leads to the same picture, so that the two
// drafts do not share one.
TEST_F(MessageDocumentsTest, ADraftCopyGetsItsOwnAliasFiles)
{
    const std::string target = config_ + "/photo.jpg";
    WriteFileBytes(target, {'j', 'p', 'g'});
    FleHfs dragged{};
    ASSERT_EQ(PathToFSSpec(target.c_str(), &dragged.fileSpec), noErr);
    FleHfs attached{};
    ASSERT_EQ(FleAliNew(&attached.fileSpec, &dragged), 0);
    Handle data = NewHandle(kFleHfsSiz);
    FleHfsPut(&attached, data);

    struct Field {
        SInt16 kind;
        const char *text;
    } const fields[] = {{0, "To:"},
                        {1, "ann@example.org"},
                        {10, "Sender:"},
                        {11, "s@example.org"},
                        {20, "Message-ID:"},
                        {21, "<old@example.org>"},
                        {50, "X-Mailer:"},
                        {51, "old"},
                        {kWegBody, "see \x01"}};
    for (const Field &f : fields) {
        // The second argument is true for labels, the even kinds below 58: 0, 10, 20 and 50 here.
        // The body is not one of them.
        WegEmt *e = FleWegNew(f.kind, f.kind < 58 && f.kind % 2 == 0, 0);
        ASSERT_EQ(PtrToHand(f.text, &e->text, long(std::strlen(f.text))), noErr);
        EXPECT_EQ(PavLstCat(doc_, e, 0), 0);
    }
    WegEmt *body = FleWegFndBid(doc_, kWegBody);
    // The single 0x01 in the body text stands for the attachment, so the list gets exactly one
    // record to go with it.
    body->objects = PavLstNew(0);
    EXPECT_EQ(PavLstCat(body->objects, data, kWegObjHfs), 0);
    TocSmr smr{};
    // These two numbers tie the summary to the draft's file: it is written under them here, and
    // the copy is later given only this summary to find it by.
    smr.secs = 3900000000u;
    smr.dSecs = 4242;
    Table(kMbxIdnDraft);
    ASSERT_EQ(FleWegFioWrt(doc_, smr.secs, smr.dSecs), 0);

    Weg *copy = PavLstNew(0);
    ASSERT_EQ(FleWegNewSagDrf(copy, &smr), 0);
    // Sender, Message-ID and X-Mailer were in the draft but must not be in the copy; only the To
    // pair and the body remain.
    EXPECT_EQ(Kinds(copy), (std::vector<int>{0, 1, kWegBody}));
    const WegEmt *copied = FleWegFndBid(copy, kWegBody);
    ASSERT_NE(copied->objects, nullptr);
    FleHfs record{};
    ASSERT_TRUE(FleHfsGet(static_cast<Handle>(copied->objects->head->data), &record));
    const std::string name = FromPstr(record.fileSpec.name);
    // A different name in the same folder, with both files present, shows that a second alias file
    // was made and the first was not moved or renamed.
    EXPECT_NE(name, FromPstr(attached.fileSpec.name));
    EXPECT_EQ(name.substr(name.size() - 4), ".atc");
    EXPECT_EQ(record.fileSpec.parID, attached.fileSpec.parID);
    FInfo info{};
    EXPECT_EQ(FSpGetFInfo(&record.fileSpec, &info), noErr);
    EXPECT_EQ(FSpGetFInfo(&attached.fileSpec, &info), noErr);
    FSSpec a{}, b{};
    // Both aliases are resolved, because a new file that led nowhere would pass the checks on
    // names above.
    ASSERT_EQ(FleAliRso(&a, &record.fileSpec), 0);
    ASSERT_EQ(FleAliRso(&b, &attached.fileSpec), 0);
    EXPECT_EQ(FromPstr(a.name), "photo.jpg");
    EXPECT_EQ(FromPstr(b.name), "photo.jpg");
    FleWegFreAll(copy);
}

}  // namespace
