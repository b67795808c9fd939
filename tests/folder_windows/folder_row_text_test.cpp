// The texts of message-list rows: the monospaced line checked against a
// python3 model of the columns (dates by datetime on the 1904 epoch, every
// line decoded by the strict Shift_JIS decoder), literal lines for the
// column rules, and the status-icon table with the collapsed-thread rule.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "foundation/addresses.h"
#include "folder_windows/folder_row_text.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "shell/window_globals.h"
#include "store/preferences.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

using test_common::Hex;

// 3 March 2005 10:05:09 (a Thursday), local seconds since 1904.
constexpr UInt32 kMarch3 = 3192689109u;

struct Row {
    std::string name;
    const char *subj = nullptr;
    const char *text = nullptr;  // the address as written
    const char *display = nullptr;
    bool fromMe = false;
    SInt16 depth = 0;
    std::array<UInt16, 7> widths{0, 0, 20, 16, 0, 30, 9};
    bool strip = false;
    const char *mbx = "In";
    UInt32 secs = kMarch3;
    SInt32 zone = -32400;
    UInt32 flags = 0;
    UInt32 size = 512;
};

class RowTextTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // Japanese text under English menus: two-byte subjects, English
        // weekdays.
        SetSystemScriptAndLanguage(smJapanese, langEnglish);
        BitClr(WinBasPrf().bits_b, kPrfB_FolTxt);
        BitClr(WinBasPrf().bits_b, kPrfB_Date1);
        WinBasWin().icn_col = 0;
        WinBasWin().fol_drw_state = 0;
    }
    void TearDown() override
    {
        ResetSystemLanguageFromLocale();
        FolderTest::TearDown();
    }

    // Builds the row's line; also gives the JSON case for the python3 model.
    std::string Line(const Row &r, std::string *json = nullptr, std::size_t *starts = nullptr)
    {
        Mbx mbx{};
        mbx.name[0] = UInt8(std::strlen(r.mbx));
        std::memcpy(mbx.name + 1, r.mbx, mbx.name[0]);
        if (r.strip)
            BitSet(&mbx.set.flags, kMbxFlgNoTag);
        Toc toc{};
        toc.mbx = &mbx;
        AdsEnt ads{nullptr, const_cast<char *>(r.text), const_cast<char *>(r.display), nullptr};
        TocSmr smr{};
        smr.head = r.size / 2;
        smr.bd = r.size - r.size / 2;
        smr.secs = r.secs;
        smr.dSecs = UInt32(r.zone);
        smr.flags = r.flags | (r.fromMe ? UInt32(kSmrFromMe) : 0u);
        smr.addr = r.text ? &ads : nullptr;
        smr.subj = const_cast<char *>(r.subj);
        smr.owner = &toc;
        char out[kFolRowBufSiz];
        std::memset(out, 'X', sizeof out);
        const std::size_t n = WinFolLstDrwEmtTxtFix_lin(&smr, r.depth, r.strip, r.widths.data(), out, starts);
        EXPECT_LT(n, kFolRowBufSiz);
        EXPECT_EQ(std::strlen(out), n) << r.name;
        if (json) {
            const char *shown = r.text ? (r.display ? r.display : r.text) : nullptr;
            *json = "{\"name\":\"" + r.name +
                    "\",\"subj\":" + (r.subj ? "\"" + Hex(r.subj) + "\"" : std::string("null")) +
                    ",\"ads\":" + (shown ? "\"" + Hex(shown) + "\"" : std::string("null")) +
                    ",\"fromme\":" + (r.fromMe ? "true" : "false") + ",\"depth\":" + std::to_string(r.depth) +
                    ",\"widths\":[";
            for (int i = 0; i < 7; i++)
                *json += std::to_string(r.widths[std::size_t(i)]) + (i < 6 ? "," : "]");
            *json += std::string(",\"strip\":") + (r.strip ? "true" : "false") + ",\"mbx\":\"" +
                     Hex(r.mbx) + "\",\"secs\":" + std::to_string(r.secs) +
                     ",\"zone\":" + std::to_string(r.zone) +
                     ",\"nozone\":" + ((r.flags & (kSmrDraft | kSmrSent)) ? "true" : "false") +
                     ",\"size\":" + std::to_string(r.size) + ",\"line\":\"" + Hex({out, n}) + "\"}";
        }
        return std::string(out, n);
    }
};

