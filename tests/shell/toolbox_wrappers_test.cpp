// The wrappers: string lists by language, threads, the scrap, date text,
// the network layer's start and stop, and the QuickDraw accessors.

#include "shell/qd_accessors.h"
#include "shell/toolbox_wrappers.h"
#include "shell_fixture.h"

#include "shell/progress_window.h"

#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/scrap/scrap.h"
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <string>

namespace {

std::string P2S(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

// The text decoded by iconv from its encoding; empty when the bytes are not
// valid text in it.
std::string ToUtf8(const std::string &text, const char *from)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1))
        return {};
    std::string out(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char *o = out.data();
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0)
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

class Strings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        saved = global_gen->lng_base;
    }
    void TearDown() override { global_gen->lng_base = saved; }
    UInt16 saved = 0;
};

// The progress texts (list 135) in each language: every item read through
// the language base is the item of list 135 + base, and the three languages
// are really three texts (Mac Roman for English and German, Shift_JIS for
// Japanese, as iconv reads them).
TEST_F(Strings, ProgressTextsInEachLanguage)
{
    struct Lang {
        UInt16 base;
        const char *encoding;
    };
    std::string stop[3];
    int n = 0;
    for (const Lang &l : {Lang{0, "MACINTOSH"}, Lang{1000, "CP932"}, Lang{2000, "MACINTOSH"}}) {
        for (SInt16 i = 1; i <= 22; i++) {
            global_gen->lng_base = l.base;
            Str255 s, direct;
            StrGetIdx(s, 135, i);
            global_gen->lng_base = 0;
            StrGetIdx(direct, SInt16(135 + l.base), i);
            EXPECT_EQ(P2S(s), P2S(direct)) << l.base << "/" << i;
            EXPECT_GT(s[0], 0) << l.base << "/" << i;
            EXPECT_FALSE(ToUtf8(P2S(s), l.encoding).empty()) << l.base << "/" << i;
            if (i == 4)
                stop[n] = P2S(s);
        }
        n++;
    }
    EXPECT_NE(stop[0], stop[1]);
    EXPECT_NE(stop[0], stop[2]);
    // The Japanese title is two-byte text.
    EXPECT_GE(UInt8(stop[1][0]), 0x81);
}

TEST_F(Strings, ListIdPlusLanguageBase)
{
    // With base 1000, list 135 item 2 is item 2 of 'STR#' 1135.
    global_gen->lng_base = 1000;
    Str255 viaBase, direct;
    StrGetIdx(viaBase, 135, 2);
    global_gen->lng_base = 0;
    StrGetIdx(direct, 1135, 2);
    EXPECT_EQ(P2S(viaBase), P2S(direct));
    EXPECT_GT(viaBase[0], 0);

    // Missing items and lists are empty; an id pushed past the 16-bit range
    // by the base finds nothing.
    Str255 s = {3, 'a', 'b', 'c'};
    StrGetIdx(s, 135, 99);
    EXPECT_EQ(s[0], 0);
    global_gen->lng_base = 2000;
    s[0] = 3;
    StrGetIdx(s, 32000, 1);
    EXPECT_EQ(s[0], 0);
    StrGetIdx(nullptr, 135, 1);
}

TEST(Threads, NewThreadRunsAndGivTimReportsCancel)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    static int runs;
    runs = 0;
    ThreadID id = 0;
    auto entry = [](void *p) -> void * {
        *static_cast<int *>(p) += 1;
        return nullptr;
    };
    ASSERT_EQ(ThrNew(entry, &runs, &id), 0);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(ThrGivTim(nullptr), 0);  // the yield runs the new thread
    for (int i = 0; i < 10 && runs == 0; i++)
        EXPECT_EQ(YieldToAnyThread(), noErr);
    EXPECT_EQ(runs, 1);

    // A progress window whose job was stopped.
    WindowRef pgs = WinPgsNew(0x7002000, kPgsLayStd, 0);
    ASSERT_NE(pgs, nullptr);
    EXPECT_EQ(ThrGivTim(pgs), 0);
    WinPgsCanSet(pgs);
    EXPECT_EQ(ThrGivTim(pgs), userCanceledErr);
    EXPECT_EQ(ThrGivTim(nullptr), 0);
    WinPgsCls(pgs);

    EXPECT_NE(ThrNew(nullptr, nullptr, &id), 0);
}

