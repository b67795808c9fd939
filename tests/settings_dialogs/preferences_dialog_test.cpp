// The preferences dialog driven as a user drives it: boxes, radio buttons,
// fields and the shortcut list hit by posted clicks, keys and pastes; OK
// judged by reading "Pfs" and its resource fork with independent python3
// readers of the stored layouts, Cancel by comparing the file's bytes; the
// key-capture dialog fed posted key presses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "accounts_fixture.h"
#include "dialog_script.h"
#include "platform/host/key_codes.h"
#include "platform/menus/menu_model.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "platform/system/bits.h"
#include "platform/system/delay.h"
#include "platform/windows/windows.h"
#include "reference_tool.h"
#include "settings_dialogs/dialog_list_pane.h"
#include "settings_dialogs/key_capture.h"
#include "settings_dialogs/preference_pages.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/shortcut_drawing.h"
#include "settings_dialogs/shortcut_list.h"
#include "shell/dialog_stand_ins.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/menu_items.h"
#include "shell/menu_shortcuts.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "store/header_names.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/preferences_file.h"
#include "store/store_reports.h"
#include "tests/common/hex.h"
#include "tests/common/iconv_text.h"
#include "tests/platform/events/host_script.h"
#include "views/list_view.h"

namespace {

class PreferencesTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        GblIntPrfPf2(global_pf2);
        savedPrf_ = *global_prf;
        savedPf2_ = *global_pf2;
        savedCmn_ = FleAcoDupCmn(global_aco->cmn);
        savedKeys_.assign(global_key, global_key + kGblKeyCnt);
        DlgPrrPag(*global_prf) = 1;
        for (int i = 0; i < kGblKeyCnt; i++)
            global_key[i] = GblKeyEnt{};
        GblKeyIntAll();
        if (!FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr)) {
            ASSERT_EQ(FleMbxSysNew(), 0);
        }
        Menus();
    }
    // The menu bar of the interface language, made afresh (the key rows come
    // from it).
    static void Menus()
    {
        DropMenus();
        ASSERT_EQ(MnuInt(), 0);
    }
    static void DropMenus()
    {
        for (const auto *list : {&MMBarMenus(), &MMHierMenus()})
            for (MenuRef m : *list)
                for (UInt16 i = CountMenuItems(m); i >= 1; i--)
                    MnuDelIcn(m, SInt16(i));
        MenusResetForTesting();
    }
    void TearDown() override
    {
        DlgShnSet(nullptr);
        if (DialogRef open = DlgPrrGet())
            DlgPrrHit(open, kDlgPrrCnl);
        *global_prf = savedPrf_;
        *global_pf2 = savedPf2_;
        if (savedCmn_) {
            FleAcoFreCmn(global_aco->cmn);
            global_aco->cmn = savedCmn_;
            savedCmn_ = nullptr;
        }
        std::copy(savedKeys_.begin(), savedKeys_.end(), global_key);
        DropMenus();
        AccountsTest::TearDown();
    }

    bool OpenPrefs()
    {
        DlgPrrOpn();
        Pump();
        dialog_ = DlgPrrGet();
        if (!dialog_)
            ADD_FAILURE() << "no dialog; report " << Reports().code;
        return dialog_ != nullptr;
    }
    DlgPrrRfc *Prr() const { return DlgPrrRfcGet(dialog_); }
    void Tab(SInt16 page)
    {
        ControlRef tab = SetTabCtl(dialog_, kDlgPrrTab);
        ASSERT_NE(tab, nullptr);
        Rect r;
        GetControlBounds(tab, &r);
        for (SInt16 h = SInt16(r.left + 2); h < r.right; h += 3) {
            const Point p{SInt16(r.top + 10), h};
            if (TestControl(tab, p) == page) {
                ClickAt(p);
                return;
            }
        }
        ADD_FAILURE() << "no tab " << page;
    }
    std::string PfsPath() const { return SpoolPath() + "/Pfs"; }
    // The 52 bytes of 'RsmP' 128 as the store-format reader finds them.
    std::vector<unsigned char> ReadRsmP()
    {
        std::string out;
        EXPECT_TRUE(RunReferenceScript("tests/fixtures/store7/settings_reference.py",
                                       {"rsrc", PfsPath(), "RsmP", "128"}, "", &out));
        const size_t tab = out.find('\t');
        std::string hex = tab == std::string::npos ? "" : out.substr(tab + 1);
        while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
            hex.pop_back();
        const std::string bytes = test_common::FromHex(hex);
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }
    // pfs_reader.py's lines.
    std::vector<std::string> ReadPfs()
    {
        std::string out;
        EXPECT_TRUE(RunReferenceScript("tests/settings_dialogs/pfs_reader.py", {PfsPath()}, "", &out));
        std::vector<std::string> lines;
        std::stringstream s(out);
        for (std::string line; std::getline(s, line);)
            lines.push_back(line);
        return lines;
    }
    // What pfs_reader.py should print for a second record and key table.
    static std::vector<std::string> PfsModel(const Pf2Gbl &pf2, const GblKeyEnt *keys)
    {
        UInt8 block[kPf2GblSiz];
        Pf2GblPut(&pf2, block);
        std::vector<std::string> lines{std::to_string(kPfsVer) + " " + std::to_string(kPfsSiz)};
        char buf[96];
        std::snprintf(buf, sizeof buf, "headers %02X%02X%02X%02X", block[0], block[1], block[2], block[3]);
        lines.push_back(buf);
        for (int k = 0; k < 49; k++) {
            if (k > 14 && k < 42)
                continue;
            const UInt8 *c = block + 8 + 6 * k;
            std::snprintf(buf, sizeof buf, "colour %d %u %u %u", k, unsigned(c[0] << 8 | c[1]),
                          unsigned(c[2] << 8 | c[3]), unsigned(c[4] << 8 | c[5]));
            lines.push_back(buf);
        }
        for (int i = 0; i < kGblKeyCnt; i++) {
            const GblKeyEnt &e = keys[i];
            if (!e.chr && !e.mod && !e.gly && !e.flg)
                continue;
            std::snprintf(buf, sizeof buf, "key %d %d %d %d %u", i, int(e.chr), int(e.mod), int(e.gly),
                          unsigned(e.flg));
            lines.push_back(buf);
        }
        return lines;
    }
    static std::vector<unsigned char> RsmPModel(const PrfGbl &prf)
    {
        UInt8 bytes[kPrfGblSiz];
        PrfGblPut(&prf, bytes);
        return std::vector<unsigned char>(bytes, bytes + kPrfGblSiz);
    }
    // The row of the key list that holds a key index; -1 when none.
    SInt32 KeyRow(SInt16 key) const
    {
        SInt32 at = 0;
        for (PavLstEmt *e = Prr()->keys->head; e; e = e->next, at++)
            if (static_cast<DlgPrrKey *>(e->data)->key == key)
                return at;
        return -1;
    }
    DlgPrrKey *KeyOf(SInt16 key) const
    {
        for (PavLstEmt *e = Prr()->keys->head; e; e = e->next)
            if (static_cast<DlgPrrKey *>(e->data)->key == key)
                return static_cast<DlgPrrKey *>(e->data);
        return nullptr;
    }
    // The key list scrolled to a row: where that row stands (local).
    Point KeyRowAt(SInt32 row)
    {
        DlgLstSclTo(dialog_, row);
        DlgLstUpd(dialog_);
        const WinLst &lst = Prr()->rfc.lst;
        for (SInt16 v = SInt16(lst.rect.top + 7); v < lst.rect.bottom; v += 15) {
            const Point p{v, SInt16(lst.rect.left + 200)};
            if (LstClkRow(GetDialogWindow(dialog_), p) == row)
                return p;
        }
        ADD_FAILURE() << "row " << row << " not in view";
        return Point{0, 0};
    }

    PrfGbl savedPrf_{};
    Pf2Gbl savedPf2_{};
    std::vector<GblKeyEnt> savedKeys_;
    AcoCmn *savedCmn_ = nullptr;
};

