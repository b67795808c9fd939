// A signature chosen in a reply's compose window reaches the message that is
// sent.  The reply is made as the read window's Reply button makes it (from
// the standard Reply template, which was made before any signature had
// text, so the reply starts without a signature field); the signature is
// chosen from the toolbar's popup or from the Mail menu's Signature submenu;
// the draft goes by Send Now through the send job to the tests' aiosmtpd,
// and python3's email package reads the body that arrived.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "foundation/user_text.h"
#include "platform/dialogs/navigation.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/menus/menu_model.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "shell/job_stand_ins.h"
#include "shell/list_menus.h"
#include "shell/menu_bar.h"
#include "shell/menu_adjust.h"
#include "shell/menu_items.h"
#include "tests/shell/menu_fixture.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "store/element_scripts.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"
#include "views/control_routines.h"
#include "views/custom_control.h"

namespace {

namespace hs = host_script;
namespace wl = window_loop;

const std::string kOriginal =
    "From: Alice Example <alice@example.org>\n"
    "To: Owner <owner@example.org>\n"
    "Subject: Walk on Sunday\n"
    "Message-ID: <walk-1@example.org>\n"
    "Date: Mon, 5 Jan 2026 10:00:00 +0000\n"
    "\n"
    "Shall we walk up the hill on Sunday?\n";

const std::string kTyped = "Yes, gladly.";

// The Mail menu's item that holds the Signature submenu.
constexpr UInt16 kMalSigItem = 25;
// Items of the Edit and Message menus, as the menu table numbers them.
constexpr UInt32 kPaste = 19, kSelectAll = 22, kReply = 51, kAttach = 63;

struct SigSpec {
    std::string name, text;  // text with CR line ends, as the store keeps it
};
const SigSpec kSigs[] = {
    {"Walks", "-- \rRea Der, hill walker\rWalks every Sunday"},
    {"Short", "-- \rR. D."},
};

class SignatureSend : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ChooseSetUp();
        if (HasFatalFailure())
            return;
        // The standard templates are made at the first start, before the
        // user has typed a signature: the Reply template has no footer.
        Sig *first = FleSigFndBct(0);
        ASSERT_NE(first, nullptr);
        SetHandleSize(first->text, 0);
        ASSERT_EQ(FleTepInt(), 0);
        CmdSndIns();
        // Then the user's signatures, in place of the fixture's.
        SetSig(first, kSigs[0]);
        Sig *second = FleSigNew();
        ASSERT_NE(second, nullptr);
        SetSig(second, kSigs[1]);
        ASSERT_EQ(PavLstCat(global_sig->list, second, 0), 0);
        // The menu bar as start-up makes it, the Signature submenu listing
        // them.
        ASSERT_EQ(MnuInt(), 0);
        account_->SetText(kAcoTxtAdr, "owner@example.org");
        FleAcoMrkAll();
    }
    void TearDown() override
    {
        CmdSndSelSet(nullptr);
        // The icons the menu bar's items carry go with the menus.
        for (const auto *list : {&MMBarMenus(), &MMHierMenus()})
            for (MenuRef m : *list)
                for (UInt16 i = 1, n = CountMenuItems(m); i <= n; i++)
                    MnuDelIcn(m, SInt16(i));
        SendStoreTest::TearDown();
    }
    // The set-up the test runs in, chosen before the templates are made;
    // the test program's own unless a test chooses one.
    virtual void ChooseSetUp() {}
    static void SetSig(Sig *sig, const SigSpec &spec)
    {
        sig->name[0] = UInt8(spec.name.size());
        std::memcpy(sig->name + 1, spec.name.data(), spec.name.size());
        SetHandleSize(sig->text, long(spec.text.size()));
        ASSERT_EQ(GetHandleSize(sig->text), long(spec.text.size()));
        std::memcpy(*sig->text, spec.text.data(), spec.text.size());
    }
    static void Pump()
    {
        EventRecord e;
        for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
            wl::run(1);
    }
    // The reply window of the Inbox message, the line typed where the
    // caret stands.
    WindowRef Reply()
    {
        TocSmr *original = InboxMessage(kOriginal, 0);
        if (!original)
            return nullptr;
        WindowRef w = CmdCmpNew(original, kCmpRpl, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        hs::text(kTyped);
        Pump();
        return w;
    }
    // Sends the window's draft now and answers the one message that
    // arrived.
    std::string SendNow(WindowRef w, SmtpSink &sink)
    {
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
        EXPECT_EQ(WinWrtConBtn(w, kWrtBtnNow), 0);
        EXPECT_TRUE(RunJobs());
        EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
        const auto messages = sink.Messages();
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? std::string() : messages[0].data;
    }
    // The message's body text as python3's email package decodes it, its
    // lines joined with LF.
    static std::string BodyOf(const std::string &message)
    {
        ScratchFolder dir("tovano-signature-send");
        const std::string path = dir.path() + "/sent.eml";
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return "<no file>";
        std::fwrite(message.data(), 1, message.size(), f);
        std::fclose(f);
        const std::string script = "import email, email.policy, sys\n"
                                   "m = email.message_from_binary_file(open(sys.argv[1], 'rb'),"
                                   " policy=email.policy.default)\n"
                                   "sys.stdout.write(m.get_body(('plain',)).get_content().replace('\\r\\n', '\\n'))\n";
        std::string out;
        if (TestRun({test_common::kSystemPython, "-c", script, path}, &out) != 0)
            return "<python3: " + out + ">";
        return out;
    }
    static size_t Count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            n++;
        return n;
    }
    static std::string Lf(std::string text)
    {
        for (char &c : text)
            c = c == '\r' ? '\n' : c;
        return text;
    }
};

