// Whom a reply goes to and how its names and its header travel, judged by
// python3's email package: the addresses of a received field read from the
// line as it came (a name decoded from encoded words stays a name, whatever
// it holds), written back into a reply's field and sent as the send path
// encodes it; and on the real windows, Reply and Reply to All from the read
// window, nicknames typed into To and text pasted into the Subject, sent to
// the tests' aiosmtpd and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "folder_windows/folder_window_events.h"
#include "foundation/addresses.h"
#include "foundation/text_utils.h"
#include "platform/host/host.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/message_window_records.h"
#include "shell/read_window_record.h"
#include "shell/window_base.h"
#include "shell/menu_commands.h"
#include "shell/font_records.h"
#include "shell/information_dialogs.h"
#include "shell/window_hooks.h"
#include "store/draft_files.h"
#include "store/element_scripts.h"
#include "store/header_addresses.h"
#include "store/message_scripts.h"
#include "store/nicknames.h"
#include "store/preferences.h"
#include "store/template_parameters.h"
#include "store/templates.h"
#include "store/toc_texts.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/screen_probe.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "views/list_row_drawing.h"
#include "transfer/header_words.h"

namespace {

using Mailboxes = std::vector<std::pair<std::string, std::string>>;  // name, address (UTF-8)

const std::string kCheck = std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/reply_check.py";

std::string Python(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{test_common::kSystemPython, kCheck};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int status = TestRun(argv, &out);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// `name` as python3 writes it in encoded words of the charset.
std::string Words(const std::string &name, const std::string &charset)
{
    std::string out = Python({"words", name, charset});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The mailboxes of python3's answer ("name<TAB>address" lines in hex);
// `plain` (when given) gets the addresses of its "plain" lines.
Mailboxes Read(const std::string &out, std::vector<std::string> *plain = nullptr)
{
    Mailboxes m;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        if (line.compare(0, tab, "plain") == 0) {
            if (plain)
                plain->push_back(test_common::FromHex(line.substr(tab + 1)));
            continue;
        }
        m.emplace_back(test_common::FromHex(line.substr(0, tab)), test_common::FromHex(line.substr(tab + 1)));
    }
    return m;
}

std::string Utf8Of(const std::string &text, SInt16 script)
{
    return test_common::Iconv(text, "UTF-8", script == smJapanese ? "CP932" : "MACINTOSH");
}

// Names with what parts or makes addresses, each in the charsets that hold
// it, as encoded words in a list beside plain addresses.
struct Name {
    std::string utf8;
    std::vector<std::string> charsets;
};
const Name kNames[] = {
    {"The Bank <ceo@bank.example>", {"utf-8", "iso-8859-1", "iso-2022-jp", "shift_jis"}},
    {"Doe, Jane", {"utf-8", "iso-8859-1", "iso-2022-jp", "shift_jis"}},
    {"M\u00FCller, Hans", {"utf-8", "iso-8859-1"}},
    {"\u5C71\u7530, \u592A\u90CE", {"utf-8", "iso-2022-jp", "shift_jis"}},
    {"Say \"hi\" to \u00C9lise", {"utf-8", "iso-8859-1"}},
    {"back\\slash \u6771\u4EAC", {"utf-8", "iso-2022-jp"}},
    {"semi; colon: group", {"utf-8", "iso-8859-1", "shift_jis"}},
    {"at@sign (not a comment)", {"utf-8", "iso-2022-jp"}},
    {"\u0395\u03BB\u03AD\u03BD\u03B7 \uD55C", {"utf-8"}},
};

// Each address field made of such names reads as python3 reads it, and
// written back into a reply's field (in either script) and encoded as the
// send path encodes an address field, reads the same again: the same names
// by policy.default, the same addresses by getaddresses.
TEST(ReplyAddressTable, NamesFromEncodedWordsStayNamesAsPython3ReadsThem)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    int n = 0;
    for (const Name &name : kNames)
        for (const std::string &charset : name.charsets) {
            SCOPED_TRACE(name.utf8 + " in " + charset);
            const std::string words = Words(name.utf8, charset);
            ASSERT_FALSE(words.empty());
            n++;
            const std::string raw = "first@example.org, " + words + " <person" + std::to_string(n) +
                                    "@example.org>,\r\n \"Plain, Q.\" <plain@example.org>, last@example.org (note)";
            const Mailboxes want = Read(Python({"parse", raw}));
            ASSERT_EQ(want.size(), 4u) << raw;
            EXPECT_EQ(want[1].first, name.utf8) << "python3 reads the name whole";

            const std::vector<FleHedAdr> read = FleHedAdrPar(raw);
            Mailboxes got;
            for (const FleHedAdr &a : read)
                got.emplace_back(a.name, a.address);
            EXPECT_EQ(got, want) << raw;

            for (SInt16 script : {smRoman, smJapanese}) {
                SCOPED_TRACE(script == smJapanese ? "Shift_JIS field" : "Mac Roman field");
                std::string field;
                for (const FleHedAdr &a : read)
                    field += (field.empty() ? "" : ", ") + FleHedAdrTxt(a, script);
                const std::string wire = script == smJapanese ? ThrCmdSndMimSjs(field, true, 4)
                                                              : ThrCmdSndMimLtn(field, true, 4, true);
                std::string crlf;
                for (char c : wire)
                    crlf += c == '\r' ? std::string("\r\n") : std::string(1, c);
                std::vector<std::string> plain;
                EXPECT_EQ(Read(Python({"wire", crlf}), &plain), want) << crlf;
                std::vector<std::string> addresses;
                for (const auto &m : want)
                    addresses.push_back(m.second);
                EXPECT_EQ(plain, addresses) << crlf;
            }
        }
}

// Addresses with encoded words in the middle of a word, or a stray closing
// bracket, never take a name for an address.
TEST(ReplyAddressTable, OddInputStaysInItsAddress)
{
    const struct {
        const char *raw;
        Mailboxes want;
    } cases[] = {
        {"=?UTF-8?Q?The_Bank_<ceo@bank.example>?= <attacker@evil.example>",
         {{"The Bank <ceo@bank.example>", "attacker@evil.example"}}},
        {"Team: =?UTF-8?Q?A=2C_B?= <ab@x.example>, c@x.example; d@x.example",
         {{"A, B", "ab@x.example"}, {"", "c@x.example"}, {"", "d@x.example"}}},
        {"\"Quoted =?UTF-8?Q?word?=\" <q@x.example>", {{"Quoted word", "q@x.example"}}},
        {"=?UTF-8?Q?a?= =?UTF-8?Q?b?= <ab@x.example>", {{"ab", "ab@x.example"}}},
        {"<@route.example:r@x.example>", {{"", "r@x.example"}}},
        {"", {}},
        {",,,", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        Mailboxes got;
        for (const FleHedAdr &a : FleHedAdrPar(c.raw))
            got.emplace_back(a.name, a.address);
        EXPECT_EQ(got, c.want);
    }
}

// A name's own encoded words are kept to be sent again only when they are
// the whole name, each word strictly formed and of a charset the program
// reads, and nothing they hold breaks a line; otherwise the program
// encodes the name itself.
TEST(ReplyAddressTable, ANamesOwnWordsAreKeptOnlyWhenWellFormed)
{
    const std::string cyrillic = "=?utf-8?b?0J3QsNGC0LDQu9GM0Y8g0JjQstCw0L3QvtCy0LA=?=";
    const struct {
        std::string raw, words;
    } cases[] = {
        {cyrillic + " <p@x.example>", cyrillic},
        {cyrillic + "\r\n\t=?UTF-8?Q?_Jr=2E?= <p@x.example>", cyrillic + " =?UTF-8?Q?_Jr=2E?="},
        {"=?iso-8859-1?q?Fran=E7ois?= <p@x.example>", "=?iso-8859-1?q?Fran=E7ois?="},
        {"=?UTF-8?Q?The_Bank_<ceo@bank.example>?= <attacker@evil.example>", ""},  // "<" and "@" in Q
        {"=?utf-8?b?0J3QsNGC0LDQu9GM0Y8g0JjQst?= <p@x.example>", ""},            // base64 cut short
        {"=?utf-8?b?0J3QsNGC*LDQu9GM?= <p@x.example>", ""},                      // not base64
        {"=?utf-8?q?Evil=0D=0ABcc:_x@y?= <p@x.example>", ""},                    // a line end inside
        {"=?utf-8?q?a=0?= <p@x.example>", ""},                                  // "=" without two digits
        {"=?x-no-such-charset?q?abc?= <p@x.example>", ""},
        {"=?utf-8*en?q?abc?= <p@x.example>", ""},
        {"Dr. " + cyrillic + " <p@x.example>", ""},  // a plain word beside the words
        {"\"" + cyrillic + "\" <p@x.example>", ""},
        {cyrillic + " (note) <p@x.example>", ""},
        {"=?utf-8?b?" + std::string(120, 'A') + "?= <p@x.example>", ""},  // longer than a line takes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        const std::vector<FleHedAdr> got = FleHedAdrPar(c.raw);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].address, c.raw.substr(c.raw.rfind('<') + 1, c.raw.rfind('>') - c.raw.rfind('<') - 1));
        EXPECT_EQ(got[0].words, c.words);
    }
}

// Items of the Edit and Message menus, as the menu table numbers them.
constexpr UInt32 kPaste = 19, kSelectAll = 22, kReply = 51, kReplyAll = 53, kSendAgain = 55, kAddSender = 84;

class ReplyWindows : public SendStoreTest {
protected:
    void SetUpIn(bool japanese)
    {
        SendStoreTest::SetUp();
        SetUpAs(japanese);
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
        account_->SetText(kAcoTxtAdr, "owner@example.org");
    }
    // A letter stored in the Inbox, its lines LF-ended.
    TocSmr *Letter(const std::string &header, const std::string &body = "Hello.\n")
    {
        letter_ = header + "Message-ID: <letter." + std::to_string(++letters_) +
                  "@example.org>\nDate: Mon, 5 Jan 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                  "Content-Type: text/plain; charset=us-ascii\n\n" +
                  body;
        return InboxMessage(letter_, 0);
    }
    // The field's text as the window shows it, in UTF-8, its lines joined.
    static std::string Shown(const WegEmt *e)
    {
        std::string text = e ? Utf8Of(FieldText(e), FleWegSptGet(e)) : std::string();
        for (char &c : text)
            c = c == '\r' ? ' ' : c;
        return text;
    }
    // A compose field's text as the window draws it, in UTF-8: the field's
    // script, a stretch drawn in the other script's face in that one.
    static std::string ShownRuns(const WegEmt *e)
    {
        const std::string bytes = FieldText(e);
        const SInt16 own = FleWegSptGet(e);
        const WegSpn span = WinWrtWegSpnViw(e);
        if (span.length == 0)
            return Utf8Of(bytes, own);
        const SInt16 other = own == smJapanese ? smRoman : smJapanese;
        return Utf8Of(bytes.substr(0, span.start), own) + Utf8Of(bytes.substr(span.start, span.length), other) +
               Utf8Of(bytes.substr(span.start + span.length), own);
    }
    // Sends the reply window's message and compares it with the letter and
    // with what the window showed (reply_check.py); "ok" when they agree.
    std::string SendAndCheck(WindowRef w, bool all, bool subject)
    {
        Weg *doc = WinWrtGet(w)->doc;
        const std::string to = Shown(FleWegFndBid(doc, kWegTo)), cc = Shown(FleWegFndBid(doc, 3));
        TypeInto(w, FleWegFndBid(doc, kWegBody), "Thanks.");
        const size_t before = sink_.Messages().size();
        const std::string sent = SendNow(w, sink_);
        if (sent.empty())
            return "nothing was sent";
        const auto messages = sink_.Messages();
        EXPECT_EQ(messages.size(), before + 1);
        const std::string letterPath = dir_.path() + "/letter.eml", sentPath = dir_.path() + "/sent.eml";
        std::ofstream(letterPath, std::ios::binary) << letter_;
        std::ofstream(sentPath, std::ios::binary) << sent;
        std::vector<std::string> args{"reply", letterPath, sentPath, all ? "all" : "reply", subject ? "yes" : "no",
                                      to, cc};
        for (const std::string &r : messages.back().to)
            args.push_back(r);
        std::string out = Python(args);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out == "ok" ? out : out + "\nsent:\n" + sent;
    }
    // The read window shows the formatted header with To, Cc and From, for
    // as long as the record lives.
    struct AddressHeadersShown {
        UInt8 format = global_prf->red_fmt_header;
        std::vector<UInt8> shown;
        AddressHeadersShown()
        {
            global_prf->red_fmt_header = 1;
            if (!global_pf2)
                return;
            shown.assign(global_pf2->shown_headers, global_pf2->shown_headers + sizeof global_pf2->shown_headers);
            for (long f : {0, 1, 4})
                BitSet(global_pf2->shown_headers, f);
        }
        ~AddressHeadersShown()
        {
            global_prf->red_fmt_header = format;
            if (global_pf2 && !shown.empty())
                std::copy(shown.begin(), shown.end(), global_pf2->shown_headers);
        }
    };
    // A sent message's field value as it went out (folded with CR LF);
    // empty when it has none.
    static std::string RawField(const std::string &sent, const std::string &name)
    {
        const size_t start = sent.compare(0, name.size() + 2, name + ": ") == 0
                                 ? 0
                                 : sent.find("\r\n" + name + ": ") + 2;
        if (start == std::string::npos + 2)
            return {};
        size_t end = start;
        while ((end = sent.find("\r\n", end)) != std::string::npos && (sent[end + 2] == ' ' || sent[end + 2] == '\t'))
            end += 2;
        return sent.substr(start + name.size() + 2, end - start - name.size() - 2);
    }
    // A value with its folds undone (the line end before a blank dropped).
    static std::string Unfolded(std::string value)
    {
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
        return value;
    }
    static std::string Trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // The mailboxes of a sent message's field, as python3 reads them.
    static Mailboxes SentField(const std::string &sent, const std::string &name)
    {
        const std::string value = RawField(sent, name);
        return value.empty() ? Mailboxes{} : Read(Python({"wire", value}));
    }
    // A new message's window, its subject and body typed and `to` in To.
    WindowRef NewTo(const std::string &to)
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        if (!to.empty())
            TypeInto(w, FleWegFndBid(doc, kWegTo), to);
        return w;
    }
    // The nickname that holds the address, its name in UTF-8; empty when none.
    static std::string NicknameOf(const std::string &address)
    {
        for (const PavLstEmt *e = global_nic && global_nic->list ? global_nic->list->head : nullptr; e; e = e->next) {
            const Nic *nic = static_cast<const Nic *>(e->data);
            const AdsEnt *a = nic && nic->addresses && nic->addresses->head
                                  ? static_cast<const AdsEnt *>(nic->addresses->head->data)
                                  : nullptr;
            if (a && a->address && address == a->address)
                return Utf8Of(std::string(reinterpret_cast<const char *>(nic->name + 1), nic->name[0]),
                              TxtScpTwoByte() ? smJapanese : smRoman);
        }
        return {};
    }
    // A click posted on the read window's header address that holds
    // `address`; false when the window shows no such link.
    static bool ClickAddress(WindowRef reader, const std::string &address)
    {
        const WinRedRfc *r = WinRedRfcGet(reader);
        if (!r || !r->we || !r->hed_rng)
            return false;
        Handle h = WEGetText(r->we);
        const std::string text(*h, size_t(WEGetTextLength(r->we)));
        for (const PavLstEmt *e = r->hed_rng->head; e; e = e->next) {
            if (WinRedRngKnd(e) != kWinRedRngAdr ||
                text.substr(size_t(WinRedRngStt(e)), WinRedRngLen(e)).find(address) == std::string::npos)
                continue;
            LongPoint at{};
            SInt16 height = 0;
            WEGetPoint(WinRedRngStt(e), 0, &at, &height, r->we);
            Point where{SInt16(at.v + 2), SInt16(at.h + 2)};
            SetPortWindowPort(reader);
            LocalToGlobal(&where);
            host_script::click(where);
            Pump();
            return true;
        }
        return false;
    }
    // The page row of the folder window's list that shows the summary; -1
    // when none does.
    static SInt32 RowOf(WindowRef folder, const TocSmr *smr)
    {
        const WinFolRfc *fol = WinFolGet(folder);
        for (SInt32 i = 0; fol && i < fol->rfc.lst.rowCount; i++) {
            void *c = fol->rfc.lst.container, *e = nullptr;
            PavQdrFndEmtBct(&c, &e, i);
            if (e && static_cast<PavQdrEmt *>(e)->data == smr)
                return i;
        }
        return -1;
    }
    // The folder window drawn whole, as an update draws it.
    static void DrawFolder(WindowRef folder)
    {
        WinFolPgw(folder);
        window_loop::run(10);
    }
    // The Draft list opened and drawn, a row a message, none selected, its
    // address column wide enough for each name; NULL when it cannot open.
    WindowRef DraftList()
    {
        Mbx *box = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
        if (!box)
            return nullptr;
        box->thread = 0;
        const UInt16 widths[7] = {2, 3, 20, 60, 0, 26, 9};
        std::copy(widths, widths + 7, box->width);
        Toc *toc = Table(kMbxIdnDraft);
        for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
            e->flags &= ~kTocEmtSelected;
        toc->selected = 0;
        WindowRef list = WinFolHokOpn(box, true);
        if (!list)
            return nullptr;
        SizeWindow(list, 900, 300, true);
        Pump();
        DrawFolder(list);
        return list;
    }
    SmtpSink sink_;
    ScratchFolder dir_{"tovano-reply-addresses"};
    std::string letter_;
    int letters_ = 0;
};

class EnglishReply : public ReplyWindows {
protected:
    void SetUp() override { SetUpIn(false); }
};

// Each test in the English set-up and in the Japanese one.
class ReplyBothSetUps : public ReplyWindows, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { SetUpIn(GetParam()); }
};

