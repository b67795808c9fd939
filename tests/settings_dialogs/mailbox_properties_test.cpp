// The mailbox properties dialog driven as a user drives it: per page, clicks,
// typed and pasted texts and popup choices, then OK, judged by reading "Mbx"
// with an independent reader; Cancel and Escape judged by the file's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mailbox_properties_fixture.h"
#include "mailbox_windows/mailbox_selection.h"
#include "platform/files/aliases.h"
#include "platform/host/key_codes.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/finder_info.h"
#include "shell/global_records.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/menu_commands.h"
#include "shell/window_hooks.h"
#include "shell/template_menus.h"
#include "store/mailbox_file.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/templates.h"
#include "store/toc_files.h"
#include "tests/common/iconv_text.h"
#include "transfer/compose_command.h"

namespace {

std::string Name(const FSSpec &spec) { return std::string(reinterpret_cast<const char *>(spec.name + 1), spec.name[0]); }

// What a mailbox's template alias leads to now, relative to the spool
// folder; empty when it does not resolve.
std::string Resolved(const Mbx *mbx, int k)
{
    static const unsigned char kSelf[] = {0};
    FSSpec spool, target;
    if (!mbx->tep[k] || FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kSelf, &spool) != noErr ||
        FdrAliRso(&target, &spool, reinterpret_cast<AliasHandle>(mbx->tep[k])) != noErr)
        return "";
    return Name(target);
}

constexpr UInt32 kOnDemand = Bit32(31);

// A template of our own, with a subject of its own, written where `path`
// says; the template menus are made again.
void WriteTemplate(const std::string &path, const std::string &subjectText)
{
    Weg *tpl = PavLstNew(0);
    ASSERT_EQ(FleTepIntSet(tpl, kCmpNew), 0);
    WegEmt *subject = FleWegFndBid(tpl, kWegSubject);
    ASSERT_NE(subject, nullptr);
    DisposeHandle(subject->text);
    subject->text = nullptr;
    ASSERT_EQ(PtrToHand(subjectText.data(), &subject->text, long(subjectText.size())), noErr);
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
    ASSERT_EQ(FleTepFleCre(&spec), 0);
    ASSERT_EQ(FleTepFioWrt(tpl, &spec), 0);
    FleWegFreAll(tpl);
    MnuRstTep();
}

// The fields of an alias record that say where its target is (the layout
// of platform/files/aliases.h, big-endian).
struct AliasPlace {
    SInt32 parentId = 0, targetId = 0;
    std::string absolute, relative;
};

AliasPlace ReadAliasPlace(Handle h)
{
    AliasPlace p;
    const auto *b = reinterpret_cast<const UInt8 *>(*h);
    const size_t size = size_t(GetHandleSize(h));
    auto u16 = [&](size_t at) { return size_t(b[at] << 8 | b[at + 1]); };
    auto s32 = [&](size_t at) { return SInt32(UInt32(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3])); };
    if (size < 30)
        return p;
    p.parentId = s32(12);
    p.targetId = s32(24);
    size_t at = 30 + b[29];
    const size_t absolute = u16(at);
    p.absolute.assign(reinterpret_cast<const char *>(b + at + 2), absolute);
    at += 2 + absolute;
    p.relative.assign(reinterpret_cast<const char *>(b + at + 2), u16(at));
    return p;
}

// The record `h` rewritten as an earlier run elsewhere wrote it: the ids of
// that run and the absolute path of that place, the relative path given.
void MoveAliasPlace(Handle h, const AliasPlace &p)
{
    const auto *b = reinterpret_cast<const UInt8 *>(*h);
    std::vector<UInt8> out(b, b + 30 + b[29]);
    auto put32 = [&](size_t at, SInt32 v) {
        for (int i = 0; i < 4; i++)
            out[at + size_t(i)] = UInt8(UInt32(v) >> (24 - 8 * i));
    };
    put32(12, p.parentId);
    put32(24, p.targetId);
    for (const std::string *text : {&p.absolute, &p.relative}) {
        out.push_back(UInt8(text->size() >> 8));
        out.push_back(UInt8(text->size()));
        out.insert(out.end(), text->begin(), text->end());
    }
    out[4] = UInt8(out.size() >> 8);
    out[5] = UInt8(out.size());
    SetHandleSize(h, Size(out.size()));
    std::memcpy(*h, out.data(), out.size());
}

}  // namespace

