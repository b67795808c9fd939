// Patch mode of the read window: messages made by python3's email are
// edited with posted keys and a Japanese paste, saved, and the copy appended
// to the mailbox file is cut out with dd, given CR LF line ends and read by
// python3's email: the structure and boundaries are those of the original,
// every part that is no edited text is byte for byte the same, and the
// edited part decodes by its declared charset to the edit.  A message's own
// body is stored as the store stores the same edit received.  Shown again,
// the pane holds the edit, decoded once.  A write that fails (a file-size
// limit) shows its error and keeps the window patching.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "platform/scrap/scrap.h"
#include "platform/events/events.h"
#include "read_windows/message_pane.h"
#include "read_windows/patch_mode.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "platform/system/delay.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/pixel_reading.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "shell/window_globals.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;
using test_common::RunTool;
namespace hs = host_script;

namespace {

// Makes the test messages.  argv[1] names the case; argv[2] (optional) is
// put in front of the text that case edits, so the same message can be made
// already edited.
const char *kMake = R"PY(
import sys
from email.mime.text import MIMEText
from email.mime.multipart import MIMEMultipart
from email.mime.application import MIMEApplication
from email.charset import Charset, BASE64, QP
case = sys.argv[1]
pre = sys.argv[2] if len(sys.argv) > 2 else ''
def text(s, charset, enc=None):
    c = Charset(charset)
    if enc is not None:
        c.body_encoding = enc
    return MIMEText(s, 'plain', c)
def pdf():
    p = MIMEApplication(b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<>> endobj\n' + bytes(range(256)) * 3, 'pdf')
    p.add_header('Content-Disposition', 'attachment', filename='notes.pdf')
    return p
def html():
    return MIMEText('<p>Hello <b>there</b>, caf\u00e9</p>\n', 'html', 'utf-8')
def multi(kind, parts):
    m = MIMEMultipart(kind)
    for p in parts:
        m.attach(p)
    return m
if case == 'top7':
    m = text(pre + 'Plain text, line one.\nLine two.\n', 'us-ascii')
elif case == 'topqp':
    m = text(pre + 'Caf\u00e9 au lait, \u00e7a va.\nD\u00e9j\u00e0 vu = d\u00e9j\u00e0 lu.\n', 'iso-8859-1', QP)
elif case == 'topjis':
    m = text(pre + '\u65e5\u672c\u8a9e\u306e\u30e1\u30fc\u30eb\u3067\u3059\u3002\n\u4e8c\u884c\u76ee\n', 'iso-2022-jp')
elif case == 'b64pdf':
    m = multi('mixed', [text(pre + 'Prix : douze francs, caf\u00e9 compris.\nMerci.\n', 'iso-8859-1', BASE64), pdf()])
elif case == 'qphtml':
    m = multi('alternative', [text(pre + 'R\u00e9sum\u00e9 =equals= sign\nsecond line\n', 'iso-8859-1', QP), html()])
elif case == 'nested':
    m = multi('mixed', [text(pre + '\u65e5\u672c\u8a9e\u3067\u3059\u3002\n', 'iso-2022-jp'),
                        multi('alternative', [text('Alternative text\n', 'us-ascii'), html()]), pdf()])
elif case == 'after':
    m = multi('mixed', [text('Before the file\n', 'us-ascii'), pdf(), text('After the file\n' + pre, 'us-ascii')])
elif case == 'newpart':
    m = multi('mixed', [text('Only text before\n', 'iso-8859-1', QP), pdf()])
elif case == 'forwarded':
    from email.mime.message import MIMEMessage
    from email.header import Header
    inner = multi('mixed', [text('\u5c0f\u5ddd\u3067\u3059\u3002\n', 'iso-2022-jp'), pdf()])
    inner['From'] = 'ogawa@example.jp'
    inner['Subject'] = Header('\u5831\u544a\u66f8', 'iso-2022-jp')
    m = multi('mixed', [text(pre + 'Forwarded below.\n', 'us-ascii'), MIMEMessage(inner)])
m['From'] = 'Alice <alice@example.org>'
m['To'] = 'bob@example.net'
m['Subject'] = 'Patch ' + case
sys.stdout.buffer.write(m.as_bytes())
)PY";

// One line per part of a message read by python3's email: type, boundary,
// charset, transfer encoding, payload (hex), text decoded by its charset
// with LF line ends (UTF-8 hex) for text/plain.
const char *kRead = R"PY(
import sys, email
m = email.message_from_bytes(sys.stdin.buffer.read())
for p in m.walk():
    row = [p.get_content_type(), p.get_boundary() or '', p.get_content_charset() or '',
           (p.get('Content-Transfer-Encoding') or '').lower()]
    if p.is_multipart():
        row += ['', '']
    else:
        data = p.get_payload(decode=True) or b''
        row.append(data.hex())
        t = ''
        if p.get_content_type() == 'text/plain':
            t = data.decode(p.get_content_charset() or 'us-ascii').replace('\r\n', '\n').rstrip('\n')
        row.append(t.encode('utf-8').hex())
    print('|'.join(row))
)PY";

