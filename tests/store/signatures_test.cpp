// The signatures file written and judged by a python3 struct reader written
// from the stored layout, read back and cut; the default signature made from
// the first account; the name rule, the selection and the window's place.
#include "store/signatures.h"

#include "store/accounts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "reference_tool.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"

namespace {

using test_common::Hex;

// Fills the signature list in global_sig, saves it with FleSigFioWrt, damages or withholds the
// file, and loads it again with FleSigFioRed, comparing the results as "name=text" strings in list
// order. Loading also depends on the account list, because a missing or damaged file adds a
// default signature built from the first account. Clear has to run between a save and a load, or
// entries still in memory could pass for ones read from disk.
class SignaturesTest : public DocumentTest {
protected:
    std::string SigPath() const { return SpoolPath() + "/Sig"; }
    // Builds an entry as the store holds it, with a length-prefixed name and the text in a handle.
    // Copying size() + 1 bytes takes the length byte along, so "Work" moves 5. The change flag is
    // set here because the append is given only the list.
    Sig *Add(const std::string &name, const std::string &text)
    {
        Sig *sig = FleSigNew();
        std::memcpy(sig->name, Pstr(name).data(), name.size() + 1);
        EXPECT_EQ(PtrAndHand(text.data(), sig->text, long(text.size())), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
        global_sig->dirty = 1;
        return sig;
    }
    void Clear() { PavLstFre(global_sig->list, FleSigFre, 1); }
    std::vector<std::string> All() const
    {
        std::vector<std::string> out;
        for (const PavLstEmt *e = global_sig->list->head; e; e = e->next) {
            const Sig *sig = static_cast<const Sig *>(e->data);
            out.push_back(FromPstr(sig->name) + "=" + HandleText(sig->text));
        }
        return out;
    }
    // Reads the name from the string resource, so the expectations follow its wording.
    // GetIndString gives an empty string when the resource is absent.
    static std::string DefaultName()
    {
        Str255 name;
        GetIndString(name, kSigDefStrLst, kSigDefStrItm);
        return FromPstr(name);
    }
};

TEST_F(SignaturesTest, WrittenAsTheLayoutSaysAndReadBackEqual)
{
    Add("Work", "-- \rAnn Lee\rExample Ltd");
    Sig *home = Add("Home", "Ann");
    std::memset(home->name + 6, 0xAA, 50);  // memory past the name is never written
    Add("", "");
    ASSERT_EQ(FleSigFioWrt(), 0);
    EXPECT_EQ(global_sig->dirty, 0);
    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store6/lists_reader.py", {"sig", SigPath()}, "", &out));
    EXPECT_EQ(out, "version 1\n" + Hex("Work") + "\tzero\t" + Hex("-- \rAnn Lee\rExample Ltd") + "\n" + Hex("Home") +
                       "\tzero\t" + Hex("Ann") + "\n\tzero\t\ntrailing 0\n");
    Clear();
    AddAccount("ann@example.org", "Ann Lee");  // a good file gets no default
    ASSERT_EQ(FleSigFioRed(), 0);
    EXPECT_EQ(All(), (std::vector<std::string>{"Work=-- \rAnn Lee\rExample Ltd", "Home=Ann", "="}));
    EXPECT_NE(FleSigFndBct(2)->text, nullptr);
}

TEST_F(SignaturesTest, NoFileGivesTheDefaultFromTheFirstAccount)
{
    AddAccount("ann@example.org", "Ann Lee");
    AddAccount("bob@example.org", "Bob");
    ASSERT_EQ(FleSigFioRed(), 0);
    ASSERT_FALSE(DefaultName().empty());
    EXPECT_EQ(All(), (std::vector<std::string>{DefaultName() + "=-- \rAnn Lee\r<mailto:ann@example.org>"}));
}

TEST_F(SignaturesTest, NoFileAndNoAccountLeaveTheListEmpty)
{
    EXPECT_EQ(FleSigFioRed(), 0);
    EXPECT_TRUE(All().empty());
}

// A first start makes one empty account and reads the signatures before the
// user has typed it in: no signature naming an empty address comes of it,
// nothing is written, and the next start, still without a "Sig" file, makes
// the default from the account as it was then filled in.
TEST_F(SignaturesTest, TheFirstStartsEmptyAccountGivesNoDefaultUntilItHasAnAddress)
{
    // The hooks are emptied only around FleAcoInt and put back before the first ASSERT, because a
    // failing ASSERT leaves the test at once and would carry the empty hooks into later tests.
    const FleAcoIntHok saved = global_aco_int;
    global_aco_int = {};  // no Internet settings: one empty account
    const SInt16 made = FleAcoInt();
    global_aco_int = saved;
    FleAcoQuoFre();  // the quote marks the first-run defaults listed
    ASSERT_EQ(made, kNteDefaultAccounts);
    ASSERT_EQ(PavLstCnt(global_aco->accounts), 1u);
    Aco *first = static_cast<Aco *>(global_aco->accounts->head->data);
    ASSERT_EQ(FleSigFioRed(), 0);
    EXPECT_TRUE(All().empty());
    EXPECT_EQ(global_sig->dirty, 0);
    ASSERT_EQ(FleSigFioWrt(), 0);
    EXPECT_NE(access(SigPath().c_str(), F_OK), 0) << "no \"Sig\" file written";

    // An empty and a null address both count as none and give no signature. An empty full name
    // does not prevent one; its line just stays blank.
    struct Case {
        const char *address, *fullName;
        std::vector<std::string> sigs;  // text of the signatures made
    } cases[] = {
        {"", "Ann Lee", {}},
        {nullptr, "Ann Lee", {}},
        {"ann@example.org", "Ann Lee", {"-- \rAnn Lee\r<mailto:ann@example.org>"}},
        {"ann@example.org", "", {"-- \r\r<mailto:ann@example.org>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.address ? c.address : "(none)") + " / " + c.fullName);
        // The account holds its strings as malloc blocks, so the old ones are freed and the new
        // ones come from strdup, not from the literals.
        std::free(first->txt[kAcoTxtAdr]);
        std::free(first->txt[kAcoTxtFul]);
        first->txt[kAcoTxtAdr] = c.address ? strdup(c.address) : nullptr;
        first->txt[kAcoTxtFul] = strdup(c.fullName);
        Clear();
        ASSERT_EQ(FleSigFioRed(), 0);
        std::vector<std::string> want;
        for (const std::string &text : c.sigs)
            want.push_back(DefaultName() + "=" + text);
        EXPECT_EQ(All(), want);
    }
}

TEST_F(SignaturesTest, TheDefaultCutsNameAndAddressAt70Bytes)
{
    const std::string name(100, 'N'), address = std::string(90, 'a') + "@example.org";
    AddAccount(address.c_str(), name.c_str());
    ASSERT_EQ(FleSigDef(), 0);
    const Sig *sig = FleSigFndBct(0);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(HandleText(sig->text), "-- \r" + name.substr(0, 70) + "\r<mailto:" + address.substr(0, 70) + ">");
    // The fixed part is 14 bytes: 4 for "-- \r", 9 for "\r<mailto:" and 1 for ">". With both
    // fields cut, the text is 154 bytes long.
    EXPECT_EQ(GetHandleSize(sig->text), 70 + 70 + 14);
}

TEST_F(SignaturesTest, AFileCutInsideTheThirdKeepsTwoAndGetsTheDefault)
{
    Add("one", "first");
    Add("two", "second");
    Add("three", "the third signature");
    ASSERT_EQ(FleSigFioWrt(), 0);
    const std::vector<unsigned char> whole = ReadFileBytes(SigPath());
    AddAccount("ann@example.org", "Ann");
    const std::string def = DefaultName() + "=-- \rAnn\r<mailto:ann@example.org>";
    // The third record is a 64-byte name, a 4-byte length and 19 bytes of text, 87 in all. Cutting
    // 1 byte loses the end of the text, 19 all of it, 30 also the length and 7 bytes of the name
    // field, and 86 leaves a single byte. The stored count still says three, so the reader must
    // notice the shortage itself.
    for (size_t cut : {size_t(1), size_t(19), size_t(30), size_t(64 + 4 + 19 - 1)}) {
        SCOPED_TRACE(cut);
        WriteFileBytes(SigPath(), std::vector<unsigned char>(whole.begin(), whole.end() - long(cut)));
        Clear();
        EXPECT_EQ(FleSigFioRed(), 0);
        EXPECT_EQ(All(), (std::vector<std::string>{"one=first", "two=second", def}));
    }
    // A text length beyond the file is refused before anything is allocated.
    WriteFileBytes(SigPath(), Bytes().u32(1).u32(1).name64("big").u32(0x7FFFFFF0).v);
    Clear();
    EXPECT_EQ(FleSigFioRed(), 0);
    EXPECT_EQ(All(), (std::vector<std::string>{def}));
}

// The position tells FleSigChk which entry the name is meant for, and a name is refused only when
// a different entry holds it. "Work" passes at 0, its own place, and fails at 2, while "work"
// passes there because case counts. "Home" fails at 3, past the end, where no entry is exempt.
TEST_F(SignaturesTest, TheNameRuleAndTheSelection)
{
    Add("Work", "");
    Add("", "");
    Add("Home", "");
    struct Case {
        const char *name;
        SInt32 position;
        bool ok;
    } const cases[] = {
        {"Work", 0, true}, {"Work", 2, false}, {"work", 2, true}, {"", 1, true},
        {"", 0, false},    {"Away", 0, true},  {"Home", 2, true}, {"Home", 3, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FleSigChk(Pstr(c.name).data(), c.position), c.ok) << "'" << c.name << "' at " << c.position;
    FleSigSel(2);
    EXPECT_EQ(FleSigFndBct(2)->selected, 1);
    EXPECT_EQ(FleSigFndBct(0)->selected, 0);
    EXPECT_EQ(FleSigFndBct(3), nullptr);
}

TEST_F(SignaturesTest, TheSignatureWindowsPlace)
{
    Rect w, u;
    SInt32 scroll = 0;
    EXPECT_FALSE(FleSigRscRed(&w, &u, &scroll));
    // Rect fields run top, left, bottom, right, so 60 is the window's left edge and 500 the second
    // rectangle's bottom.
    RsmW state = {{50, 60, 300, 400}, {0, 0, 500, 600}, 3};
    ASSERT_EQ(FleSigRscWrt(&state), 0);
    ASSERT_TRUE(FleSigRscRed(&w, &u, &scroll));
    EXPECT_EQ(w.left, 60);
    EXPECT_EQ(scroll, 3);
    Add("kept", "x");
    // Saving the signatures after the window state must leave that state readable.
    ASSERT_EQ(FleSigFioWrt(), 0);
    ASSERT_TRUE(FleSigRscRed(&w, &u, &scroll));
    EXPECT_EQ(u.bottom, 500);
}

}  // namespace
