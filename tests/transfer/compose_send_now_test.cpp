// Send now from a compose window, end to end: a message typed into the
// window's fields (Japanese included), with Bcc, the From account's Reply-To
// and a signature put in by the window's commands, goes through the send job
// to the tests' aiosmtpd, and python3's email package and nkf read what
// arrived; the window closes and the draft is marked sent or filed.  A
// refused recipient and a save cut short by a file-size limit keep the window
// and send nothing; keys and a second click after Send change nothing.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_commands.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_from_account.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_objects.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "store/draft_files.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/store/store_fixture.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"
#include "tests/common/iconv_text.h"

namespace {

namespace hs = host_script;
namespace wl = window_loop;

constexpr SInt16 kCcCts = 3, kBccCts = 5, kRplCts = 15;
constexpr UInt32 kWrtHedAddBcc = kWrtHedAddTo + 2;
constexpr UInt16 kReturnKey = 0x24, kDeleteKey = 0x33;
constexpr UInt32 kRunFlags = kSmrSndWait | kSmrSndNow;

// What the test types, in UTF-8 (髙 is one of the IBM extension kanji).
const std::string kTo = "山田 太郎 <taro@example.net>";
const std::string kCc = "hanako@example.net, 鈴木 一郎 <suzuki@example.net>";
const std::string kBcc = "hidden@example.net";
// Long enough to take several encoded words on several lines.
const std::string kSubject = "来週の定例会議の資料と日程の調整について、皆様のご確認をお願いいたします";
const std::string kBody =
    "髙橋様\rいつもお世話になっております。\r来週の会議の資料を送ります。\r\rよろしくお願いします。";
const std::string kSignature = "-- \r山田 太郎\ryamada@example.org";
const std::string kReplyTo = "Replies <replies@example.org>";
const std::string kFullName = "山田 太郎";  // the account's, in its From line

// UTF-8 text in the program's own Shift_JIS (as the input methods extend it).
// The program's Shift_JIS for the text: iconv's, with an IBM extension kanji
// (髙) at its NEC-selected code, where typing, pasting and filing keep it.
std::string Sjis(const std::string &utf8)
{
    std::string text = test_common::Iconv(utf8, "CP932", "UTF-8");
    for (size_t i = 0; i + 1 < text.size(); i++) {
        const UInt8 lead = UInt8(text[i]);
        if (!((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0))
            continue;
        if (const UInt16 twin = KnjIbmTwn(lead, UInt8(text[i + 1]))) {
            text[i] = char(twin >> 8);
            text[i + 1] = char(twin & 0xFF);
        }
        i++;
    }
    return text;
}

std::string Crlf(std::string text)
{
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return out;
}


// The physical lines of the header field `name` in a message's header.
std::vector<std::string> HeaderLines(const std::string &message, const std::string &name)
{
    std::vector<std::string> lines;
    bool in = false;
    for (size_t at = 0, end; (end = message.find("\r\n", at)) != std::string::npos && end != at; at = end + 2) {
        const std::string line = message.substr(at, end - at);
        if (line[0] == ' ' || line[0] == '\t') {
            if (in)
                lines.push_back(line);
            continue;
        }
        in = line.compare(0, name.size() + 1, name + ":") == 0;
        if (in)
            lines.push_back(line);
    }
    return lines;
}

// What is wrong with the folding of an encoded header (empty when nothing):
// each continuation line starts with white space, holds only whole encoded
// words (RFC 2047: at most 75 characters each) between white space, and
// each word's ISO-2022-JP text ends back in ASCII, as RFC 1468 asks.
std::string EncodedWordFaults(const std::vector<std::string> &lines)
{
    const std::string script = "import base64, re, sys\n"
                               "word = re.compile(r'=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?=$')\n"
                               "for n, line in enumerate(sys.argv[1:]):\n"
                               "    if n and line[:1] not in ' \\t':\n"
                               "        print('line %d starts without white space' % n)\n"
                               "    tokens = line.split()[1 if n == 0 else 0:]\n"
                               "    for t in tokens:\n"
                               "        m = word.match(t)\n"
                               "        if not m:\n"
                               "            print('line %d: not one whole encoded word: %r' % (n, t)); continue\n"
                               "        if len(t) > 75: print('word over 75 characters: ' + t)\n"
                               "        if m.group(1).upper() != 'ISO-2022-JP' or m.group(2) not in 'Bb':\n"
                               "            print('not an ISO-2022-JP B word: ' + t); continue\n"
                               "        data = base64.b64decode(m.group(3))\n"
                               "        if b'\\x1b$B' in data and not data.endswith(b'\\x1b(B'):\n"
                               "            print('word ends outside ASCII: ' + t)\n"
                               "        data.decode('iso2022_jp')\n";
    std::vector<std::string> argv{test_common::kSystemPython, "-c", script};
    argv.insert(argv.end(), lines.begin(), lines.end());
    std::string output;
    const int status = TestRun(argv, &output);
    return status == 0 ? output : "python3: " + output;
}

class ComposeSendNow : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        // A Japanese system from the first start: the standard templates
        // are made with the Japanese character set.
        SetSystemLanguage(langJapanese);
        ASSERT_EQ(FleTepInt(), 0);
        // The program's start-up installs the send job behind the shell's
        // send command.
        CmdSndIns();
        // The account the message goes from, chosen in the window: its
        // own full name and a Reply-To line.  The default account sends.
        from_ = FleAcoNew(kTrue);
        ASSERT_NE(from_, nullptr);
        from_->txt[kAcoTxtNam] = strdup("Yamada");
        from_->txt[kAcoTxtAdr] = strdup("yamada@example.org");
        from_->txt[kAcoTxtFul] = strdup(Sjis(kFullName).c_str());
        from_->txt[kAcoTxtRpl] = strdup(kReplyTo.c_str());
        FleAcoFlgSet(from_, kAcoFlgRpl, true);
        ASSERT_EQ(PavLstCat(global_aco->accounts, from_, 0), 0);
        FleAcoMrkAll();
        Sig *sig = FleSigFndBct(0);
        ASSERT_NE(sig, nullptr);
        const std::string text = Sjis(kSignature);
        SetHandleSize(sig->text, long(text.size()));
        ASSERT_EQ(GetHandleSize(sig->text), long(text.size()));
        std::memcpy(*sig->text, text.data(), text.size());
    }
    void TearDown() override
    {
        CmdSndSelSet(nullptr);
        CmdDrfTooNmlSet(nullptr);
        BitClr(global_prf->bits_b, kPrfB_SntMbx);
        ResetSystemLanguageFromLocale();
        SendStoreTest::TearDown();
    }
    // A new message's window from the compose command, the account's From
    // and Reply-To in it; Bcc and the signature added, every field typed.
    WindowRef Compose()
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        WinWrtRfc *rfc = WinWrtGet(w);
        // The header commands: Bcc added, the From account chosen (which
        // adds its Reply-To line), the first signature put in.
        WinWrtTolHed(w, MnuCmdQut(kWrtHedAddBcc), 0);
        WinWrtTolHed(w, MnuCmdQut(kWrtHedFrm), reinterpret_cast<std::uintptr_t>(from_));
        WinWrtTolSig(w, 1);
        Pump();
        EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kRplCts)), kReplyTo);
        TypeInto(w, FleWegFndBid(rfc->doc, kWegTo), kTo);
        TypeInto(w, FleWegFndBid(rfc->doc, kCcCts), kCc);
        TypeInto(w, FleWegFndBid(rfc->doc, kBccCts), kBcc);
        TypeInto(w, FleWegFndBid(rfc->doc, kWegSubject), kSubject);
        TypeInto(w, FleWegFndBid(rfc->doc, kWegBody), kBody);
        EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegSubject)), Sjis(kSubject));
        EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegBody)), Sjis(kBody));
        EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegFooter)), Sjis(kSignature));
        return w;
    }
    // The draft file's bytes, empty when there is none.
    static std::string DraftBytes(const TocSmr *smr)
    {
        FSSpec spec;
        if (!FleWegFleSpc(&spec, smr->secs, smr->dSecs))
            return {};
        char path[1024];
        if (FSSpecToPath(&spec, path, sizeof path) != noErr)
            return {};
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    Aco *from_ = nullptr;
    void UseSink(const SmtpSink &sink) { account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port())); }
};