// Japanese texts in Shift_JIS: "日本語の件名" and a long subject.
const char kJpn[] = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x8c\x8f\x96\xbc";
const char kJpnTag[] = "[ml:123] \x93\xfa\x96\x7b\x8c\xea";
// A two-byte character whose second byte is ']' (0x5D): not a closing bracket.
const char kJpnBrk[] = "[\x83\x5d\x82\xa0 text";

std::vector<Row> Table()
{
    std::vector<Row> rows;
    auto add = [&](Row r) { rows.push_back(r); };
    Row base;
    base.subj = "Hello world";
    base.text = "Taro <taro@example.com>";
    base.display = "Taro";
    {
        Row r = base;
        r.name = "plain";
        add(r);
    }
    {
        Row r = base;
        r.name = "depth 2, width 10, 12 bytes";
        r.subj = "abcdefghijkl";
        r.depth = 2;
        r.widths[2] = 10;
        add(r);
    }
    for (SInt16 depth : {0, 1, 3, 9, 40})
        for (UInt16 w : {1, 2, 7, 8, 9, 13, 80}) {
            Row r = base;
            r.name = "jpn depth " + std::to_string(depth) + " width " + std::to_string(w);
            r.subj = kJpn;
            r.depth = depth;
            r.widths[2] = w;
            add(r);
        }
    for (UInt16 w : {1, 2, 3, 4, 5, 30}) {
        Row r = base;
        r.name = "from me, address width " + std::to_string(w);
        r.fromMe = true;
        r.widths[3] = w;
        add(r);
    }
    {
        Row r = base;
        r.name = "no address, no subject";
        r.text = nullptr;
        r.subj = nullptr;
        add(r);
    }
    for (const char *s : {kJpnTag, "[tag]text", "[tag] text", "[no closing", kJpnBrk}) {
        Row r = base;
        r.name = std::string("strip ") + std::to_string(rows.size());
        r.subj = s;
        r.strip = true;
        add(r);
    }
    for (UInt16 w : {3, 5, 8, 20}) {
        Row r = base;
        r.name = "mailbox column " + std::to_string(w);
        r.mbx = "\x8e\xf3\x90\x4d\x94\xa0 Inbox";  // "受信箱 Inbox"
        r.widths[4] = w;
        add(r);
    }
    for (UInt32 flags : {0u, UInt32(kSmrSent), UInt32(kSmrDraft)})
        for (SInt32 zone : {-32400, 18000, 0, -19800, 2147483647})
            for (UInt16 w : {30, 23, 10}) {
                Row r = base;
                r.name = "date flags " + std::to_string(flags) + " zone " + std::to_string(zone);
                r.flags = flags;
                r.zone = zone;
                r.widths[5] = w;
                add(r);
            }
    for (UInt32 secs : {0u, 86399u, 2082844800u, 4294967295u}) {
        Row r = base;
        r.name = "date " + std::to_string(secs);
        r.secs = secs;
        add(r);
    }
    for (UInt32 size : {0u, 1024u, 1025u, 1048576u, 1048577u, 2147483647u})
        for (UInt16 w : {0, 2, 3, 5, 9}) {
            Row r = base;
            r.name = "size " + std::to_string(size) + " width " + std::to_string(w);
            r.size = size;
            r.widths[6] = w;
            add(r);
        }
    // Extreme widths and long Japanese subjects: cut at the buffer's end.
    static std::string longJpn;
    longJpn.clear();
    for (int i = 0; i < 700; i++)
        longJpn += i % 3 ? "\x82\xa0" : "a";
    for (UInt16 w : {100, 500, 1000, 1021, 1022, 1023, 1024, 4000, 65535}) {
        Row r = base;
        r.name = "extreme " + std::to_string(w);
        r.subj = longJpn.c_str();
        r.widths = {65535, 65535, w, w, w, w, w};
        r.mbx = "\x8e\xf3\x90\x4d\x94\xa0";
        add(r);
        r.name += " address";
        r.widths = {0, 0, 0, w, 0, 0, 0};
        r.text = longJpn.c_str();
        r.display = nullptr;
        add(r);
    }
    std::mt19937 gen(41);
    for (int i = 0; i < 300; i++) {
        Row r = base;
        r.name = "random " + std::to_string(i);
        r.subj = longJpn.c_str() + 5 * (gen() % 40);  // always at a character's start
        r.depth = SInt16(gen() % 12);
        r.fromMe = gen() % 2;
        for (int k = 2; k < 7; k++)
            r.widths[std::size_t(k)] = UInt16(gen() % (k == 4 ? 3 : 300));
        r.zone = SInt32(gen() % 100000) - 50000;
        r.secs = UInt32(gen());
        add(r);
    }
    return rows;
}

}  // namespace