void Flip(UInt8 *bits, long n)
{
    if (BitTst(bits, n))
        BitClr(bits, n);
    else
        BitSet(bits, n);
}

// What a user does in the key-capture dialog once it is up: each key
// pressed, held longer than the dialog's polling interval and released,
// then OK or Cancel.
struct Press {
    UInt16 keyCode;
    UInt8 character;
    UInt16 modifiers;
};
void CaptureThen(DialogRef d, const std::vector<Press> &keys, DialogItemIndex button)
{
    for (const Press &k : keys) {
        host_script::key(k.keyCode, k.character, k.modifiers);
        Delay(7, nullptr);
        host_script::keyUp(k.keyCode, k.character, k.modifiers);
    }
    host_script::click(dialog_script::centre(d, button));
}

struct Hit {
    SInt16 page;
    SInt16 item;
    std::function<void(PrfGbl &, Pf2Gbl &)> model;
};

TEST_F(PreferencesTest, EveryHitOfTheTableReachesTheFileAsTheModelSays)
{
    auto B = [](int n) { return [n](PrfGbl &p, Pf2Gbl &) { Flip(p.bits_b, n); }; };
    auto A = [](int n) { return [n](PrfGbl &p, Pf2Gbl &) { Flip(p.bits_a, n); }; };
    auto Y = [](UInt8 PrfGbl::*f) { return [f](PrfGbl &p, Pf2Gbl &) { p.*f = p.*f ? 0 : 1; }; };
    auto H = [](int n) { return [n](PrfGbl &, Pf2Gbl &q) { Flip(q.shown_headers, n); }; };
    auto L = [](UInt8 v) { return [v](PrfGbl &p, Pf2Gbl &) { p.cmp_tbr_layout = v; }; };
    const std::vector<Hit> hits = {
        {1, 25, B(16)},  {1, 26, B(31)},  {1, 27, B(30)},  {1, 28, B(13)},  {1, 30, B(1)},
        {3, 73, B(11)},  {3, 74, Y(&PrfGbl::red_invisibles)}, {3, 75, Y(&PrfGbl::red_mime)},
        {3, 76, B(2)},   {3, 77, Y(&PrfGbl::red_track_end)},  {3, 78, B(27)}, {3, 79, B(4)},
        {3, 80, B(7)},   {3, 81, B(8)},
        {4, 85, B(28)},  {4, 88, B(12)},  {4, 89, Y(&PrfGbl::cmp_invisibles)}, {4, 90, B(24)}, {4, 91, B(26)},
        {4, 92, B(22)},  {4, 93, B(5)},   {4, 94, B(0)},   {4, 95, A(0)},  {4, 96, A(1)}, {4, 97, A(2)},
        {5, 110, L(0)},  {5, 111, L(1)},  {5, 112, L(2)},  {5, 115, B(9)},
        {5, 113, [](PrfGbl &p, Pf2Gbl &) {
             // Copies kept: in the mailbox the popup shows (In, none chosen).
             Flip(p.bits_b, kPrfB_SntMbx);
             if (BitTst(p.bits_b, kPrfB_SntMbx) && !FleMbxFndBid(p.snt_mbx, nullptr, nullptr))
                 p.snt_mbx = kMbxIdnInbox;
         }},
        {5, 118, B(20)}, {5, 119, B(15)}, {5, 120, Y(&PrfGbl::snd_body)},
        {6, 121, H(0)},  {6, 124, H(3)},  {6, 128, H(21)}, {6, 135, H(19)}, {6, 141, H(12)}, {6, 148, H(25)},
        {7, 150, A(4)},
        {2, 72, [](PrfGbl &, Pf2Gbl &q) {
             // Defaults for the colours the page offers; 1 and 46 stay.
             Pf2Gbl d = q;
             GblIntPrfPf2ColViw(d.col_viw);
             GblIntPrfPf2ColCmp(d.col_cmp);
             for (int k = 0; k < kPf2ColViw; k++)
                 if (k != 1)
                     q.col_viw[k] = d.col_viw[k];
             for (int k = 0; k < kPf2ColCmp; k++)
                 if (k != 4)
                     q.col_cmp[k] = d.col_cmp[k];
         }},
    };
    global_pf2->col_viw[4] = RGBColor{0x1234, 0x5678, 0x9ABC};  // for the defaults button to undo
    global_pf2->col_cmp[5] = RGBColor{1, 2, 3};
    global_prf->cmp_tbr_layout = 2;
    for (const Hit &h : hits) {
        SCOPED_TRACE("page " + std::to_string(h.page) + " item " + std::to_string(h.item));
        PrfGbl model = *global_prf;
        Pf2Gbl model2 = *global_pf2;
        ASSERT_TRUE(OpenPrefs());
        Tab(h.page);
        EXPECT_TRUE(Enabled(h.item));
        ClickItem(h.item);
        ClickItem(kDlgPrrOk);
        ASSERT_EQ(DlgPrrGet(), nullptr);
        h.model(model, model2);
        DlgPrrPag(model) = UInt8(h.page);
        // Bit 10 is the quote-mark list's own, set up again at OK.
        if (BitTst(global_prf->bits_b, 10))
            BitSet(model.bits_b, 10);
        else
            BitClr(model.bits_b, 10);
        const std::vector<unsigned char> read = ReadRsmP(), want = RsmPModel(model);
        ASSERT_EQ(read.size(), want.size());
        for (size_t i = 0; i < want.size(); i++)
            EXPECT_EQ(int(read[i]), int(want[i])) << "byte " << i;
        EXPECT_EQ(RsmPModel(*global_prf), want) << "the settings in force";
        EXPECT_EQ(ReadPfs(), PfsModel(model2, global_key));
    }
}