struct Row {
    std::string type, boundary, charset, cte, payload, text;
};

std::string Unhex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::vector<Row> ReadParts(const std::string &crlf)
{
    std::string out;
    EXPECT_TRUE(RunTool({test_common::kSystemPython, "-c", kRead}, crlf, &out));
    std::vector<Row> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string x; std::getline(ls, x, '|');)
            f.push_back(x);
        f.resize(6);
        rows.push_back({f[0], f[1], f[2], f[3], Unhex(f[4]), Unhex(f[5])});
    }
    return rows;
}

std::string Make(const std::string &name, const std::string &pre = "")
{
    std::string out;
    std::vector<std::string> argv = {test_common::kSystemPython, "-c", kMake, name};
    if (!pre.empty())
        argv.push_back(pre);
    EXPECT_TRUE(RunTool(argv, "", &out));
    return out;
}

std::string Crlf(const std::string &cr)
{
    std::string out;
    for (char c : cr) {
        out += c == '\r' ? '\n' : c;
        if (c == '\r')
            out.back() = '\r', out += '\n';
    }
    return out;
}

std::string PathOf(const FSSpec &spec)
{
    char path[4096];
    return FSSpecToPath(&spec, path, sizeof path) == noErr ? std::string(path) : std::string();
}

std::vector<SInt16> gPchReports;

class PatchMode : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        WinBasPrf().tbr_style = 0x83;
        global_prf->red_fmt_header = 0;
        global_prf->red_full_header = 0;
        gPchReports.clear();
        savedInf_ = global_dlg_inf_hok;
        global_dlg_inf_hok.show = [](UInt32, SInt16 code, ConstStr255Param) { gPchReports.push_back(code); };
    }
    void TearDown() override
    {
        global_dlg_inf_hok = savedInf_;
        ResetSystemLanguageFromLocale();
        ReadChromeTest::TearDown();
    }
    WindowRef OpenMessage(const std::string &message)
    {
        stored = Incorporate(message);
        WindowRef w = Open(stored);
        EXPECT_NE(w, nullptr);
        window_loop::run(6);
        return w;
    }
    static std::string Pane(WindowRef w)
    {
        WEReference we = WinRedRfcGet(w)->we;
        return std::string(*WEGetText(we), size_t(WEGetTextLength(we)));
    }
    static void Type(const std::string &keys)
    {
        for (char c : keys)
            hs::key(0, UInt8(c));
        window_loop::run(int(keys.size()) * 2 + 6);
    }
    static bool Menu(WindowRef w, UInt32 command) { return WinRedRfcGet(w)->rfc.menu(w, command, 0); }
    static void Paste(WindowRef w, const std::string &sjis)
    {
        EXPECT_EQ(ClearCurrentScrap(), noErr);
        ScrapRef scrap = nullptr;
        EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
        EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(sjis.size()), sjis.data()), noErr);
        EXPECT_TRUE(Menu(w, MnuCmdQut(19)));
        window_loop::run(6);
    }
    // The stored copy the summary points at, cut out of the mailbox file by dd.
    std::string Copy(const TocSmr *smr)
    {
        FSSpec box{};
        EXPECT_TRUE(FleMsgFioSpc(inbox, &box));
        std::string out;
        EXPECT_TRUE(RunTool({"/usr/bin/dd", "if=" + PathOf(box), "bs=1", "skip=" + std::to_string(smr->off),
                             "count=" + std::to_string(smr->head + smr->bd), "status=none"},
                            "", &out));
        return out;
    }

    Stored stored;

private:
    DlgInfHok savedInf_{};
};

struct Edit {
    const char *name;
    const char *keys;    // typed at the start of the pane (or at its end with `atEnd`)
    bool atEnd;
    bool paste;          // a Japanese text pasted after the keys
    int editedPart;      // index of the edited part among python's parts; -1: a new part
    UInt16 charset;      // the program's text setup
};

const std::string kPasted = "\u8cbc\u308a\u4ed8\u3051";  // 貼り付け