// Each page's controls end up in the file: a fresh mailbox per case, the
// page's clicks and texts, then OK.
TEST_F(MailboxPropertiesTest, OkWritesEachPageIntoTheMailboxFile)
{
    SetSystemLanguage(langJapanese);  // the pasted Cc is Shift_JIS
    Add("Home");
    Aco *work = Add("Work");
    Mbx *archive = AddBox("Archive");
    AddTemplate("Agenda");
    AddTemplate("Weekly");
    AddTemplate("Short forward");
    const std::string cc = "山田 太郎 <yamada@example.jp>";
    struct Case {
        const char *name;
        std::function<void()> act;
        std::function<void(const Record &, const Mbx *)> check;
    };
    const std::vector<Case> cases = {
        {"sending",
         [&] {
             FillSending("Work", "team@example.org", Sjis(cc));
             Check(kDlgMbpAcoChk + 3);
             Fill(kDlgMbpTo + 2, "keep@example.org");
         },
         [&](const Record &r, const Mbx *) {
             EXPECT_EQ(r.flags, kOnDemand | Bit32(0) | Bit32(7) | Bit32(8) | Bit32(9));
             EXPECT_EQ(r.account, FleAcoIdn(work));
             EXPECT_EQ(r.to, "team@example.org");
             EXPECT_EQ(test_common::Iconv(r.cc, "UTF-8", "SHIFT_JIS"), cc);
             EXPECT_EQ(r.bcc, "keep@example.org");
             EXPECT_EQ(r.page, 1u);
         }},
        {"templates",
         [&] {
             Tab(2);
             Check(kDlgMbpTepChk);
             Choose(kDlgMbpTep, ItemOf(kDlgMbpTep, "Weekly"));
             Check(kDlgMbpTepChk + 3);
             Choose(kDlgMbpTep + 3, ItemOf(kDlgMbpTep + 3, "Short forward"));
         },
         [&](const Record &r, const Mbx *mbx) {
             EXPECT_EQ(r.flags, kOnDemand | Bit32(1) | Bit32(4));
             EXPECT_GT(r.aliases[0], 0u);
             EXPECT_EQ(r.aliases[1], 0u);
             EXPECT_EQ(r.aliases[2], 0u);
             EXPECT_GT(r.aliases[3], 0u);
             EXPECT_EQ(Resolved(mbx, 0), "Weekly");
             EXPECT_EQ(Resolved(mbx, 3), "Short forward");
             EXPECT_EQ(r.page, 2u);
         }},
        {"sent copies",
         [&] {
             Tab(3);
             Check(kDlgMbpSnt);
             Choose(kDlgMbpSntMbx, ItemOf(kDlgMbpSntMbx, "Archive"));
             Check(kDlgMbpSntFix);
         },
         [&](const Record &r, const Mbx *) {
             EXPECT_EQ(r.flags, kOnDemand | Bit32(5) | Bit32(6));
             EXPECT_EQ(r.sent & 0xFFFF, archive->id);
             EXPECT_EQ(r.page, 3u);
         }},
        {"adverts left out, mailing-list layout",
         [&] {
             Tab(4);
             Check(kDlgMbpAdv);
             Check(kDlgMbpAdvTop);
             Check(kDlgMbpAdvHide);
         },
         [&](const Record &r, const Mbx *) {
             EXPECT_EQ(r.body, 0xE0u);
             EXPECT_EQ(r.flags, kOnDemand);
             EXPECT_EQ(r.page, 4u);
         }},
        {"adverts shown, radios back",
         [&] {
             Tab(4);
             Check(kDlgMbpAdv);
             Check(kDlgMbpAdvTop);
             Check(kDlgMbpAdvHide);
             Check(kDlgMbpAdvDash);
             Check(kDlgMbpAdvShow);
         },
         [&](const Record &r, const Mbx *) { EXPECT_EQ(r.body, 0x80u); }},
        {"loading: no tag, excluded",
         [&] {
             Tab(5);
             Check(kDlgMbpNoTag);
             Check(kDlgMbpExcluded);
         },
         [&](const Record &r, const Mbx *) {
             EXPECT_EQ(r.flags, kOnDemand | Bit32(30) | Bit32(10));
             EXPECT_EQ(r.page, 5u);
         }},
        {"loading at start-up again drops the exclusion",
         [&] {
             Tab(5);
             Check(kDlgMbpExcluded);
             Check(kDlgMbpOnDemand);
             EXPECT_EQ(Value(kDlgMbpExcluded), 0);
             EXPECT_FALSE(Enabled(kDlgMbpExcluded));
         },
         [&](const Record &r, const Mbx *) { EXPECT_EQ(r.flags, 0u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mbx *box = AddBox(std::string("Box ") + c.name);
        ASSERT_TRUE(OpenFor(box));
        c.act();
        ClickItem(kDlgMbpOk);
        EXPECT_EQ(DlgMbpFnd(box->id), nullptr) << "OK closes";
        EXPECT_EQ(global_mbx->dirty, 0) << "OK saved the mailbox file";
        c.check(RecordOf(box->id), box);
    }
    EXPECT_EQ(Reports().count, 0u);
    EXPECT_EQ(global_win->n_mbx_prp, 0);
}

// Return and Enter keep, as OK does.
TEST_F(MailboxPropertiesTest, ReturnAndEnterKeep)
{
    for (UInt8 key : {UInt8(13), UInt8(3)}) {
        Mbx *box = AddBox("Keys " + std::to_string(key));
        ASSERT_TRUE(OpenFor(box));
        Tab(5);
        Check(kDlgMbpNoTag);
        Key(key, key == 13 ? kVK_Return : kVK_ANSI_KeypadEnter);
        EXPECT_EQ(DlgMbpFnd(box->id), nullptr);
        EXPECT_TRUE(FleMbxFlgTst(box, kMbxFlgNoTag));
        EXPECT_EQ(RecordOf(box->id).page, 5u);
    }
}

TEST_F(MailboxPropertiesTest, CancelAndEscapeLeaveTheFileByteIdentical)
{
    Aco *home = Add("Home");
    Add("Work");
    AddTemplate("Weekly");
    Mbx *box = AddBox("Lists");
    box->set.aco_id = FleAcoIdn(home);
    box->set.page = 1;
    box->to = strdup("old@example.org");
    SaveMbx();
    const std::vector<unsigned char> before = ReadFileBytes(MbxPath());
    const MbxSet set = box->set;
    for (int way = 0; way < 2; way++) {
        SCOPED_TRACE(way == 0 ? "Cancel" : "Escape");
        ASSERT_TRUE(OpenFor(box));
        Check(kDlgMbpAcoChk);
        Choose(kDlgMbpAco, ItemOf(kDlgMbpAco, "Work"));
        Check(kDlgMbpAcoChk + 1);
        Fill(kDlgMbpTo, "new@example.org");
        Tab(2);
        Check(kDlgMbpTepChk);
        Choose(kDlgMbpTep, ItemOf(kDlgMbpTep, "Weekly"));
        Tab(4);
        Check(kDlgMbpAdv);
        Tab(5);
        Check(kDlgMbpOnDemand);
        if (way == 0)
            ClickItem(kDlgMbpCnl);
        else
            Key(27, kVK_Escape);
        EXPECT_EQ(DlgMbpFnd(box->id), nullptr);
        EXPECT_EQ(ReadFileBytes(MbxPath()), before);
        EXPECT_EQ(std::memcmp(&box->set, &set, sizeof set), 0) << "the record is untouched";
        EXPECT_STREQ(box->to, "old@example.org");
        EXPECT_EQ(box->tep[0], nullptr);
        // The tab is forgotten too: the next opening shows the saved one.
        ASSERT_TRUE(OpenFor(box));
        EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpTab), 1);
        EXPECT_TRUE(Visible(kDlgMbpTo));
        ClickItem(kDlgMbpCnl);
    }
    EXPECT_EQ(global_win->n_mbx_prp, 0);
}

TEST_F(MailboxPropertiesTest, OneDialogPerMailboxAndTheTabOfTheLastOk)
{
    Mbx *a = AddBox("A");
    Mbx *b = AddBox("B");
    ASSERT_TRUE(OpenFor(a));
    DialogRef first = dialog_;
    Tab(3);
    EXPECT_TRUE(Visible(kDlgMbpSnt));
    EXPECT_FALSE(Visible(kDlgMbpTo));
    ClickItem(kDlgMbpOk);
    EXPECT_EQ(a->set.page, 3);
    ASSERT_TRUE(OpenFor(a));
    first = dialog_;
    EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpTab), 3);
    EXPECT_TRUE(Visible(kDlgMbpSntMbx));
    ASSERT_TRUE(OpenFor(b));
    EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog_));
    EXPECT_EQ(global_win->n_mbx_prp, 2);
    // Asking again for A brings A's dialog forward instead of a second one.
    ASSERT_TRUE(OpenFor(a));
    EXPECT_EQ(dialog_, first);
    EXPECT_EQ(FrontWindow(), GetDialogWindow(first));
    int count = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        count += WinGetKnd(w) == kWinKndMpr;
    EXPECT_EQ(count, 2);
}