// Ways of choosing signature `item` (from 1; one past the list and the
// separator is None) in the front compose window.
struct Way {
    const char *what;
    void (*choose)(WindowRef w, SInt16 item);
};

void FromPopup(WindowRef w, SInt16 item)
{
    // As the toolbar's popup leaves its control when an item was let go on.
    ControlRef control = WinWrtGet(w)->ctl[kWrtBtnSig];
    PavCtlErf *erf = PavCtlErfGet(control);
    ASSERT_NE(erf, nullptr);
    erf->chosenMenu = kMnuSig;
    erf->chosenItem = item;
    erf->noChoice = 0;
    EXPECT_EQ(WinWrtConBtn(w, kWrtBtnSig, control), 0);
}

void FromMenu(WindowRef w, SInt16 item)
{
    // What the menu manager answers for the item of the submenu; the shell
    // finds its command and reference and hands them to the front window.
    MenuRef menu = GetMenuHandle(kMnuSig);
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(CountMenuItems(menu), UInt16(item));
    ASSERT_EQ(FrontWindow(), w);
    EXPECT_TRUE(MnuSel(SInt32(UInt32(kMnuSig) << 16 | UInt16(item))));
}

void ByMouse(WindowRef w, SInt16 item)
{
    // Pressed on the Mail menu's title, down to its Signature item, across
    // into the submenu and let go on the item.
    ASSERT_EQ(FrontWindow(), w);
    MnuAdj();
    const long result = MnuChooseByMouse(MnuIdBas(kMnuMal), {kMalSigItem, UInt16(item)});
    ASSERT_EQ(result, long(UInt32(kMnuSig) << 16 | UInt16(item)));
    EXPECT_TRUE(MnuSel(SInt32(result)));
}

const Way kWays[] = {
    {"toolbar popup", FromPopup}, {"Mail menu, Signature", FromMenu}, {"the mouse in the Mail menu", ByMouse}};

TEST_F(SignatureSend, AChosenSignatureIsSentOnceBelowTheTypedLine)
{
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.what);
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        WindowRef w = Reply();
        ASSERT_NE(w, nullptr);
        WinWrtRfc *rfc = WinWrtGet(w);
        ASSERT_EQ(FleWegFndBid(rfc->doc, kWegFooter), nullptr) << "the reply starts without a signature";
        way.choose(w, 1);
        Pump();
        ASSERT_NE(FleWegFndBid(rfc->doc, kWegFooter), nullptr);
        const TocSmr *smr = rfc->smr;
        const std::string body = BodyOf(SendNow(w, sink));
        EXPECT_EQ(Count(body, Lf(kSigs[0].text)), 1u) << body;
        EXPECT_EQ(Count(body, kTyped), 1u) << body;
        EXPECT_LT(body.find(kTyped), body.find(Lf(kSigs[0].text))) << "the signature below the typed line";
        EXPECT_EQ(WinWrtFnd(kWrtModDrf, smr, nullptr), nullptr) << "the window closed";
    }
}

