// Rebuilding thread links: over the mail corpora and replies made for the
// purpose, each message's parent is the message whose Message-ID python's
// email package finds last in its In-Reply-To (or References) header; a
// message naming itself, or closing a cycle, becomes a root.
#include "transfer/thread_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/system/bits.h"
#include "store/header_names.h"
#include "store/preferences.h"
#include "tests/store/receive_fixture.h"
#include "tests/store/reference_tool.h"
#include "tests/common/required_tools.h"

namespace {

const std::string kPad(65536 - 7, 'a');

// Replies made for the edge cases: name, header lines.
const std::vector<std::pair<std::string, std::string>> kReplies = {
    {"root", "Message-ID: <root-1@example.org>\n"},
    {"reply", "Message-ID: <reply-2@example.org>\nIn-Reply-To: <root-1@example.org>\n"},
    {"unknown first", "Message-ID: <unk-3@example.org>\nIn-Reply-To: <unknown-9@example.org>\n"
                      "References: <root-1@example.org>\n"},
    {"references only", "Message-ID: <refs-4@example.org>\nReferences: <root-1@example.org>\n"
                        " <reply-2@example.org>\n"},
    {"itself", "Message-ID: <self-5@example.org>\nIn-Reply-To: <self-5@example.org>\n"},
    {"mutual a", "Message-ID: <mut-6@example.org>\nIn-Reply-To: <mut-7@example.org>\n"},
    {"mutual b", "Message-ID: <mut-7@example.org>\nIn-Reply-To: Your message <mut-6@example.org>\n"},
    {"too short", "Message-ID: <short-8@example.org>\nIn-Reply-To: <ab@example.org>\n"},
    {"folded, lower case", "Message-ID: <fold-9@example.org>\nin-reply-to: note\n\t<root-1@example.org>\n"},
    {"after a long line", "Message-ID: <long-10@example.org>\nX-Long: " + std::string(70000, 'x') +
                              "\nIn-Reply-To: <reply-2@example.org>\n"},
    {"inside a long line",
     "Message-ID: <piece-11@example.org>\nX-Pad: " + kPad + "In-Reply-To: <root-1@example.org>\n"},
};

class ThreadRebuildTest : public ReceiveTest {
protected:
    // Receives the corpus and the replies; answers the files in order.
    std::vector<std::string> Fill()
    {
        FreshStore("rebuild");
        // The header-name table lives for the whole program once made.
        if (!global_hrp) {
            EXPECT_EQ(GblInt_hrp(), 0);
        }
        std::vector<std::string> files = MailCorpus();
        for (size_t i = 0; i < kReplies.size(); i++) {
            const std::string path = config_ + "/reply" + std::to_string(i) + ".eml";
            const std::string text =
                "From: a@example.org\nSubject: " + kReplies[i].first + "\n" + kReplies[i].second + "\nbody\n";
            WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
            files.push_back(path);
        }
        for (const std::string &path : files) {
            const std::vector<unsigned char> b = ReadFileBytes(path);
            EXPECT_EQ(Receive(std::string(b.begin(), b.end())), 0) << path;
        }
        return files;
    }
};

std::string MsgId(const TocSmr *smr) { return smr && smr->msg_id ? smr->msg_id : ""; }

TEST_F(ThreadRebuildTest, ParentsAreThoseThePythonReadingOfTheHeadersGives)
{
    const std::vector<std::string> files = Fill();
    Toc *inbox = InboxTable();
    const std::vector<TocSmr *> all = AllSummaries(inbox);
    ASSERT_EQ(all.size(), files.size());
    // Received in file order: the n-th summary by id is the n-th file.
    std::vector<TocSmr *> byFile = all;
    std::sort(byFile.begin(), byFile.end(), [](const TocSmr *a, const TocSmr *b) { return a->smr_id < b->smr_id; });
    std::string list;
    for (const std::string &f : files)
        list += f + "\n";
    REQUIRE_TOOL(test_common::kSystemPython);
    for (const bool references : {false, true}) {
        SCOPED_TRACE(references ? "References used" : "In-Reply-To only");
        std::string out;
        ASSERT_TRUE(
            RunReferenceScript("tests/transfer/store_jobs/rebuild_reference.py", {references ? "1" : "0"}, list, &out));
        std::vector<std::string> rows = Split(out, '\n');
        rows.pop_back();
        ASSERT_EQ(rows.size(), files.size());
        if (references)
            BitSet(global_prf->bits_a, kPrfA_LnkRef);
        else
            BitClr(global_prf->bits_a, kPrfA_LnkRef);
        // What the walk must give, by the same rule in the walk's order: the
        // summary with that Message-ID, unless it is the message itself or
        // one of its own replies.
        std::map<const TocSmr *, std::string> row;
        for (size_t i = 0; i < byFile.size(); i++)
            row[byFile[i]] = rows[i];
        std::map<std::string, const TocSmr *> byId;
        for (const TocSmr *smr : all)
            byId.emplace(MsgId(smr), smr);
        std::map<const TocSmr *, const TocSmr *> parent;
        for (TocSmr *smr : all) {
            smr->part_smr_id = 0;
            const std::vector<std::string> f = Split(row[smr], '\t');
            const std::string id = f[1] == "-" ? "" : FromHex(f[1]);
            const TocSmr *p = id.empty() || !byId.count(id) ? nullptr : byId[id];
            for (const TocSmr *up = p; up; up = parent[up])
                if (up == smr) {
                    p = nullptr;
                    break;
                }
            parent[smr] = p;
        }
        ThrCmdReb_one(nullptr, inbox, 1);
        std::map<UInt32, const TocSmr *> byNumber;
        for (const TocSmr *smr : all)
            byNumber[smr->smr_id] = smr;
        int linked = 0;
        for (const TocSmr *smr : all) {
            SCOPED_TRACE(std::string(smr->subj ? smr->subj : "") + " <" + MsgId(smr) + ">");
            const TocSmr *got = smr->part_smr_id ? byNumber[smr->part_smr_id] : nullptr;
            EXPECT_EQ(MsgId(got), MsgId(parent[smr]));
            linked += got != nullptr;
        }
        EXPECT_GE(linked, references ? 5 : 4);
        // The edge cases by name.
        auto parentOf = [&](const char *subject) {
            for (const TocSmr *smr : all)
                if (smr->subj && std::string(smr->subj) == subject)
                    return MsgId(smr->part_smr_id ? byNumber[smr->part_smr_id] : nullptr);
            return std::string("?");
        };
        EXPECT_EQ(parentOf("reply"), "root-1@example.org");
        EXPECT_EQ(parentOf("unknown first"), "");
        EXPECT_EQ(parentOf("references only"), references ? "reply-2@example.org" : "");
        EXPECT_EQ(parentOf("itself"), "");
        EXPECT_EQ(parentOf("mutual a") == "" || parentOf("mutual b") == "", true);
        EXPECT_EQ(parentOf("too short"), "");
        EXPECT_EQ(parentOf("folded, lower case"), "root-1@example.org");
        EXPECT_EQ(parentOf("after a long line"), "reply-2@example.org");
        EXPECT_EQ(parentOf("inside a long line"), "");
    }
}

}  // namespace