TEST_F(MailboxPropertiesTest, DraftInboxAndTheGlobalLoadingOption)
{
    ASSERT_TRUE(OpenFor(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr)));
    Tab(2);
    EXPECT_TRUE(Enabled(kDlgMbpTepChk)) << "new messages from the Draft may use a template";
    for (SInt16 item = kDlgMbpTepChk + 1; item <= kDlgMbpTepChk + 3; item++)
        EXPECT_FALSE(Enabled(item)) << item;
    ClickItem(kDlgMbpCnl);

    ASSERT_TRUE(OpenFor(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr)));
    Tab(5);
    EXPECT_TRUE(Visible(kDlgMbpNoTag));
    EXPECT_FALSE(Visible(kDlgMbpOnDemand)) << "a system mailbox's loading is not the user's to choose";
    EXPECT_FALSE(Visible(kDlgMbpExcluded));
    Tab(1);
    EXPECT_FALSE(Visible(kDlgMbpNoTag));
    ClickItem(kDlgMbpCnl);

    Mbx *box = AddBox("Lazy");
    ASSERT_TRUE(OpenFor(box));
    Tab(5);
    EXPECT_TRUE(Enabled(kDlgMbpOnDemand));
    EXPECT_TRUE(Enabled(kDlgMbpExcluded)) << "loaded on demand, so it may be left out of loading all";
    ClickItem(kDlgMbpCnl);
    // With every mailbox loaded only when needed the switch is not offered,
    // and leaving the mailbox out of loading all stays open.
    BitSet(global_prf->bits_b, kPrfB_TocRelease);
    FleMbxFlgSet(box, kMbxFlgOnDemand, false);
    ASSERT_TRUE(OpenFor(box));
    Tab(5);
    EXPECT_FALSE(Enabled(kDlgMbpOnDemand));
    EXPECT_TRUE(Enabled(kDlgMbpExcluded));
    Check(kDlgMbpExcluded);
    ClickItem(kDlgMbpOk);
    EXPECT_TRUE(FleMbxFlgTst(box, kMbxFlgExcluded));
    BitClr(global_prf->bits_b, kPrfB_TocRelease);
}