// Each box is found by the words it shows, not by its item number: the
// option those words name is the one its tick shows and its click changes, in
// the stored file (or, for the new-mail notices, the common settings), and no
// other.  What each option does is what the program reads it for: bit 1 of
// the option bits picks the From column's text, 13 and 14 the date format,
// 30 the folder window's horizontal bar, 22 and 26 the wrapping while typing,
// 15 the question before a send without a subject, notice bit 4 whether the
// received mail's window comes forward.
TEST_F(PreferencesTest, EachBoxSetsTheOptionItsWordsName)
{
    enum Kind { kOptB, kOptA, kNotice };
    struct Box {
        SInt16 page;
        const char *label;
        Kind kind;
        int bit;
        bool follow;  // ticked while the bit is set
    };
    const std::vector<Box> boxes = {
        {1, "Ask before emptying the Trash", kOptB, kPrfB_AskTrash, true},
        {1, "Animate zooming windows", kOptB, kPrfB_NoZoomAnim, false},
        {1, "Open folder windows without a horizontal scroll bar", kOptB, kPrfB_FolSetup, true},
        {1, "Show dates in the system's format", kOptB, kPrfB_Date1, true},
        {1, "Show senders' addresses as written", kOptB, kPrfB_FolTxt, true},
        {3, "Decode pictures in messages", kOptB, kPrfB_RedMime, false},
        {3, "Page keys go to the next unread message", kOptB, kPrfB_NxtUnr, true},
        {3, "Also pick https and ftp addresses as links", kOptB, kPrfB_MoreLinks, true},
        {3, "Open attachments after exporting them", kOptB, kPrfB_AtcExpOnly, false},
        {3, "Fit read windows to their message", kOptB, kPrfB_RedLay, true},
        {4, "Check spelling with:", kOptB, kPrfB_CmpBtn, true},
        {4, "Show previews of attached files", kOptB, kPrfB_NoPreview, false},
        {4, "Wrap Japanese text precisely", kOptB, kPrfB_WrapPrecise, true},
        {4, "Leave quoted paragraphs unwrapped while typing", kOptB, kPrfB_WrapColumn, false},
        {4, "Rewrap while typing only at a paragraph's end", kOptB, kPrfB_AutoWrap, true},
        {4, "Treat a double-byte space as text", kOptB, kPrfB_NoDblSpc, true},
        {4, "Signatures can be edited in drafts", kOptB, kPrfB_CmpSav, true},
        {4, "Leave room below short messages", kOptA, kPrfA_CmpScl, true},
        {4, "Tab expands nicknames first", kOptA, kPrfA_CmpKey, true},
        {4, "Take the account from the message replied to", kOptA, kPrfA_AcoNotMsg, false},
        {5, "Show the received mail", kNotice, 1, true},
        {5, "Post a notification", kNotice, 0, true},
        {5, "Play a sound:", kNotice, 2, true},
        {5, "Tell me when no mail arrived", kNotice, 3, true},
        {5, "Check mail automatically", kOptB, kPrfB_AutoChk, true},
        {5, "Check all accounts at start-up", kOptB, kPrfB_ChkAllStart, true},
        {5, "Ask before sending without a subject", kOptB, kPrfB_ChkSnd, true},
        {7, "Link messages by their References headers", kOptA, kPrfA_LnkRef, true},
    };
    // Boxes that are enabled only while another is ticked: that one ticked
    // first.
    const std::vector<Box> dependents = {
        {1, "Use the system's abbreviated date", kOptB, kPrfB_Date2, true},
        {5, "Bring its window to the front", kNotice, 4, true},
    };
    auto bits = [](PrfGbl &p, const Box &b) -> UInt8 * {
        if (b.kind == kNotice)
            return global_aco->cmn->blk + kAcoCmnFlg;
        return b.kind == kOptA ? p.bits_a : p.bits_b;
    };
    std::vector<Box> all = boxes;
    all.insert(all.end(), dependents.begin(), dependents.end());
    for (const Box &b : all) {
        SCOPED_TRACE(b.label);
        if (b.bit == kPrfB_Date2 && b.kind == kOptB)
            BitSet(global_prf->bits_b, kPrfB_Date1);
        if (b.bit == 4 && b.kind == kNotice)
            BitSet(global_aco->cmn->blk + kAcoCmnFlg, 1);
        PrfGbl model = *global_prf;
        const bool was = BitTst(bits(*global_prf, b), b.bit);
        ASSERT_TRUE(OpenPrefs());
        Tab(b.page);
        SInt16 item = 0;
        for (SInt16 i = 1; i <= CountDITL(dialog_) && !item; i++) {
            ControlRef c = nullptr;
            if (GetDialogItemAsControl(dialog_, i, &c) != noErr || !c || !IsControlVisible(c))
                continue;
            Str255 title;
            GetControlTitle(c, title);
            if (std::string(reinterpret_cast<const char *>(title + 1), title[0]) == b.label)
                item = i;
        }
        if (!item) {
            ADD_FAILURE() << "no box says so on page " << b.page;
            ClickItem(kDlgPrrCnl);
            continue;
        }
        EXPECT_EQ(Value(item), was == b.follow ? 1 : 0) << "the tick shows the option";
        ClickItem(item);
        ClickItem(kDlgPrrOk);
        ASSERT_EQ(DlgPrrGet(), nullptr);
        EXPECT_NE(BitTst(bits(*global_prf, b), b.bit), was) << "the click changed it";
        if (b.kind != kNotice)
            Flip(bits(model, b), b.bit);
        DlgPrrPag(model) = UInt8(b.page);
        if (BitTst(global_prf->bits_b, 10))
            BitSet(model.bits_b, 10);
        else
            BitClr(model.bits_b, 10);
        EXPECT_EQ(ReadRsmP(), RsmPModel(model)) << "that option and no other reached the file";
    }
}

// The Headers page's boxes say the headers they show: each box's words with
// a colon are the name of the header its bit stands for.
TEST_F(PreferencesTest, EachHeaderBoxNamesItsHeader)
{
    if (!global_hrp) {
        ASSERT_EQ(GblInt_hrp(), 0);
    }
    ASSERT_TRUE(OpenPrefs());
    Tab(6);
    for (SInt16 item = 121; item <= 148; item++) {
        SCOPED_TRACE(item);
        ControlRef c = nullptr;
        ASSERT_EQ(GetDialogItemAsControl(dialog_, item, &c), noErr);
        Str255 title;
        GetControlTitle(c, title);
        const std::string label(reinterpret_cast<const char *>(title + 1), title[0]);
        const UInt32 before = DlgPrrRfcGet(dialog_)->pf2.shown_headers[0] << 24 |
                              DlgPrrRfcGet(dialog_)->pf2.shown_headers[1] << 16 |
                              DlgPrrRfcGet(dialog_)->pf2.shown_headers[2] << 8 |
                              DlgPrrRfcGet(dialog_)->pf2.shown_headers[3];
        ClickItem(item);
        int changed = -1;
        for (int k = 0; k < 32; k++)
            if (BitTst(DlgPrrRfcGet(dialog_)->pf2.shown_headers, k) != bool(before >> (31 - k) & 1))
                changed = k;
        ASSERT_GE(changed, 0);
        EXPECT_EQ(label + ":", global_hrp->name[changed]);
    }
    ClickItem(kDlgPrrCnl);
}

TEST_F(PreferencesTest, BoxesFollowOrShowTheInverseAndEnableTheirDependents)
{
    BitClr(global_prf->bits_b, 13);  // dates off: the time-of-day box is dimmed
    BitSet(global_prf->bits_b, 14);
    BitSet(global_prf->bits_b, 31);  // no zoom animation: box 26 shows it inverted
    ASSERT_TRUE(OpenPrefs());
    EXPECT_EQ(Value(26), 0);
    EXPECT_EQ(Value(29), 1);
    EXPECT_FALSE(Enabled(29));
    ClickItem(28);
    EXPECT_TRUE(Enabled(29)) << "checking 28 enables 29 at once";
    ClickItem(28);
    EXPECT_FALSE(Enabled(29));
    EXPECT_TRUE(BitTst(Prr()->prf.bits_b, 14)) << "dimming 29 leaves its bit";
    Tab(5);
    EXPECT_EQ(Value(116), 0);
    EXPECT_FALSE(Enabled(116));
    EXPECT_FALSE(Enabled(117));
    const bool sound = BitTst(global_aco->cmn->blk + kAcoCmnFlg, 2);
    EXPECT_EQ(Enabled(107), sound);
    ClickItem(106);
    EXPECT_EQ(Enabled(107), !sound);
    ClickItem(104);
    ClickItem(kDlgPrrCnl);
    EXPECT_EQ(BitTst(global_aco->cmn->blk + kAcoCmnFlg, 2), sound) << "Cancel keeps the live notice bits";
}