TEST_F(PatchMode, MultipartsKeepTheirStructureAndEachTextPartItsEncoding)
{
    REQUIRE_TOOL(test_common::kSystemPython, "/usr/bin/dd");
    const std::vector<Edit> edits = {
        {"b64pdf", "Hello ", false, false, 1, kPrfChrLt1},
        {"qphtml", "Hello ", false, false, 1, kPrfChrLt1},
        {"nested", "Hi ", false, true, 1, kPrfChrJpn},
        {"after", "Zed\r", true, false, 3, kPrfChrLt1},
        {"newpart", "A new part", true, false, -1, kPrfChrLt1},
        // A forwarded message, walked into by the display: its text and
        // file stay as they were.
        {"forwarded", "Hello ", false, false, 1, kPrfChrLt1},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        SetCharset(e.charset);
        if (e.charset == kPrfChrJpn)
            SetSystemLanguage(langJapanese);
        else
            ResetSystemLanguageFromLocale();
        WindowRef w = OpenMessage(Make(e.name));
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        const UInt32 oldOff = stored.smr->off;
        WinRedPchBgn(w);
        ASSERT_TRUE(r->pch_mod);
        ASSERT_TRUE(r->pch_shw);
        if (e.atEnd) {
            ASSERT_TRUE(Menu(w, MnuCmdQut(23)));
        }
        // An arrow is no change; a typed key is.
        Type("\x1F");
        EXPECT_FALSE(r->pch_chg);
        if (e.atEnd) {
            ASSERT_TRUE(Menu(w, MnuCmdQut(23)));
        } else {
            WESetSelection(0, 0, r->we);
        }
        Type(e.keys);
        EXPECT_TRUE(r->pch_chg);
        if (e.paste)
            Paste(w, test_common::Iconv(kPasted, "SHIFT_JIS", "UTF-8"));
        const std::string edited = Pane(w);
        ASSERT_EQ(WinRedPchEnd(w, 1), 0);
        EXPECT_FALSE(r->pch_mod);
        EXPECT_TRUE(gPchReports.empty());
        EXPECT_NE(stored.smr->off, oldOff);
        EXPECT_TRUE(inbox->dirty);
        EXPECT_TRUE(inbox->mbx->dead);
        EXPECT_TRUE(stored.smr->flags & 0x400);
        // Shown again: the edit, decoded once.
        EXPECT_EQ(Pane(w), edited);

        const std::string copy = Copy(stored.smr);
        // Both as stored, with CR LF line ends.
        const std::vector<Row> before = ReadParts(Crlf(stored.header + stored.body));
        const std::vector<Row> after = ReadParts(Crlf(copy));
        ASSERT_EQ(after.size(), before.size() + (e.editedPart < 0 ? 1 : 0));
        size_t b = 0;
        for (size_t a = 0; a < after.size(); a++) {
            SCOPED_TRACE(after[a].type);
            if (e.editedPart < 0 && a == after.size() - 1) {
                // Typed after the placard: a part of its own, headed as the
                // first text part.
                EXPECT_EQ(after[a].type, "text/plain");
                EXPECT_EQ(after[a].charset, before[1].charset);
                EXPECT_EQ(after[a].cte, before[1].cte);
                EXPECT_EQ(after[a].text, e.keys);
                continue;
            }
            const Row &was = before[b++];
            EXPECT_EQ(after[a].type, was.type);
            EXPECT_EQ(after[a].boundary, was.boundary);
            EXPECT_EQ(after[a].charset, was.charset);
            EXPECT_EQ(after[a].cte, was.cte);
            if (int(a) == e.editedPart) {
                // At the end: after the empty line the pane shows there (the
                // line end that went with the delimiter).
                std::string expected =
                    e.atEnd ? was.text + "\n\nZed" : e.keys + (e.paste ? kPasted : "") + was.text;
                EXPECT_EQ(after[a].text, expected);
            } else {
                EXPECT_EQ(after[a].payload, was.payload) << "unchanged bytes";
            }
        }
        WinRedCls(w);
    }
}