TEST_F(MailboxPropertiesTest, AnAccountDeletedBeforeOkLeavesTheAccountId)
{
    Aco *home = Add("Home");
    Aco *work = Add("Work");
    Mbx *box = AddBox("Lists");
    box->set.aco_id = FleAcoIdn(home);
    FleMbxFlgSet(box, kMbxFlgAco, true);
    ASSERT_TRUE(OpenFor(box));
    EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpAco), ItemOf(kDlgMbpAco, "Home"));
    Choose(kDlgMbpAco, ItemOf(kDlgMbpAco, "Work"));
    // The accounts change under the open dialog: Work goes.
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next)
        if (e->data == work) {
            PavLstDel(global_aco->accounts, e, FleAcoFre);
            break;
        }
    ClickItem(kDlgMbpOk);
    EXPECT_EQ(box->set.aco_id, FleAcoIdn(home));
    EXPECT_EQ(RecordOf(box->id).account, FleAcoIdn(home));
    EXPECT_EQ(Reports().count, 0u);
}

TEST_F(MailboxPropertiesTest, AMailboxDeletedWhileItsDialogIsOpenGetsNothing)
{
    Mbx *keep = AddBox("Kept");
    Mbx *gone = AddBox("Gone");
    const UInt16 id = gone->id;
    ASSERT_TRUE(OpenFor(gone));
    Check(kDlgMbpAcoChk + 1);
    Fill(kDlgMbpTo, "nobody@example.org");
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    ASSERT_EQ(FleMbxFndBid(id, &level, &element), gone);
    PavQdrDel(level, element, PavQdrFreEmt);
    FleMbxFre(gone);
    ClickItem(kDlgMbpOk);
    EXPECT_EQ(DlgMbpFnd(id), nullptr);
    EXPECT_EQ(FleMbxFndBid(id, nullptr, nullptr), nullptr);
    SaveMbx();
    for (const Record &r : ReadMbx()) {
        EXPECT_NE(r.id, id);
        EXPECT_NE(r.to, "nobody@example.org");
    }
    EXPECT_EQ(RecordOf(keep->id).to, "");
    EXPECT_EQ(Reports().count, 0u);
}