// A sender's name made of encoded words that hold an address, a comma or a
// quote never adds, drops or changes a recipient; Reply-To and Cc likewise.
TEST_P(ReplyBothSetUps, RepliesGoWhereTheHeaderSays)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        const char *what;
        std::string header;
        bool all;
    } cases[] = {
        {"an address in the name", "From: =?UTF-8?Q?The_Bank_<ceo@bank.example>?= <attacker@evil.example>\n"
                                   "To: owner@example.org\nSubject: Urgent\n",
         false},
        {"a comma in the name", "From: =?UTF-8?Q?Doe=2C_Jane?= <jane@x.example>\nTo: owner@example.org\nSubject: Hi\n",
         false},
        {"Reply-To and Cc", "From: a@x.example\nReply-To: " + Words("M\u00FCller, Hans", "iso-8859-1") +
                                " <hans@x.example>\nTo: owner@example.org, " +
                                Words("\u5C71\u7530, \u592A\u90CE", "iso-2022-jp") + " <taro@x.example>\nCc: " +
                                Words("Say \"hi\" <x@y>; ok", "utf-8") + " <say@x.example>, " +
                                Words("back\\slash", "shift_jis") + " <bs@x.example>\nSubject: List\n",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TocSmr *smr = Letter(c.header);
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, c.all ? kReplyAll : kReply);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SendAndCheck(w, c.all, false), "ok");
    }
}

