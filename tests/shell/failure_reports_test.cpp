// Store failures reach the user through the shell's dialogs: the failing
// function leaves the file's name, and the report that follows shows it once.
#include "shell/information_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/error_codes.h"
#include "platform/files/write_failures.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

std::string FromPstr(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

// A length-prefixed copy of a short text.
struct Pstr {
    explicit Pstr(const std::string &s)
    {
        bytes[0] = UInt8(s.size());
        s.copy(reinterpret_cast<char *>(bytes + 1), s.size());
    }
    const unsigned char *data() const { return bytes; }
    Str255 bytes{};
};

class FailureReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        // A write another test made fail (a file-size limit) and handled
        // without a report must not stand beside these reports.
        FileWriteFailureClear();
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!mbx_.empty())
            std::filesystem::remove(mbx_, ec);
        wl::clear();
    }

    // The spool in the shell tests' configuration folder, with a mailbox
    // file of an unknown version.
    void BadMailboxFile()
    {
        ASSERT_EQ(FleDirInt(), 0);
        const char *config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr);
        mbx_ = std::string(config) + "/TovanoSpool/Mail Spool/Mbx";
        std::ofstream out(mbx_, std::ios::binary | std::ios::trunc);
        const char version9[8] = {0, 0, 0, 9, 0, 0, 0, 0};
        out.write(version9, sizeof version9);
        ASSERT_TRUE(out.good());
    }

    std::string mbx_;
};

TEST_F(FailureReportsTest, StoredNameIsShownOnceWithTheNextLowCode)
{
    BadMailboxFile();
    const SInt16 err = FleMbxFioRed();
    ASSERT_EQ(err, kErrRead);
    DlgInfNew(kDlgInfKndCau, kErrCancelled, nullptr);  // from kErrUnreported up none takes it
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), " ");
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndCau);
    EXPECT_EQ(DlgInfRptGet()->code, kErrRead);
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), "Mbx");
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), " ");
}

TEST_F(FailureReportsTest, ParametersAndKinds)
{
    DlgInfSetPrmStr(Pstr("Aco").data());
    DlgInfNew(kDlgInfKndCau, kErrWrite, Pstr("+ERR no").data());  // its own parameter wins
    EXPECT_EQ(FromPstr(DlgInfRptGet()->param), "+ERR no");
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");
    DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);  // out of memory: the stop alert
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndStp);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Aco");
    DlgInfSetPrmTxt(std::string(300, 'r').c_str());
    EXPECT_EQ(DlgInfPrmGet()[0], 255);
    DlgInfSetPrmTxt(nullptr);
    EXPECT_EQ(DlgInfPrmGet()[0], 0);
    EXPECT_EQ(DlgInfRptGet()->count, 2u);
}

}  // namespace
