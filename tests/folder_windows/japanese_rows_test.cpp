// Japanese mail kept by a store in an English set-up, in a real folder
// window: the rows of the Japanese messages (one plain ISO-2022-JP letter,
// one whose Japanese text is the first part of a multipart body) draw their
// subjects and senders exactly as the Japanese set-up draws the same store,
// pixel for pixel; a Latin-1 message whose Mac Roman bytes happen to read as
// Shift_JIS too stays Mac Roman.  The store's bytes are the same before and
// after.  Screenshots: build/test/screenshots/japanese_rows_*.png.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "folder_windows/folder_records.h"
#include "foundation/latin1_text.h"
#include "folder_windows/folder_row_text.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/toc_lookups.h"
#include "tests/common/required_tools.h"
#include "tests/common/iconv_text.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/shell/window_loop.h"
#include "views/list_row_drawing.h"

using test_common::JisText;
using test_common::JisWords;

namespace {

constexpr SInt16 kMonaco = 4, kOsakaFixed = 16385;

std::string Stored(const TocSmr *smr)
{
    Handle header = nullptr, body = nullptr;
    EXPECT_EQ(FleMsgGetMsg(&header, &body, smr), 0);
    std::string out;
    if (header && body)
        out = std::string(*header, size_t(GetHandleSize(header))) + std::string(*body, smr->bd);
    DisposeHandle(header);
    DisposeHandle(body);
    return out;
}

class JapaneseRows : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        savedCharset_ = global_prf->charset;
        SetUpAs(false);
        // The Latin-1 and Mac Roman tables, from the program's resources.
        ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    }
    void TearDown() override
    {
        global_prf->charset = savedCharset_;
        FolderTest::TearDown();
        ResetSystemLanguageFromLocale();
        ProgramFonts();
    }
    // The English set-up (text mode Latin, "Monaco" in the list) or the
    // Japanese one (text mode Japanese, "Osaka" fixed), as each makes a
    // new store.
    static void SetUpAs(bool japanese)
    {
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        global_prf->charset = japanese ? kPrfChrJpn : kPrfChrLt1;
        FntIntInt(global_fnt[kFntLst], japanese ? kOsakaFixed : kMonaco, 12);
        FntInt_baseline(global_fnt[kFntLst]);
        FntIntRow(global_win, global_fnt);
    }
    static WindowRef Open()
    {
        WinBasPrf().tbr_style = 0x83;
        WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        MoveWindow(w, 20, 60, true);
        SizeWindow(w, 900, 260, true);
        WinFolPgw(w);
        window_loop::run(10);
        return w;
    }
    // The ink of the subject (column 0) and the sender (column 1) of every
    // row, in the window as it is drawn now.
    static std::vector<std::vector<window_loop::Ink>> Cells(WindowRef w, std::vector<const TocSmr *> *order)
    {
        WinFolRfc *fol = WinFolGet(w);
        const SInt16 rowH = WinGetHgt(w), cw = global_fnt[kFntLst]->chr_width;
        const SInt16 textH = SInt16(WinBasWin().lst_line);
        const Rect list = fol->rfc.lst.rect;
        std::vector<std::vector<window_loop::Ink>> out;
        void *c = fol->rfc.lst.container;
        for (SInt32 i = 0; i < fol->rfc.lst.rowCount; i++) {
            void *e = nullptr;
            c = fol->rfc.lst.container;
            PavQdrFndEmtBct(&c, &e, i);
            const auto *smr = static_cast<const TocSmr *>(static_cast<PavQdrEmt *>(e)->data);
            order->push_back(smr);
            char line[kFolRowBufSiz];
            std::size_t starts[kFolRowClmCnt];
            WinFolLstDrwEmtTxtFix_lin(smr, 0, false, fol->clmWid, line, starts);
            std::vector<window_loop::Ink> cells;
            for (int k : {0, 1}) {
                Rect r{SInt16(list.top + i * rowH), SInt16(list.left + cw * 13 / 2 + SInt16(starts[k]) * cw),
                       SInt16(list.top + i * rowH + textH),
                       SInt16(list.left + cw * 13 / 2 + SInt16(starts[k + 1]) * cw)};
                {
                    WinFolPot port(w);
                    Point tl{r.top, r.left}, br{r.bottom, r.right};
                    LocalToGlobal(&tl);
                    LocalToGlobal(&br);
                    r = Rect{tl.v, tl.h, br.v, br.h};
                }
                cells.push_back(window_loop::ink(r));
            }
            out.push_back(cells);
        }
        return out;
    }

    UInt16 savedCharset_ = 0;
};

}  // namespace

