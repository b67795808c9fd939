// Which stored text is Shift_JIS: the declaration test over headers and
// multipart bodies (a table of cases), and the summaries' answer over
// messages the parser stored in an English set-up, remembered in bits of the
// summary that never reach the table-of-contents file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/japanese_text.h"
#include "foundation/latin1_text.h"
#include "store/filing_scripts.h"
#include "store/message_parser.h"
#include "store/message_scripts.h"
#include "store/preferences.h"
#include "store/toc_files.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/store/parser_fixture.h"

namespace {

const std::string kDvd = "From ???@??? Mon Jan  1 10:20:30 2024\r";

TEST(MessageScripts, DeclaredJapanese)
{
    const std::string filler(kFleMsgJpnScn, 'x');
    struct Case {
        const char *name;
        std::string header, body;
        bool japanese;
    };
    const Case cases[] = {
        {"ISO-2022-JP", "Subject: a\rContent-Type: text/plain; charset=ISO-2022-JP\r\r", "", true},
        {"quoted EUC-JP", "Content-Type: text/plain; charset=\"euc-jp\"\r\r", "", true},
        {"Shift_JIS", "Content-Type: text/plain; charset=Shift_JIS\r\r", "", true},
        {"Windows-31J", "Content-Type: text/plain; charset=windows-31j\r\r", "", true},
        {"charset on a folded line", "Content-Type: text/plain;\r\tcharset=iso-2022-jp\r\r", "", true},
        {"LF line ends", "Content-Type: text/plain;\n charset=iso-2022-jp\n\n", "", true},
        {"US-ASCII", "Content-Type: text/plain; charset=us-ascii\r\r", "", false},
        {"ISO-8859-1", "Content-Type: text/plain; charset=ISO-8859-1\r\r", "", false},
        {"UTF-8", "Content-Type: text/plain; charset=UTF-8\r\r", "", false},
        {"no Content-Type", "Subject: iso-2022-jp\r\r", "", false},
        {"the last Content-Type counts",
         "Content-Type: text/plain; charset=iso-2022-jp\rContent-Type: text/plain; charset=us-ascii\r\r", "", false},
        {"another field's value", "X-Content-Type: text/plain; charset=iso-2022-jp\r\r", "", false},
        {"a charset after the field", "Content-Type: text/plain\rX-Note: charset=iso-2022-jp\r\r", "", false},
        {"a plain body that quotes a field", "Content-Type: text/plain\r\r",
         "Content-Type: text/plain; charset=iso-2022-jp\r", false},
        {"a multipart's Japanese part", "Content-Type: multipart/mixed; boundary=b\r\r",
         "preamble\r--b\rContent-Type: text/plain;\r charset=\"ISO-2022-JP\"\r\rtext\r--b--\r", true},
        {"an alternative nested in a multipart", "Content-Type: multipart/mixed; boundary=a\r\r",
         "--a\rContent-Type: multipart/alternative; boundary=b\r\r--b\r"
         "Content-Type: text/plain; charset=EUC-JP\r\r.\r--b--\r--a--\r",
         true},
        {"a forwarded Japanese message", "Content-Type: message/rfc822\r\r",
         "Subject: x\rContent-Type: text/plain; charset=iso-2022-jp\r\r.\r", true},
        {"a multipart of Latin-1 parts", "Content-Type: multipart/mixed; boundary=b\r\r",
         "--b\rContent-Type: text/plain; charset=iso-8859-1\r\r.\r--b--\r", false},
        {"a Japanese part past the first bytes", "Content-Type: multipart/mixed; boundary=b\r\r",
         "--b\rContent-Type: text/plain\r\r" + filler + "\r--b\rContent-Type: text/plain; charset=iso-2022-jp\r\r",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FleMsgIssJpnDcl(c.header.data(), UInt32(c.header.size()), c.body.data(), UInt32(c.body.size())),
                  c.japanese);
    }
    EXPECT_FALSE(FleMsgIssJpnDcl(nullptr, 0, nullptr, 0));
    const std::string multi = "Content-Type: multipart/mixed; boundary=b\r\r";
    EXPECT_FALSE(FleMsgIssJpnDcl(multi.data(), UInt32(multi.size()), nullptr, 0));
}

class SummaryScripts : public ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        saved_ = global_prf;
        prf_.charset = kPrfChrLt1;
        global_prf = &prf_;
        // The Latin-1 and Mac Roman tables, from the program's resources.
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    }
    void TearDown() override
    {
        global_prf = saved_;
        ParserTest::TearDown();
    }
    // Parses one message into the table as received mail (headers
    // converted as the English set-up converts them); its summary.
    TocSmr *Receive(Toc *inbox, const std::string &message)
    {
        const size_t before = Summaries(inbox).size();
        EXPECT_EQ(Parse(kDvd + message, kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
        const std::vector<TocSmr *> all = Summaries(inbox);
        EXPECT_EQ(all.size(), before + 1);
        return all.empty() ? nullptr : all.back();
    }
    // Parses one message received (mode kMsgParInc) or imported
    // (kMsgParImp): each new summary with the body it stored, one for a
    // received message and two for an imported one (an import takes a file
    // of two messages: the first ends at the second's separator line).
    std::vector<std::pair<TocSmr *, std::string>> Store(const std::string &message, UInt32 mode)
    {
        Toc *inbox = Table(kMbxIdnInbox);
        const size_t before = Summaries(inbox).size();
        const std::string source = mode == kMsgParInc ? kDvd + message : kDvd + message + kDvd + message;
        EXPECT_EQ(
            Parse(source, mode, mode == kMsgParInc ? nullptr : inbox, inbox, kSmrUnread, 1, mode == kMsgParInc ? 1 : 0),
            0);
        const std::vector<TocSmr *> all = Summaries(inbox);
        EXPECT_EQ(all.size(), before + (mode == kMsgParInc ? 1 : 2));
        const std::string file = MessageFile(inbox);
        std::vector<std::pair<TocSmr *, std::string>> stored;
        for (size_t k = before; k < all.size(); k++) {
            TocSmr *smr = all[k];
            EXPECT_LE(smr->off + smr->head + smr->bd, file.size());
            stored.emplace_back(smr, smr->off + smr->head + smr->bd <= file.size()
                                         ? file.substr(smr->off + smr->head, smr->bd)
                                         : std::string());
        }
        return stored;
    }
    PrfGbl prf_{};
    PrfGbl *saved_ = nullptr;
};

}  // namespace