TEST_F(PreferencesTest, PopupsStoreByTheirMaps)
{
    global_prf->tbr_style = 0x42;  // unknown: shown as item 3
    ASSERT_TRUE(OpenPrefs());
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 9)), 3);
    // Every font here has every size: the sizes are bold, 36 keeps its style.
    MenuRef sizes = GetControlPopupMenuHandle(SetTabCtl(dialog_, 17));
    ASSERT_NE(sizes, nullptr);
    Style style = 0;
    GetItemStyle(sizes, 1, &style);
    EXPECT_EQ(style, bold);
    GetItemStyle(sizes, 10, &style);
    EXPECT_EQ(style, normal);
    auto choose = [&](SInt16 item, SInt16 value) {
        SetControlValue(SetTabCtl(dialog_, item), value);
        DlgPrrHit(dialog_, item);
    };
    choose(9, 4);
    EXPECT_EQ(Prr()->prf.tbr_style, 0x83);
    choose(9, 5);
    EXPECT_EQ(Prr()->prf.tbr_style, 0);
    // The note under the pages says when a setting not in force at once
    // will be: the toolbars in windows opened from now on, the language
    // from the next start, both; none while neither differs.
    auto note = [&]() {
        if (!IsControlVisible(SetTabCtl(dialog_, kDlgPrrCau)) ||
            !IsControlVisible(SetTabCtl(dialog_, kDlgPrrCauFrm)))
            return std::string("(none)");
        Str255 title;
        GetControlTitle(SetTabCtl(dialog_, kDlgPrrCauFrm), title);
        return std::string(reinterpret_cast<const char *>(title + 1), title[0]);
    };
    auto listed = [](SInt16 index) {
        Str255 text;
        GetIndString(text, 214, index);
        return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
    };
    global_prf->tbr_style = DlgPrrTbrOfItm(3);  // in force: the style the popup showed
    choose(9, 3);
    EXPECT_EQ(note(), "(none)");
    choose(9, 1);
    EXPECT_EQ(Prr()->prf.tbr_style, 0x81);
    EXPECT_EQ(note(), listed(2)) << "the toolbars' note";
    choose(8, 2);
    EXPECT_EQ(Prr()->prf.lng_base, 1000);
    EXPECT_EQ(note(), listed(3)) << "both";
    choose(9, 3);
    EXPECT_EQ(note(), listed(1)) << "the restart caution";
    choose(17, 8);
    EXPECT_EQ(FleAcoBlkGet(Prr()->cmn->blk, kAcoCmnSiz0) & 0xFFFF, 18u);
    choose(10, 2);  // "Paper"
    EXPECT_EQ(Prr()->prf.pat_id, 1020);
    choose(10, 5);  // names no pattern: nothing changes
    EXPECT_EQ(Prr()->prf.pat_id, 1020);
    Tab(3);
    choose(82, 2);
    EXPECT_EQ(Prr()->prf.charset, 2);
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(global_prf->lng_base, 1000);
    EXPECT_EQ(global_gen->lng_base, 0) << "the resources keep the language of the start";
    EXPECT_EQ(global_fnt[kFntLst]->size, 18) << "the font records are rebuilt";
    EXPECT_EQ(global_prf->pat_id, 1020);
    // Reopened, the popups show the stored values; a size not offered shows 9.
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnSiz0 + 4, 16);
    ASSERT_TRUE(OpenPrefs());
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 17)), 8);
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 18)), 2);
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 10)), 2);
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 8)), 2);
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 9)), 3) << "the toolbars chosen last";
    EXPECT_EQ(global_prf->tbr_style, DlgPrrTbrOfItm(3));
}

TEST_F(PreferencesTest, SizeAndToolbarMaps)
{
    const std::vector<std::pair<SInt32, SInt16>> sizes{{8, 1}, {9, 2}, {10, 3}, {11, 4}, {12, 5}, {13, 6},
                                                        {14, 7}, {18, 8}, {24, 9}, {36, 10}, {16, 2}, {0, 2}};
    for (const auto &[size, item] : sizes)
        EXPECT_EQ(DlgPrrSizItm(size), item) << size;
    EXPECT_EQ(DlgPrrSizOfItm(2), 9);
    EXPECT_EQ(DlgPrrSizOfItm(11), 9);
    const std::vector<std::pair<UInt8, SInt16>> styles{{0x81, 1}, {0x82, 2}, {0x83, 3}, {0, 5}, {0x84, 3}, {7, 3}};
    for (const auto &[style, item] : styles)
        EXPECT_EQ(DlgPrrTbrItm(style), item) << int(style);
    EXPECT_EQ(DlgPrrTbrOfItm(4), 0x83);
}

TEST_F(PreferencesTest, TabWidthIsHeldBetweenZeroAnd255)
{
    const std::vector<std::pair<std::string, UInt8>> typed{{"300", 255}, {"255", 255}, {"0", 0}, {"8", 8}};
    for (const auto &[text, width] : typed) {
        ASSERT_TRUE(OpenPrefs());
        Tab(4);
        Fill(98, text);
        ClickItem(kDlgPrrOk);
        EXPECT_EQ(global_prf->tab_width, width) << text;
        EXPECT_EQ(ReadRsmP().at(8), width) << text;
    }
    ASSERT_TRUE(OpenPrefs());
    Tab(4);
    Focus(98);
    Paste("-4");
    EXPECT_EQ(Text(98), "-4") << "a paste passes the number filter";
    Key(13, kVK_Return);  // Return in a field applies the whole dialog
    EXPECT_EQ(DlgPrrGet(), nullptr);
    EXPECT_EQ(global_prf->tab_width, 0);
    EXPECT_EQ(DlgPrrTabWid("70000"), 255);
    EXPECT_EQ(DlgPrrTabWid("-99999999999"), 0);
}

TEST_F(PreferencesTest, QuoteMarksAreReadAtOk)
{
    ASSERT_TRUE(OpenPrefs());
    Tab(4);
    Fill(99, ">,|,#");
    Tab(1);  // a page change keeps nothing: the field is read at OK
    ClickItem(kDlgPrrOk);
    ASSERT_NE(global_aco->cmn->txt[3], nullptr);
    EXPECT_STREQ(global_aco->cmn->txt[3], ">,|,#");
    EXPECT_EQ(global_aco->dirty, 1) << "the common settings are to be written";
}

TEST_F(PreferencesTest, OkLeavesWhatChangedElsewhereMeanwhile)
{
    global_prf->net_pause = 0;
    global_prf->aco_tab = 2;
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, 0);
    ASSERT_TRUE(OpenPrefs());
    ClickItem(25);
    // While the dialog is open: the network pause, the quote mark menu and
    // the accounts dialog's page change.
    global_prf->net_pause = 1;
    global_prf->aco_tab = 3;
    FleAcoBlkSet(global_aco->cmn->blk, kAcoCmnQuo, 2);
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(global_prf->net_pause, 1) << "the pause stays on";
    EXPECT_EQ(global_prf->aco_tab, 3);
    EXPECT_EQ(FleAcoBlkGet(global_aco->cmn->blk, kAcoCmnQuo), 2u);
    EXPECT_EQ(ReadRsmP().at(9), 1);
}

TEST_F(PreferencesTest, CancelLeavesTheFileByteForByte)
{
    ASSERT_EQ(FlePrfFioWrt(), 0);
    ASSERT_EQ(FlePrfRscWrt(), 0);
    const std::vector<unsigned char> data = ReadFileBytes(PfsPath());
    const std::vector<unsigned char> fork = ReadFileBytes(SpoolPath() + "/._Pfs");
    const PrfGbl prf = *global_prf;
    const std::vector<GblKeyEnt> keys(global_key, global_key + kGblKeyCnt);
    ASSERT_TRUE(OpenPrefs());
    ClickItem(25);
    SetControlValue(SetTabCtl(dialog_, 17), 9);
    DlgPrrHit(dialog_, 17);
    Tab(8);
    ClickItem(kDlgPrrKeyRst);
    ClickAt(KeyRowAt(KeyRow(13)));
    ClickItem(kDlgPrrKeyClr);
    Key(27, kVK_Escape);
    EXPECT_EQ(DlgPrrGet(), nullptr);
    EXPECT_EQ(ReadFileBytes(PfsPath()), data);
    EXPECT_EQ(ReadFileBytes(SpoolPath() + "/._Pfs"), fork);
    EXPECT_EQ(RsmPModel(*global_prf), RsmPModel(prf)) << "the page shown is not remembered either";
    EXPECT_EQ(std::memcmp(global_key, keys.data(), sizeof(GblKeyEnt) * kGblKeyCnt), 0);
    ASSERT_TRUE(OpenPrefs());
    EXPECT_EQ(SetTabPagGet(dialog_, kDlgPrrTabDef), 1);
}

TEST_F(PreferencesTest, AFailedWriteIsShownAndTheSettingsStayInForce)
{
    // A disk too full for the data fork; the small resource fork still fits.
    ASSERT_EQ(FlePrfFioWrt(), 0);
    const std::vector<unsigned char> before = ReadFileBytes(PfsPath());
    ReportsClr();
    const bool was = BitTst(global_prf->bits_b, 16);
    ASSERT_TRUE(OpenPrefs());
    ClickItem(25);
    {
        FileSizeLimit full(1000);  // the data fork needs 8,844 bytes
        ClickItem(kDlgPrrOk);
    }
    EXPECT_EQ(DlgPrrGet(), nullptr) << "the dialog closes";
    EXPECT_GE(Reports().count, 1u);
    EXPECT_NE(Reports().code, 0);
    EXPECT_EQ(Reports().kind, kDlgInfKndCau);
    EXPECT_NE(BitTst(global_prf->bits_b, 16), was) << "the new setting is in force";
    EXPECT_EQ(ReadFileBytes(PfsPath()), before) << "the old file stands";
    EXPECT_NE(BitTst(ReadRsmP().data() + 32, 16), was) << "the other write still ran";
}

