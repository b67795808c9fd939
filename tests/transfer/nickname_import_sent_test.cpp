// Import Nicknames reads a file in the encoding it is written in: UTF-8
// when the whole file is UTF-8, else the set-up's own text (Shift_JIS in
// the Japanese set-up, Mac Roman in the English one).  The import job runs
// on files written here, and a message to each imported nickname is sent to
// the tests' aiosmtpd: python3's email package reads the name in To as the
// file wrote it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compose_windows/compose_window.h"
#include "foundation/addresses.h"
#include "foundation/lists.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/system/script.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "shell/lost_text.h"
#include "shell/menu_commands.h"
#include "shell/tool_window_hooks.h"
#include "shell/tool_window_records.h"
#include "store/composed_documents.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/nickname_import.h"
#include "tests/transfer/name_readings.h"
#include "tool_windows/nickname_window.h"

namespace {

struct Person {
    std::string nickname, name, address;
};

class NicknameFiles : public SendWindowsTest {
protected:
    void SetUp() override
    {
        SendWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        FleNicTxtCfg();  // as reading "Nic" at start-up installs it: the send path expands nicknames
        saved_ = global_nic;  // a list of this test's own
        nic_.list = PavLstNew(0);
        global_nic = &nic_;
    }
    void TearDown() override
    {
        PavLstFre(nic_.list, FleNicFreLstEmt, 0);
        global_nic = saved_;
        SendStoreTest::TearDown();
    }
    // Imports the files (their bytes) by the import job, run to its end.
    void Import(const std::vector<std::string> &files)
    {
        PavLst *list = PavLstNew(0);
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < files.size(); i++) {
            const std::string path = dir_.path() + "/nicknames" + std::to_string(i) + ".txt";
            std::ofstream(path, std::ios::binary) << files[i];
            auto *spec = static_cast<FSSpec *>(std::calloc(1, sizeof(FSSpec)));
            ASSERT_EQ(PathToFSSpec(path.c_str(), spec), noErr);
            ASSERT_EQ(PavLstCat(list, spec, 0), 0);
        }
        CmdImpNicFil(list);
        ASSERT_TRUE(RunJobs());
    }
    // A new message to the nickname; python3's reading of its To.
    std::string SentTo(const std::string &nickname)
    {
        ReadMail mail;
        EXPECT_TRUE(MailRead(SentMessage(nickname), dir_.path(), &mail)) << mail["error"];
        return mail["header To"];
    }
    // A new message to the nicknames, each expanded by Expand Nicknames as
    // it is typed: what the server received.
    std::string SentExpanded(const std::vector<std::string> &nicknames)
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        WegEmt *to = FleWegFndBid(doc, kWegTo);
        for (size_t i = 0; i < nicknames.size(); i++) {
            if (i == 0) {
                TypeInto(w, to, nicknames[i]);
            } else {
                // The right arrow past the expansion, then the next name.
                host_script::key(0x7C, 29);
                host_script::text(", " + nicknames[i]);
                Pump();
            }
            MenuCommand(w, MnuCmdQut(31));  // Expand Nicknames
            Pump();
        }
        return SendNow(w, sink_);
    }
    // A new message to what `to` names, sent: what the server received.
    std::string SentMessage(const std::string &to)
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        TypeInto(w, FleWegFndBid(doc, kWegTo), to);
        const std::string sent = SendNow(w, sink_);
        EXPECT_FALSE(sent.empty()) << "nothing reached the server";
        return sent;
    }
    SmtpSink sink_;
    ScratchFolder dir_{"tovano-nickname-files"};
    NicGbl nic_ = {};
    NicGbl *saved_ = nullptr;
};

TEST_P(NicknameFiles, EachFileIsReadInItsOwnEncoding)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    const bool japanese = GetParam();
    const Person utf8People[] = {
        {"yamada", "\u5C71\u7530\u592A\u90CE", "yamada@example.jp"},
        {"jose", "Jos\u00E9 N\u00FA\u00F1ez", "jose@example.es"},
        {"mixed", "\u5C71\u7530 J\u00F6rg", "mixed@example.de"},
    };
    std::string utf8File = "\xEF\xBB\xBF";  // a byte-order mark, as some editors write
    for (const Person &p : utf8People)
        utf8File += "alias " + p.nickname + " " + p.name + " <" + p.address + ">\r\nnote " + p.nickname + " \u2713\r\n";
    // The set-up's own text: what its nickname files were written in before.
    const Person legacy = japanese ? Person{"sato", "\u4F50\u85E4\u82B1\u5B50", "hanako@example.jp"}
                                   : Person{"muller", "M\u00FCller \u00C6", "hans@example.de"};
    const std::string legacyFile = test_common::Iconv(
        "alias " + legacy.nickname + " " + legacy.name + " <" + legacy.address + ">\n", japanese ? "CP932" : "MACINTOSH",
        "UTF-8");
    Import({utf8File, legacyFile});
    ASSERT_NE(FleNicFnd(reinterpret_cast<ConstStr255Param>("\x06yamada")), nullptr);
    for (const Person &p : utf8People) {
        SCOPED_TRACE(p.nickname);
        EXPECT_EQ(SentTo(p.nickname), p.name + " <" + p.address + ">");
    }
    SCOPED_TRACE(legacy.nickname);
    EXPECT_EQ(SentTo(legacy.nickname), legacy.name + " <" + legacy.address + ">");
}