// Recipient texts longer than a field holds are cut at 255 bytes, never
// inside a two-byte character.
TEST_F(MailboxPropertiesTest, LongRecipientTextsAreCutBetweenCharacters)
{
    SetSystemLanguage(langJapanese);
    std::string kanji;
    for (int i = 0; i < 150; i++)
        kanji += "漢";
    const std::string sjis = "a" + Sjis(kanji);  // 301 bytes
    ASSERT_EQ(sjis.size(), 301u);
    Mbx *box = AddBox("Long");
    ASSERT_TRUE(OpenFor(box));
    for (SInt16 k = 1; k <= 3; k++)
        Check(SInt16(kDlgMbpAcoChk + k));  // the texts take input only while their switch is on
    Focus(kDlgMbpTo);
    Paste(std::string(300, 'x'));
    Focus(kDlgMbpTo + 1);
    Paste(sjis);
    Focus(kDlgMbpTo + 2);
    Paste("b" + sjis);  // 302 bytes: the 255th byte would begin a character
    ClickItem(kDlgMbpOk);
    const Record r = RecordOf(box->id);
    EXPECT_EQ(r.to, std::string(255, 'x'));
    EXPECT_EQ(r.cc, sjis.substr(0, 255));
    EXPECT_EQ(r.bcc, ("b" + sjis).substr(0, 254));
    EXPECT_EQ(test_common::Iconv(r.cc, "UTF-8", "SHIFT_JIS"), "a" + kanji.substr(0, 127 * 3));
}

// The template is matched by its exact name, and its alias still leads to it
// after the mailbox file was read again at a new start; the compose command
// finds the same file.
TEST_F(MailboxPropertiesTest, TemplateAliasesSurviveANewStart)
{
    AddTemplate("weekly");
    AddTemplate("Weekly");
    Mbx *box = AddBox("Lists");
    const UInt16 id = box->id;
    ASSERT_TRUE(OpenFor(box));
    Tab(2);
    const SInt16 upper = ItemOf(kDlgMbpTep, "Weekly"), lower = ItemOf(kDlgMbpTep, "weekly");
    ASSERT_NE(upper, 0);
    ASSERT_NE(lower, 0);
    Check(kDlgMbpTepChk + 1);
    Choose(kDlgMbpTep + 1, upper);
    ClickItem(kDlgMbpOk);
    // A new start: the mailboxes read back from the file.
    FleMbxGblFre();
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxFioRed(), 0);
    box = FleMbxFndBid(id, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Resolved(box, 1), "Weekly");
    const FSSpec *used = CmdCmpGen_alias(box, 2);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(Name(*used), "Weekly");
    ASSERT_TRUE(OpenFor(box));
    EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpTep + 1), upper) << "the exact name, not its lower-case twin";
    EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpTep), 1) << "no alias: the first template";
    EXPECT_FALSE(Enabled(kDlgMbpTep)) << "its switch is off";
    EXPECT_TRUE(Enabled(kDlgMbpTep + 1));
    // A template that can no longer be found leaves its alias alone.
    std::filesystem::remove(SpoolPath() + "/Templates/Weekly");
    MnuRstTep();
    ClickItem(kDlgMbpOk);
    EXPECT_GT(GetHandleSize(box->tep[1]), 0);
}

TEST_F(MailboxPropertiesTest, Screenshots)
{
    Add("Home");
    Add("Work");
    AddTemplate("Weekly");
    AddBox("Archive");
    Mbx *box = AddBox("Mailing lists");
    FleMbxFlgSet(box, kMbxFlgAco, true);
    FleMbxFlgSet(box, kMbxFlgTo + 1, true);
    box->cc = strdup("list-owner@example.org");
    ASSERT_TRUE(OpenFor(box));
    SnapMbp("mailbox_properties_sending");
    Tab(2);
    Check(kDlgMbpTepChk);
    SnapMbp("mailbox_properties_templates");
    Tab(3);
    Check(kDlgMbpSnt);
    SnapMbp("mailbox_properties_sent_copies");
    Tab(4);
    Check(kDlgMbpAdv);
    SnapMbp("mailbox_properties_adverts");
    Tab(5);
    SnapMbp("mailbox_properties_loading");
}