TEST_F(SummaryScripts, JapaneseMailOfAnEnglishSetUpAndNothingElse)
{
    Toc *inbox = Table(kMbxIdnInbox);
    // "日本語" as ISO-2022-JP, stored as Shift_JIS even in the English set-up.
    const std::string words = "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=";
    const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea";
    TocSmr *letter = Receive(inbox, "Subject: " + words +
                                        "\rContent-Type: text/plain; charset=ISO-2022-JP\r\r"
                                        "\x1b$BF|K\\8l\x1b(B\r");
    TocSmr *parts = Receive(inbox, "Subject: " + words +
                                       "\rContent-Type: multipart/mixed; boundary=b\r\r--b\r"
                                       "Content-Type: text/plain; charset=iso-2022-jp\r\r\x1b$BF|K\\8l\x1b(B\r--b--\r");
    // No charset of its own: a Japanese subject over a plain body makes the
    // message Japanese too (its Content-Type then says so).
    TocSmr *bare = Receive(inbox, "Subject: " + words + "\r\rplain\r");
    // Latin-1 whose Mac Roman bytes ("Señor Müller") read as Shift_JIS.
    TocSmr *latin = Receive(inbox, "Subject: =?ISO-8859-1?Q?Se=F1or_M=FCller?=\r"
                                   "Content-Type: text/plain; charset=ISO-8859-1\r\rHola\r");
    ASSERT_TRUE(letter && parts && bare && latin);
    ASSERT_STREQ(letter->subj, sjis.c_str());
    ASSERT_STREQ(latin->subj, "Se\x96or M\x9f"
                              "ller");
    ASSERT_TRUE(KnjIssSjs(latin->subj, SInt32(std::strlen(latin->subj))));
    const UInt32 flags = letter->flags;

    EXPECT_TRUE(FleTocSmrIssJpn(letter));
    EXPECT_TRUE(FleTocSmrIssJpn(parts));
    EXPECT_TRUE(FleTocSmrIssJpn(bare));
    EXPECT_FALSE(FleTocSmrIssJpn(latin));
    EXPECT_TRUE(FleTocSmrTxtIssJpn(letter, letter->subj));
    EXPECT_FALSE(FleTocSmrTxtIssJpn(letter, "plain ASCII"));
    EXPECT_FALSE(FleTocSmrTxtIssJpn(latin, latin->subj));
    EXPECT_FALSE(FleTocSmrTxtIssJpn(letter, nullptr));
    // The answer is remembered beside the flags, which keep their meaning.
    EXPECT_EQ(letter->flags & ~(kSmrSjsKnown | kSmrSjs), flags);
    EXPECT_EQ(letter->flags & (kSmrSjsKnown | kSmrSjs), kSmrSjsKnown | kSmrSjs);
    EXPECT_EQ(latin->flags & (kSmrSjsKnown | kSmrSjs), kSmrSjsKnown);

    // Under the Japanese text mode every text is Shift_JIS.
    prf_.charset = kPrfChrJpn;
    EXPECT_TRUE(FleTocSmrIssJpn(latin));
    EXPECT_TRUE(FleTocSmrIssJpn(bare));
    prf_.charset = kPrfChrLt1;

    // Nothing of it reaches the table's file: the flags are written as they
    // were, and read back without the bits.
    inbox->dirty = 1;
    ASSERT_EQ(FleTocFioWrt(inbox), 0);
    const std::vector<unsigned char> file = ReadFileBytes(SpoolPath() + "/Mailbox/_Inbox.toc");
    ASSERT_GE(file.size(), 8u + 24u);
    const UInt32 written = UInt32(file[28]) << 24 | UInt32(file[29]) << 16 | UInt32(file[30]) << 8 | file[31];
    EXPECT_EQ(written, flags);
}