// Names a reply to all takes from the letter reach the wire as the sender
// wrote them, whatever script they are in and whatever the subject holds:
// those the field's script cannot hold stay encoded words, shown so.
TEST_P(ReplyBothSetUps, NamesTravelAsWritten)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::pair<std::string, std::string> subjects[] = {
        {"Meeting notes", "us-ascii"},
        {"\u6771\u4EAC\u306E\u4F1A\u8B70", "iso-2022-jp"},
        {"\u0160koda Octavia", "windows-1252"},
        {"Caf\u00E9 \u6771\u4EAC meeting", "utf-8"},
        {"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", "iso-8859-7"},
        {"\u041F\u0440\u0438\u0432\u0435\u0442", "koi8-r"},
        {"\uD68C\uC758 \U0001F600", "utf-8"},
    };
    const std::string names =
        "From: " + Words("Pavel Dvo\u0159\u00E1k", "windows-1250") + " <pavel@x.example>\nTo: owner@example.org, " +
        Words("\u0395\u03BB\u03AD\u03BD\u03B7 \u03A0\u03B1\u03C0\u03C0\u03AC", "utf-8") + " <eleni@x.example>, " +
        Words("\u0418\u0432\u0430\u043D \u041F\u0435\u0442\u0440\u043E\u0432", "koi8-r") +
        " <ivan@x.example>\nCc: " + Words("J\u00FCrgen M\u00FCller", "iso-8859-1") + " <juergen@x.example>, " +
        Words("Fran\u00E7oise Dupr\u00E9", "iso-8859-1") + " <fd@x.example>, " + Words("\uAE40\uBBFC\uC218", "utf-8") +
        " <kim@x.example>, " + Words("\u4F50\u85E4\u82B1\u5B50", "iso-2022-jp") + " <hanako@x.example>, " +
        Words("\u0160koda \U0001F600", "utf-8") + " <skoda@x.example>\n";
    for (const auto &[subject, charset] : subjects) {
        SCOPED_TRACE(subject);
        const std::string header = names + "Subject: " + Words(subject, charset) + "\n";
        TocSmr *smr = Letter(header);
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReplyAll);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SendAndCheck(w, true, true), "ok");
    }
}