TEST_F(PreferencesTest, ReopeningBringsTheOpenDialogForwardWithItsEdits)
{
    ASSERT_TRUE(OpenPrefs());
    ClickItem(25);
    const PrfGbl edited = Prr()->prf;
    Rect r{60, 60, 200, 300};
    WindowRef front = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\005Other"), true,
                                 kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), false, 0);
    SelectWindow(front);
    Pump();
    DlgPrrOpn();
    Pump();
    EXPECT_EQ(DlgPrrGet(), dialog_);
    EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog_));
    EXPECT_EQ(RsmPModel(Prr()->prf), RsmPModel(edited));
    DisposeWindow(front);
}

int gFolUpd, gWrtUpd;

TEST_F(PreferencesTest, OkRefreshesTheFolderAndComposeWindowsOnceCancelNot)
{
    ASSERT_NE(global_prr_ref_hok.folUpdAll, nullptr) << "the program's hooks are in";
    ASSERT_NE(global_prr_ref_hok.wrtUpdAll, nullptr);
    const DlgPrrRefHok saved = global_prr_ref_hok;
    global_prr_ref_hok = DlgPrrRefHok{[] { gFolUpd++; }, [] { gWrtUpd++; }};
    gFolUpd = gWrtUpd = 0;
    ASSERT_TRUE(OpenPrefs());
    SetControlValue(SetTabCtl(dialog_, 17), 9);  // 24 points
    DlgPrrHit(dialog_, 17);
    ClickItem(kDlgPrrCnl);
    EXPECT_EQ(gFolUpd + gWrtUpd, 0);
    EXPECT_NE(global_fnt[kFntLst]->size, 24);
    ASSERT_TRUE(OpenPrefs());
    SetControlValue(SetTabCtl(dialog_, 17), 9);
    DlgPrrHit(dialog_, 17);
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(gFolUpd, 1);
    EXPECT_EQ(gWrtUpd, 1);
    EXPECT_EQ(global_fnt[kFntLst]->size, 24) << "the font records are made again first";
    global_prr_ref_hok = saved;
}

// ---------------------------------------------------------------- key capture

TEST(KeyCapturePoll, KeysAndModifiersFromAKeyMap)
{
    struct Case {
        std::vector<int> down;
        DlgKeyVal start;
        DlgKeyVal want;
        bool changed;
    };
    const std::vector<Case> cases = {
        {{kVK_ANSI_A}, {0, 0, 0}, {'A', 0, 0}, true},                       // a letter in capitals
        {{kVK_ANSI_A, kVK_Command, kVK_Shift}, {0, 0, 0}, {'A', 0, 0}, true},  // modifiers read apart
        {{kVK_Delete}, {'A', 0, 0}, {8, 0, 23}, true},                     // Delete: 8 with its glyph
        {{kVK_Return}, {8, 0, 23}, {8, 0, 23}, false},                     // Return after Delete: nothing
        {{kVK_Return}, {'B', 0, 0}, {'B', 0, 0}, false},
        {{kVK_Tab}, {'B', 0, 0}, {'B', 0, 0}, false},
        {{kVK_ANSI_1}, {8, 0, 23}, {'1', 0, 0}, true},                     // a character clears the glyph
        {{kVK_ANSI_A, kVK_ANSI_S}, {0, 0, 0}, {'S', 0, 0}, true},          // the last code wins
        {{kVK_Command}, {'Q', 0, 0}, {'Q', 0, 0}, false},                  // a modifier alone
    };
    for (const Case &c : cases) {
        KeyMap keys{};
        for (int code : c.down)
            keys[code >> 3] |= UInt8(1u << (code & 7));
        DlgKeyVal v = c.start;
        EXPECT_EQ(DlgKey_getkey_key(keys, &v) != 0, c.changed) << c.down[0];
        EXPECT_EQ(v.chr, c.want.chr) << c.down[0];
        EXPECT_EQ(v.gly, c.want.gly) << c.down[0];
    }
    // Keys no shortcut is made of make a poll change nothing, modifiers
    // included: Return after Ctrl-8 keeps Ctrl.
    for (const auto &[down, other] : std::vector<std::pair<std::vector<int>, bool>>{
             {{kVK_Return}, true}, {{kVK_Escape}, true}, {{kVK_Tab}, true}, {{kVK_ANSI_8}, false},
             {{kVK_Command, kVK_ANSI_8}, false}, {{kVK_Command}, false}, {{kVK_Delete}, false},
             {{kVK_ANSI_8, kVK_Return}, true}}) {
        KeyMap map{};
        for (int code : down)
            map[code >> 3] |= UInt8(1u << (code & 7));
        EXPECT_EQ(DlgKey_getkey_other(map) != 0, other) << down[0];
    }
    KeyMap keys{};
    for (int code : {kVK_Command, kVK_Shift, kVK_Option, kVK_Control})
        keys[code >> 3] |= UInt8(1u << (code & 7));
    DlgKeyVal v{'Q', 0, 0};
    EXPECT_TRUE(DlgKey_getkey_modifier(keys, &v));
    EXPECT_EQ(v.mod, 0x1B00);
    EXPECT_FALSE(DlgKey_getkey_modifier(keys, &v));
    EXPECT_EQ(v.chr, 'Q');
}

TEST_F(PreferencesTest, TheCaptureDialogReadsTheKeysHeld)
{
    struct Case {
        std::vector<Press> keys;
        DialogItemIndex button;
        DlgKeyVal start;
        UInt8 result;
        DlgKeyVal want;
    };
    const std::vector<Case> cases = {
        {{{kVK_ANSI_A, 'A', kHostCmdKey | kHostShiftKey}}, kDlgKeyOk, {0, 0, 0}, 1, {65, 0x300, 0}},
        {{{kVK_Delete, 8, kHostCmdKey}}, kDlgKeyOk, {0, 0, 0}, 1, {8, 0x100, 23}},
        {{{kVK_ANSI_A, 'a', kHostCmdKey}}, kDlgKeyCnl, {'Z', 0x100, 0}, 0, {'Z', 0x100, 0}},
        {{}, kDlgKeyOk, {'Z', 0x100, 0}, 1, {'Z', 0x100, 0}},  // OK alone keeps the shortcut given
        {{}, kDlgKeyOk, {0, 0x100, 0}, 0, {0, 0x100, 0}},      // ... which needs a key
    };
    for (const Case &c : cases) {
        host_script::fresh();
        DlgShnSet([&](DialogRef d, SInt16 id) {
            if (id == kDlgKeyDlg)
                CaptureThen(d, c.keys, c.button);
        });
        SInt32 chr = c.start.chr, mod = c.start.mod, gly = c.start.gly;
        EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>("\004Open"), &chr, &mod, &gly), c.result);
        EXPECT_EQ(chr, c.want.chr);
        EXPECT_EQ(mod, c.want.mod);
        EXPECT_EQ(gly, c.want.gly);
    }
    // A Return pressed after Delete confirms the dialog without changing the capture.
    host_script::fresh();
    DlgShnSet([&](DialogRef, SInt16 id) {
        if (id != kDlgKeyDlg)
            return;
        host_script::key(kVK_Delete, 8, kHostCmdKey);
        Delay(7, nullptr);
        host_script::keyUp(kVK_Delete, 8, kHostCmdKey);
        host_script::key(kVK_Return, 13, 0);
    });
    SInt32 chr = 0, mod = 0, gly = 0;
    EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>("\004Open"), &chr, &mod, &gly), 1);
    EXPECT_EQ(chr, 8);
    EXPECT_EQ(gly, 23);
}