// What the dialog wrote is what the compose command uses for a new message
// written from the mailbox: the chosen account's From, the extra recipients
// after what the message already has (joined with ", "), and the template.
TEST_F(MailboxPropertiesTest, ANewMessageFromTheMailboxTakesItsSettings)
{
    SetSystemLanguage(langJapanese);
    ASSERT_EQ(FleTepInt(), 0);
    Add("Home")->txt[kAcoTxtAdr] = strdup("home@example.org");
    Aco *work = Add("Work");
    work->txt[kAcoTxtAdr] = strdup("work@example.org");
    WriteTemplate(SpoolPath() + "/Templates/Weekly", "Weekly report");

    const std::string cc = "山田 <yamada@example.jp>";
    Mbx *box = AddBox("Team");
    ASSERT_TRUE(OpenFor(box));
    FillSending("Work", "team@example.org", Sjis(cc));
    Tab(2);
    Check(kDlgMbpTepChk);
    Choose(kDlgMbpTep, ItemOf(kDlgMbpTep, "Weekly"));
    ClickItem(kDlgMbpOk);

    Weg *doc = PavLstNew(0);
    ASSERT_EQ(CmdCmpGen(doc, nullptr, kCmpNew, "someone@example.net", nullptr, nullptr, box), 0);
    auto text = [&](SInt16 kind) {
        const WegEmt *e = FleWegFndBid(doc, kind);
        return e && e->text ? std::string(*e->text, size_t(GetHandleSize(e->text))) : std::string("<none>");
    };
    EXPECT_EQ(text(kWegTo), "someone@example.net, team@example.org");
    EXPECT_EQ(test_common::Iconv(text(kWegTo + 2), "UTF-8", "SHIFT_JIS"), cc);
    EXPECT_EQ(text(kWegFrom).substr(0, 16), "work@example.org");
    EXPECT_EQ(text(kWegSubject), "Weekly report");
    FleWegFreAll(doc);
}

// The folder window's and the mailbox window's mailbox properties commands
// open the dialog of their mailbox.
TEST_F(MailboxPropertiesTest, TheWindowsCommandsOpenTheDialog)
{
    Mbx *box = AddBox("Lists");
    ASSERT_EQ(FleTocFioRed(box, nullptr, 1, 0), 0);
    WindowRef folder = global_fol_hok.opn(box, true);
    ASSERT_NE(folder, nullptr);
    WinRfc *rfc = WinRfcGet(folder);
    ASSERT_TRUE(rfc && rfc->menu);
    EXPECT_TRUE(rfc->menu(folder, MnuCmdQut(79), 0));
    Pump();
    DialogRef dialog = DlgMbpFnd(box->id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FrontWindow(), GetDialogWindow(dialog));
    DlgMbpCls(dialog, false);
    rfc->close(folder);

    Mbx *other = AddBox("Other");
    WinMbxHokOpn();
    Pump();
    WindowRef mailboxes = WinFnd(kWinKndMbx);
    ASSERT_NE(mailboxes, nullptr);
    WinMbxSel(mailboxes, SInt32(FleMbxFndRowBid(other->id)));
    rfc = WinRfcGet(mailboxes);
    ASSERT_TRUE(rfc && rfc->menu);
    EXPECT_TRUE(rfc->menu(mailboxes, MnuCmdQut(79), 0));
    Pump();
    EXPECT_NE(DlgMbpFnd(other->id), nullptr);
    EXPECT_EQ(DlgMbpFnd(box->id), nullptr);
    rfc->close(mailboxes);
}

// The Japanese interface has the dialog of its own language, and typed
// Japanese text goes into the file as Shift_JIS.
TEST_F(MailboxPropertiesTest, JapaneseInterface)
{
    Japanese();
    Add(Sjis("仕事"));
    Mbx *box = AddBox(Sjis("お知らせ"));
    ASSERT_TRUE(OpenFor(box));
    Check(kDlgMbpAcoChk + 1);
    Fill(kDlgMbpTo, "山田 <yamada@example.jp>");
    SnapMbp("mailbox_properties_japanese");
    Tab(4);
    Check(kDlgMbpAdv);
    SnapMbp("mailbox_properties_japanese_adverts");
    ClickItem(kDlgMbpOk);
    EXPECT_EQ(test_common::Iconv(RecordOf(box->id).to, "UTF-8", "SHIFT_JIS"), "山田 <yamada@example.jp>");
    EXPECT_EQ(Reports().count, 0u);
}