TEST(Scrap, PutGetClearAndMissingFlavor)
{
    const OSType kText = FOUR_CHAR_CODE("TEXT");
    const OSType kOther = FOUR_CHAR_CODE("zzzz");
    ASSERT_EQ(ScpClr(), noErr);
    EXPECT_TRUE(ScpCanPas());
    ASSERT_EQ(ScpPut(5, kText, "hello"), noErr);

    Handle h = NewHandle(2);
    ASSERT_NE(h, nullptr);
    (*h)[0] = 'x';
    (*h)[1] = 'y';
    // No such flavor: -102, the handle as it was.
    EXPECT_EQ(ScpGet(h, kOther), noTypeErr);
    EXPECT_EQ(GetHandleSize(h), 2);
    EXPECT_EQ((*h)[0], 'x');
    EXPECT_EQ(ScpGet(nullptr, kText), noTypeErr);
    // The text, the handle resized to it.
    EXPECT_EQ(ScpGet(h, kText), 5);
    EXPECT_EQ(GetHandleSize(h), 5);
    EXPECT_EQ(std::memcmp(*h, "hello", 5), 0);

    // No data: -100 and the scrap untouched.
    EXPECT_EQ(ScpPut(3, kText, nullptr), noScrapErr);
    EXPECT_EQ(ScpGet(h, kText), 5);

    EXPECT_EQ(ScpClr(), noErr);
    EXPECT_EQ(ScpGet(h, kText), -102);
    DisposeHandle(h);
}

TEST(DatesText, SameAsTheSystemCalls)
{
    UInt32 secs = 0;
    DateTimeRec d{2026, 12, 14, 9, 5, 7, 2};
    DateToSeconds(&d, &secs);
    for (DateForm f : {shortDate, longDate, abbrevDate}) {
        Str255 mine, sys;
        TxtAccGetDte(secs, f, mine);
        DateString(secs, f, sys, nullptr);
        EXPECT_EQ(P2S(mine), P2S(sys));
        EXPECT_GT(mine[0], 0);
    }
    Str255 t, sys;
    TxtAccGetTim(secs, true, t);
    TimeString(secs, true, sys, nullptr);
    EXPECT_EQ(P2S(t), P2S(sys));
    EXPECT_NE(P2S(t).find("07"), std::string::npos);
    TxtAccGetDte(secs, shortDate, nullptr);
    TxtAccGetTim(secs, false, nullptr);
}

TEST(Network, StartAndStop)
{
    EXPECT_EQ(OtpAccInt(), 0);
    OtpAccFin();
    EXPECT_EQ(OtpAccInt(), 0);
    OtpAccFin();
}

TEST(QuickDrawAccessors, RectangleScaling)
{
    struct Case {
        Rect in;
        double h, v;
        Rect out;
    };
    const Case cases[] = {
        {{10, 20, 30, 41}, 1.5, 2.0, {20, 30, 60, 61}},
        {{0, 0, 0, 0}, 3.0, 3.0, {0, 0, 0, 0}},
        {{7, 7, 9, 9}, 1.0, 1.0, {7, 7, 9, 9}},
        {{3, 3, 5, 5}, 0.5, 0.5, {1, 1, 2, 2}},
    };
    for (const Case &c : cases) {
        Rect r = c.in;
        QkdAccRctRsz(&r, c.h, c.v);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.bottom, c.out.bottom);
        EXPECT_EQ(r.right, c.out.right);
    }
    QkdAccRctRsz(nullptr, 2, 2);
}