TEST_F(ComposeSendNow, TheTypedMessageArrivesAndTheWindowClosesWithTheDraftMarkedSent)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();

    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const SinkMessage &m = messages[0];
    EXPECT_EQ(m.from, "yamada@example.org");
    std::vector<std::string> rcpt = m.to;
    std::sort(rcpt.begin(), rcpt.end());
    EXPECT_EQ(rcpt, (std::vector<std::string>{"hanako@example.net", "hidden@example.net", "suzuki@example.net",
                                              "taro@example.net"}))
        << "the Bcc address is in the envelope";

    ScratchFolder dir("tovano-send-now");
    ReadMail mail;
    ASSERT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
    EXPECT_EQ(mail["header To"], kTo);
    EXPECT_EQ(mail["header Cc"], kCc);
    EXPECT_EQ(mail["header Reply-To"], kReplyTo);
    EXPECT_EQ(mail["rfc2047 From"], "yamada@example.org (" + kFullName + ")");
    EXPECT_EQ(mail["header Subject"], kSubject);
    EXPECT_FALSE(mail.Has("Bcc"));
    EXPECT_EQ(m.data.find("hidden@"), std::string::npos) << "the Bcc address is nowhere in the message";
    EXPECT_EQ(mail["rfc2047 Subject"], kSubject);
    // 髙, an IBM kanji that ISO-2022-JP lacks, takes the text part to
    // UTF-8; the subject's words stay ISO-2022-JP.
    EXPECT_EQ(mail["0 param charset"], "UTF-8");
    EXPECT_EQ(mail["0 text"], Crlf(kBody + "\r" + kSignature + "\r")) << "the body and the signature below it";
    // Lines: CR LF only, none longer than 78 characters; the subject's
    // encoded words each whole on its line and in ASCII at its end.
    EXPECT_EQ(mail["bare"], "0");
    EXPECT_LE(std::stoi(mail["maxline"]), 78);
    const std::vector<std::string> subject = HeaderLines(m.data, "Subject");
    ASSERT_GE(subject.size(), 2u) << "the long subject is folded";
    EXPECT_EQ(EncodedWordFaults(subject), "");

    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr) << "the window closed";
    const auto drafts = Drafts();
    ASSERT_EQ(drafts.size(), 1u) << "without a sent-copy mailbox the draft stays";
    EXPECT_EQ(drafts[0], smr);
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags | kSmrQueued), UInt32(kSmrSent));
}