TEST_F(RowTextTest, LinesMatchThePythonModel)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tovano-rows-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "rows.json";
    {
        std::ofstream out(path);
        for (const Row &r : Table()) {
            std::string json;
            Line(r, &json);
            out << json << "\n";
        }
    }
    std::string report;
    int status = -1;
    ASSERT_TRUE(test_common::RunPython(
        {std::string(TOVANO_SOURCE_DIR) + "/tests/folder_windows/row_text_check.py", path.string()}, "", &report,
        &status));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find(" 0 wrong"), std::string::npos) << report;
}

TEST_F(RowTextTest, ColumnRulesAsWritten)
{
    Row r;
    r.text = "taro@example.com";
    r.widths = {0, 0, 10, 8, 0, 30, 9};
    r.subj = "abcdefghijkl";
    r.depth = 2;
    // Indent 4, 5 bytes, 2 spaces; the address cut to w - 1 and 2 spaces; the
    // 30-character date and 3 spaces; the size in 7 characters.
    EXPECT_EQ(Line(r), "    abcde  taro@ex   3/ 3 Thu 10:05:09 +09:00 2005     512");
    r.flags = kSmrSent;
    EXPECT_EQ(Line(r), "    abcde  taro@ex   3/ 3 Thu 10:05:09 2005            512");
    r.flags = 0;
    r.zone = 18000;
    r.fromMe = true;
    r.widths[3] = 2;
    EXPECT_EQ(Line(r).substr(11, 3), "=> ");
    EXPECT_NE(Line(r).find("-05:00"), std::string::npos);
    // A subject whose cut would split a character loses the whole character.
    r.subj = "abcdefg\x82\xa0z";
    r.depth = 0;
    r.widths[2] = 9;
    EXPECT_EQ(Line(r).substr(0, 11), "abcdefg   =");
}

TEST_F(RowTextTest, StatusIconTable)
{
    struct Case {
        UInt32 flags;
        SInt16 icon;
    };
    const Case cases[] = {
        {kSmrSndWait | kSmrSent, 403},
        {kSmrSent | kSmrQueued, 404},
        {kSmrQueued | kSmrDraft, 408},
        {kSmrDraft | kSmrUnread, 402},
        {kSmrDraft | kSmrUnsure, 405},
        {kSmrDraft | kSmrUnsure | kSmrQueued, 408},
        {kSmrDraft | kSmrUnsure | kSmrSent, 404},
        {kSmrDraft | kSmrUnsure | kSmrSndWait, 403},
        {kSmrExpanded | kSmrReplied, 450},  // a received thread root keeps its own marks
        {kSmrUnread | kSmrReplied, 401},
        {0, 400},
        {kSmrAttach | kSmrFromMe, 400},
        {kSmrReplied, 450},
        {kSmrForwarded, 451},
        {kSmrReplied | kSmrForwarded, 452},
        {kSmrRplPnd, 453},
        {kSmrRplPnd | kSmrReplied, 453},
        {kSmrFwdPnd, 454},
        {kSmrFwdPnd | kSmrForwarded, 454},
        {kSmrRplPnd | kSmrFwdPnd, 457},
        {kSmrRplPnd | kSmrFwdPnd | kSmrReplied | kSmrForwarded, 457},
        {kSmrRplPnd | kSmrForwarded, 455},
        {kSmrRplPnd | kSmrReplied | kSmrForwarded, 455},
        {kSmrFwdPnd | kSmrReplied, 456},
        {kSmrFwdPnd | kSmrReplied | kSmrForwarded, 456},
    };
    for (UInt16 offset : {0, 20}) {
        WinBasWin().icn_col = offset;
        for (const Case &c : cases)
            EXPECT_EQ(WinFolLstSmrTasIcn(c.flags), c.icon + offset) << std::hex << c.flags;
    }
    // Five redraws of a summary being sent: 410 to 413, then 410 again.
    WinBasWin().icn_col = 0;
    WinBasWin().fol_drw_state = 0;
    for (SInt16 icon : {410, 411, 412, 413, 410})
        EXPECT_EQ(WinFolLstSmrTasIcn(kSmrSndNow | kSmrSndWait), icon);
    WinBasWin().fol_drw_state = 7;  // any other value shows the last frame
    EXPECT_EQ(WinFolLstSmrTasIcn(kSmrSndNow), 413);
    EXPECT_EQ(WinBasWin().fol_drw_state, 0);
    TocSmr smr{};
    const std::pair<UInt32, char> chars[] = {
        {kSmrSndWait | kSmrDraft, ':'}, {kSmrDraft | kSmrUnread, 'D'}, {kSmrUnread, char(0xA5)}, {kSmrSent, ' '}};
    for (const auto &[flags, ch] : chars) {
        smr.flags = flags;
        EXPECT_EQ(WinFolLstSmrTas(&smr), ch);
    }
    smr.flags = kSmrSndNow;
    for (char ch : {'1', '2', '3', '4', '1'})
        EXPECT_EQ(WinFolLstSmrTas(&smr), ch);
}