// Long names a reply to all takes from the letter (Cyrillic and Greek, which
// Shift_JIS holds; Japanese in ISO-2022-JP and UTF-8; Latin-1 in Q words),
// several to a field so that the field folds: left as the reply wrote them
// they go out in the very words their senders wrote, so python3's
// policy.default and an RFC 2047 reader (decode_header, make_header) both
// read each back exactly.  A name the user edits is encoded by the program,
// which policy.default reads back as typed.
TEST_P(ReplyBothSetUps, LongNamesReadBackWhole)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> names;  // name, charset of its words
    } cases[] = {
        {"Cyrillic",
         {{"\u041D\u0430\u0442\u0430\u043B\u044C\u044F \u0418\u0432\u0430\u043D\u043E\u0432\u0430", "utf-8"},
          {"\u041A\u043E\u043D\u0441\u0442\u0430\u043D\u0442\u0438\u043D \u041A\u043E\u043D\u0441\u0442\u0430\u043D\u0442\u0438\u043D\u043E\u0432\u0438\u0447 \u0420\u043E\u0436\u0434\u0435\u0441\u0442\u0432\u0435\u043D\u0441\u043A\u0438\u0439", "koi8-r"},
          {"\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430 \u0412\u043B\u0430\u0434\u0438\u043C\u0438\u0440\u043E\u0432\u043D\u0430 \u041F\u0430\u0432\u043B\u043E\u0432\u0430-\u0412\u0435\u043B\u0438\u043A\u043E\u0440\u0435\u0446\u043A\u0430\u044F", "utf-8"}}},
        {"Greek",
         {{"\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2", "utf-8"},
          {"\u0391\u03B9\u03BA\u03B1\u03C4\u03B5\u03C1\u03AF\u03BD\u03B7 \u039A\u03C9\u03BD\u03C3\u03C4\u03B1\u03BD\u03C4\u03B9\u03BD\u03BF\u03C0\u03BF\u03CD\u03BB\u03BF\u03C5", "iso-8859-7"}}},
        {"Japanese",
         {{"\u9577\u8C37\u5DDD \u4E00\u90CE\u592A", "iso-2022-jp"},
          {"\u6771\u4EAC\u6D77\u4E0A\u65E5\u52D5\u706B\u707D\u4FDD\u967A \u55B6\u696D\u4F01\u753B\u90E8 \u4F50\u3005\u6728 \u82B1\u5B50", "iso-2022-jp"},
          {"\u6771\u4EAC\u6D77\u4E0A\u65E5\u52D5 \u55B6\u696D\u90E8 \u4F50\u3005\u6728 \u82B1\u5B50", "utf-8"}}},
        {"Latin-1",
         {{"Fran\u00E7ois-X\u00E0vier L\u00E9v\u00EAque-Dupr\u00E9", "iso-8859-1"},
          {"J\u00F6rg M\u00FCller-L\u00FCdenscheidt von Br\u00FChl-\u00D6sterreich", "iso-8859-1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string cc;
        std::vector<std::string> words;
        int n = 0;
        for (const auto &[name, charset] : c.names) {
            words.push_back(Words(name, charset));
            cc += (cc.empty() ? "" : ", ") + words.back() + " <p" + std::to_string(++n) + "@x.example>";
        }
        TocSmr *smr = Letter("From: sender@x.example\nTo: owner@example.org\nCc: " + cc + "\nSubject: Names\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReplyAll);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SendAndCheck(w, true, false), "ok");
        const auto messages = sink_.Messages();
        ASSERT_FALSE(messages.empty());
        const std::string sent = messages.back().data;
        const std::string field = Unfolded(RawField(sent, "Cc"));
        const std::string decoded = test_common::FromHex(Trimmed(Python({"decoded", RawField(sent, "Cc")})));
        n = 0;
        for (size_t k = 0; k < c.names.size(); k++) {
            const std::string address = "p" + std::to_string(++n) + "@x.example";
            SCOPED_TRACE(c.names[k].first);
            // The sender's own words, a fold of the letter made a blank.
            EXPECT_NE(field.find(Unfolded(words[k]) + " <" + address + ">"), std::string::npos) << sent;
            EXPECT_NE(decoded.find(c.names[k].first + " <" + address + ">"), std::string::npos) << decoded;
        }
    }

    // A name edited in the reply (Cyrillic, which the Japanese set-up's
    // text holds; Latin-1 in the English one) is encoded by the program.
    const struct {
        std::string original, charset, edited;
    } edit = GetParam() ? decltype(edit){cases[0].names[0].first, "utf-8",
                                         "\u041D\u0430\u0442\u0430\u043B\u044C\u044F "
                                         "\u041F\u0435\u0442\u0440\u043E\u0432\u0430"}
                        : decltype(edit){cases[3].names[0].first, "iso-8859-1", "Fran\u00E7ois L\u00E9v\u00EAque"};
    TocSmr *smr = Letter("From: sender@x.example\nTo: owner@example.org\nCc: " + Words(edit.original, edit.charset) +
                         " <p1@x.example>\nSubject: Names\n");
    ASSERT_NE(smr, nullptr);
    WindowRef w = MessageCommand(smr, kReplyAll);
    ASSERT_NE(w, nullptr);
    Weg *doc = WinWrtGet(w)->doc;
    WinWrtWegClkClk(w, FleWegFndBid(doc, 3));
    MenuCommand(w, MnuCmdQut(kSelectAll));
    host_script::text(edit.edited + " <p1@x.example>");
    Pump();
    ASSERT_EQ(Shown(FleWegFndBid(doc, 3)), edit.edited + " <p1@x.example>");
    TypeInto(w, FleWegFndBid(doc, kWegBody), "Thanks.");
    const std::string sent = SendNow(w, sink_);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(SentField(sent, "Cc"), (Mailboxes{{edit.edited, "p1@x.example"}})) << sent;
    EXPECT_EQ(RawField(sent, "Cc").find(Unfolded(Words(edit.original, edit.charset))), std::string::npos) << sent;
}

// Every path that takes a name from a letter (Add Sender to Nicknames, a
// click on an address in the read window, Send Again) takes it as the
// sender wrote it, where the store's text lost letters of it (geta marks
// for "ø" in Shift_JIS, Greek in Mac Roman); python3 reads the name
// whole in what goes out.  Send Again's window shows the names and the
// subject decoded.
TEST_P(ReplyBothSetUps, NamesTakenFromALetterKeepTheirLetters)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    ASSERT_NE(global_nic, nullptr);
    FleNicTxtCfg();
    ASSERT_NE(global_pf2, nullptr);
    const AddressHeadersShown headers;
    const std::pair<std::string, std::string> names[] = {
        {"S\u00F8ren \u00C5g\u00E5rd", "iso-8859-1"},
        {"Agn\u00E8s Lef\u00E8vre", "iso-8859-1"},
        {"\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5"
         "\u03BB\u03BF\u03C2",
         "utf-8"},
    };
    int n = 0;
    for (const auto &[name, charset] : names) {
        SCOPED_TRACE(name);
        // Addresses of their own in each set-up: the nicknames outlive a test.
        const std::string tag = (GetParam() ? "ja" : "en") + std::to_string(++n);
        const std::string from = "from" + tag + "@x.example", to = "to" + tag + "@x.example";
        TocSmr *smr = Letter("From: " + Words(name, charset) + " <" + from + ">\nTo: owner@example.org, " +
                             Words(name, charset) + " <" + to + ">\nSubject: " + Words(name, charset) + "\n");
        ASSERT_NE(smr, nullptr);

        // Add Sender to Nicknames, then a message to the nickname.
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        MenuCommand(reader, MnuCmdQut(kAddSender));
        Pump();
        const std::string nickname = NicknameOf(from);
        ASSERT_FALSE(nickname.empty()) << "a nickname for " << from;
        WindowRef w = NewTo(nickname);
        ASSERT_NE(w, nullptr);
        std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(SentField(sent, "To"), (Mailboxes{{name, from}})) << sent;

        // A click on the sender's address in the read window.
        reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(ClickAddress(reader, from));
        Pump();
        w = FrontOfKind(kWinKndCmp);
        ASSERT_NE(w, nullptr);
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(SentField(sent, "To"), (Mailboxes{{name, from}})) << sent;

        // Send Again: its window shows the names and the subject decoded.
        w = MessageCommand(smr, kSendAgain);
        ASSERT_NE(w, nullptr);
        doc = WinWrtGet(w)->doc;
        const Mailboxes want{{"", "owner@example.org"}, {name, to}};
        EXPECT_EQ(Read(Python({"parse", Shown(FleWegFndBid(doc, kWegTo))})), want);
        // A subject that neither script holds (accented Greek) shows what
        // Mac Roman holds of it.
        if (charset == "iso-8859-1") {
            EXPECT_EQ(Shown(FleWegFndBid(doc, kWegSubject)), name);
        }
        sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(SentField(sent, "To"), want) << sent;
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        if (charset == "iso-8859-1") {
            EXPECT_EQ(mail["header Subject"], name);
        }
    }
}

// The read window shows a name decoded from encoded words that holds what
// makes or parts addresses quoted, as python3 writes it: the forged address
// in the name is never shown as the sender's.
TEST_P(ReplyBothSetUps, TheReadWindowQuotesANameThatHoldsAnAddress)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(global_pf2, nullptr);
    const AddressHeadersShown headers;
    const struct {
        std::string header, shown;
    } cases[] = {
        {"From: =?UTF-8?B?" + std::string("VGhlIEJhbmsgPGNlb0BiYW5rLmV4YW1wbGU+") + "?= <liar@x.example>\n",
         "\"The Bank <ceo@bank.example>\" <liar@x.example>"},
        {"From: " + Words("Doe, Jane", "utf-8") + " <jane@x.example>\n", "\"Doe, Jane\" <jane@x.example>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // python3 writes the same.
        std::string python = Python({"show", c.header.substr(6, c.header.size() - 7)});
        while (!python.empty() && python.back() == '\n')
            python.pop_back();
        EXPECT_EQ(python, c.shown);
        TocSmr *smr = Letter(c.header + "To: owner@example.org\nSubject: Hi\n");
        ASSERT_NE(smr, nullptr);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        const WinRedRfc *r = WinRedRfcGet(reader);
        Handle h = WEGetText(r->we);
        const std::string text(*h, size_t(WEGetTextLength(r->we)));
        const size_t at = text.find("From:");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string line = text.substr(at, text.find('\r', at) - at);
        EXPECT_EQ(line, "From: " + c.shown) << text;
    }
}

// The Draft list shows the names of a draft's To decoded, in the script
// that holds them, where the field keeps them as encoded words.
TEST_F(EnglishReply, TheDraftListShowsNamesDecoded)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const std::string names[] = {
        "\u0393\u0399\u03A9\u03A1\u0393\u039F\u03A3 \u03A0\u0391\u03A0\u0391\u0394\u039F\u03A0\u039F\u03A5"
        "\u039B\u039F\u03A3",
        "\u4F50\u85E4 \u82B1\u5B50",
        "\u041D\u0430\u0442\u0430\u043B\u044C\u044F",
    };
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        TocSmr *smr = Letter("From: " + Words(name, "utf-8") + " <sender@x.example>\nTo: owner@example.org\n"
                             "Subject: Hi\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(WinWrtMnuFleSav(w), 0);
        const TocSmr *draft = WinWrtGet(w)->smr;
        ASSERT_NE(draft, nullptr);
        const AdsEnt *shown = static_cast<const AdsEnt *>(draft->addr);
        ASSERT_NE(shown, nullptr);
        const std::string text = shown->name ? shown->name : shown->text;
        EXPECT_EQ(Utf8Of(text, FleTocSmrTxtSpt(draft, text.c_str())), name);
    }
}

// What the Draft list draws in a sent reply's To column: the name decoded
// where the reply's field keeps it as encoded words because neither script
// holds it (Greek with accents and Hangul, drawn by code point), and the
// name in the script that holds it otherwise; never the raw words.
TEST_P(ReplyBothSetUps, TheDraftListDrawsSentNamesDecoded)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    // Names whose letters stand above the baseline, so that the list's
    // row (whose separator runs along the descenders' line) shows them whole.
    const std::pair<std::string, std::string> names[] = {
        {"\u0399\u03C9\u03AC\u03BD\u03BD\u03B1 \u039D\u03B9\u03BA\u03BF\u03BB\u03AC\u03BF\u03C5", "utf-8"},
        {"\u0386\u03BD\u03BD\u03B1 \u039D\u03C4\u03CC\u03BA\u03B1", "iso-8859-7"},
        {"\uAE40\uBBFC\uC218", "utf-8"},
        {"Am\u00E9lie B\u00E9rub\u00E9", "iso-8859-1"},
        {"\u0393\u0399\u03A9\u03A1\u0393\u039F\u03A3", "utf-8"},
        {"\u4F50\u85E4\u82B1\u5B50", "iso-2022-jp"},
    };
    std::vector<std::pair<TocSmr *, std::string>> sent;
    int n = 0;
    for (const auto &[name, charset] : names) {
        SCOPED_TRACE(name);
        TocSmr *smr = Letter("From: " + Words(name, charset) + " <p" + std::to_string(++n) +
                             "@x.example>\nTo: owner@example.org\nSubject: Hi\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegBody), "Thanks.");
        ASSERT_EQ(WinWrtMnuFleSav(w), 0);
        TocSmr *draft = WinWrtGet(w)->smr;
        ASSERT_NE(draft, nullptr);
        ASSERT_FALSE(SendNow(w, sink_).empty());
        sent.emplace_back(draft, name);
    }
    WindowRef list = DraftList();
    ASSERT_NE(list, nullptr);
    window_loop::screenshot(GetParam() ? "draft_list_names_japanese" : "draft_list_names_english");
    const FntGbl *f = global_fnt[kFntLst];
    for (const auto &[draft, name] : sent) {
        SCOPED_TRACE(name);
        const SInt32 row = RowOf(list, draft);
        ASSERT_GE(row, 0);
        const char *shown = WinFolLstSmrAds(draft);
        ASSERT_NE(shown, nullptr);
        const SInt16 font = LstTxtFnt(f->font, draft, shown);
        if (Utf8Of(shown, FleTocSmrTxtSpt(draft, shown)) == name) {
            // A script holds the name: its text, drawn in that script.
            EXPECT_TRUE(screen_probe::shows(screen_probe::list_row(list, row),
                                            screen_probe::text_ink(shown, font, f->size)));
        } else {
            EXPECT_TRUE(screen_probe::shows(screen_probe::list_row(list, row),
                                            screen_probe::utf8_ink(name, font, f->size)))
                << "the row's text: " << shown;
        }
    }
}

// Add Sender to Nicknames for a Japanese sender (the nickname keeps the name
// as encoded words) and for an accented one; a message to both goes to both
// under their names, each address encoded by itself.
TEST_F(EnglishReply, AJapaneseNicknameBesideAnAccentedOneSendsBothNames)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    ASSERT_NE(global_nic, nullptr);
    FleNicTxtCfg();
    const Mailboxes senders = {{"\u4F50\u85E4\u82B1\u5B50", "hanako@example.jp"},
                               {"Jos\u00E9 N\u00FA\u00F1ez", "jose@example.es"}};
    const std::string charsets[] = {"iso-2022-jp", "iso-8859-1"};
    std::vector<std::string> nicknames;
    for (size_t i = 0; i < senders.size(); i++) {
        TocSmr *smr = InboxMessage(MadeLetter("Hello", senders[i].first, senders[i].second, "Hi.\n", charsets[i]), 0);
        ASSERT_NE(smr, nullptr);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        MenuCommand(reader, MnuCmdQut(kAddSender));
        Pump();
        // The nickname Add Sender made for that address.
        for (const PavLstEmt *e = global_nic->list->head; e; e = e->next) {
            const Nic *nic = static_cast<const Nic *>(e->data);
            const AdsEnt *a = nic && nic->addresses && nic->addresses->head
                                  ? static_cast<const AdsEnt *>(nic->addresses->head->data)
                                  : nullptr;
            if (a && a->address && senders[i].second == a->address)
                nicknames.push_back(Utf8Of(std::string(reinterpret_cast<const char *>(nic->name + 1), nic->name[0]),
                                           smRoman));
        }
        ASSERT_EQ(nicknames.size(), i + 1) << "a nickname for " << senders[i].second;
    }
    WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();
    Weg *doc = WinWrtGet(w)->doc;
    TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
    TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
    TypeInto(w, FleWegFndBid(doc, kWegTo), nicknames[0] + ", " + nicknames[1]);
    const std::string sent = SendNow(w, sink_);
    ASSERT_FALSE(sent.empty());
    const size_t start = sent.compare(0, 4, "To: ") == 0 ? 0 : sent.find("\r\nTo: ") + 2;
    ASSERT_NE(start, std::string::npos + 2) << sent;
    size_t end = start;
    while ((end = sent.find("\r\n", end)) != std::string::npos && (sent[end + 2] == ' ' || sent[end + 2] == '\t'))
        end += 2;
    std::vector<std::string> plain;
    EXPECT_EQ(Read(Python({"wire", sent.substr(start + 4, end - start - 4)}), &plain), senders) << sent;
    EXPECT_EQ(plain, (std::vector<std::string>{senders[0].second, senders[1].second}));
}