TEST_F(PatchMode, AMessagesOwnBodyIsStoredAsTheSameEditReceived)
{
    REQUIRE_TOOL(test_common::kSystemPython, "/usr/bin/dd");
    struct Case {
        const char *name;
        UInt16 charset;
        bool paste;
    };
    for (const Case &c : {Case{"top7", kPrfChrLt1, false}, Case{"topqp", kPrfChrLt1, false},
                          Case{"topjis", kPrfChrJpn, true}}) {
        SCOPED_TRACE(c.name);
        SetCharset(c.charset);
        if (c.charset == kPrfChrJpn)
            SetSystemLanguage(langJapanese);
        WindowRef w = OpenMessage(Make(c.name));
        ASSERT_NE(w, nullptr);
        WinRedRfc *r = WinRedRfcGet(w);
        WinRedPchBgn(w);
        Type("Hello ");
        if (c.paste)
            Paste(w, test_common::Iconv(kPasted, "SHIFT_JIS", "UTF-8"));
        const std::string edited = Pane(w);
        ASSERT_EQ(WinRedPchEnd(w, 1), 0);
        EXPECT_FALSE(stored.smr->flags & 0x400);
        EXPECT_EQ(Pane(w), edited);
        const std::string copy = Copy(stored.smr);
        TocSmr *smr = stored.smr;
        const Stored same = Incorporate(Make(c.name, "Hello " + std::string(c.paste ? kPasted : "")));
        EXPECT_EQ(copy.substr(smr->head), same.body);
        EXPECT_EQ(copy.substr(0, smr->head), std::string(*r->hed, smr->head)) << "the stored header, unchanged";
        WinRedCls(w);
        ResetSystemLanguageFromLocale();
    }
}

TEST_F(PatchMode, TheSubjectChangesOnlyTheSummaryAndLeavingWithoutSavingChangesNothing)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    WindowRef w = OpenMessage(Make("top7"));
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    const UInt32 off = stored.smr->off, bd = stored.smr->bd;
    const long length = FleMsgFioLen(inbox);
    const std::string shown = Pane(w);
    WinRedPchBgn(w);
    EXPECT_EQ(std::string(*WEGetText(r->pch_we), size_t(WEGetTextLength(r->pch_we))), "Patch top7");
    Type("Gone ");
    ASSERT_EQ(WinRedPchEnd(w, 0), 0);
    EXPECT_EQ(Pane(w), shown);
    EXPECT_EQ(FleMsgFioLen(inbox), length);
    // Only the subject: the summary takes it, the file does not change.
    WinRedPchBgn(w);
    WinRedPchTedActAct(w);
    ASSERT_TRUE(Menu(w, MnuCmdQut(23)));
    Type(" (edited)");
    ASSERT_EQ(WinRedPchEnd(w, 1), 0);
    EXPECT_STREQ(stored.smr->subj, "Patch top7 (edited)");
    EXPECT_EQ(stored.smr->off, off);
    EXPECT_EQ(stored.smr->bd, bd);
    EXPECT_EQ(FleMsgFioLen(inbox), length);
    Handle header = nullptr;
    ASSERT_EQ(FleMsgGetMsg(&header, nullptr, stored.smr), 0);
    EXPECT_NE(std::string(*header, size_t(GetHandleSize(header))).find("Subject: Patch top7\r"), std::string::npos);
    DisposeHandle(header);
}

// After a Save the window's title is the subject the lists show, at once,
// so the next patch starts from it; the stored header keeps its Subject.
// Leaving patch mode, saved or not, leaves the pane as a window newly opened
// on the message has it: the same text and lines, read-only, no caret.
TEST_F(PatchMode, AfterASaveTheTitleIsTheNewSubjectAndThePaneIsAsNew)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    WindowRef w = OpenMessage(Make("top7"));
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    auto title = [&w] {
        Str255 t;
        GetWTitle(w, t);
        return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
    };
    ASSERT_EQ(title(), "Patch top7");
    struct Step {
        const char *what;
        const char *typed;  // at the subject's end
        const char *body;   // at the body's start
        UInt8 save;
    };
    for (const Step &step : {Step{"subject", " v2", "", 1}, Step{"body and subject", " v3", "Also ", 1},
                             Step{"dropped", " gone", "Gone ", 0}}) {
        SCOPED_TRACE(step.what);
        const std::string before = stored.smr->subj;
        WinRedPchBgn(w);
        ASSERT_TRUE(r->pch_mod);
        EXPECT_EQ(std::string(*WEGetText(r->pch_we), size_t(WEGetTextLength(r->pch_we))), before)
            << "the field starts from the listed subject";
        if (*step.body) {
            WESetSelection(0, 0, r->we);
            Type(step.body);
        }
        WinRedPchTedActAct(w);
        ASSERT_TRUE(Menu(w, MnuCmdQut(23)));
        Type(step.typed);
        ASSERT_EQ(WinRedPchEnd(w, step.save), 0);
        window_loop::run(6);
        const std::string now = step.save ? before + step.typed : before;
        EXPECT_EQ(std::string(stored.smr->subj), now);
        EXPECT_EQ(title(), now) << "the title follows at once";
        // The pane against a window opened afresh on the same message: the
        // same text, lines and pixels, which stay as they are over a caret
        // blink or two (nothing blinks).
        auto pane = [&w] {
            SizeWindow(w, 520, 300, true);
            WinRedRsz(w);
            window_loop::run(8);
            Rect area;
            WinRedTxtRct(w, &area);
            SetPortWindowPort(w);
            std::vector<UInt32> shots = PixelsIn(area);
            for (int k = 0; k < 2; k++) {
                Delay(GetCaretTime() + 2, nullptr);
                window_loop::run(4);
                SetPortWindowPort(w);
                EXPECT_EQ(PixelsIn(area), shots) << "still, " << k;
            }
            return shots;
        };
        const std::string text = Pane(w);
        const SInt32 lines = WECountLines(r->we);
        EXPECT_TRUE(WEFeatureFlag(weFReadOnly, weBitTest, r->we)) << "read-only again";
        EXPECT_FALSE(r->pch_shw);
        const std::vector<UInt32> after = pane();
        WinRedCls(w);
        window_loop::run(6);
        w = Open(stored);
        ASSERT_NE(w, nullptr);
        window_loop::run(6);
        r = WinRedRfcGet(w);
        EXPECT_EQ(Pane(w), text);
        EXPECT_EQ(WECountLines(r->we), lines) << "no line added";
        EXPECT_EQ(title(), now);
        EXPECT_TRUE(pane() == after) << "the pane looks as a new window's";
    }
    Handle header = nullptr;
    ASSERT_EQ(FleMsgGetMsg(&header, nullptr, stored.smr), 0);
    EXPECT_NE(std::string(*header, size_t(GetHandleSize(header))).find("Subject: Patch top7\r"), std::string::npos)
        << "the stored header keeps its subject";
    DisposeHandle(header);
}

