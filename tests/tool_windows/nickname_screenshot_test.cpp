// Pictures of the nickname window for a person to look at, written as PNG
// under <build>/screenshots/tool/: Japanese nicknames in the Japanese
// interface, a row being dragged with its insertion bar, and the window
// inactive behind another.
#include <gtest/gtest.h>

#include "nickname_fixture.h"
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
};

NicknameScreenshot *current = nullptr;

TEST_F(NicknameScreenshot, JapaneseNicknames)
{
    Japanese();
    ASSERT_NE(Open(), nullptr);
    // Grown as a user would, so that the addresses fit their lines.
    SizeWindow(window_, 560, 340, true);
    WinRfcGet(window_)->relayout(window_);
    Click(Pane(kNicPanAdr));
    Snap("nicknames_japanese");
}

TEST_F(NicknameScreenshot, ARowDraggedWithItsInsertionBar)
{
    Japanese();
    ASSERT_NE(Open(), nullptr);
    current = this;
    // During the drag, each step the bar is shown overwrites the picture: the
    // last one before the drop stays.
    SetDragLoopEventProc([](EventRecord *) {
        if (current && current->Rfc()->rfc.lst.dragShown) {
            WMFlushScreen();
            current->SnapNow("nicknames_drag");
        }
    });
    Drag(RowName(4), RowName(1));
    SetDragLoopEventProc(nullptr);
    current = nullptr;
    EXPECT_EQ(FromPstr(FleNicFndBct(2)->name), Sjis("鈴木一郎"));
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
    WinClsWin(other);
}

}  // namespace