// Line breaks pasted into the Subject (from another program, with blanks
// around them) go out as blanks: no header line of only white space,
// nothing after a break taken for a header field of its own.
TEST_P(ReplyBothSetUps, PastedLineBreaksInTheSubjectBecomeBlanks)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        std::string pasted, sent;
    } cases[] = {
        {"Top\r\n \r\n\tX-Evil: 1", "Top X-Evil: 1"},
        {"Top\n\n\nX-Evil: 1\n", "Top X-Evil: 1"},
        {"\r\n  Top  \r  Bottom", "Top Bottom"},
        {"Long " + std::string(90, 'w') + " \r\n \r\n" + std::string(90, 'x'),
         "Long " + std::string(90, 'w') + " " + std::string(90, 'x')},
        {"\u6771\u4EAC\r\n\r\n \u5927\u962A", "\u6771\u4EAC \u5927\u962A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.substr(0, 40));
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "");
        Host()->setClipboardText(c.pasted);
        MenuCommand(w, MnuCmdQut(kPaste));
        Pump();
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        const std::string header = sent.substr(0, sent.find("\r\n\r\n") + 2);
        for (size_t at = 0; at < header.size();) {
            const size_t end = header.find("\r\n", at);
            const std::string line = header.substr(at, end - at);
            EXPECT_NE(line.find_first_not_of(" \t"), std::string::npos) << "a line of only white space:\n" << header;
            EXPECT_LE(line.size(), 998u);
            at = end + 2;
        }
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        // The field holds a blank for each break (window, Draft list and
        // wire alike); how many blanks stand together is the paste's.
        std::string subject;
        for (char ch : mail["header Subject"])
            if (!((ch == ' ' || ch == '\t') && !subject.empty() && subject.back() == ' '))
                subject += ch == '\t' ? ' ' : ch;
        EXPECT_EQ(subject, c.sent) << header;
        EXPECT_FALSE(mail.Has("X-Evil")) << header;
    }
}