TEST_F(ComposeSendNow, ARefusedRecipientKeepsTheWindowOpenAndEditable)
{
    SmtpSink refusing({"--refuse-rcpt", "hidden@example.net"});
    ASSERT_NE(refusing.port(), 0u);
    UseSink(refusing);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    TocSmr *smr = rfc->smr;
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_TRUE(refusing.Messages().empty());
    EXPECT_EQ(LastReport(), kErrSmtpRcpt) << "the refusal is shown";
    ASSERT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the window stays";
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags), 0u) << "neither sent nor in a run";
    ASSERT_EQ(Drafts().size(), 1u);
    // The user dismisses the alert and mends the message: typing reaches the
    // body again, and the Bcc address goes.
    ASSERT_GE(DlgInfOpnCnt(), 1);
    hs::key(kReturnKey, '\r');
    hs::keyUp(kReturnKey, '\r');
    Pump();
    EXPECT_EQ(DlgInfOpnCnt(), 0);
    TypeInto(w, FleWegFndBid(rfc->doc, kWegBody), "\r追伸");
    EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegBody)), Sjis(kBody + "\r追伸"));
    EXPECT_TRUE(WinDitIss(w));
    WegEmt *bcc = FleWegFndBid(rfc->doc, kBccCts);
    WinWrtWegClkClk(w, bcc);
    for (size_t i = 0; i < kBcc.size(); i++) {
        hs::key(kDeleteKey, '\b');
        hs::keyUp(kDeleteKey, '\b');
    }
    Pump();
    EXPECT_EQ(FieldText(bcc), "");

    // Sent again, the mended message goes out once, as it now stands.
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    ASSERT_TRUE(RunJobs());
    const auto messages = refusing.Messages();
    ASSERT_EQ(messages.size(), 1u);
    std::vector<std::string> rcpt = messages[0].to;
    std::sort(rcpt.begin(), rcpt.end());
    EXPECT_EQ(rcpt, (std::vector<std::string>{"hanako@example.net", "suzuki@example.net", "taro@example.net"}));
    ScratchFolder dir("tovano-send-now");
    ReadMail mail;
    ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
    EXPECT_EQ(mail["0 text"], Crlf(kBody + "\r追伸\r" + kSignature + "\r"));
    for (const char *generated : {"Date", "Message-ID", "MIME-Version", "Content-Type"}) {
        size_t count = 0;
        for (const auto &h : mail.headers)
            count += h.first == generated ? 1 : 0;
        EXPECT_EQ(count, 1u) << generated << " once, though the draft was sent twice";
    }
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags), UInt32(kSmrSent));
}

