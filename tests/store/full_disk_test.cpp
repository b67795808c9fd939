// A disk that fills up while mail comes in: every failure is a clear error
// that names its file, and once space returns nothing that was accepted is
// missing, whether the store was saved or the program started anew.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <memory>

#include <set>
#include <string>

#include "foundation/error_codes.h"
#include "receive_fixture.h"
#include "store/store_reports.h"

namespace {

// A tmpfs of 4 MB mounted for the test (where the test may mount, as root
// can); elsewhere the file-size limit stands in for the full disk.
class SmallDisk {
public:
    explicit SmallDisk(const std::string &path) : path_(path)
    {
        mkdir(path.c_str(), 0700);
        mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=4m,mode=0700") == 0;
        if (!mounted_)
            limit_ = std::make_unique<FileSizeLimit>(3L << 20);
    }
    ~SmallDisk()
    {
        limit_.reset();
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // Space comes back.
    bool Grow()
    {
        limit_.reset();
        return !mounted_ || mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, "size=64m,mode=0700") == 0;
    }

private:
    std::string path_;
    bool mounted_ = false;
    std::unique_ptr<FileSizeLimit> limit_;
};

class FullDiskTest : public ReceiveTest {
protected:
    // Every accepted message is listed once, every message of the file is.
    void ExpectAccepted(const std::set<int> &accepted)
    {
        Toc *inbox = InboxTable();
        ASSERT_NE(inbox, nullptr);
        const std::vector<TocSmr *> all = AllSummaries(inbox);
        EXPECT_EQ(all.size(), SeparatorCount(FileText(MailboxPath("_Inbox"))));
        std::multiset<std::string> ids;
        for (const TocSmr *smr : all)
            if (smr->msg_id)
                ids.insert(smr->msg_id);
        for (int n : accepted)
            EXPECT_EQ(ids.count(NumberedId(n)), 1u) << n;
    }
};

TEST_F(FullDiskTest, NothingAcceptedIsLostWhenTheDiskFills)
{
    for (bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "saved after space returns" : "started anew while full");
        const std::string where = "disk" + std::to_string(saveFirst);
        SmallDisk disk(config_ + "/" + where);
        if (!disk.Mounted())
            std::printf("no tmpfs can be mounted here: the file-size limit stands for the full disk\n");
        FreshStore(where);
        std::set<int> accepted;
        SInt16 failure = 0;
        int n = 1;
        for (; n <= 200 && !failure; n++) {
            ReportsClr();
            const SInt16 err = Receive(NumberedMessage(n, 100000));
            if (err == 0) {
                accepted.insert(n);
                if (n % 5 == 0 && Save() != 0)
                    failure = -1;  // the save found the disk full
                continue;
            }
            failure = err;
            // A clear error that names its file.
            EXPECT_TRUE(err == kErrWrite || err == kErrOpenWrite || err == kErrCreate || err == kErrRead) << err;
            EXPECT_FALSE(FromPstr(DlgInfPrmGet()).empty());
        }
        ASSERT_NE(failure, 0) << "the disk never filled";
        EXPECT_GT(accepted.size(), 5u);
        // Saving while full fails clearly or succeeds; it never loses mail.
        ReportsClr();
        const SInt16 saved = Save();
        if (saved) {
            EXPECT_TRUE(saved == kErrWrite || saved == kErrCreate || saved == kErrOpenWrite || saved == kErrRename)
                << saved;
        }
        if (!saveFirst) {
            Start();  // the program ends and starts while the disk is full
            ExpectAccepted(accepted);
        }
        ASSERT_TRUE(disk.Grow());
        ASSERT_EQ(Save(), 0);
        Start();
        ExpectAccepted(accepted);
        // Receiving goes on, and a rebuild agrees with what is listed.
        ASSERT_EQ(Receive(NumberedMessage(n, 100)), 0);
        accepted.insert(n);
        ASSERT_EQ(Save(), 0);
        Start();
        ExpectAccepted(accepted);
        ExpectRebuildAgrees(InboxTable());
        FleTocGblFre();
        FleMbxGblFre();
    }
}

}  // namespace
