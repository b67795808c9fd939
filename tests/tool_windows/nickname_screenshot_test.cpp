// Pictures of the nickname window for a person to look at, written as PNG
// under <build>/screenshots/tool/: Japanese nicknames in the Japanese
// interface, a row being dragged with the list's drag frame, and the window
// inactive behind another; each checked on the screen (the rows' names, the
// selection, the separator lines, the frame, the panes' text).
#include <gtest/gtest.h>

#include "nickname_fixture.h"
#include "shell/colours.h"
#include "tests/shell/screen_probe.h"
#include "tool_rows_probe.h"
#include "platform/drag/drag.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/window_stand_ins.h"
#include "tool_windows/nickname_window.h"

namespace {

class NicknameScreenshot : public NicknameTest {
protected:
    void Japanese()
    {
        global_gen->lng_base = 1000;
        SetSystemLanguage(langJapanese);
        Add(Sjis("山田_太郎"), {Sjis("山田 太郎 <yamada@example.jp>"), "taro.yamada@work.example.jp"},
            Sjis("大学の同級生。").c_str());
        BitClr(Add(Sjis("佐藤花子"), {Sjis("\"佐藤, 花子\" <hanako@example.jp>")})->block, kNicBlkMnu);
        Add(Sjis("営業部"), {"sales1@example.co.jp", "sales2@example.co.jp", "sales3@example.co.jp"});
        Add("family", {"mother@example.jp", "\"Doe, John\" <john@example.com>"});
        Add(Sjis("鈴木一郎"), {"ichiro@example.jp"});
    }
    std::vector<std::string> Rows() const
    {
        return {Sjis("山田_太郎"), Sjis("佐藤花子"), Sjis("営業部"), "family", Sjis("鈴木一郎")};
    }
};

NicknameScreenshot *current = nullptr;

TEST_F(NicknameScreenshot, JapaneseNicknames)
{
    Japanese();
    ASSERT_NE(Open(), nullptr);
    // Grown as a user would, so that the addresses fit their lines.
    SizeWindow(window_, 560, 340, true);
    WinRfcGet(window_)->relayout(window_);
    Click(RowName(0));
    Click(Pane(kNicPanAdr));
    Snap("nicknames_japanese");
    ASSERT_EQ(Rfc()->selRow, 0);
    ExpectToolRows(window_, Rows(), 0);
    // The panes show the selected nickname's addresses and note.
    for (SInt16 pane : {kNicPanAdr, kNicPanNot})
        EXPECT_GT(screen_probe::dark_pixels(screen_probe::on_screen(window_, Rfc()->paneRct[pane])), 0) << pane;
}

TEST_F(NicknameScreenshot, ARowDraggedWithItsInsertionBar)
{
    Japanese();
    ASSERT_NE(Open(), nullptr);
    current = this;
    // During the drag, each step the bar is shown overwrites the picture: the
    // last one before the drop stays.
    // At each step the insertion bar across the list and a row's name are
    // looked for on the screen: the last step's findings stay.
    static int barRun, listWidth;
    static bool nameShown;
    static screen_probe::Ink name;
    static WindowRef w;
    w = window_;
    name = screen_probe::text_ink(Sjis("営業部"), global_fnt[kFntApp]->font, global_fnt[kFntApp]->size);
    barRun = listWidth = -1;
    SetDragLoopEventProc([](EventRecord *) {
        if (current && current->Rfc()->rfc.lst.dragShown) {
            WMFlushScreen();
            current->SnapNow("nicknames_drag");
            const Rect list = current->Rfc()->rfc.lst.rect;
            RGBColor colour = ColGetHil();
            if (global_ges->drag_images) {
                EXPECT_EQ(GetDragHiliteColor(w, &colour), noErr);
            }
            barRun = screen_probe::longest_run(screen_probe::on_screen(w, list), screen_probe::rgb_of(colour));
            listWidth = list.right - list.left;
            nameShown = screen_probe::shows(screen_probe::list_row(w, 2), name);
        }
    });
    Drag(RowName(4), RowName(1));
    SetDragLoopEventProc(nullptr);
    current = nullptr;
    EXPECT_EQ(FromPstr(FleNicFndBct(2)->name), Sjis("鈴木一郎"));
    ASSERT_GT(listWidth, 0) << "no step showed the drag";
    EXPECT_GE(barRun, listWidth / 2) << "the insertion bar";
    EXPECT_TRUE(nameShown) << "the third row's name under the drag";
}

TEST_F(NicknameScreenshot, InactiveBehindAnotherWindow)
{
    Japanese();
    ASSERT_NE(Open(), nullptr);
    static const unsigned char kTitle[] = "\x05Other";
    WindowRef other = WinStdNew(kWinKndAbt, kTitle);
    ASSERT_NE(other, nullptr);
    MoveWindow(other, 700, 400, true);
    Pump();
    SelectWindow(window_);
    SelectWindow(other);
    Pump();
    Snap("nicknames_inactive");
    ASSERT_FALSE(IsWindowHilited(window_));
    ExpectToolRows(window_, Rows(), int(Rfc()->selRow));
    WinClsWin(other);
}

}  // namespace