TEST_F(SummaryScripts, DraftsNodeRowsAndUnreadableMessagesAreNotJapanese)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *letter = Receive(inbox, "Subject: x\rContent-Type: text/plain; charset=ISO-2022-JP\r\r.\r");
    ASSERT_NE(letter, nullptr);
    // A summary promising bytes past the file's end cannot be read: no
    // answer is remembered, and the next question reads again.
    const UInt32 off = letter->off;
    letter->off = 1u << 30;
    EXPECT_FALSE(FleTocSmrIssJpn(letter));
    EXPECT_EQ(letter->flags & kSmrSjsKnown, 0u);
    letter->off = off;
    EXPECT_TRUE(FleTocSmrIssJpn(letter));

    TocSmr draft{};
    draft.flags = kSmrDraft;
    draft.owner = Table(kMbxIdnDraft);
    EXPECT_FALSE(FleTocSmrIssJpn(&draft));
    EXPECT_FALSE(FleTocSmrIssJpn(nullptr));
    TocSmr node{};
    node.flags = kSmrNode;
    node.owner = inbox;
    EXPECT_FALSE(FleTocSmrIssJpn(&node));
}

// Mail in UTF-8 in the English set-up: text that Shift_JIS holds better than
// Mac Roman is kept as Japanese, as ISO-2022-JP mail is: its body and every
// header line in Shift_JIS, its Content-Type naming the charset the store
// keeps, and the summary's answer knows it; Latin text in UTF-8 stays Mac
// Roman.  A Latin-1 word in the header of a Japanese message is decoded
// from Latin-1 into the message's Shift_JIS, never left in Mac Roman for
// Shift_JIS to misread.
TEST_F(SummaryScripts, Utf8JapaneseIsKeptAsJapanese)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const std::string geta = "\x81\xac";
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";
    struct Case {
        const char *what;
        std::string message;
        bool japanese;
        std::string from, subject, body, contentType;  // as stored
    } cases[] = {
        {"UTF-8 Japanese",
         "From: =?iso-8859-1?Q?Fran=E7ois?= <f@example.org>\rSubject: =?UTF-8?B?5pel5pys6Kqe?= cafe\r"
         "Content-Type: text/plain; charset=\"utf-8\"\r\r\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e caf\xc3\xa9\r",
         true, "Fran" + geta + "ois <f@example.org>", nihongo + " cafe", nihongo + " caf" + geta + "\r",
         "text/plain; charset=Shift_JIS"},
        {"UTF-8 Latin", "From: =?iso-8859-1?Q?Fran=E7ois?= <f@example.org>\rSubject: =?UTF-8?Q?caf=C3=A9?=\r"
         "Content-Type: text/plain; charset=UTF-8\r\rna\xc3\xafve caf\xc3\xa9 \xe2\x86\x92\r",
         false, "Fran\x8dois <f@example.org>", "caf\x8e", "na\x95ve caf\x8e ?\r", "text/plain; charset=UTF-8"},
        {"ISO-2022-JP with a Latin-1 sender",
         "From: =?iso-8859-1?Q?Fran=E7ois?= <f@example.org>\rSubject: =?ISO-8859-1?Q?R=E9union?=\r"
         "Content-Type: text/plain; charset=ISO-2022-JP\r\r\x1b$BF|K\\8l\x1b(B\r",
         true, "Fran" + geta + "ois <f@example.org>", "R" + geta + "union", nihongo + "\r",
         "text/plain; charset=ISO-2022-JP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TocSmr *smr = Receive(inbox, c.message);
        ASSERT_NE(smr, nullptr);
        EXPECT_EQ(FleTocSmrIssJpn(smr), c.japanese);
        EXPECT_EQ(std::string(smr->subj), c.subject);
        const std::string file = MessageFile(inbox);
        ASSERT_LE(smr->off + smr->head + smr->bd, file.size());
        const std::string header = file.substr(smr->off, smr->head);
        EXPECT_NE(header.find("\rFrom: " + c.from + "\r"), std::string::npos) << header;
        EXPECT_NE(header.find("\rContent-Type: " + c.contentType + "\r"), std::string::npos) << header;
        EXPECT_EQ(file.substr(smr->off + smr->head, smr->bd), c.body);
    }
}