// Chords pressed and let go at once, as a quick hand or another program's
// keystrokes make them (the modifier keys down first and up last): each is
// taken whole, Shift with Ctrl and a digit as well as any other, and Return
// then stores it.
TEST_F(PreferencesTest, TheCaptureDialogTakesAQuickChord)
{
    struct Case {
        std::vector<std::pair<UInt16, UInt16>> modifiers;  // key code, the modifier bit it holds
        UInt16 key;
        UInt8 character;
        DlgKeyVal want;
    };
    const std::vector<Case> cases = {
        {{{kVK_Command, kHostCmdKey}, {kVK_Shift, kHostShiftKey}}, kVK_ANSI_7, '7', {'7', 0x300, 0}},
        {{{kVK_Command, kHostCmdKey}, {kVK_Shift, kHostShiftKey}}, kVK_ANSI_1, '1', {'1', 0x300, 0}},
        {{{kVK_Command, kHostCmdKey}}, kVK_ANSI_7, '7', {'7', 0x100, 0}},
        {{{kVK_Command, kHostCmdKey}, {kVK_Option, kHostOptionKey}}, kVK_ANSI_K, 'k', {'K', 0x900, 0}},
        {{{kVK_Command, kHostCmdKey}, {kVK_Shift, kHostShiftKey}}, kVK_Delete, 8, {8, 0x300, 23}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, char(c.want.chr)) + " with " + std::to_string(c.want.mod));
        host_script::fresh();
        DlgShnSet([&](DialogRef, SInt16 id) {
            if (id != kDlgKeyDlg)
                return;
            UInt16 held = 0;
            for (const auto &[code, bit] : c.modifiers) {
                held = UInt16(held | bit);
                host_script::key(code, 0, held);
            }
            host_script::key(c.key, c.character, held);
            host_script::keyUp(c.key, c.character, held);
            for (auto m = c.modifiers.rbegin(); m != c.modifiers.rend(); ++m) {
                held = UInt16(held & ~m->second);
                host_script::keyUp(m->first, 0, held);
            }
            host_script::key(kVK_Return, 13, 0);
        });
        SInt32 chr = 0, mod = 0, gly = 0;
        EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>("\004Open"), &chr, &mod, &gly), 1);
        EXPECT_EQ(chr, c.want.chr);
        EXPECT_EQ(mod, c.want.mod);
        EXPECT_EQ(gly, c.want.gly);
    }
    DlgShnSet(nullptr);
}

// A store in German gets its German dialog: it shows German as the
// language and can choose another one; the key capture opens too.
TEST_F(PreferencesTest, AGermanStoreReachesItsPreferencesAndTheKeyCapture)
{
    global_gen->lng_base = global_prf->lng_base = 2000;
    SetSystemLanguage(langGerman);
    ASSERT_TRUE(OpenPrefs());
    EXPECT_EQ(GetControlValue(SetTabCtl(dialog_, 8)), 3) << "the Language pop-up shows German";
    SetControlValue(SetTabCtl(dialog_, 8), 1);
    DlgPrrHit(dialog_, 8);
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(global_prf->lng_base, 0) << "English from the next start";
    EXPECT_EQ(Reports().count, 0u);

    host_script::fresh();
    DlgShnSet([&](DialogRef d, SInt16 id) {
        if (id == kDlgKeyDlg)
            CaptureThen(d, {{kVK_ANSI_A, 'A', kHostCmdKey | kHostShiftKey}}, kDlgKeyOk);
    });
    SInt32 chr = 0, mod = 0, gly = 0;
    EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>("\004Open"), &chr, &mod, &gly), 1);
    EXPECT_EQ(chr, 65);
    DlgShnSet(nullptr);
    global_gen->lng_base = 0;
    ResetSystemLanguageFromLocale();
}

// ---------------------------------------------------------------- the Keys page

TEST_F(PreferencesTest, KeyRowsFollowTheMenusAndTheTable)
{
    ASSERT_TRUE(OpenPrefs());
    Tab(8);
    ASSERT_GT(PavLstCnt(Prr()->keys), 10u);
    const DlgPrrKey *first = static_cast<DlgPrrKey *>(Prr()->keys->head->data);
    EXPECT_EQ(first->key, 3);
    EXPECT_GT(first->title[0], 0) << "the first row of a menu shows its title";
    const std::string text(reinterpret_cast<const char *>(first->text + 1), first->text[0]);
    EXPECT_NE(text.find(" : "), std::string::npos) << text;
    const DlgPrrKey *open = KeyOf(10);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->title[0], 0) << "only the first row of a menu has the title";
    EXPECT_EQ(open->ent.chr, global_key[10].chr);
    EXPECT_EQ(open->ent.mod, global_key[10].mod);
    for (SInt16 key : {121, 122, 123, 200, 203, 210, 211})
        EXPECT_NE(KeyOf(key), nullptr) << key;

    EXPECT_FALSE(Enabled(kDlgPrrKeySet)) << "nothing selected";
    EXPECT_FALSE(Enabled(kDlgPrrKeyClr));
    ClickAt(KeyRowAt(KeyRow(10)));
    EXPECT_EQ(DlgPrrLstSelGetKle(dialog_), KeyOf(10));
    EXPECT_TRUE(Enabled(kDlgPrrKeySet));
    EXPECT_TRUE(Enabled(kDlgPrrKeyClr));
    ClickAt(KeyRowAt(KeyRow(210)));
    EXPECT_TRUE(Enabled(kDlgPrrKeySet));
    EXPECT_FALSE(Enabled(kDlgPrrKeyClr)) << "no key to clear";
}

TEST_F(PreferencesTest, AClashAsksAndYesTakesTheKeyFromTheOtherCommand)
{
    ASSERT_TRUE(OpenPrefs());
    Tab(8);
    ASSERT_EQ(global_key[10].chr, 'O');
    ClickAt(KeyRowAt(KeyRow(13)));  // Save
    int asked = 0;
    DialogItemIndex answer = 2;
    DlgShnSet([&](DialogRef d, SInt16 id) {
        if (id == kDlgKeyDlg)
            CaptureThen(d, {{kVK_ANSI_O, 'o', kHostCmdKey}}, kDlgKeyOk);
        else if (id == kDlgAskAlr) {
            asked++;
            host_script::click(dialog_script::centre(d, answer));
        }
    });
    ClickItem(kDlgPrrKeySet);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(KeyOf(13)->ent.chr, 'S') << "No changes nothing";
    EXPECT_EQ(KeyOf(10)->ent.chr, 'O');
    EXPECT_FALSE(KeyOf(13)->changed);
    answer = 1;
    // A click on the selected row opens the capture as Set does.
    ClickAt(KeyRowAt(KeyRow(13)));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(KeyOf(13)->ent.chr, 'O');
    EXPECT_EQ(KeyOf(13)->ent.mod, kGblKeyCmd);
    EXPECT_EQ(KeyOf(10)->ent.chr, 0) << "Yes clears the other command";
    EXPECT_TRUE(KeyOf(10)->changed);
    EXPECT_EQ(global_key[13].chr, 'S') << "nothing reaches the table before OK";
    Snap("preferences_keys_changed");
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(global_key[13].chr, 'O');
    EXPECT_EQ(global_key[10].chr, 0);
    // A new start: the table read back from "Pfs", the menus given their keys.
    std::fill(global_key, global_key + kGblKeyCnt, GblKeyEnt{});
    UInt32 version = 0;
    ASSERT_EQ(FlePrfFioRed(&version), 0);
    EXPECT_EQ(global_key[13].chr, 'O');
    MnuIntCmd();
    MenuRef file = GetMenuHandle(MnuIdBas(kMnuFle));
    ASSERT_NE(file, nullptr);
    CharParameter key = 0;
    GetItemCmd(file, 5, &key);
    EXPECT_EQ(key, 'O') << "Save now answers Command-O";
    GetItemCmd(file, 2, &key);
    EXPECT_EQ(key, 0) << "Open has none";
}