TEST_F(ComposeSendNow, ASaveCutByAFileSizeLimitSendsNothing)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    for (bool savedBefore : {false, true}) {
        SCOPED_TRACE(savedBefore ? "a draft saved before" : "a new draft");
        WindowRef w = Compose();
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        TocSmr *smr = rfc->smr;
        std::string kept;
        if (savedBefore) {
            ASSERT_EQ(WinWrtMnuFleSav(w), 0);
            kept = DraftBytes(smr);
            ASSERT_FALSE(kept.empty());
            TypeInto(w, FleWegFndBid(rfc->doc, kWegBody), "\r" + std::string(2000, 'x'));
        }
        const UInt32 flags = smr->flags;
        const size_t drafts = Drafts().size();
        const UInt32 reports = Reports();
        {
            FileSizeLimit limit(100);
            EXPECT_EQ(WinWrtConBtn(w, kWrtBtnNow), kErrWrite);
        }
        EXPECT_EQ(WinPgsOpnCnt(), 0) << "no send job started";
        ASSERT_TRUE(RunJobs());
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_EQ(Reports(), reports + 1) << "the failed save is shown";
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w);
        EXPECT_TRUE(WinDitIss(w)) << "still modified";
        EXPECT_EQ(smr->flags, flags);
        EXPECT_EQ(Drafts().size(), drafts) << "no summary without its file";
        EXPECT_EQ(DraftBytes(smr), kept) << "the last saved draft stays as it was";
        // Closed without saving: a draft never saved is given up.
        DlgInfClsAll();
        WinDitSet(w, 0);
        WinWrtCls(w);
    }
}

// Send on drafts chosen in their mailbox saves each open window first; a
// window whose save fails (shown) must not see its older file sent, after
// which the job would close the window and its edits with it.
TEST_F(ComposeSendNow, SendingChosenDraftsWhoseWindowCannotBeSavedSendsNothingAndKeepsTheEdits)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    TocSmr *smr = rfc->smr;
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    const std::string kept = DraftBytes(smr);
    ASSERT_FALSE(kept.empty());
    const std::string edit = "\rEdited after saving.";
    TypeInto(w, FleWegFndBid(rfc->doc, kWegBody), edit);
    const std::string edited = FieldText(FleWegFndBid(rfc->doc, kWegBody));
    ASSERT_EQ(edited, Sjis(kBody) + edit);
    const UInt32 reports = Reports();
    PavLst *chosen = PavLstNew(0);
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(PavLstCat(chosen, smr, 0), 0);
    {
        FileSizeLimit limit(100);
        EXPECT_EQ(CmdSndSel(chosen), nullptr) << "no send job";
    }
    ASSERT_TRUE(RunJobs());
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(Reports(), reports + 1) << "the failed save is shown";
    ASSERT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), w) << "the window stays";
    EXPECT_TRUE(WinDitIss(w)) << "still modified";
    EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegBody)), edited);
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags), 0u);
    EXPECT_EQ(DraftBytes(smr), kept) << "the last saved draft stays as it was";
    // Saved now, the same choice sends the edit.
    ASSERT_EQ(WinWrtMnuFleSav(w), 0);
    chosen = PavLstNew(0);
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(PavLstCat(chosen, smr, 0), 0);
    EXPECT_NE(CmdSndSel(chosen), nullptr);
    ASSERT_TRUE(RunJobs());
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].data.find("Edited after saving."), std::string::npos);
}

