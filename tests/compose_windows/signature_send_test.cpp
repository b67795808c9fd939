// A signature chosen in a reply's compose window reaches the message that is
// sent.  The reply is made as the read window's Reply button makes it (from
// the standard Reply template, which was made before any signature had
// text, so the reply starts without a signature field); the signature is
// chosen from the toolbar's popup or from the Mail menu's Signature submenu;
// the draft goes by Send Now through the send job to the tests' aiosmtpd,
// and python3's email package reads the body that arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_sending.h"
#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/menus/menu_model.h"
#include "shell/job_stand_ins.h"
#include "shell/list_menus.h"
#include "shell/menu_bar.h"
#include "shell/menu_adjust.h"
#include "shell/menu_items.h"
#include "tests/shell/menu_fixture.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "store/signatures.h"
#include "store/templates.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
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

}  // namespace