TEST_F(SignatureSend, AnotherChoiceReplacesTheSignatureAndNoneTakesItOut)
{
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.what);
        struct Case {
            std::vector<SInt16> choices;
            const SigSpec *sent;  // none: no signature at all
        };
        const SInt16 none = SInt16(std::size(kSigs) + 2);
        const Case cases[] = {
            {{1, 2}, &kSigs[1]},
            {{2, 1}, &kSigs[0]},
            {{1, 1}, &kSigs[0]},
            {{1, none}, nullptr},
            {{2, none, 2}, &kSigs[1]},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.choices));
            SmtpSink sink;
            ASSERT_NE(sink.port(), 0u);
            WindowRef w = Reply();
            ASSERT_NE(w, nullptr);
            for (SInt16 item : c.choices) {
                way.choose(w, item);
                Pump();
            }
            const std::string body = BodyOf(SendNow(w, sink));
            EXPECT_EQ(Count(body, "-- \n"), c.sent ? 1u : 0u) << body;
            for (const SigSpec &sig : kSigs)
                EXPECT_EQ(Count(body, Lf(sig.text)), c.sent == &sig ? 1u : 0u) << sig.name << "\n" << body;
            EXPECT_EQ(Count(body, kTyped), 1u) << body;
        }
    }
}

// A signature kept in the other script than the body's: chosen in an
// English set-up's reply to Japanese mail (the body Shift_JIS, the
// signature the Mac Roman it was typed in), or pasted from another program
// into the signature field of a reply whose body keeps the other script.
// File > Save As writes the text file the user reads, the signature as the
// window shows it; and it is sent so.
struct SigScript {
    const char *what;
    bool japanese;  // the set-up
    // The letter answered: its subject, sender, body line and charset.
    std::string subject, sender, line, charset;
    std::string typed;     // into the reply's body
    std::string attached;  // a file attached to the body (its name), or none
    std::string chosen;    // the signature chosen (UTF-8, LF line ends)
    std::string pasted;    // then pasted over it from another program, or none
    SInt16 bodyScript, footerScript;
};

const std::string kJapaneseSubject = "日本語の件名テスト", kJapaneseSender = "山田太郎",
                  kJapaneseLine = "こんにちは、山田です。";
const std::string kLatinSignature = "-- \nZoë Müller, Café Noir";

const SigScript kSigScripts[] = {
    {"English set-up, Japanese reply, Latin signature chosen", false, kJapaneseSubject, kJapaneseSender, kJapaneseLine,
     "iso-2022-jp", "Thanks, got it.", "", kLatinSignature, "", smJapanese, smRoman},
    // The attached file's marker is written as its name, longer than the
    // marker: the signature still starts where the file says.
    {"English set-up, Japanese reply with a file, Latin signature chosen", false, kJapaneseSubject, kJapaneseSender,
     kJapaneseLine, "iso-2022-jp", "Thanks, got it.", "notes.txt", kLatinSignature, "", smJapanese, smRoman},
    {"Japanese set-up, Japanese reply, Latin signature pasted", true, kJapaneseSubject, kJapaneseSender, kJapaneseLine,
     "iso-2022-jp", "了解です。", "", "-- \nR. D.", kLatinSignature, smJapanese, smRoman},
    {"English set-up, Latin reply, Japanese signature pasted", false, "Café at noon", "Zoë Müller", "See you at noon.",
     "iso-8859-1", "À bientôt.", "", "-- \nR. D.", "-- \n山田太郎、東京", smRoman, smJapanese},
};