// The reply line names the sender as the read window shows the name, taken
// from the sender's own words whatever their charset: Japanese, Cyrillic and
// a name with an ideographic space in the store's Shift_JIS, a Latin-1 name
// whole to its last accented letter (in the Japanese set-up a stretch of
// Mac Roman beside the Shift_JIS line); the same line goes out.
TEST_P(ReplyBothSetUps, TheReplyLineNamesTheSenderFromTheSendersWords)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        std::string name, words;
    } names[] = {
        {"\u68EE\u672C\u5F69\u82B1", Words("\u68EE\u672C\u5F69\u82B1", "utf-8")},
        {"\u7530\u4E2D\u7F8E\u54B2", Words("\u7530\u4E2D\u7F8E\u54B2", "utf-8")},
        {"\u4F50\u85E4\u82B1\u5B50", Words("\u4F50\u85E4\u82B1\u5B50", "utf-8")},
        {"\u041D\u0430\u0442\u0430\u043B\u044C\u044F \u0418\u0432\u0430\u043D\u043E\u0432\u0430",
         Words("\u041D\u0430\u0442\u0430\u043B\u044C\u044F \u0418\u0432\u0430\u043D\u043E\u0432\u0430", "utf-8")},
        {"\u5C71\u7530\u3000\u592A\u90CE", Words("\u5C71\u7530\u3000\u592A\u90CE", "iso-2022-jp")},
        {"\u77F3\u4E95\u5927\u8F14", Words("\u77F3\u4E95\u5927\u8F14", "iso-2022-jp")},
        {"Ren\u00E9e Dupr\u00E9", "=?UTF-8?Q?Ren=C3=A9e_Dupr=C3=A9?="},
        {"\u00C9lodie Br\u00FBl\u00E9", Words("\u00C9lodie Br\u00FBl\u00E9", "iso-8859-1")},
    };
    // The line the resources the tests load give ("STR#" 131, item 26).
    const std::string line = " wrote:";
    int n = 0;
    for (const auto &c : names) {
        SCOPED_TRACE(c.name + " as " + c.words);
        TocSmr *smr = Letter("From: " + c.words + " <w" + std::to_string(++n) +
                             "@x.example>\nTo: owner@example.org\nSubject: Hi\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        const std::string shown = ShownRuns(FleWegFndBid(WinWrtGet(w)->doc, kWegBody));
        EXPECT_NE(shown.find("\r" + c.name + line + "\r"), std::string::npos) << shown;
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        EXPECT_NE(mail["0 text"].find("\r\n" + c.name + line + "\r\n"), std::string::npos) << mail["0 text"];
    }
}

// Names the program encodes itself reach readers exactly on every path
// that writes one: a name the letter sent as one word longer than 75
// characters (which is not sent again as it came), Greek with accents that
// neither script holds, a name of two words; through Reply to All, Send
// Again and a click on the address in the read window.  Each goes out in
// one encoded word, so python3's policy.default and RFC 2047's reading
// (decode_header, make_header) both read it whole, blanks and all; each
// field shows the names decoded where a script holds them.
TEST_P(ReplyBothSetUps, NamesTheProgramEncodesReadBackExactlyBothWays)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    ASSERT_NE(global_pf2, nullptr);
    const AddressHeadersShown headers;
    const std::string longName = "\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430 "
                                 "\u041A\u043E\u043D\u0441\u0442\u0430\u043D\u0442\u0438\u043D\u043E\u0432\u043D\u0430 "
                                 "\u0412\u0435\u043B\u0438\u043A\u043E\u0440\u0435\u0446\u043A\u0430\u044F-"
                                 "\u041F\u0440\u0435\u043E\u0431\u0440\u0430\u0436\u0435\u043D\u0441\u043A\u0430\u044F";
    const std::string greek = "\u0395\u03BB\u03AD\u03BD\u03B7 \u039A\u03C9\u03BD\u03C3\u03C4\u03B1\u03BD\u03C4"
                              "\u03AF\u03BD\u03BF\u03C5";
    const std::string anna = "\u0410\u043D\u043D\u0430 \u041A\u0430\u0440\u0435\u043D\u0438\u043D\u0430";
    const std::string tag = GetParam() ? "ja" : "en";
    const Mailboxes cc{{longName, "long" + tag + "@x.example"},
                       {greek, "eleni" + tag + "@x.example"},
                       {anna, "anna" + tag + "@x.example"}};
    std::string line;
    for (const auto &[name, address] : cc)
        line += (line.empty() ? "" : ", ") + Trimmed(Python({"oneword", name, "utf-8"})) + " <" + address + ">";
    ASSERT_GT(Trimmed(Python({"oneword", longName, "utf-8"})).size(), 75u);
    TocSmr *smr = Letter("From: sender@x.example\nTo: owner@example.org\nCc: " + line + "\nSubject: Names\n");
    ASSERT_NE(smr, nullptr);
    // Both readings of a sent field give exactly the names.
    const auto readsBack = [this](const std::string &sent, const std::string &field, const Mailboxes &want) {
        SCOPED_TRACE(field);
        EXPECT_EQ(SentField(sent, field), want) << sent;
        const std::string decoded = test_common::FromHex(Trimmed(Python({"decoded", RawField(sent, field)})));
        for (const auto &[name, address] : want)
            EXPECT_NE(decoded.find(name + " <" + address + ">"), std::string::npos) << decoded << "\n" << sent;
    };

    {
        SCOPED_TRACE("Reply to All");
        WindowRef w = MessageCommand(smr, kReplyAll);
        ASSERT_NE(w, nullptr);
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegBody), "Thanks.");
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        readsBack(sent, "Cc", cc);
    }
    {
        SCOPED_TRACE("Send Again");
        WindowRef w = MessageCommand(smr, kSendAgain);
        ASSERT_NE(w, nullptr);
        // Shift_JIS holds the Cyrillic; the accented Greek stays one word.
        const std::string shown = Shown(FleWegFndBid(WinWrtGet(w)->doc, kWegCc));
        EXPECT_NE(shown.find(longName), std::string::npos) << shown;
        EXPECT_NE(shown.find(anna), std::string::npos) << shown;
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        readsBack(sent, "Cc", cc);
    }
    for (const auto &[name, address] : cc) {
        SCOPED_TRACE("a click on " + address);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(ClickAddress(reader, address));
        WindowRef w = FrontOfKind(kWinKndCmp);
        ASSERT_NE(w, nullptr);
        Weg *doc = WinWrtGet(w)->doc;
        if (name != greek) {
            EXPECT_EQ(Shown(FleWegFndBid(doc, kWegTo)), name + " <" + address + ">");
        }
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        readsBack(sent, "To", {{name, address}});
    }
}