namespace {

// Python's encoders: the transfer encodings of the parts below as another
// mailer writes them.
std::string PyEncode(const char *codec, const std::string &utf8)
{
    std::string out;
    int status = -1;
    const std::string program = std::string("import sys, base64, quopri\n"
                                            "data = sys.stdin.buffer.read()\n"
                                            "sys.stdout.buffer.write(") +
                                codec + ")\n";
    EXPECT_TRUE(test_common::RunPython({"-c", program}, utf8, &out, &status));
    EXPECT_EQ(status, 0);
    return out;
}

// The store's form of a text: Shift_JIS as iconv makes it, CR line ends.
std::string StoreSjis(const std::string &utf8)
{
    std::string sjis = test_common::Iconv(utf8, "CP932", "UTF-8");
    for (char &c : sjis)
        if (c == '\n')
            c = '\r';
    return sjis;
}

}  // namespace

// UTF-8 text inside multipart mail follows the rule of a UTF-8 text body,
// for received and for imported mail alike: when Shift_JIS holds the text
// parts (all of them together) better than Mac Roman, each inline UTF-8
// text part is stored decoded as Shift_JIS under "charset=Shift_JIS" and
// "8bit", the header lines are Shift_JIS, and the summary's answer says
// Japanese.  Attachments, HTML and parts of Latin text keep their bytes.
TEST_F(SummaryScripts, Utf8JapaneseInsideMultipartMailIsKeptAsJapanese)
{
    REQUIRE_PYTHON_MODULE("base64", "quopri");
    const std::string japanese = "日本語の本文です。\n二行目、カタカナとかな。\n";
    const std::string latin = "Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                              "e.\n";
    const std::string subject = "Subject: =?UTF-8?B?5pel5pys6Kqe?=\r";
    const std::string b64 = PyEncode("base64.encodebytes(data)", japanese);
    const std::string qp = PyEncode("quopri.encodestring(data)", japanese);
    const std::string attached = "Content-Type: application/octet-stream; name=a.bin\r"
                                 "Content-Transfer-Encoding: base64\r\rAAEC\r";
    const std::string html = "Content-Type: text/html; charset=utf-8\rContent-Transfer-Encoding: 8bit\r\r<p>" +
                             japanese.substr(0, 9) + "</p>\r";
    auto crs = [](std::string text) {
        for (char &c : text)
            if (c == '\n')
                c = '\r';
        return text;
    };
    struct Case {
        const char *what;
        std::string header, body;
        bool japanese;
        std::string stored;  // the body as stored (empty: as it came)
    } const cases[] = {
        {"an 8-bit part beside an attachment", subject + "Content-Type: multipart/mixed; boundary=\"b\"\r",
         "preamble\r--b\rContent-Type: text/plain; charset=\"utf-8\"; format=flowed\r"
         "Content-Transfer-Encoding: 8bit\r\r" +
             crs(japanese) + "--b\r" + attached + "--b--\r",
         true,
         "preamble\r--b\rContent-Type: text/plain; charset=Shift_JIS; format=flowed\r"
         "Content-Transfer-Encoding: 8bit\r\r" +
             StoreSjis(japanese) + "--b\r" + attached + "--b--\r"},
        {"an alternative of base64 text and HTML", subject + "Content-Type: multipart/alternative;\r boundary=alt\r",
         "--alt\rContent-Type: text/plain;\r\tcharset=UTF-8\rContent-Transfer-Encoding: base64\r\r" + crs(b64) +
             "\r--alt\r" + html + "--alt--\r",
         true,
         "--alt\rContent-Type: text/plain;\r\tcharset=Shift_JIS\rContent-Transfer-Encoding: 8bit\r\r" +
             StoreSjis(japanese) + "--alt\r" + html + "--alt--\r"},
        {"quoted-printable inside a nested alternative", subject + "Content-Type: multipart/mixed; boundary=out\r",
         "--out\rContent-Type: multipart/alternative; boundary=in\r\r--in\r"
         "Content-Transfer-Encoding: quoted-printable\rContent-Type: text/plain; charset=utf-8\r\r" +
             crs(qp) + "--in--\r--out\r" + attached + "--out--\r",
         true,
         "--out\rContent-Type: multipart/alternative; boundary=in\r\r--in\r"
         "Content-Transfer-Encoding: 8bit\rContent-Type: text/plain; charset=Shift_JIS\r\r" +
             StoreSjis(japanese) + "--in--\r--out\r" + attached + "--out--\r"},
        {"Latin text in UTF-8", subject + "Content-Type: multipart/mixed; boundary=b\r",
         "--b\rContent-Type: text/plain; charset=utf-8\rContent-Transfer-Encoding: 8bit\r\r" + crs(latin) + "--b--\r",
         false, ""},
        {"Japanese only in an attached text file", "Content-Type: multipart/mixed; boundary=b\r",
         "--b\rContent-Type: text/plain; charset=utf-8\rContent-Disposition: attachment; filename=j.txt\r\r" +
             crs(japanese) + "--b--\r",
         false, ""},
        // Decoded, a line would read as the body's delimiter: the part keeps
        // its bytes, and counts for nothing.
        {"a decoded delimiter", "Content-Type: multipart/mixed; boundary=b\r",
         "--b\rContent-Type: text/plain; charset=utf-8\rContent-Transfer-Encoding: base64\r\r" +
             crs(PyEncode("base64.encodebytes(data)", japanese + "--b\n")) + "--b--\r",
         false, ""},
        // A body that is not what its encoding says decodes to no UTF-8:
        // it keeps its bytes, and its message stays in Mac Roman.
        {"a part that is no base64", "Content-Type: multipart/mixed; boundary=b\r",
         "--b\rContent-Type: text/plain; charset=utf-8\rContent-Transfer-Encoding: base64\r\r"
         "This is not base64 at all, just words in a part.\r--b--\r",
         false, ""},
        // A decoded separator line is kept behind a '>', as the store keeps
        // every such line of a body.
        {"a decoded separator line", "Content-Type: multipart/mixed; boundary=b\r",
         "--b\rContent-Type: text/plain; charset=utf-8\rContent-Transfer-Encoding: base64\r\r" +
             crs(PyEncode("base64.encodebytes(data)", japanese + "From a@b Mon Jan  1 10:20:30 2024\n")) + "--b--\r",
         true,
         "--b\rContent-Type: text/plain; charset=Shift_JIS\rContent-Transfer-Encoding: 8bit\r\r" + StoreSjis(japanese) +
             ">From a@b Mon Jan  1 10:20:30 2024\r--b--\r"},
    };
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";
    for (const UInt32 mode : {UInt32(kMsgParInc), UInt32(kMsgParImp)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == kMsgParInc ? ", received" : ", imported"));
            for (const auto &[smr, stored] : Store(c.header + "\r" + c.body, mode)) {
                EXPECT_EQ(FleTocSmrIssJpn(smr), c.japanese);
                EXPECT_EQ(stored, c.stored.empty() ? c.body : c.stored);
                if (c.header.find("Subject") != std::string::npos) {
                    EXPECT_EQ(std::string(smr->subj) == nihongo, c.japanese) << smr->subj;
                }
            }
        }
    }
}