TEST(QuickDrawAccessors, StaticsAndMissingObjects)
{
    GWorldPtr a = nullptr, b = nullptr;
    Rect ra = {0, 0, 10, 20}, rb = {0, 0, 30, 40};
    ASSERT_EQ(NewGWorld(&a, 0, &ra, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(NewGWorld(&b, 0, &rb, nullptr, nullptr, 0), noErr);
    Rect *first = QkdAccGetPotRct(a);
    EXPECT_EQ(first->right, 20);
    Rect *second = QkdAccGetPotRct(b);
    EXPECT_EQ(first, second);  // one static, overwritten
    EXPECT_EQ(first->right, 40);

    EXPECT_EQ(QkdAccGetPotRct(nullptr), nullptr);
    EXPECT_EQ(QkdAccRgnGetRct(nullptr), nullptr);
    EXPECT_FALSE(QkdAccIssCol(nullptr));
    EXPECT_TRUE(QkdAccIssCol(a));
    EXPECT_EQ(QkdAccPotGetTxtSiz(nullptr), 12);
    EXPECT_EQ(QkdAccPotGetTxtFnt(nullptr), 1);
    EXPECT_EQ(QkdAccPotGetTxtFce(nullptr), 0);
    EXPECT_EQ(QkdAccPotGetTxtMod(nullptr), 0);
    EXPECT_EQ(QkdAccPotGetPrc(nullptr), nullptr);
    EXPECT_EQ(QkdAccPotGetPix(nullptr), nullptr);
    EXPECT_EQ(QkdAccGetPotVisRgn_Pre(nullptr), nullptr);
    QkdAccGetPotVisRgn_Pst(nullptr);
    QkdAccPotSetPrc(a, nullptr);
    QkdAccPotSetPrc(nullptr, nullptr);
    QkcAccIvlRct(nullptr, &ra);
    QkcAccIvlRgn(nullptr, nullptr);
    QkdAccUpdAqa(nullptr);

    SetPortTextFont(a, 4);
    SetPortTextSize(a, 10);
    SetPortTextFace(a, 1);
    EXPECT_EQ(QkdAccPotGetTxtFnt(a), 4);
    EXPECT_EQ(QkdAccPotGetTxtSiz(a), 10);
    EXPECT_EQ(QkdAccPotGetTxtFce(a), 1);
    EXPECT_NE(QkdAccPotGetPix(a), nullptr);

    RgnHandle vis = QkdAccGetPotVisRgn_Pre(b);
    ASSERT_NE(vis, nullptr);
    Rect *vb = QkdAccRgnGetRct(vis);
    EXPECT_EQ(vb->bottom, 30);
    EXPECT_EQ(vb->right, 40);
    QkdAccGetPotVisRgn_Pst(vis);

    Pattern *blk = QkdGblAccGetPatBlk();
    EXPECT_EQ(blk->pat[0], 0xFF);
    Pattern *gry = QkdGblAccGetPatGry();
    EXPECT_EQ(gry->pat[0] ^ gry->pat[1], 0xFF);
    Cursor arrow;
    GetQDGlobalsArrow(&arrow);
    EXPECT_EQ(std::memcmp(QkdGblAccGetCsrAlw(), &arrow, sizeof arrow), 0);

    QkdGblAccSetSed(12345);
    EXPECT_EQ(QkdGblAccGetSed(), 12345);
    Rect *scr = QkdGblAccGetScrRct();
    EXPECT_GT(scr->right, 0);

    CGrafPtr old = QkdGblAccGetPot();
    SetPort(a);
    EXPECT_EQ(QkdGblAccGetPot(), a);
    SetPort(old);
    DisposeGWorld(a);
    DisposeGWorld(b);
}

}  // namespace

namespace {

// Invalidation reaches the window's update region; the Aqua flush hands the
// port's changes to the screen.
TEST(QuickDrawAccessors, InvalidateAndFlushAWindow)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    Rect b = {80, 60, 180, 260};
    WindowRef w =
        NewCWindow(nullptr, &b, (const unsigned char *)"\x01W", true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
    ASSERT_NE(w, nullptr);
    // A drawing flushed by QkdAccUpdAqa is on the screen.
    SetPortWindowPort(w);
    RGBColor red = {0xFFFF, 0, 0};
    RGBForeColor(&red);
    Rect dot = {40, 40, 50, 50};
    PaintRect(&dot);
    ASSERT_TRUE(global_ges->aqua);
    QkdAccUpdAqa(GetWindowPort(w));
    Point p = {45, 45};
    LocalToGlobal(&p);
    EXPECT_EQ(QDScreenPixel(p.h, p.v) & 0xFFFFFF, 0xFF0000u);
    // Without the Aqua layout it flushes nothing.
    RGBColor green = {0, 0xFFFF, 0};
    RGBForeColor(&green);
    PaintRect(&dot);
    global_ges->aqua = 0;
    QkdAccUpdAqa(GetWindowPort(w));
    global_ges->aqua = 1;
    EXPECT_EQ(QDScreenPixel(p.h, p.v) & 0xFFFFFF, 0xFF0000u);
    ForeColor(blackColor);

    RgnHandle upd = NewRgn();
    BeginUpdate(w);
    EndUpdate(w);

    Rect r = {10, 10, 20, 30};
    QkcAccIvlRct(w, &r);
    EXPECT_EQ(GetWindowRegion(w, kWindowUpdateRgn, upd), noErr);
    Rect ub;
    GetRegionBounds(upd, &ub);
    EXPECT_EQ(ub.bottom - ub.top, 10);
    EXPECT_EQ(ub.right - ub.left, 20);
    QkcAccIvlRct(w, nullptr);

    DisposeRgn(upd);
    DisposeWindow(w);
}

}  // namespace
