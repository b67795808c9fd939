// Latin-1 letters and signs that Mac Roman lacks (Þ ð Ý, ¤) go out of a
// reply's To and Subject as the sender wrote them (English set-up): the store
// keeps them in the bytes the Latin-1 table pairs them with, and the reply
// reads those bytes back through the same table.  (The quotation of a letter
// filed by the import path is left to the display tests.)  What the user types into the reply follows one rule with them:
// "½" is kept and sent as ½, a character the text has no code for (the
// "ﬁ" ligature, whose Mac Roman code Þ now holds) is left out and named.
// Judged by what the tests' aiosmtpd received, read by python3's email
// package.
#include <gtest/gtest.h>

#include <string>

#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/system/script.h"
#include "store/composed_documents.h"
#include "store/element_scripts.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"

namespace {

constexpr UInt32 kReply = 51;

const std::string kName = "\u00DE\u00F3r\u00F0ur \u00DDmisson";
const std::string kSubject = "Fundur 18 \u00A4";
const std::string kBody = "\u00DE\u00F3r\u00F0ur, \u00F0 \u00FD \u00B9\u00B2\u00B3 \u00BC\u00BD\u00BE \u00D7 \u00F7 "
                          "\u00AC \u00A6 \u00A4 \u00B8 \u00D0 \u00DD \u00FE.";

std::string gLost;
void RecordLost(const char *utf8) { gLost += utf8; }

class LatinOneLetters : public SendStoreTest {
protected:
    void SetUpIn(bool japanese)
    {
        SendStoreTest::SetUp();
        SetUpAs(japanese);
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
        gLost.clear();
        SetLostTextHandler(RecordLost);
    }
    void TearDown() override
    {
        SetLostTextHandler(nullptr);
        SendStoreTest::TearDown();
    }
    void ReplyAndSend()
    {
        REQUIRE_TOOL(test_common::kSystemPython);
        ASSERT_NE(sink_.port(), 0u);
        // Written by python3's email package, its body then made 8-bit and
        // its charset label plain.
        std::string letter = MadeLetter(kSubject, kName, "thordur@example.is", kBody + "\n", "iso-8859-1");
        const std::string quotedLabel = "charset=\"iso-8859-1\"", qp = "Content-Transfer-Encoding: quoted-printable\n";
        const size_t label = letter.find(quotedLabel);
        ASSERT_NE(label, std::string::npos) << letter;
        letter.replace(label, quotedLabel.size(), "charset=ISO-8859-1");
        const size_t cte = letter.find(qp);
        ASSERT_NE(cte, std::string::npos) << letter;
        letter.replace(cte, qp.size(), "Content-Transfer-Encoding: 8bit\n");
        const size_t blank = letter.find("\n\n");
        ASSERT_NE(blank, std::string::npos);
        letter = letter.substr(0, blank + 2) + test_common::Iconv(kBody, "ISO-8859-1", "UTF-8") + "\n";
        TocSmr *smr = InboxMessage(letter, 0);
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        ASSERT_EQ(FleWegSptGet(body), smRoman);
        // Typed before the quotation: "½" kept, the ligature left out.
        TypeInto(w, body, "\u00BD of it, \uFB01ne. ");
        EXPECT_EQ(gLost, "\uFB01");

        const std::string data = SendNow(w, sink_);
        ASSERT_FALSE(data.empty()) << "nothing reached the server";
        ScratchFolder dir("tovano-latin1-reply");
        ReadMail mail;
        ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
        EXPECT_NE(mail["header To"].find(kName), std::string::npos) << data;
        EXPECT_NE(mail["header To"].find("<thordur@example.is>"), std::string::npos) << data;
        EXPECT_EQ(mail["header Subject"], "Re: " + kSubject) << data;
        const std::string text = mail["0 text"];
        EXPECT_NE(text.find("\u00BD of it, ne. "), std::string::npos) << text;
    }
    SmtpSink sink_;
};

class LatinOneLettersEnglish : public LatinOneLetters {
protected:
    void SetUp() override { SetUpIn(false); }
};

TEST_F(LatinOneLettersEnglish, AReplySendsThemAsWritten) { ReplyAndSend(); }

}  // namespace