// Five nicknames from a UTF-8 file, and a note line naming the first of
// them after all five: names neither script's text holds (accented Greek),
// Cyrillic and Japanese, a Latin-1 name, a quoted one with a comma.
const std::string kFive =
    "alias yamada \u5C71\u7530\u82B1\u5B50 <yamada@example.jp>\r\n"
    "alias eleni \u0395\u03BB\u03AD\u03BD\u03B7 \u039A\u03C9\u03BD\u03C3\u03C4\u03B1\u03BD\u03C4\u03AF\u03BD"
    "\u03BF\u03C5 <eleni@example.gr>\r\n"
    "alias anna \u0410\u043D\u043D\u0430 \u041A\u0430\u0440\u0435\u043D\u0438\u043D\u0430 <anna@example.ru>\r\n"
    "alias chloe Chlo\u00EB M\u00FCller-L\u00FCdenscheidt <chloe@example.de>\r\n"
    "alias dupont \"Dupont, Jean-Luc\" <dupont@example.fr>\r\n"
    "note yamada \u7D4C\u7406\u90E8 \u2713\r\n";

// A note goes to the nickname it names, wherever the line stands, in the
// text that holds it: Shift_JIS in the Japanese set-up, encoded words that
// the nickname window shows as Japanese in the English one; the check mark
// neither holds is told and kept as "?".  The nickname file written and
// read again keeps it.
TEST_P(NicknameFiles, ANoteGoesToTheNicknameItNames)
{
    const bool japanese = GetParam();
    static std::string lost;
    lost.clear();
    SetLostTextHandler([](const char *utf8) { lost += utf8; });
    Import({kFive});
    TxtLosInt();
    TxtLosClr();
    EXPECT_EQ(lost, "\u2713");
    const std::string note = "\u7D4C\u7406\u90E8 ?";
    ASSERT_EQ(FleNicFioWrt(), 0);
    PavLstFre(nic_.list, FleNicFreLstEmt, 0);
    nic_.list = PavLstNew(0);
    ASSERT_EQ(FleNicFioRed(), 0);
    const Nic *yamada = FleNicFnd(reinterpret_cast<ConstStr255Param>("\x06yamada"));
    const Nic *dupont = FleNicFnd(reinterpret_cast<ConstStr255Param>("\x06" "dupont"));
    ASSERT_NE(yamada, nullptr);
    ASSERT_NE(dupont, nullptr);
    EXPECT_EQ(dupont->note, nullptr) << dupont->note;
    ASSERT_NE(yamada->note, nullptr);
    if (japanese) {
        EXPECT_EQ(test_common::Iconv(yamada->note, "UTF-8", "CP932"), note);
    } else {
        // ASCII in the file, Japanese once decoded.
        for (const char *p = yamada->note; *p; p++)
            ASSERT_LT(UInt8(*p), 0x80) << yamada->note;
        EXPECT_EQ(name_readings::Decoded(yamada->note), note);
    }
    // The nickname window shows it as Japanese, in a Japanese face.
    WinNicHokOpn();
    Pump();
    WindowRef nicknames = WinNicHokFnd(true);
    ASSERT_NE(nicknames, nullptr);
    SInt32 position = 0;
    for (PavLstEmt *e = nic_.list->head; e && e->data != yamada; e = e->next)
        position++;
    FleNicSel(position);
    Pump();
    WEReference pane = WinNicGet(nicknames)->pane[kNicPanNot];
    ASSERT_NE(pane, nullptr);
    Handle shown = WEGetText(pane);
    EXPECT_EQ(test_common::Iconv(std::string(*shown, size_t(WEGetTextLength(pane))), "UTF-8", "CP932"), note);
    WERunInfo run{};
    WEGetRunInfo(0, &run, pane);
    EXPECT_EQ(QDFontScript(run.runStyle.tsFont), smJapanese);
}

// Imported names go out as the file wrote them, read back exactly by
// python3's policy.default and by RFC 2047's reading (decode_header,
// make_header), each in one encoded word: alone and beside a nickname whose
// name is kept in the other script, in either order ("yamada, chloe": the
// Latin-1 name is converted from Mac Roman wherever it stands).
TEST_P(NicknameFiles, ImportedNamesReadBackExactlyInAnyOrder)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    ASSERT_NE(sink_.port(), 0u);
    Import({kFive});
    const std::map<std::string, std::pair<std::string, std::string>> people = {
        {"yamada", {"\u5C71\u7530\u82B1\u5B50", "yamada@example.jp"}},
        {"eleni", {"\u0395\u03BB\u03AD\u03BD\u03B7 \u039A\u03C9\u03BD\u03C3\u03C4\u03B1\u03BD\u03C4\u03AF\u03BD"
                   "\u03BF\u03C5",
                   "eleni@example.gr"}},
        {"anna", {"\u0410\u043D\u043D\u0430 \u041A\u0430\u0440\u0435\u043D\u0438\u043D\u0430", "anna@example.ru"}},
        {"chloe", {"Chlo\u00EB M\u00FCller-L\u00FCdenscheidt", "chloe@example.de"}},
        {"dupont", {"Dupont, Jean-Luc", "dupont@example.fr"}},
    };
    const std::vector<std::vector<std::string>> fields = {
        {"eleni"}, {"anna"}, {"yamada", "chloe"}, {"chloe", "yamada"}, {"anna", "eleni", "dupont"},
    };
    for (const auto &field : fields) {
        std::string typed;
        name_readings::Mailboxes want;
        for (const std::string &n : field) {
            typed += (typed.empty() ? "" : ", ") + n;
            want.push_back(people.at(n));
        }
        SCOPED_TRACE(typed);
        const std::string sent = SentMessage(typed);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(name_readings::Read(sent, "To"), (name_readings::BothWays{want, want})) << sent;
        SCOPED_TRACE("expanded as typed");
        const std::string expanded = SentExpanded(field);
        ASSERT_FALSE(expanded.empty());
        EXPECT_EQ(name_readings::Read(expanded, "To"), (name_readings::BothWays{want, want})) << expanded;
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, NicknameFiles, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