// The German interface has the dialog of its own language too, and every
// word of it, as every English one, fits its item.
TEST_F(MailboxPropertiesTest, EveryWordFitsItsItemInEnglishAndGerman)
{
    Mbx *box = AddBox("Lists");
    for (UInt16 base : {UInt16(0), UInt16(2000)}) {
        SCOPED_TRACE(base);
        global_gen->lng_base = base;
        SetSystemLanguage(base == 2000 ? langGerman : langEnglish);
        ASSERT_TRUE(OpenFor(box));
        EXPECT_EQ(ExpectWordsWhole(), 22) << "the dialog's own words and those of the five pages";
        if (base == 2000) {
            SnapMbp("mailbox_properties_german");
            Tab(4);
            SnapMbp("mailbox_properties_german_adverts");
        }
        ClickItem(kDlgMbpCnl);
        ResetSystemLanguageFromLocale();
    }
    global_gen->lng_base = 0;
    EXPECT_EQ(Reports().count, 0u);
}

// A mailbox's template alias is kept relative to the spool folder, and both
// the dialog and a new message from the mailbox find it that way: after the
// whole spool moved (the alias's absolute path and ids are an earlier
// run's), and also in a record an earlier version rewrote relative to the
// standard templates' folder, which is then made relative to the spool
// folder again.
TEST_F(MailboxPropertiesTest, TemplateAliasesLeadToTheirTemplateAfterTheSpoolMoved)
{
    ASSERT_EQ(FleTepInt(), 0);
    Aco *home = Add("Home");
    home->txt[kAcoTxtAdr] = strdup("home@example.org");
    AddTemplate("Agenda");
    WriteTemplate(SpoolPath() + "/Templates/Weekly", "Weekly report");
    Mbx *box = AddBox("Team");
    FleMbxFlgSet(box, kMbxFlgAco, true);  // mail from it is sent from Home
    box->set.aco_id = FleAcoIdn(home);
    ASSERT_TRUE(OpenFor(box));
    Tab(2);
    Check(kDlgMbpTepChk);
    Choose(kDlgMbpTep, ItemOf(kDlgMbpTep, "Weekly"));
    ClickItem(kDlgMbpOk);
    ASSERT_NE(box->tep[0], nullptr);
    const AliasPlace made = ReadAliasPlace(box->tep[0]);
    EXPECT_EQ(made.relative, "Templates/Weekly") << "relative to the spool folder";
    SaveMbx();
    EXPECT_EQ(RecordOf(box->id).aliases.at(0), unsigned(GetHandleSize(box->tep[0])));

    const std::string elsewhere = "/nonexistent/old home/TovanoSpool/Mail Spool/Templates/Weekly";
    struct Case {
        const char *label;
        std::string relative;
    } const cases[] = {{"as the dialog writes it", "Templates/Weekly"},
                       {"as an earlier version rewrote it", "../Weekly"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MoveAliasPlace(box->tep[0], AliasPlace{0x7FFF0001, 0x7FFF0002, elsewhere, c.relative});
        Weg *doc = PavLstNew(0);
        EXPECT_EQ(CmdCmpGen(doc, nullptr, kCmpNew, "someone@example.net", nullptr, nullptr, box), 0);
        const WegEmt *subject = FleWegFndBid(doc, kWegSubject);
        EXPECT_EQ(subject && subject->text ? std::string(*subject->text, size_t(GetHandleSize(subject->text))) : "",
                  "Weekly report")
            << "the new message starts from the mailbox's template";
        FleWegFreAll(doc);
        MoveAliasPlace(box->tep[0], AliasPlace{0x7FFF0001, 0x7FFF0002, elsewhere, c.relative});
        ASSERT_TRUE(OpenFor(box));
        Tab(2);
        EXPECT_EQ(SetTabValGet(dialog_, kDlgMbpTep), ItemOf(kDlgMbpTep, "Weekly")) << "the dialog shows it";
        ClickItem(kDlgMbpCnl);
        EXPECT_EQ(ReadAliasPlace(box->tep[0]).relative, "Templates/Weekly");
    }
}