TEST_F(PatchMode, AFailedWriteShowsItsErrorAndKeepsTheEdits)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    WindowRef w = OpenMessage(Make("top7"));
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    WinRedPchBgn(w);
    Type("Kept ");
    const std::string edited = Pane(w);
    const UInt32 off = stored.smr->off, bd = stored.smr->bd;
    const long length = FleMsgFioLen(inbox);
    struct rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = rlim_t(length + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SInt16 err = WinRedPchEnd(w, 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_NE(err, 0);
    EXPECT_EQ(gPchReports, std::vector<SInt16>{err});
    EXPECT_TRUE(r->pch_mod);
    EXPECT_TRUE(r->pch_shw);
    EXPECT_EQ(Pane(w), edited);
    EXPECT_EQ(stored.smr->off, off);
    EXPECT_EQ(stored.smr->bd, bd);
    EXPECT_EQ(FleMsgFioLen(inbox), length) << "nothing left behind";
    // Without the limit the same edits are saved.
    ASSERT_EQ(WinRedPchEnd(w, 1), 0);
    EXPECT_EQ(Pane(w), edited);
    EXPECT_NE(stored.smr->off, off);
}

TEST_F(PatchMode, ReshapingIsOneUndoAndTheFindBarWaits)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    WindowRef w = OpenMessage(Make("top7"));
    ASSERT_NE(w, nullptr);
    WinRedRfc *r = WinRedRfcGet(w);
    WinRedPchBgn(w);
    const std::string before = Pane(w);
    EXPECT_FALSE(Menu(w, MnuCmdQut(61)) && r->fnd_shw) << "the find bar stays hidden while patching";
    WESetSelection(0, WEGetTextLength(r->we), r->we);
    ASSERT_TRUE(Menu(w, MnuCmdQut(30)));  // shift right: a tab on every line
    EXPECT_EQ(Pane(w), "\tPlain text, line one.\r\tLine two.\r");
    ASSERT_TRUE(Menu(w, MnuCmdQut(16)));  // one undo takes all of it back
    EXPECT_EQ(Pane(w), before);
    WESetSelection(0, WEGetTextLength(r->we), r->we);
    ASSERT_TRUE(Menu(w, MnuCmdQut(27)));  // unwrap
    EXPECT_EQ(Pane(w), "Plain text, line one. Line two.\r");
    EXPECT_TRUE(r->pch_chg);
    ASSERT_EQ(WinRedPchEnd(w, 0), 0);
}

TEST_F(PatchMode, Screenshot)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    GblIntPrfPf2ColViw(global_pf2->col_viw);
    WindowRef w = OpenMessage(Make("after"));
    ASSERT_NE(w, nullptr);
    SizeWindow(w, 600, 320, true);
    MoveWindow(w, 30, 50, true);
    WinRedRsz(w);
    WinRedPchBgn(w);
    Type("> quoted line\r");
    window_loop::run(20);
    window_loop::screenshot("read_window_patch_bar");
    ASSERT_EQ(WinRedPchEnd(w, 0), 0);
}

}  // namespace