// Forwarded messages held one inside the other are walked into only to a
// bound: a text below sixteen of them is converted, one below seventeen
// (or thousands) keeps its bytes, and the walk stays linear.
TEST_F(SummaryScripts, ForwardedMessagesNestedPastTheBoundKeepTheirBytes)
{
    const std::string japanese = StoreSjis("日本語の本文です。\n");
    const std::string text =
        "Content-Type: text/plain; charset=utf-8\rContent-Transfer-Encoding: 8bit\r\r日本語の本文です。\r";
    const std::string header = "Subject: x\rContent-Type: multipart/mixed; boundary=b\r";
    struct Case {
        int depth;
        bool japanese;
    } const cases[] = {{1, true}, {16, true}, {17, false}, {5000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        std::string nest;
        for (int k = 0; k < c.depth; k++)
            nest += "Content-Type: message/rfc822\r\r";
        const std::string body = "--b\r" + nest + text + "--b--\r";
        for (const auto &[smr, stored] : Store(header + "\r" + body, kMsgParInc)) {
            EXPECT_EQ(FleTocSmrIssJpn(smr), c.japanese);
            if (c.japanese)
                EXPECT_EQ(stored,
                          "--b\r" + nest +
                              "Content-Type: text/plain; charset=Shift_JIS\rContent-Transfer-Encoding: 8bit\r\r" +
                              japanese + "--b--\r");
            else
                EXPECT_EQ(stored, body);
        }
    }
}

// A forwarded message (a message/rfc822 part shown inline, or a message
// that is itself one) is walked into by the same rules: its UTF-8 text
// parts, single or inside its own multipart, count with the rest and are
// stored as Shift_JIS under "charset=Shift_JIS"; its other header lines
// stay as they came.  One attached as a file, or holding Latin text, keeps
// its bytes.  The letters are python3's email package's, received and
// imported.
TEST_F(SummaryScripts, Utf8JapaneseInsideForwardedMessageIsKeptAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    // For each case: whether it is to be kept as Japanese ("1" or "0"), the
    // message, and python's decoding of the forwarded text/plain parts,
    // each NUL-ended.
    const std::string program = R"(
import sys, email
from email import policy
from email.message import EmailMessage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
japanese = '転送された本文です。\n二行目も日本語、カタカナ。\n'
latin = 'Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e.\n'
def inner(kind, text=japanese):
    m = EmailMessage()
    m['From'] = 'y@example.jp'
    m['Subject'] = '元の件名'
    if kind == 'alternative':
        m.set_content(text, cte='base64')
        m.add_alternative('<p>' + text + '</p>', subtype='html', cte='8bit')
    else:
        m.set_content(text, cte=kind)
    return m
def forward(message, **disposition):
    outer = MIMEMultipart('mixed')
    outer.attach(MIMEText('See the message below.\n'))
    part = MIMEMessage(message)
    if disposition:
        part.add_header('Content-Disposition', 'attachment', **disposition)
    outer.attach(part)
    return outer
cases = [
    ('1', forward(inner('base64'))),
    ('1', forward(inner('8bit'))),
    ('1', forward(inner('quoted-printable'))),
    ('1', forward(inner('alternative'))),
    ('1', MIMEMessage(inner('8bit'))),
    ('1', forward(forward(inner('base64')))),
    ('1', MIMEMessage(MIMEMessage(inner('alternative')))),
    ('0', forward(inner('8bit', latin))),
    ('0', forward(inner('8bit'), filename='fwd.eml')),
]
for japanese_kept, m in cases:
    m['From'] = 'f@example.org'
    m['Subject'] = 'Fwd'
    raw = m.as_bytes()
    parsed = email.message_from_bytes(raw, policy=policy.default)
    # The innermost forwarded message: the last one met.
    forwarded = [p for p in parsed.walk() if p.get_content_type() == 'message/rfc822'][-1].get_payload(0)
    texts = ''.join(p.get_content() for p in forwarded.walk() if p.get_content_type() == 'text/plain')
    sys.stdout.buffer.write(japanese_kept.encode() + b'\0' + raw + b'\0' + texts.encode() + b'\0')
)";
    std::string out;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython({"-c", program}, "", &out, &status));
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> pieces;
    for (size_t at = 0, end; (end = out.find('\0', at)) != std::string::npos; at = end + 1)
        pieces.push_back(out.substr(at, end - at));
    ASSERT_EQ(pieces.size(), 27u);
    const std::string subject = "Subject: =?utf-8?b?5YWD44Gu5Lu25ZCN?=\r";
    for (const UInt32 mode : {UInt32(kMsgParInc), UInt32(kMsgParImp)}) {
        for (size_t k = 0; k < pieces.size(); k += 3) {
            SCOPED_TRACE("case " + std::to_string(k / 3) + (mode == kMsgParInc ? ", received" : ", imported"));
            const bool japanese = pieces[k] == "1";
            std::string message = pieces[k + 1];
            std::replace(message.begin(), message.end(), '\n', '\r');
            const std::string body = message.substr(message.find("\r\r") + 2);
            for (const auto &[smr, stored] : Store(message, mode)) {
                EXPECT_EQ(FleTocSmrIssJpn(smr), japanese);
                if (!japanese) {
                    EXPECT_EQ(stored, body);
                    continue;
                }
                EXPECT_NE(stored.find(StoreSjis(pieces[k + 2])), std::string::npos) << stored;
                EXPECT_NE(stored.find("Content-Type: text/plain; charset=Shift_JIS\r"
                                      "Content-Transfer-Encoding: 8bit\r"),
                          std::string::npos)
                    << stored;
                EXPECT_EQ(stored.find("charset=\"utf-8\"\rContent-Transfer-Encoding: base64"), std::string::npos);
                // The forwarded message's own header, as it came.
                EXPECT_NE(stored.find("From: y@example.jp\r" + subject), std::string::npos) << stored;
            }
        }
    }
}

