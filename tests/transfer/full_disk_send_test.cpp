// A disk that is full while a message is sent and while a draft is saved:
// the alert names what could not be written and gives the system's reason
// for this very failure ("No space left on device"), never the reason of an
// older failure left over from something else; the message is not lost.
// The store lives on a tmpfs of the test's own (as root may mount one),
// filled to its last byte once the store is made.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/files/write_failures.h"
#include "shell/information_dialogs.h"
#include "shell/menu_commands.h"
#include "shell/message_window_records.h"
#include "shell/window_base.h"
#include "store/element_scripts.h"
#include "transfer/compose_command.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"

namespace {

std::string ReportParam()
{
    const DlgInfRpt *report = DlgInfRptGet();
    return std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]);
}

class FullDiskSend : public SendStoreTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        disk_ = (std::filesystem::temp_directory_path() / "tovano-full-send-XXXXXX").string();
        ASSERT_NE(mkdtemp(disk_.data()), nullptr);
        mounted_ = mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=4m,mode=0700") == 0;
        if (!mounted_)
            GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
        const char *was = std::getenv("TMPDIR");
        const std::string saved = was ? was : "";
        setenv("TMPDIR", disk_.c_str(), 1);
        SendStoreTest::SetUp();
        if (was)
            setenv("TMPDIR", saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
        SetUpAs(GetParam());
        ASSERT_EQ(FleTepInt(), 0);
        WindowStartUp();
        account_->SetText(kAcoTxtAdr, "owner@example.org");
    }
    void TearDown() override
    {
        if (mounted_) {
            unlink(filler_.c_str());
            SendStoreTest::TearDown();
            umount2(disk_.c_str(), MNT_DETACH);
        }
        rmdir(disk_.c_str());
    }
    // Fills the disk to its last byte.
    void Fill()
    {
        filler_ = disk_ + "/filler";
        const int fd = open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        for (;;) {
            const ssize_t n = write(fd, block.data(), block.size());
            if (n <= 0)
                break;
        }
        for (;;)
            if (write(fd, "x", 1) != 1)
                break;
        close(fd);
    }
    // A new message's window, its fields typed.
    WindowRef NewMessage()
    {
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        if (!w)
            return nullptr;
        Pump();
        Weg *doc = WinWrtGet(w)->doc;
        TypeInto(w, FleWegFndBid(doc, kWegTo), "friend@example.net");
        TypeInto(w, FleWegFndBid(doc, kWegSubject), "Full disk");
        TypeInto(w, FleWegFndBid(doc, kWegBody), std::string(2000, 'b'));
        return w;
    }
    // The last alert: a failed write's, naming something and ending with
    // the disk's reason, not with an older failure's.
    void ExpectTheDisksReason()
    {
        const SInt16 code = LastReport();
        EXPECT_TRUE(code == kErrWrite || code == kErrCreate || code == kErrOpenWrite || code == kErrRename) << code;
        const std::string said = ReportParam();
        const std::string reason = ": No space left on device";
        ASSERT_GT(said.size(), reason.size()) << said;
        EXPECT_EQ(said.substr(said.size() - reason.size()), reason) << said;
        EXPECT_EQ(said.find("too large"), std::string::npos) << said;
    }
    SmtpSink sink_;
    std::string disk_, filler_;
    bool mounted_ = false;
};

// Send Now while the disk is full: the message cannot be kept, so it is not
// sent; the alert says which file and why, and the window keeps the
// message.
TEST_P(FullDiskSend, SendingSaysWhatCouldNotBeWrittenAndWhy)
{
    ASSERT_NE(sink_.port(), 0u);
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Fill();
    // An older failure the program handled without telling.
    FileWriteFailed(EFBIG, "/elsewhere/Big");
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink_.port()));
    const size_t before = sink_.Messages().size();
    MenuCommand(w, MnuCmdQut(64));  // Message > Send Now
    EXPECT_TRUE(RunJobs());
    ExpectTheDisksReason();
    // Not lost: sent, or still in its window.
    const bool sent = sink_.Messages().size() == before + 1;
    bool open = false;
    for (WindowRef v = FrontWindow(); v; v = GetNextWindow(v))
        open = open || v == w;
    EXPECT_TRUE(sent || open);
}

// Save while the disk is full: the alert names the draft's file and the
// reason; the window stays unsaved, so nothing is taken for kept.
TEST_P(FullDiskSend, SavingADraftSaysWhatCouldNotBeWrittenAndWhy)
{
    WindowRef w = NewMessage();
    ASSERT_NE(w, nullptr);
    Fill();
    FileWriteFailed(EFBIG, "/elsewhere/Big");
    EXPECT_TRUE(WinWrtGet(w)->rfc.menu(w, kMnuCmdSav, 0));
    Pump();
    ExpectTheDisksReason();
    EXPECT_TRUE(WinDitIss(w)) << "a draft that was not written is still to be saved";
}

INSTANTIATE_TEST_SUITE_P(SetUps, FullDiskSend, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Japanese" : "English"; });

}  // namespace