TEST_F(JapaneseRows, AnEnglishSetUpDrawsJapaneseRowsAsTheJapaneseSetUpDoes)
{
    REQUIRE_TOOL("nkf");
    // Received in the English set-up, as the receive job files mail.
    const TocSmr *letter = Incorporate("From: " + JisWords("鈴木 一郎") +
                                       " <suzuki@example.jp>\nTo: reader@example.org\n"
                                       "Subject: " +
                                       JisWords("打ち合わせ資料のご送付") +
                                       "\nDate: Tue, 15 Dec 2026 09:30:00 +0900\n"
                                       "Message-ID: <jp.1@example.jp>\nMIME-Version: 1.0\n"
                                       "Content-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                       JisText("来週の資料です。\n") + "\n");
    const TocSmr *parts = Incorporate(
        "From: " + JisWords("佐藤 花子") +
        " <sato@example.jp>\nTo: reader@example.org\n"
        "Subject: " +
        JisWords("Re: 来週の予定について") +
        "\nDate: Tue, 15 Dec 2026 10:00:00 +0900\n"
        "Message-ID: <jp.2@example.jp>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
        "This is a multi-part message in MIME format.\n--b\n"
        "Content-Type: text/plain;\n charset=\"iso-2022-jp\"\n\n" +
        JisText("予定表を送ります。\n") +
        "\n--b\nContent-Type: application/pdf; name=\"plan.pdf\"\nContent-Transfer-Encoding: base64\n\n"
        "JVBERi0xLjQK\n--b--\n");
    const TocSmr *latin =
        Incorporate("From: =?ISO-8859-1?Q?Ren=E9e_M=FCller?= <renee@example.de>\nTo: reader@example.org\n"
                    "Subject: =?ISO-8859-1?Q?Se=F1or_M=FCller_y_la_informa=E7=E3o?=\n"
                    "Date: Tue, 15 Dec 2026 11:00:00 +0100\nMessage-ID: <de.1@example.de>\nMIME-Version: 1.0\n"
                    "Content-Type: text/plain; charset=ISO-8859-1\n\nHallo\n");
    ASSERT_TRUE(letter && parts && latin);
    // The Latin-1 texts in Mac Roman, whose bytes read as Shift_JIS as well.
    ASSERT_STREQ(latin->subj, "Se\x96or M\x9f"
                              "ller y la informa\x8d\x8bo");
    const std::vector<std::string> files = {Stored(letter), Stored(parts), Stored(latin)};

    Mbx *inbox = Box(kMbxIdnInbox);
    inbox->thread = 0;
    inbox->sort = -6;
    const UInt16 widths[7] = {2, 3, 34, 30, 0, 26, 9};
    std::copy(widths, widths + 7, inbox->width);
    SelectOnly(FleTocFndBid(inbox), {});
    std::vector<const TocSmr *> englishOrder, japaneseOrder;
    WindowRef w = Open();
    ASSERT_NE(w, nullptr);
    window_loop::screenshot("japanese_rows_english");
    const auto english = Cells(w, &englishOrder);
    CloseAll();

    SetUpAs(true);
    w = Open();
    ASSERT_NE(w, nullptr);
    window_loop::screenshot("japanese_rows_japanese");
    const auto japanese = Cells(w, &japaneseOrder);
    CloseAll();
    ASSERT_EQ(englishOrder, japaneseOrder);
    ASSERT_EQ(englishOrder.size(), 3u);

    for (size_t i = 0; i < englishOrder.size(); i++) {
        const TocSmr *smr = englishOrder[i];
        for (int k : {0, 1}) {
            SCOPED_TRACE(std::string(k ? "sender of " : "subject of ") + smr->subj);
            const window_loop::Ink &drawn = english[i][size_t(k)];
            ASSERT_GT(drawn.width, 0) << "nothing drawn";
            if (smr == latin) {
                // Drawn as the Mac Roman it is, in the list font.
                const char *text = k ? WinFolLstSmrAds(smr) : smr->subj;
                EXPECT_TRUE(drawn == window_loop::text_ink(text, kMonaco, 12))
                    << window_loop::ink_text(drawn) << "\nis not\n"
                    << window_loop::ink_text(window_loop::text_ink(text, kMonaco, 12));
            } else {
                EXPECT_TRUE(drawn == japanese[i][size_t(k)])
                    << window_loop::ink_text(drawn) << "\nis not what the Japanese set-up draws\n"
                    << window_loop::ink_text(japanese[i][size_t(k)]);
            }
        }
    }
    // The store holds what it held: drawing changed none of its bytes.
    EXPECT_EQ(Stored(letter), files[0]);
    EXPECT_EQ(Stored(parts), files[1]);
    EXPECT_EQ(Stored(latin), files[2]);
}