TEST_F(RowTextTest, CollapsedThreadRootStandsForItsReplies)
{
    TocSmr root{}, reply{}, deep{};
    root.flags = kSmrReplied;
    PavQdr *top = PavQdrNew(0);
    ASSERT_EQ(PavQdrCat(top, &root, 0), 0);
    PavQdrEmt *r = top->head;
    PavQdrInsChd(top, r, PavQdrEmtNew(&reply, 0));
    PavQdrInsChd(r->child, r->child->head, PavQdrEmtNew(&deep, 0));
    deep.flags = kSmrUnread;
    WinBasWin().icn_col = 20;
    // Expanded: the root's own icon (with the offset).
    EXPECT_EQ(WinFolLstSmrIcn(r, &root), 470);
    r->child->expanded = 0;
    // Collapsed: 401 (no offset) from an unread reply two levels down, also
    // below a collapsed level.
    r->child->head->child->expanded = 0;
    EXPECT_EQ(WinFolLstSmrIcn(r, &root), 401);
    deep.flags = 0;
    EXPECT_EQ(WinFolLstSmrIcn(r, &root), 0);
    // Without the element (a table without unread mail) the root's own icon.
    EXPECT_EQ(WinFolLstSmrIcn(nullptr, &root), 470);
    PavQdrFre(top, PavQdrFreEmtChd, 0);
}

// Whatever the bytes of the subject and the address (Latin-1 read as
// Shift_JIS, lone lead bytes, lead bytes before bytes that cannot follow
// them, bytes that are no character), every column begins at the same
// offset as in a plain row and the date and size read the same.
TEST_F(RowTextTest, ColumnsBeginInTheSamePlaceWhateverTheBytes)
{
    struct Case {
        const char *name, *subj, *text;
    };
    const Case cases[] = {
        {"Latin-1",
         "Caf\xe9 cr\xe8"
         "me br\xfbl\xe9"
         "e",
         "Fran\xe7ois L\xe9ger"},
        {"lone lead bytes at the ends", "ends in a lead \x81", "F \x9f"},
        {"leads before spaces and controls", "\x81\x20\x81\x0a\x81\x7f!", "\xe9 \xe9 \xe9 \xe9"},
        {"no characters", "\x80\xa0\xfd\xfe\xff", "\x80\x80\xff\xff"},
        {"a cut after a lead byte", "abcdefghijklmnopqrs\x93\xfa\x93\xfa", "abcdefghijklm\x93\xfa"},
        {"a cut on a lead byte without its second", "abcdefghijklmnopqrst\xe9", "abcdefghijklmn\xe9 "},
        {"Shift_JIS", kJpn, "\x8d\xb2\x93\xa1"},
    };
    Row plain;
    plain.subj = "Plain subject";
    plain.text = "Fred Plain";
    plain.widths = {2, 3, 22, 16, 0, 30, 8};
    std::size_t want[kFolRowClmCnt];
    const std::string reference = Line(plain, nullptr, want);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Row r = plain;
        r.subj = k.subj;
        r.text = k.text;
        std::size_t got[kFolRowClmCnt];
        const std::string line = Line(r, nullptr, got);
        for (int c = 0; c < kFolRowClmCnt; c++)
            EXPECT_EQ(got[c], want[c]) << "column " << c;
        EXPECT_EQ(line.substr(want[3]), reference.substr(want[3]));
        EXPECT_EQ(line.size(), reference.size());
    }
    // A hidden column begins where the next one does.
    EXPECT_EQ(want[2], want[3]);
    EXPECT_EQ(want[0], 0u);
    EXPECT_EQ(want[1], 23u);
}