// A shortcut captured with Ctrl held and confirmed with Return is the one OK
// confirms: the modifier let go before Return stays in the capture, the row,
// the table, the menu item and the preferences read back at a new start.
TEST_F(PreferencesTest, ReturnConfirmsTheCaptureAsOkDoes)
{
    constexpr int kSaveAsText = 14;  // File > Save As Text, item 6
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return" : "OK");
        global_key[kSaveAsText] = GblKeyEnt{0, 0, 0, kGblKeySet};
        ASSERT_TRUE(OpenPrefs());
        Tab(8);
        // Ctrl and 8 pressed and let go as a hand does, a moment apart
        // (the capture reads the keys held every few ticks), then the
        // answer.  The hook comes back at the event it posted last.
        int step = 0;
        DlgShnSet([&](DialogRef d, SInt16 id) {
            if (id != kDlgKeyDlg)
                return;
            if (step > 0)
                Delay(8, nullptr);
            switch (step++) {
            case 0: host_script::key(kVK_ANSI_8, '8', kHostCmdKey); break;
            case 1: host_script::keyUp(kVK_ANSI_8, '8', kHostCmdKey); break;
            case 2:
                // Ctrl let go, which makes no event of its own: the
                // release of 8 reported again stands for it.
                host_script::keyUp(kVK_Command, 0, 0);
                host_script::keyUp(kVK_ANSI_8, '8', 0);
                break;
            default:
                if (byReturn)
                    host_script::key(kVK_Return, 13, 0);
                else
                    host_script::click(dialog_script::centre(d, kDlgKeyOk));
                return;
            }
            DlgShnAlr(kDlgKeyDlg);
        });
        // The row chosen (a click on a row chosen already opens the
        // capture), then Set.
        ClickAt(KeyRowAt(KeyRow(kSaveAsText)));
        if (step == 0)
            ClickItem(kDlgPrrKeySet);
        DlgShnSet(nullptr);
        EXPECT_EQ(KeyOf(kSaveAsText)->ent.chr, '8');
        EXPECT_EQ(KeyOf(kSaveAsText)->ent.mod, kGblKeyCmd);
        ClickItem(kDlgPrrOk);
        EXPECT_EQ(global_key[kSaveAsText].chr, '8');
        EXPECT_EQ(global_key[kSaveAsText].mod, kGblKeyCmd);
        // A new start: the table read back from "Pfs", the menus given
        // their keys.
        std::fill(global_key, global_key + kGblKeyCnt, GblKeyEnt{});
        UInt32 version = 0;
        ASSERT_EQ(FlePrfFioRed(&version), 0);
        EXPECT_EQ(global_key[kSaveAsText].chr, '8');
        EXPECT_EQ(global_key[kSaveAsText].mod, kGblKeyCmd);
        MnuIntCmd();
        MenuRef file = GetMenuHandle(MnuIdBas(kMnuFle));
        ASSERT_NE(file, nullptr);
        CharParameter key = 0;
        GetItemCmd(file, 6, &key);
        EXPECT_EQ(key, '8');
        UInt8 modifiers = 0xFF;
        ASSERT_EQ(GetMenuItemModifiers(file, 6, &modifiers), noErr);
        EXPECT_EQ(modifiers & kMenuNoCommandModifier, 0) << "the item answers Ctrl-8, not a bare 8";
    }
}

// The capture draws the key in the message lists' font (here a Roman one);
// the dialog's own texts, the prompt among them, are drawn again at every
// update in the dialog's font and script, so in the Japanese set-up the
// prompt stays Japanese after a key was shown.
TEST_F(PreferencesTest, TheCapturePromptKeepsTheDialogsFont)
{
    constexpr SInt16 kMonaco = 4;
    Japanese();
    Menus();
    ASSERT_NE(global_fnt[kFntSys], nullptr);
    const FntGbl savedFont = *global_fnt[kFntSys];
    FntIntInt(global_fnt[kFntSys], kMonaco, 9);
    SInt16 before = -1, after = -1;
    int step = 0;
    DlgShnSet([&](DialogRef d, SInt16 id) {
        if (id != kDlgKeyDlg)
            return;
        if (step++ == 0) {
            before = GetPortTextFont(GetDialogPort(d));
            host_script::key(kVK_ANSI_K, 'k', kHostCmdKey);
            Delay(7, nullptr);
        } else {
            after = GetPortTextFont(GetDialogPort(d));
            host_script::keyUp(kVK_ANSI_K, 'k', kHostCmdKey);
            host_script::click(dialog_script::centre(d, kDlgKeyCnl));
            return;
        }
        DlgShnAlr(kDlgKeyDlg);
    });
    SInt32 chr = 'W', mod = kGblKeyCmd, gly = 0;
    EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>("\006\x95\xc2\x82\xb6\x82\xe9"), &chr, &mod, &gly), 0);
    DlgShnSet(nullptr);
    *global_fnt[kFntSys] = savedFont;
    global_gen->lng_base = 0;
    EXPECT_GE(step, 2);
    EXPECT_EQ(after, before) << "the prompt is drawn again in the font the dialog was made with";
    EXPECT_NE(after, kMonaco);
}

TEST_F(PreferencesTest, ResetAllMarksOnlyTheRowsItChanged)
{
    global_key[13] = GblKeyEnt{'K', kGblKeyCmd, 0, kGblKeySet | kGblKeyDef};
    ASSERT_TRUE(OpenPrefs());
    Tab(8);
    ClickItem(kDlgPrrKeyRst);
    EXPECT_EQ(KeyOf(13)->ent.chr, 'S');
    EXPECT_TRUE(KeyOf(13)->changed);
    EXPECT_FALSE(KeyOf(10)->changed) << "a row already at its default";
    ClickItem(kDlgPrrCnl);
    EXPECT_EQ(global_key[13].chr, 'K') << "Reset all then Cancel changes nothing";
    ASSERT_TRUE(OpenPrefs());
    Tab(8);
    ClickItem(kDlgPrrKeyRst);
    ClickItem(kDlgPrrOk);
    EXPECT_EQ(global_key[13].chr, 'S');
    bool found = false;
    for (const std::string &line : ReadPfs())
        if (line.rfind("key 13 ", 0) == 0) {
            found = true;
            EXPECT_EQ(line, "key 13 83 256 0 " + std::to_string(kGblKeySet | kGblKeyDef));
        }
    EXPECT_TRUE(found);
}

// The Japanese set-up's pages say nothing in English: the background
// popup's names, the word for no spelling application, the program's own
// sound, the Keys page's first row.  What they choose is stored as before:
// the pattern's resource id, the sound's resource name.
TEST_F(PreferencesTest, TheJapanesePagesSpeakJapaneseAndStoreAsBefore)
{
    Japanese();
    Menus();
    if (global_prf_sck)
        DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
    global_prf_sck = nullptr;
    ASSERT_TRUE(OpenPrefs());
    auto items = [](MenuRef m) {
        std::vector<std::string> out;
        for (SInt16 i = 1; m && i <= SInt16(CountMenuItems(m)); i++) {
            Str255 t;
            GetMenuItemText(m, MenuItemIndex(i), t);
            out.emplace_back(reinterpret_cast<const char *>(t + 1), t[0]);
        }
        return out;
    };
    EXPECT_EQ(items(GetControlPopupMenuHandle(SetTabCtl(dialog_, 10))),
              (std::vector<std::string>{Sjis("白"), Sjis("紙"), Sjis("ピンストライプ"), Sjis("リネン"), Sjis("その他")}));
    SetControlValue(SetTabCtl(dialog_, 10), 3);
    DlgPrrHit(dialog_, 10);
    Tab(4);
    {
        DialogItemType type;
        Handle h;
        Rect r;
        GetDialogItem(dialog_, 87, &type, &h, &r);
        Str255 t;
        GetDialogItemText(h, t);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(t + 1), t[0]), Sjis("<なし>"));
    }
    Tab(5);
    const std::vector<std::string> sounds = items(GetControlPopupMenuHandle(SetTabCtl(dialog_, 107)));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "New Mail"), 0);
    const auto mine = std::find(sounds.begin(), sounds.end(), Sjis("新着メール"));
    ASSERT_NE(mine, sounds.end());
    SetControlValue(SetTabCtl(dialog_, 107), SInt16(mine - sounds.begin() + 1));
    DlgPrrHit(dialog_, 107);
    Tab(8);
    const DlgPrrKey *first = static_cast<DlgPrrKey *>(Prr()->keys->head->data);
    const std::string row(reinterpret_cast<const char *>(first->text + 1), first->text[0]);
    EXPECT_EQ(row, Sjis("新規 : 前面のウインドウの種類"));
    ClickItem(kDlgPrrOk);
    ASSERT_EQ(DlgPrrGet(), nullptr);
    EXPECT_EQ(global_prf->pat_id, 1021) << "the pinstripes, by their resource";
    EXPECT_STREQ(global_aco->cmn->txt[4], "New Mail") << "the sound by its resource name";
}