class SignatureScript : public SignatureSend, public testing::WithParamInterface<SigScript> {
protected:
    void ChooseSetUp() override { SetUpAs(GetParam().japanese); }
    // The bytes a text is kept in by a script, CR line ends.
    static std::string Kept(const std::string &utf8, SInt16 script)
    {
        std::string cr = utf8;
        for (char &c : cr)
            c = c == '\n' ? '\r' : c;
        return test_common::Iconv(cr, script == smJapanese ? "CP932" : "MACINTOSH", "UTF-8");
    }
    static std::string ReadFile(const std::filesystem::path &path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

// The dialogs' answers: the Save dialog's proposed name is kept (Return);
// the attach dialog chooses the row of gAttach, or is cancelled.
std::string gAttach;
void AnswerDialog(DialogRef d, int kind)
{
    if (kind == 2) {
        hs::key(0x24, 0x0D);
        return;
    }
    for (int i = 0; i < NavDialogRowCount(d); i++) {
        Str255 row;
        NavDialogRowText(d, i, row);
        if (std::string(reinterpret_cast<const char *>(row + 1), row[0]) == gAttach) {
            hs::click(NavDialogRowPoint(d, i));
            hs::key(0x24, 0x0D);
            return;
        }
    }
    hs::key(0x35, 0x1B);
}

TEST_P(SignatureScript, SaveAsTextAndSendingReadTheSignatureByItsOwnScript)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    const SigScript &c = GetParam();
    const std::string signature = c.pasted.empty() ? c.chosen : c.pasted;
    WindowStartUp();
    // Signatures may be edited in a message (the preference).
    BitSet(global_prf->bits_b, kPrfB_CmpSav);
    SetSig(FleSigFndBct(0), SigSpec{kSigs[0].name, Kept(c.chosen, c.japanese ? smJapanese : smRoman)});
    TocSmr *letter = InboxMessage(MadeLetter(c.subject, c.sender, "sender@example.org", c.line + "\n", c.charset), 0);
    ASSERT_NE(letter, nullptr);
    WindowRef w = MessageCommand(letter, kReply);
    ASSERT_NE(w, nullptr);
    FromMenu(w, 1);
    Pump();
    Weg *doc = WinWrtGet(w)->doc;
    WegEmt *body = FleWegFndBid(doc, kWegBody), *footer = FleWegFndBid(doc, kWegFooter);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(footer, nullptr);
    TypeInto(w, body, c.typed);
    NavSetDialogShownProc(AnswerDialog);
    ScratchFolder files("tovano-signature-script");
    if (!c.attached.empty()) {
        // Message > Attach File, the file chosen in its dialog.
        const std::string folder = files.path() + "/attach";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + c.attached) << "a note\n";
        FSSpec start{};
        ASSERT_EQ(PathToFSSpec(folder.c_str(), &start), noErr);
        NavSetStartFolder(&start);
        gAttach = c.attached;
        MenuCommand(w, MnuCmdQut(kAttach));
        Pump();
        ASSERT_TRUE(FleWegHasObj(body)) << "the file attached";
    }
    if (!c.pasted.empty()) {
        // Clicked into, all of it selected, another program's text pasted.
        Host()->setClipboardText(c.pasted);
        WinWrtWegClkClk(w, footer);
        MenuCommand(w, MnuCmdQut(kSelectAll));
        MenuCommand(w, MnuCmdQut(kPaste));
    }
    // The window keeps and draws each in its own script.
    EXPECT_EQ(FleWegSptGet(body), c.bodyScript);
    EXPECT_EQ(FleWegSptGet(footer), c.footerScript);
    EXPECT_EQ(FieldText(footer), Kept(signature, c.footerScript));
    WERunInfo run{};
    WEGetRunInfo(5, &run, static_cast<WEReference>(footer->view));
    EXPECT_EQ(QDFontScript(run.runStyle.tsFont), c.footerScript) << "the signature drawn in its script's face";

    // File > Save As, the proposed name kept: the file in the user's text.
    const std::string text = files.path() + "/text";
    std::filesystem::create_directories(text);
    FSSpec start{};
    ASSERT_EQ(PathToFSSpec(text.c_str(), &start), noErr);
    NavSetStartFolder(&start);
    MenuCommand(w, kMnuCmdSavAs);
    NavSetDialogShownProc(nullptr);
    NavSetStartFolder(nullptr);
    std::vector<std::filesystem::path> saved;
    for (const auto &e : std::filesystem::directory_iterator(text))
        saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].filename().string(), "Re " + c.subject + ".txt");
    const std::string written = ReadFile(saved[0]);
    const std::string read = test_common::Iconv(written, "UTF-8", UsrTxtCst().c_str());
    EXPECT_EQ(test_common::Iconv(read, UsrTxtCst().c_str(), "UTF-8"), written) << "whole in " << UsrTxtCst();
    EXPECT_NE(read.find("Subject: Re: " + c.subject + "\n"), std::string::npos) << read;
    EXPECT_NE(read.find(">" + c.line + "\n"), std::string::npos) << read;
    EXPECT_NE(read.find(c.typed), std::string::npos) << read;
    const std::string marker = "[" + c.attached + "]";
    const size_t attachedAt = read.find(marker);
    EXPECT_EQ(attachedAt != std::string::npos, !c.attached.empty()) << read;
    ASSERT_GE(read.size(), signature.size() + 1);
    EXPECT_EQ(read.substr(read.size() - signature.size() - 1), signature + "\n") << read;

    // Sent: python3 reads the same text, the signature as the file has it
    // (a file goes as a part of its own, not as its name).
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    const std::string sent = BodyOf(SendNow(w, sink));
    const size_t blank = read.find("\n\n");
    ASSERT_NE(blank, std::string::npos) << read;
    std::string shown = read.substr(blank + 2);
    if (attachedAt != std::string::npos) {
        shown.erase(attachedAt - blank - 2, marker.size());
        // The last line end of a part before its boundary is the boundary's.
        shown.pop_back();
    }
    EXPECT_EQ(sent, shown) << "sent:\n" << sent;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SignatureScript, testing::ValuesIn(kSigScripts),
                         [](const testing::TestParamInfo<SigScript> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; p++)
                                 if (std::isalnum(UInt8(*p)))
                                     name += *p;
                             return name;
                         });

}  // namespace
