// Nickname files read into the nickname list: alias lines with quoted names
// and continued address lists, notes and their continuations, names already
// taken, every kind of line end and lines far longer than any buffer.
#include "transfer/nickname_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "store/message_files.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "tests/store/receive_fixture.h"

namespace {

struct Entry {
    std::string name;
    std::vector<std::string> addresses;  // bare addresses
    std::string note;                    // CR between lines
};

class NicknameImportTest : public ReceiveTest {
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        saved_ = global_nic;
        nic_.list = PavLstNew(0);
        global_nic = &nic_;
    }
    void TearDown() override
    {
        PavLstFre(nic_.list, FleNicFreLstEmt, 0);
        global_nic = saved_;
        ReceiveTest::TearDown();
    }
    // Imports the text as one file; answers the code.
    SInt16 Import(const std::string &text)
    {
        WriteFileBytes(MailboxPath("nicks.txt"), std::vector<unsigned char>(text.begin(), text.end()));
        PavFio *fio = FleMsgFioOpn(Pstr("nicks.txt").data(), 0);
        EXPECT_NE(fio, nullptr);
        if (!fio)
            return -1;
        const SInt16 err = ThrCmdImpNicNic_read(fio);
        EXPECT_EQ(PavFioCls(fio), noErr);
        return err;
    }
    std::vector<Entry> Entries() const
    {
        std::vector<Entry> out;
        for (const PavLstEmt *e = nic_.list->head; e; e = e->next) {
            const auto *nic = static_cast<const Nic *>(e->data);
            Entry entry{FromPstr(nic->name), {}, nic->note ? nic->note : ""};
            for (const PavLstEmt *a = nic->addresses->head; a; a = a->next)
                entry.addresses.push_back(static_cast<const AdsEnt *>(a->data)->address);
            out.push_back(entry);
        }
        return out;
    }

    NicGbl nic_ = {};
    NicGbl *saved_ = nullptr;
};

std::string Lines(const std::vector<std::string> &lines, const std::string &end)
{
    std::string text;
    for (const std::string &l : lines)
        text += l + end;
    return text;
}

void ExpectEntries(const std::vector<Entry> &got, const std::vector<Entry> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].addresses, want[i].addresses);
        EXPECT_EQ(got[i].note, want[i].note);
    }
}

TEST_F(NicknameImportTest, FilesGiveTheirNicknamesWhateverTheLineEnds)
{
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        std::vector<Entry> want;
    };
    const std::vector<Case> cases = {
        {"alias, continuation and note",
         {"alias bob bob@example.org", "  second@example.org", "note bob likes tea"},
         {{"bob", {"bob@example.org", "second@example.org"}, "likes tea"}}},
        {"quoted name with a blank and a TAB after it",
         {"alias \"Bob Smith\"\tbob@example.org, Ann <ann@example.org>"},
         {{"\"Bob Smith\"", {"bob@example.org", "ann@example.org"}, ""}}},
        {"a name already taken gets a number",
         {"alias bob a@example.org", "alias bob b@example.org", "alias bob c@example.org"},
         {{"bob", {"a@example.org"}, ""}, {"bob1", {"b@example.org"}, ""}, {"bob2", {"c@example.org"}, ""}}},
        {"the note starts after its own line's name",
         {"alias bob a@example.org", "note robert hello there", "and more", "", "last"},
         {{"bob", {"a@example.org"}, "hello there\rand more\r\rlast"}}},
        {"lines before the first alias are ignored",
         {"# address book", "note nobody lost", "continued", "alias x x@example.org"},
         {{"x", {"x@example.org"}, ""}}},
        {"short lines overrun nothing", {"alias", "note", "alias y", "note y"}, {{"1", {}, ""}, {"y", {}, ""}}},
    };
    for (const Case &c : cases)
        for (const char *end : {"\n", "\r", "\r\n"}) {
            SCOPED_TRACE(std::string(c.what) + (end[0] == '\n' ? " LF" : end[1] ? " CR LF" : " CR"));
            PavLstFre(nic_.list, FleNicFreLstEmt, 1);
            nic_.dirty = 0;
            ASSERT_EQ(Import(Lines(c.lines, end)), 0);
            ExpectEntries(Entries(), c.want);
            EXPECT_EQ(nic_.dirty, 1);
        }
}

TEST_F(NicknameImportTest, LongLinesAndLongNamesAreReadWhole)
{
    // A 40,000-byte alias line and note, and a 300-byte name.
    std::string list;
    std::vector<std::string> addresses;
    for (int i = 0; list.size() < 40000; i++) {
        addresses.push_back("member" + std::to_string(i) + "@example.org");
        list += (i ? ", " : "") + addresses.back();
    }
    const std::string note(40000, 'n');
    const std::string longName(300, 'x');
    const std::string text = "alias big " + list + "\nnote big " + note + "\nalias " + longName + " z@example.org\n";
    ASSERT_EQ(Import(text), 0);
    ExpectEntries(Entries(), {{"big", addresses, note}, {std::string(255, 'x'), {"z@example.org"}, ""}});
}

TEST_F(NicknameImportTest, ImportedNamesDoNotTakeThoseOfEarlierNicknames)
{
    ASSERT_EQ(Import("alias team a@example.org\n"), 0);
    ASSERT_EQ(Import("alias team b@example.org\nalias team1 c@example.org\n"), 0);
    std::vector<std::string> names;
    for (const Entry &e : Entries())
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"team", "team1", "team2"}));
}

// A file that cannot be read on is no file that ended: the import says so,
// and what was read whole before stays.
TEST_F(NicknameImportTest, AReadErrorIsReportedNotTakenForTheEnd)
{
    const std::string text =
        "alias ann ann@example.org\nalias bob bob@example.org\nalias cyd cyd@example.org\n";
    WriteFileBytes(MailboxPath("nicks.txt"), std::vector<unsigned char>(text.begin(), text.end()));
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(MailboxPath("nicks.txt").c_str(), &spec), noErr);
    // A stream that holds the first 60 bytes (two lines and the start of the
    // third); its path goes away under it before the import reads it, so
    // the read after those bytes fails.
    PavFio *fio = PavFioOpn(&spec, 60, 0, 0, nullptr, nullptr);
    ASSERT_NE(fio, nullptr);
    UInt8 first = 0;
    ASSERT_EQ(PavFioGtc(fio, &first), noErr);
    PavFioUgt(fio, first);
    ASSERT_EQ(FSClose(fio->refNum), noErr);
    EXPECT_EQ(ThrCmdImpNicNic_read(fio), kErrRead);
    // Bob, whose lines the failure cut short, is not kept half read.
    ExpectEntries(Entries(), {{"ann", {"ann@example.org"}, ""}});
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &fio->refNum), noErr);
    EXPECT_EQ(PavFioCls(fio), noErr);
}

}  // namespace