// Japanese only in the header's words, or in a body without a charset of
// its own, in the English set-up: the message is kept as Japanese, received
// or imported.  Its header lines are Shift_JIS, its Content-Type names
// Shift_JIS (a line is added when it had none; a multipart's gets the
// parameter), and a body read as EUC-JP or ISO-2022-JP is stored as
// Shift_JIS (iconv's).  Latin words that outweigh the Japanese ones, a
// Latin-1 body and a body of Latin-1 bytes without a charset stay as they
// came.
TEST_F(SummaryScripts, JapaneseInTheHeaderOrAnUndeclaredBodyIsKeptAsJapanese)
{
    const std::string kaigi = "=?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=";  // 会議
    const std::string yamada = "=?UTF-8?B?5bGx55Sw5aSq6YOO?=";          // 山田太郎
    const std::string euc = test_common::Iconv("資料について\n", "EUC-JP", "UTF-8");
    const std::string jis = test_common::Iconv("資料について\n", "ISO-2022-JP", "UTF-8");
    auto crs = [](std::string text) {
        for (char &c : text)
            if (c == '\n')
                c = '\r';
        return text;
    };
    const std::string sjis = StoreSjis("資料について\n");
    const std::string added = std::string("\r") + kFleMsgCtySjsLin + "\r";
    struct Case {
        const char *what;
        std::string message;
        bool japanese;
        std::string contentType;  // as stored (empty: none looked for)
        std::string body;         // as stored
        std::string subject;      // the summary's
    } const cases[] = {
        {"a Japanese subject over an ASCII body",
         "Subject: " + kaigi + "\rContent-Type: text/plain; charset=\"us-ascii\"\r\rSee you.\r", true,
         "\rContent-Type: text/plain; charset=Shift_JIS\r", "See you.\r", "\x89\xef\x8b\x63"},
        {"a Japanese sender, no Content-Type", "From: " + yamada + " <y@example.jp>\rSubject: hi\r\rSee you.\r", true,
         added, "See you.\r", "hi"},
        {"an undeclared EUC-JP body", "Subject: " + kaigi + "\rContent-Type: text/plain\r\r" + crs(euc), true,
         "\rContent-Type: text/plain; charset=Shift_JIS\r", sjis, "\x89\xef\x8b\x63"},
        {"an undeclared ISO-2022-JP body, no words", "Subject: plain\r\r" + crs(jis), true, added, sjis, "plain"},
        {"a multipart of ASCII and a file",
         "Subject: " + kaigi + "\rContent-Type: multipart/mixed; boundary=b\r\r--b\rContent-Type: text/plain\r\rok\r"
         "--b\rContent-Type: application/pdf; name=a.pdf\rContent-Transfer-Encoding: base64\r\rJVBE\r--b--\r",
         true, "\rContent-Type: multipart/mixed; boundary=b; charset=Shift_JIS\r",
         "--b\rContent-Type: text/plain\r\rok\r--b\rContent-Type: application/pdf; name=a.pdf\r"
         "Content-Transfer-Encoding: base64\r\rJVBE\r--b--\r",
         "\x89\xef\x8b\x63"},
        {"Latin words outweigh a Japanese one",
         "Subject: =?ISO-8859-1?Q?caf=E9_cr=E8me?= =?UTF-8?B?5pel?=\rContent-Type: text/plain\r\rok\r", false,
         "\rContent-Type: text/plain\r", "ok\r", ""},
        {"a Latin-1 body under a Japanese subject",
         "Subject: " + kaigi + "\rContent-Type: text/plain; charset=iso-8859-1\r\rGr\xfc\xdf" "e\r", false,
         "\rContent-Type: text/plain; charset=iso-8859-1\r", "Gr\xfc\xdf" "e\r", ""},
        {"an undeclared Latin-1 body", "Subject: plain\r\rGr\xfc\xdf" "e, caf\xe9 cr\xe8me\r", false, "",
         "Gr\xfc\xdf" "e, caf\xe9 cr\xe8me\r", "plain"},
    };
    for (const UInt32 mode : {UInt32(kMsgParInc), UInt32(kMsgParImp)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == kMsgParInc ? ", received" : ", imported"));
            for (const auto &[smr, stored] : Store(c.message, mode)) {
                EXPECT_EQ(FleTocSmrIssJpn(smr), c.japanese);
                const std::string all = MessageFile(Table(kMbxIdnInbox));
                const std::string header = all.substr(smr->off, smr->head);
                if (!c.contentType.empty()) {
                    EXPECT_NE(header.find(c.contentType), std::string::npos) << header;
                }
                EXPECT_EQ(stored, c.body);
                if (!c.subject.empty()) {
                    EXPECT_EQ(std::string(smr->subj), c.subject);
                }
                if (!c.japanese) {
                    EXPECT_EQ(header.find("Shift_JIS"), std::string::npos) << header;
                }
            }
        }
    }
}