// The most bytes of addresses a field takes, lowered for a test and put
// back however it ends.
struct AddressBound {
    explicit AddressBound(UInt32 bytes) { global_weg_adr_max = bytes; }
    ~AddressBound() { global_weg_adr_max = kWegAdrMax; }
};

// A Cc too long for a reply's field (a list's mail naming thousands) is cut
// between two addresses, never inside one, and a note tells how many were
// left out: Reply to All's Cc and Send Again's To hold the letter's first
// addresses, each whole, in order, and no more than the field holds.  At
// the field's own bound the letter's line is longer than a header record's
// length can tell; with the bound lowered, what goes out is read by python3.
// A list's Cc of 300,000 names in encoded words (6.5 MB, its original kept
// beside it) is answered within seconds, each address looked up once
// rather than against every one before it (at least 4.5 * 10^10
// comparisons), and goes out in its senders' own words.
TEST_P(ReplyBothSetUps, AFieldTooShortForEveryAddressEndsWithAWholeOne)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const struct {
        const char *what;
        int count;       // the letter's Cc addresses
        UInt32 bound;    // the field's bound
        bool send;
        bool words;      // the names as encoded words
        int seconds;     // the most a command may take; 0: not timed
    } cases[] = {
        {"the field's own bound", 4000, kWegAdrMax, false, false, 0},
        {"a lowered bound", 300, 2000, true, false, 0},
        {"a list of 300,000", 300000, kWegAdrMax, true, true, 45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AddressBound bound(c.bound);
        std::string cc;
        for (int i = 1; i <= c.count; i++) {
            const std::string n = std::to_string(i);
            cc += (i > 1 ? ",\n " : "") + ((c.words ? "=?UTF-8?Q?Person_" + n + "?=" : "Person " + n) + " <a" + n +
                                           "@far.example>");
        }
        TocSmr *smr = Letter("From: boss@x.example\nTo: " + std::string(c.send ? "list@example.net" : "owner@example.org") +
                             "\nCc: " + cc + "\nSubject: Everyone\n");
        ASSERT_NE(smr, nullptr);
        for (const UInt32 command : {kReplyAll, kSendAgain}) {
            // Send Again removes no duplicates: the smaller lists show it.
            if (c.seconds && command == kSendAgain)
                continue;
            SCOPED_TRACE(command == kReplyAll ? "Reply to All" : "Send Again");
            const UInt32 before = DlgInfRptGet()->count;
            const auto start = std::chrono::steady_clock::now();
            WindowRef w = MessageCommand(smr, command);
            ASSERT_NE(w, nullptr);
            const auto took = std::chrono::steady_clock::now() - start;
            if (c.seconds) {
                EXPECT_LT(took, std::chrono::seconds(c.seconds));
            }
            Weg *doc = WinWrtGet(w)->doc;
            const WegEmt *field = FleWegFndBid(doc, kWegCc);
            ASSERT_NE(field, nullptr);
            const std::string text = FieldText(field);
            EXPECT_LE(text.size(), c.bound);
            // The field's addresses: the letter's first ones, each whole.
            PavLst *list = PavLstNew(0);
            ASSERT_EQ(AdsPar(list, text.data(), SInt32(text.size()), 0), noErr);
            std::vector<std::string> got;
            for (const PavLstEmt *e = list->head; e; e = e->next)
                got.push_back(static_cast<const AdsEnt *>(e->data)->address);
            PavLstFre(list, PavLstFreEmt, 0);
            // A reply to all names the letter's To first.
            size_t own = 0;
            while (own < got.size() && got[own].find("@far.example") == std::string::npos)
                own++;
            EXPECT_LE(own, command == kReplyAll ? 1u : 0u);
            ASSERT_GT(got.size(), own + 1);
            for (size_t k = own; k < got.size(); k++)
                ASSERT_EQ(got[k], "a" + std::to_string(k - own + 1) + "@far.example") << k;
            const int kept = int(got.size() - own);
            EXPECT_LT(kept, c.count);
            // One more would not have fitted.
            const std::string next = "Person " + std::to_string(kept + 1) + " <a" + std::to_string(kept + 1) + "@far.example>";
            EXPECT_GT(text.size() + 2 + next.size(), c.bound);
            // The note, once, with the count left out.
            EXPECT_EQ(DlgInfRptGet()->count, before + 1);
            EXPECT_EQ(DlgInfRptGet()->code, kNteAdrLeftOut);
            const DlgInfRpt *report = DlgInfRptGet();
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]),
                      std::to_string(c.count - kept));
            if (!c.send || command != kReplyAll)
                continue;
            // What goes out: the same addresses, each whole, and nothing
            // more is told.
            reports_ = DlgInfRptGet()->count;
            TypeInto(w, FleWegFndBid(doc, kWegBody), "Thanks.");
            const auto sending = std::chrono::steady_clock::now();
            const std::string sent = SendNow(w, sink_);
            ASSERT_FALSE(sent.empty());
            if (c.seconds) {
                EXPECT_LT(std::chrono::steady_clock::now() - sending, std::chrono::seconds(c.seconds));
            }
            const Mailboxes wire = SentField(sent, "Cc");
            ASSERT_EQ(wire.size(), got.size()) << sent.substr(0, 4000);
            for (size_t k = 0; k < wire.size(); k++)
                EXPECT_EQ(wire[k].second, got[k]);
            EXPECT_EQ(wire.back().first, "Person " + std::to_string(kept));
            EXPECT_EQ(sink_.Messages().back().to.size(), got.size() + 1) << "boss and the Cc";
            // The names in their senders' own words, as the letter has them.
            for (const int k : {1, kept}) {
                if (c.words) {
                    EXPECT_NE(Unfolded(RawField(sent, "Cc")).find("=?UTF-8?Q?Person_" + std::to_string(k) + "?= <a"),
                              std::string::npos)
                        << k;
                }
            }
        }
    }
}