// In the English set-up the font popups list a Japanese font by its
// Shift_JIS name, drawn in that font (not read as Roman letters).
TEST_F(PreferencesTest, AJapaneseFontsNameIsDrawnInItsOwnFont)
{
    ASSERT_TRUE(OpenPrefs());
    MenuRef m = GetControlPopupMenuHandle(SetTabCtl(dialog_, 13));
    ASSERT_NE(m, nullptr);
    int japanese = 0;
    for (SInt16 i = 1; i <= SInt16(CountMenuItems(m)); i++) {
        Str255 name;
        GetMenuItemText(m, MenuItemIndex(i), name);
        SInt16 number = 0;
        GetFNum(name, &number);
        SInt16 drawn = -1;
        ASSERT_EQ(GetMenuItemFontID(m, MenuItemIndex(i), &drawn), noErr);
        if (QDFontScript(number) == smJapanese) {
            japanese++;
            EXPECT_EQ(drawn, number) << i;
        } else {
            EXPECT_EQ(drawn, 0) << i;
        }
    }
    EXPECT_GT(japanese, 0) << "a Japanese font is offered";
}

TEST_F(PreferencesTest, LongJapaneseRowTextsAreCutBetweenCharacters)
{
    Japanese();
    PavLst *rows = PavLstNew(0);
    ASSERT_NE(rows, nullptr);
    // 40 two-byte characters (80 bytes) and one single byte in front.
    std::string utf8 = "x";
    for (int i = 0; i < 40; i++)
        utf8 += "あ";
    const std::string sjis = Sjis(utf8);
    ASSERT_EQ(sjis.size(), 81u);
    std::vector<unsigned char> p = Pstr(sjis);
    ASSERT_EQ(DlgPrrLstSet_core(rows, p.data(), p.data(), 3), 0);
    const DlgPrrKey *row = static_cast<DlgPrrKey *>(rows->head->data);
    EXPECT_EQ(row->text[0], 63);
    EXPECT_EQ(row->title[0], 63);
    const std::string cut(reinterpret_cast<const char *>(row->text + 1), row->text[0]);
    std::string back;
    ASSERT_TRUE(RunProgram({"iconv", "-f", "SHIFT_JIS", "-t", "UTF-8"}, cut, &back)) << "a whole character";
    EXPECT_EQ(back, utf8.substr(0, 1 + 31 * 3));
    DlgPrrLstFre(rows);
}

// ---------------------------------------------------------------- drawing

TEST(KeySymbols, CharcoalDrawsTheModifierSymbols)
{
    Rect bounds{0, 0, 40, 200};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    for (char c : {char(17), char(5), char(7), char(6), char(23)}) {
        TextFont(2);
        TextSize(12);
        EXPECT_GT(TextWidth(&c, 0, 1), 4) << int(c);
        TextFont(20);
        EXPECT_EQ(TextWidth(&c, 0, 1), 0) << "other fonts keep the control byte invisible";
    }
    EraseRect(&bounds);
    TextFont(2);
    TextSize(12);
    MoveTo(10, 20);
    DrawChar(17);
    long ink = 0;
    PixMapHandle pm = GetGWorldPixMap(world);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            const UInt8 *px = reinterpret_cast<const UInt8 *>((*pm)->baseAddr) + y * ((*pm)->rowBytes & 0x3FFF) + x * 4;
            if (px[1] < 0x80)
                ink++;
        }
    EXPECT_GT(ink, 10) << "the Command symbol is drawn";
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
}

TEST_F(PreferencesTest, PicturesOfThePagesAndTheCaptureDialog)
{
    for (bool japanese : {false, true}) {
        if (japanese) {
            Japanese();
            Menus();
        }
        ASSERT_TRUE(OpenPrefs());
        const std::string lang = japanese ? "ja" : "en";
        for (SInt16 page = 1; page <= 8; page++) {
            Tab(page);
            if (page == 8)
                ClickAt(KeyRowAt(KeyRow(11)));
            Snap("preferences_" + lang + "_page" + std::to_string(page));
        }
        ClickItem(kDlgPrrCnl);
        // The hook comes back at every event while it asks again: the keys
        // first, the picture once the dialog has read and drawn them.
        int step = 0;
        DlgShnSet([&](DialogRef d, SInt16 id) {
            if (id != kDlgKeyDlg)
                return;
            if (step++ == 0) {
                host_script::key(kVK_ANSI_K, 'k', kHostCmdKey | kHostShiftKey);
                Delay(7, nullptr);
            } else if (step == 3) {
                dialog_script::snapWindow(GetDialogWindow(d), "settings", "key_capture_" + lang, 12);
                host_script::keyUp(kVK_ANSI_K, 'k', kHostCmdKey | kHostShiftKey);
                host_script::click(dialog_script::centre(d, kDlgKeyCnl));
                return;
            }
            DlgShnAlr(kDlgKeyDlg);
        });
        SInt32 chr = 'W', mod = kGblKeyCmd, gly = 0;
        EXPECT_EQ(DlgKey(reinterpret_cast<ConstStr255Param>(japanese ? "\006\x95\xc2\x82\xb6\x82\xe9" : "\005Close"),
                         &chr, &mod, &gly),
                  0);  // cancelled once drawn
        DlgShnSet(nullptr);
        global_gen->lng_base = 0;
    }
}

}  // namespace

namespace {

// The Keys page names a key that menus show by a glyph in the set-up's
// language, in brackets; a glyph of no key (Delete) has no name.
TEST(KeysPageNames, EachKeyIsNamedInTheSetUpsLanguage)
{
    struct Case {
        SInt32 glyph;
        const char *english, *japanese, *german;  // UTF-8
    } const cases[] = {
        {kMenuSpaceGlyph, "[Space]", "[スペース]", "[Leertaste]"},
        {kMenuEscapeGlyph, "[Esc]", "[エスケープ]", "[Esc]"},
        {kMenuEnterGlyph, "[Enter]", "[エンター]", "[Eingabe]"},
        {kMenuPageUpGlyph, "[Page up]", "[ページアップ]", "[Bild auf]"},
        {kMenuCapsLockGlyph, "[Caps lock]", "[キャプスロック]", "[Feststelltaste]"},
        {kMenuLeftArrowGlyph, "[Left]", "[左矢印]", "[Links]"},
        {kMenuHelpGlyph, "[Help]", "[ヘルプ]", "[Hilfe]"},
        {kMenuSoutheastArrowGlyph, "[End]", "[エンド]", "[Ende]"},
        {SInt32(kMenuF5Glyph), "[F5]", "[F5]", "[F5]"},
        {kMenuDeleteLeftGlyph, "", "", ""},
    };
    for (const Case &c : cases)
        for (const auto &[language, want, charset] :
             {std::tuple{langEnglish, c.english, "MACINTOSH"}, std::tuple{langJapanese, c.japanese, "CP932"},
              std::tuple{langGerman, c.german, "MACINTOSH"}}) {
            SetSystemLanguage(language);
            Str255 name;
            DlgPrrLstDrwEmt_glyph(c.glyph, name);
            EXPECT_EQ(test_common::Iconv(std::string(reinterpret_cast<const char *>(name + 1), name[0]), "UTF-8",
                                         charset),
                      want)
                << c.glyph;
        }
    ResetSystemLanguageFromLocale();
}

}  // namespace
