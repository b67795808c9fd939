// Import Nicknames reads a file in the encoding it is written in: UTF-8
// when the whole file is UTF-8, else the set-up's own text (Shift_JIS in
// the Japanese set-up, Mac Roman in the English one).  The import job runs
// on files written here, and a message to each imported nickname is sent to
// the tests' aiosmtpd: python3's email package reads the name in To as the
// file wrote it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "compose_windows/compose_window.h"
#include "foundation/addresses.h"
#include "foundation/lists.h"
#include "platform/files/files.h"
#include "store/composed_documents.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/templates.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/scratch_folder.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"
#include "transfer/nickname_import.h"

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
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Hello");
        TypeInto(w, FleWegFndBid(doc, kWegBody), "See you.");
        TypeInto(w, FleWegFndBid(doc, kWegTo), nickname);
        const std::string sent = SendNow(w, sink_);
        EXPECT_FALSE(sent.empty()) << "nothing reached the server";
        ReadMail mail;
        EXPECT_TRUE(MailRead(sent, dir_.path(), &mail)) << mail["error"];
        return mail["header To"];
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

INSTANTIATE_TEST_SUITE_P(SetUps, NicknameFiles, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