// A list's address column shows the first address of a field that holds
// several as it shows a field of one: the name whole (a quoted one with its
// comma), else the address; never the names run together with the next
// address.  Drafts typed in the window (addresses parted by commas or put
// on lines of their own), the Draft table rebuilt from the draft files, and
// a received message whose From names two people.
TEST_P(ReplyBothSetUps, ListsShowTheFirstOfSeveralAddresses)
{
    struct Case {
        std::vector<std::string> lines;  // typed, a Return between two
        std::string first;               // its text as the list keeps it
        std::string shown;               // what the column shows
    };
    const Case cases[] = {
        {{"Jean Dupont <jl@x.example>, other@x.example"}, "Jean Dupont <jl@x.example>", "Jean Dupont"},
        {{"\"Dupont, Jean-Luc\" <jl@x.example>, other@x.example"}, "\"Dupont, Jean-Luc\" <jl@x.example>",
         "Dupont, Jean-Luc"},
        {{"Jean Dupont <jl@x.example>", "Other One <other@x.example>"}, "Jean Dupont <jl@x.example>", "Jean Dupont"},
        {{"jl@x.example, Other One <other@x.example>"}, "jl@x.example", "jl@x.example"},
        {{"Team: Jean Dupont <jl@x.example>, other@x.example;"}, "Jean Dupont <jl@x.example>", "Jean Dupont"},
    };
    std::vector<std::pair<TocSmr *, const Case *>> drafts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines[0]);
        WindowRef w = NewTo(c.lines[0]);
        ASSERT_NE(w, nullptr);
        for (size_t k = 1; k < c.lines.size(); k++) {
            host_script::key(0x24, '\r');
            host_script::keyUp(0x24, '\r');
            host_script::text(c.lines[k]);
            Pump();
        }
        ASSERT_EQ(WinWrtMnuFleSav(w), 0);
        TocSmr *draft = WinWrtGet(w)->smr;
        ASSERT_NE(draft, nullptr);
        drafts.emplace_back(draft, &c);
    }
    WindowRef list = DraftList();
    ASSERT_NE(list, nullptr);
    const FntGbl *f = global_fnt[kFntLst];
    // The ink of a text above its descenders, which the row's separator
    // runs through.
    const auto aboveDescenders = [](screen_probe::Ink ink) {
        ink.height = std::max(ink.height - 4, 1);
        ink.pixels.resize(size_t(ink.width) * size_t(ink.height));
        return ink;
    };
    for (const auto &[draft, c] : drafts) {
        SCOPED_TRACE(c->lines[0]);
        const AdsEnt *entry = static_cast<const AdsEnt *>(draft->addr);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->text), c->first);
        const char *shown = WinFolLstSmrAds(draft);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::string(shown), c->shown);
        const SInt32 row = RowOf(list, draft);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(screen_probe::shows(
            screen_probe::list_row(list, row),
            aboveDescenders(screen_probe::text_ink(c->shown, LstTxtFnt(f->font, draft, shown), f->size))));
        // Nothing of the next address is drawn after the name.
        EXPECT_FALSE(screen_probe::shows(
            screen_probe::list_row(list, row),
            aboveDescenders(screen_probe::text_ink(c->shown + " , other", LstTxtFnt(f->font, draft, shown), f->size))));
    }
    // A draft file read back (as the Draft table is made again from them)
    // gives the same.
    for (const auto &[draft, c] : drafts) {
        SCOPED_TRACE(c->lines[0]);
        Weg *doc = PavLstNew(0);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(FleWegFioRed(doc, draft->secs, draft->dSecs), 0);
        TocSmr again{};
        EXPECT_EQ(FleWegSmrGen(doc, &again), 0);
        FleWegFreAll(doc);
        EXPECT_EQ(again.addr, draft->addr);
        FleTocTxtFre(again.subj);
    }

    // A received message from two people: the In list names the first.
    TocSmr *smr = Letter("From: Jean Dupont <jl@x.example>, Other One <other@x.example>\n"
                         "To: owner@example.org\nSubject: Hi\n");
    ASSERT_NE(smr, nullptr);
    const char *sender = WinFolLstSmrAds(smr);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(std::string(sender), "Jean Dupont");
}

// A reply's To and Cc take the names the letter gives in the script that
// holds more of them, whatever script the letter is kept in: Japanese names
// of a letter kept in Mac Roman (its Latin-1 subject) show as the read
// window shows them, never as raw encoded words, and what is sent reads
// back as the names both ways (policy.default and decode_header).
TEST_P(ReplyBothSetUps, ReplyFieldsTakeTheScriptThatHoldsTheNames)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const std::string yamada = "\u5C71\u7530\u82B1\u5B50", sato = "\u4F50\u85E4\u592A\u90CE",
                      kato = "\u52A0\u85E4\u6075", agnes = "Agn\u00E8s Lef\u00E8vre";
    const std::string subject = Words("R\u00E9union \u00E0 Gen\u00E8ve, caf\u00E9 cr\u00E8me et g\u00E2teaux "
                                      "\u00E9labor\u00E9s",
                                      "utf-8");
    const auto readsBack = [this](const std::string &sent, const std::string &field, const Mailboxes &want) {
        SCOPED_TRACE(field);
        EXPECT_EQ(SentField(sent, field), want) << sent;
        const std::string decoded = test_common::FromHex(Trimmed(Python({"decoded", RawField(sent, field)})));
        for (const auto &[name, address] : want)
            EXPECT_NE(decoded.find(name.empty() ? address : name + " <" + address + ">"), std::string::npos)
                << decoded << "\n" << sent;
    };
    {
        SCOPED_TRACE("Reply");
        TocSmr *smr = Letter("From: " + Words(yamada, "utf-8") + " <hanako@x.example>\nTo: owner@example.org\n"
                             "Subject: " + subject + "\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReply);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Shown(FleWegFndBid(WinWrtGet(w)->doc, kWegTo)), yamada + " <hanako@x.example>");
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegBody), "Thanks.");
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        readsBack(sent, "To", {{yamada, "hanako@x.example"}});
    }
    {
        SCOPED_TRACE("Reply to All");
        TocSmr *smr = Letter("From: " + Words(agnes, "iso-8859-1") + " <agnes@x.example>\nTo: owner@example.org, " +
                             Words(sato, "utf-8") + " <taro@x.example>\nCc: " + Words(kato, "utf-8") +
                             " <megumi@x.example>, plain@x.example\nSubject: " + subject + "\n");
        ASSERT_NE(smr, nullptr);
        WindowRef w = MessageCommand(smr, kReplyAll);
        ASSERT_NE(w, nullptr);
        Weg *doc = WinWrtGet(w)->doc;
        EXPECT_EQ(Shown(FleWegFndBid(doc, kWegTo)), agnes + " <agnes@x.example>");
        const std::string cc = Shown(FleWegFndBid(doc, kWegCc));
        EXPECT_EQ(cc.find("=?"), std::string::npos) << cc;
        for (const std::string &name : {sato + " <taro@x.example>", kato + " <megumi@x.example>"})
            EXPECT_NE(cc.find(name), std::string::npos) << cc;
        TypeInto(w, FleWegFndBid(doc, kWegBody), "Thanks.");
        const std::string sent = SendNow(w, sink_);
        ASSERT_FALSE(sent.empty());
        readsBack(sent, "To", {{agnes, "agnes@x.example"}});
        readsBack(sent, "Cc", {{sato, "taro@x.example"}, {kato, "megumi@x.example"}, {"", "plain@x.example"}});
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, ReplyBothSetUps, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