TEST_F(ComposeSendNow, TypingAfterSendNowIsRefusedFromTheClickOn)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    WinWrtRfc *rfc = WinWrtGet(w);
    TocSmr *smr = rfc->smr;
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    // Keys typed ahead before the job's thread first runs: the draft is
    // already the job's, so they are refused rather than lost when the
    // window closes.
    EXPECT_NE(smr->flags & kRunFlags, 0u);
    const UInt32 reports = Reports();
    WinWrtKey(w, 'X', 0);
    EXPECT_EQ(FieldText(FleWegFndBid(rfc->doc, kWegBody)), Sjis(kBody));
    EXPECT_EQ(Reports(), reports + 1) << "the refusal is shown";
    DlgInfClsAll();
    ASSERT_TRUE(RunJobs());
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags), UInt32(kSmrSent));
}

TEST_F(ComposeSendNow, TheSentCopyIsFiledAsTyped)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    Mbx *sent = UserMailbox("Sent copies");
    BitSet(global_prf->bits_b, kPrfB_SntMbx);
    global_prf->snt_mbx = sent->id;
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(Drafts().empty()) << "the draft left the Draft mailbox for its copy";
    ASSERT_EQ(FleTocFndBid(sent)->count, 1u);
    // The store keeps text in its own Shift_JIS, CR ending lines: nkf reads
    // the copy's header lines and body back as typed, Bcc kept in the
    // sender's own copy.
    std::ifstream file(MailboxPath(MessageFileName(sent)), std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(file)), {});
    ScratchFolder dir("tovano-send-now");
    const std::string text = Nkf({"-S", "-w", "-Lu"}, stored, dir.path());
    for (const std::string &line : {"To: " + kTo, "Cc: " + kCc, "Bcc: " + kBcc, "Subject: " + kSubject,
                                    "From: yamada@example.org (" + kFullName + ")", "Reply-To: " + kReplyTo})
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
    std::string body = kBody + "\r" + kSignature;
    for (char &c : body)
        c = c == '\r' ? '\n' : c;
    EXPECT_NE(text.find("\n\n" + body + "\n"), std::string::npos) << text;
}

TEST_F(ComposeSendNow, ASecondClickOnSendNowSendsTheMessageOnce)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    TocSmr *smr = WinWrtGet(w)->smr;
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    // The second click finds the draft the job's: it says so and does nothing.
    EXPECT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_EQ(LastReport(), kWrtNteSnding);
    DlgInfClsAll();
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr);
    EXPECT_EQ(smr->flags & (kSmrSent | kRunFlags), UInt32(kSmrSent));
}

}  // namespace

// Files attached in the window travel with the message: python3's email
// finds each one, and its decoded bytes are the file's (cmp).
TEST_F(ComposeSendNow, AttachedFilesArriveEqualToTheFiles)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    UseSink(sink);
    WindowRef w = Compose();
    ASSERT_NE(w, nullptr);
    ScratchFolder files("tovano-attach-files");
    struct File {
        std::string name, data;
        OSType type;
    } made[] = {
        {"notes.txt", "first line\nsecond line\n", FOUR_CHAR_CODE("TEXT")},
        {"bytes.bin", std::string("\x00\x01\xff\r\n\x80 binary", 14), FOUR_CHAR_CODE("BINA")},
    };
    WegEmt *body = WinWrtGet(w)->bdyFld;
    for (const File &f : made) {
        const std::string path = files.path() + "/" + f.name;
        std::ofstream(path, std::ios::binary) << f.data;
        HFSFlavor flavor{};
        ASSERT_EQ(PathToFSSpec(path.c_str(), &flavor.fileSpec), noErr);
        flavor.fileType = f.type;
        flavor.fileCreator = FOUR_CHAR_CODE("ttxt");
        ASSERT_EQ(WinWrtWegHfsIns(nullptr, w, kWrtOfsEnd, body, &flavor), noErr);
    }
    ASSERT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ScratchFolder dir("tovano-send-attach");
    ReadMail mail;
    ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
    for (const File &f : made) {
        SCOPED_TRACE(f.name);
        int found = -1;
        for (int n = 0; n < 20 && found < 0; n++)
            if (mail[std::to_string(n) + " filename"] == f.name && mail[std::to_string(n) + " type"] != "application/applefile")
                found = n;
        ASSERT_GE(found, 0) << "a part named for the file";
        std::string output;
        EXPECT_EQ(TestRun({"cmp", mail[std::to_string(found) + " data"], files.path() + "/" + f.name}, &output), 0)
            << output;
    }
}
