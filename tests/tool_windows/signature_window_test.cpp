// The signature window driven as a user drives it: posted clicks, keys,
// pointer moves and menu commands through the shell's event loop; the
// store's list, the Signature menu and "Sig" (read by the store's python3
// struct reader) checked after them.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "dialog_script.h"
#include "nickname_fixture.h"
#include "tests/shell/screen_probe.h"
#include "tool_rows_probe.h"
#include "platform/controls/controls.h"
#include "platform/menus/menus.h"
#include "platform/memory/memory.h"
#include "platform/scrap/scrap.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "reference_tool.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/menu_commands.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "tests/common/field_keys.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tool_windows/signature_window.h"
#include "tool_windows/signature_names.h"
#include "tool_windows/signature_rename.h"
#include "tool_windows/signature_window.h"
#include "tool_windows/tool_list_frame.h"
#include "views/list_view.h"

namespace {

namespace hs = host_script;
namespace ds = dialog_script;

constexpr UInt8 kTab = 9, kRet = 13, kEsc = 27, kDown = 31;

UInt32 sigNow = 1000;
UInt32 SigNow() { return sigNow; }

class SignatureWindow : public NicknameTest {
protected:
    void SetUp() override
    {
        NicknameTest::SetUp();
        PavLstFre(global_sig->list, FleSigFre, 1);
        global_sig->dirty = 0;
        global_win->n_sig = 0;
        global_win->tmr_sig_ren = kWinTmrNone;
        BitClr(global_prf->bits_b, kPrfB_AskSig);
        if (!GetMenuHandle(kMnuSig))
            InsertMenu(NewMenu(kMnuSig, reinterpret_cast<ConstStr255Param>("\011Signature")), kInsertHierarchicalMenu);
        WinSigTicPrc = SigNow;
    }
    void TearDown() override
    {
        WinSigTicPrc = nullptr;
        if (WindowRef w = WinSigFnd(false))
            WinRfcGet(w)->close(w);
        PavLstFre(global_sig->list, FleSigFre, 1);
        MenusResetForTesting();
        NicknameTest::TearDown();
    }

    static Sig *AddSig(const std::string &name, const std::string &text)
    {
        Sig *sig = FleSigNew();
        std::memcpy(sig->name, Pstr(name).data(), name.size() + 1);
        EXPECT_EQ(PtrAndHand(text.data(), sig->text, long(text.size())), noErr);
        EXPECT_EQ(PavLstCat(global_sig->list, sig, 0), 0);
        return sig;
    }
    WindowRef OpenSig()
    {
        WinSigOpn();
        Pump();
        window_ = WinSigFnd(false);
        if (!window_)
            ADD_FAILURE() << "no window; report " << Reports().code;
        return window_;
    }
    WinSigRfc *Sr() const { return WinSigGet(window_); }
    std::vector<std::string> SigNames() const
    {
        std::vector<std::string> out;
        for (PavLstEmt *e = global_sig->list->head; e; e = e->next)
            out.push_back(FromPstr(static_cast<Sig *>(e->data)->name));
        return out;
    }
    static std::string SigText(SInt32 position)
    {
        const Sig *sig = FleSigFndBct(position);
        return sig && sig->text ? std::string(*sig->text, size_t(GetHandleSize(sig->text))) : std::string();
    }
    std::string PaneTxt() const
    {
        Handle h = WEGetText(Sr()->pane);
        return std::string(*h, size_t(WEGetTextLength(Sr()->pane)));
    }
    std::string FieldTxt() const
    {
        Handle h = TEGetText(Sr()->tedNam);
        return std::string(*h, size_t(TEGetTextLength(Sr()->tedNam)));
    }
    Point NameAt(SInt32 row) const
    {
        Rect name, text;
        WinSigRowRct(window_, row, &name, &text);
        return Point{SInt16((name.top + name.bottom) / 2), SInt16(name.left + 4)};
    }
    Point PaneAt() const { return Point{SInt16(Sr()->paneRct.top + 4), SInt16(Sr()->paneRct.left + 4)}; }
    void Menu(UInt32 command) { WinRfcGet(window_)->menu(window_, command, 0); }
    // A click on a row's name, then the delay.
    void RenameRow(SInt32 row)
    {
        Click(NameAt(row));
        sigNow += kSigRenDly + 1;
        Pump();
    }
    static std::vector<std::string> MenuNames()
    {
        std::vector<std::string> out;
        MenuRef m = GetMenuHandle(kMnuSig);
        for (SInt16 i = 1; m && i <= CountMenuItems(m) - 2; i++) {
            Str255 t;
            GetMenuItemText(m, i, t);
            out.push_back(FromPstr(t));
        }
        return out;
    }
    // "Sig" as the store's python3 reader finds it: name and text per line.
    std::vector<std::pair<std::string, std::string>> ReadSig()
    {
        std::vector<std::pair<std::string, std::string>> out;
        std::string text;
        EXPECT_TRUE(RunReferenceScript("tests/fixtures/store6/lists_reader.py", {"sig", SpoolPath() + "/Sig"}, "",
                                       &text));
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("version", 0) == 0 || line.rfind("trailing", 0) == 0)
                continue;
            const size_t a = line.find('\t'), b = line.find('\t', a + 1);
            out.emplace_back(test_common::FromHex(line.substr(0, a)), test_common::FromHex(line.substr(b + 1)));
            EXPECT_EQ(line.substr(a + 1, b - a - 1), "zero") << "the name field is zero after the name";
        }
        return out;
    }
};

TEST_F(SignatureWindow, OpensOnTheFirstSignatureWithItsTextInThePane)
{
    AddSig("Work", "-- \rAnn Lee");
    AddSig("Home", "Ann");
    ASSERT_NE(OpenSig(), nullptr);
    EXPECT_EQ(Sr()->selPos, 0);
    EXPECT_EQ(Sr()->focus, kSigFocTxt);
    EXPECT_EQ(PaneTxt(), "-- \rAnn Lee");
    EXPECT_EQ(GetControlHilite(Sr()->ctl[kTolCtlDel]), 0);
    // The list keys move the selection only while the list has the focus;
    // with the pane focused, Tab is typed into the text.
    Key(kTab);
    EXPECT_EQ(Sr()->selPos, 0);
    EXPECT_EQ(PaneTxt(), "\t-- \rAnn Lee");
    Click(Point{SInt16(Sr()->rfc.lst.rect.bottom - 2), 60});  // below the rows
    EXPECT_EQ(Sr()->selPos, -1);
    EXPECT_EQ(Sr()->focus, kSigFocLst);
    EXPECT_EQ(SigText(0), "\t-- \rAnn Lee") << "the pane was kept when the selection went";
    Key(kDown);
    EXPECT_EQ(Sr()->selPos, 1);
    EXPECT_EQ(PaneTxt(), "Ann");
    // The shell's openers reach the window through the hook.
    EXPECT_EQ(WinSigFnd(false), window_);
}

TEST_F(SignatureWindow, ClickAndWaitOrLeavingTheNameStartsTheRename)
{
    AddSig("Work", "w");
    AddSig("Home", "h");
    ASSERT_NE(OpenSig(), nullptr);
    Click(NameAt(1));
    EXPECT_EQ(Sr()->selPos, 1);
    EXPECT_EQ(Sr()->renPnd, 1);
    sigNow += kSigRenDly;
    Pump();
    EXPECT_EQ(Sr()->focus, kSigFocTxt) << "not before sixty ticks have passed";
    sigNow += 1;
    Pump();
    ASSERT_EQ(Sr()->focus, kSigFocRen);
    long start = 0, end = 0;
    TEGetSelect(&start, &end, Sr()->tedNam);
    EXPECT_EQ(FieldTxt(), "Home");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(global_win->tmr_sig_ren, kWinTmrNone);
    Key(kRet);
    EXPECT_EQ(Sr()->focus, kSigFocTxt);

    // The pointer leaving the name starts it at once (the shell's
    // mouse-moved event); a move inside the name does not.
    Click(NameAt(0));
    ASSERT_EQ(Sr()->renPnd, 1);
    Point inside = Global(NameAt(0));
    inside.h = SInt16(inside.h + 1);
    hs::move(inside);
    Pump();
    EXPECT_EQ(Sr()->focus, kSigFocTxt);
    Point outside = Global(NameAt(0));
    outside.v = SInt16(outside.v + 60);
    hs::move(outside);
    Pump();
    EXPECT_EQ(Sr()->focus, kSigFocRen);
    EXPECT_EQ(FieldTxt(), "Work");

    // A click on an icon arms nothing.
    Key(kEsc);
    Rect icon;
    LstIcnRct(&icon, window_, 1);
    Click(Point{SInt16(icon.top + 4), SInt16(icon.left + 4)});
    EXPECT_EQ(Sr()->clkIcn, 1);
    EXPECT_EQ(Sr()->renPnd, 0);
    sigNow += 200;
    Pump();
    EXPECT_EQ(Sr()->focus, kSigFocTxt);
}

TEST_F(SignatureWindow, TypedNamesAreCutColonsIgnoredAndCommitted)
{
    AddSig("Work", "w");
    ASSERT_NE(OpenSig(), nullptr);
    const struct {
        std::string typed;
        UInt8 end;
        std::string kept;
        long beeps;
    } cases[] = {
        {"Office", kRet, "Office", 0},
        {"Old", 3, "Old", 0},  // Enter
        {"Esc kept", kEsc, "Esc kept", 0},
        {"a:b:c", kRet, "abc", 0},
        {std::string(27, 'n'), kRet, std::string(27, 'n'), 0},
        {std::string(28, 'm'), kRet, std::string(27, 'm'), 1},
        {std::string(30, 'p'), kTab, std::string(27, 'p'), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        RenameRow(0);
        ASSERT_EQ(Sr()->focus, kSigFocRen);
        const long beeps = ds::beeps();
        for (char ch : c.typed)
            Key(UInt8(ch));
        EXPECT_EQ(ds::beeps(), beeps + c.beeps);
        Key(c.end);
        EXPECT_EQ(Sr()->focus, kSigFocTxt);
        EXPECT_EQ(SigNames(), std::vector<std::string>{c.kept});
    }
    EXPECT_EQ(MenuNames(), std::vector<std::string>{std::string(27, 'p')});
}

TEST_F(SignatureWindow, APastedNameIsCutAtTheCommit)
{
    AddSig("Work", "w");
    ASSERT_NE(OpenSig(), nullptr);
    const std::string pasted = std::string(50, 'x') + ":" + std::string(49, 'y');
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    RenameRow(0);
    Menu(MnuCmdQut(19));
    EXPECT_EQ(FieldTxt().size(), 100u);
    Key(kRet);
    EXPECT_EQ(SigNames(), std::vector<std::string>{std::string(27, 'x')});
}

// The rename field moves its caret as every text field does (Ctrl with
// Left and Right to the ends, Alt by words, Shift extending), and a line
// break pasted into it is a blank.
TEST_F(SignatureWindow, TheRenameFieldTakesTheKeysOfEveryTextField)
{
    AddSig("Work", "w");
    ASSERT_NE(OpenSig(), nullptr);
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        RenameRow(0);
        ASSERT_EQ(Sr()->focus, kSigFocRen);
        for (char ch : field_keys::kText)
            Key(UInt8(ch));
        for (const field_keys::Key &k : c.keys)
            Key(k.ch, k.code, k.modifiers);
        EXPECT_EQ(Sr()->focus, kSigFocRen) << "the keys stayed in the field";
        Key('|');
        Key(kRet);
        EXPECT_EQ(SigNames(), std::vector<std::string>{c.after});
    }
    const std::string pasted = "Old\rmail\nkept";
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(pasted.size()), pasted.data()), noErr);
    RenameRow(0);
    Menu(MnuCmdQut(19));
    Key(kRet);
    EXPECT_EQ(SigNames(), std::vector<std::string>{"Old mail kept"});
}

TEST_F(SignatureWindow, ATakenNameIsRefusedButOneDifferingInCaseIsNot)
{
    AddSig("Work", "w");
    AddSig("Home", "h");
    ASSERT_NE(OpenSig(), nullptr);
    const struct {
        std::string typed;
        std::vector<std::string> names;
        SInt16 report;
    } cases[] = {
        {"Work", {"Work", "Home"}, kErrNameUsed},
        {"WORK", {"Work", "WORK"}, 0},
        {"", {"Work", "WORK"}, 0},  // an emptied name keeps the old one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ReportsClr();
        RenameRow(1);
        ASSERT_EQ(Sr()->focus, kSigFocRen);
        Key(8);  // the whole name was selected: Delete empties it
        for (char ch : c.typed)
            Key(UInt8(ch));
        Key(kRet);
        EXPECT_EQ(SigNames(), c.names);
        EXPECT_EQ(Reports().code, c.report);
    }
}

TEST_F(SignatureWindow, JapaneseNamesAreCutBetweenCharacters)
{
    global_gen->lng_base = 1000;
    SetSystemLanguage(langJapanese);
    AddSig("Work", "w");
    ASSERT_NE(OpenSig(), nullptr);
    // "a" and fourteen two-byte characters: 29 bytes, cut to 27 keeps
    // "a" and thirteen of them (never half of the fourteenth).
    const std::string kanji = "署名署名署名署名署名署名署名";
    const std::string sjis = Sjis("a" + kanji);
    ASSERT_EQ(sjis.size(), 29u);
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(sjis.size()), sjis.data()), noErr);
    RenameRow(0);
    Menu(MnuCmdQut(19));
    Key(kRet);
    ASSERT_EQ(SigNames().size(), 1u);
    EXPECT_EQ(SigNames()[0], sjis.substr(0, 27));
    EXPECT_EQ(Utf8(SigNames()[0]), "a" + std::string("署名署名署名署名署名署名署"));
    // The pure rule: a cut inside a character drops its first byte too.
    EXPECT_EQ(SigNamFit(Sjis("名名名"), 5), Sjis("名名"));
    EXPECT_EQ(SigNamFit(Sjis("a:名"), 27), Sjis("a名"));
}

TEST_F(SignatureWindow, NewDuplicateAndDeleteReachTheMenuAndTheFile)
{
    AddSig("Work", "-- \rAnn");
    AddSig(std::string(63, 'L'), "long");
    ASSERT_NE(OpenSig(), nullptr);
    // New opens the rename on a unique default name; typing replaces it.
    WinSigLstNew(window_, nullptr);
    Pump();
    ASSERT_EQ(Sr()->focus, kSigFocRen);
    const std::string made = SigNames()[2];
    for (char ch : std::string("Club"))
        Key(UInt8(ch));
    Key(kRet);
    EXPECT_NE(made, "Club");
    EXPECT_EQ(SigNames()[2], "Club");
    Click(PaneAt());
    Type("See you");
    // Duplicate of the first: its name made unique, its text given at the
    // next keep.
    Key(kDown);  // in the pane: the caret moves, the selection stays
    EXPECT_EQ(Sr()->selPos, 2);
    Click(NameAt(0));
    WinSigLstDup(window_);
    Pump();
    Key(kRet);
    ASSERT_EQ(SigNames().size(), 4u);
    EXPECT_EQ(SigNames()[3], "Work 1");
    EXPECT_EQ(PaneTxt(), "-- \rAnn");
    // A 63-byte name duplicated stays within the 63 bytes of the field.
    Click(NameAt(1));
    WinSigLstDup(window_);
    Pump();
    ASSERT_EQ(SigNames().size(), 5u);
    EXPECT_EQ(SigNames()[4], std::string(61, 'L') + " 1");
    // Committing the rename, even untouched, keeps what a typed name may be.
    Key(kRet);
    EXPECT_EQ(SigNames()[4], std::string(27, 'L'));
    // Delete: the row after takes the place.
    Click(NameAt(0));
    Menu(kMnuCmdDel);
    EXPECT_EQ(SigNames().front(), std::string(63, 'L'));
    EXPECT_EQ(Sr()->selPos, 0);
    EXPECT_EQ(MenuNames(), SigNames());
    Close();

    REQUIRE_TOOL(test_common::kSystemPython);
    const auto file = ReadSig();
    const std::vector<std::pair<std::string, std::string>> want = {
        {std::string(63, 'L'), "long"},
        {"Club", "See you"},
        {"Work 1", "-- \rAnn"},
        {std::string(27, 'L'), "long"},
    };
    EXPECT_EQ(file, want);
}

TEST_F(SignatureWindow, TheLastSignatureCannotBeDeleted)
{
    AddSig("Only", "o");
    ASSERT_NE(OpenSig(), nullptr);
    EXPECT_EQ(GetControlHilite(Sr()->ctl[kTolCtlDel]), 254);
    Menu(kMnuCmdDel);
    EXPECT_EQ(SigNames(), std::vector<std::string>{"Only"});
}

TEST_F(SignatureWindow, RowsMoveByDraggingAndForeignDropsChangeNothing)
{
    for (const char *n : {"a", "b", "c"})
        AddSig(n, n);
    ASSERT_NE(OpenSig(), nullptr);
    Drag(NameAt(2), Point{SInt16(Sr()->rfc.lst.rect.top + 2), 40});
    EXPECT_EQ(SigNames(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(Sr()->selPos, 1);
    EXPECT_EQ(MenuNames(), SigNames());

    // Drops naming an element of no list of ours are refused.
    PavLstEmt foreign{};
    WinLst &lst = Sr()->rfc.lst;
    for (PavLstEmt *named : {&foreign, static_cast<PavLstEmt *>(nullptr)}) {
        DragRef drag = nullptr;
        ASSERT_EQ(NewDrag(&drag), noErr);
        ASSERT_EQ(AddDragItemFlavor(drag, 1, FOUR_CHAR_CODE("Csig"), &named, sizeof named, flavorSenderOnly), noErr);
        lst.dragFlavor = FOUR_CHAR_CODE("Csig");
        lst.dragAccepted = 1;
        EXPECT_EQ(WinSigRcvHdr(window_, nullptr, drag), dragNotAcceptedErr);
        EXPECT_EQ(DisposeDrag(drag), noErr);
    }
    EXPECT_EQ(SigNames(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(SignatureWindow, Screenshots)
{
    AddSig("Work", "-- \rAnn Lee\rExample Ltd, Sales\r<mailto:ann@example.org>");
    AddSig("Home", "Ann\rSee you soon");
    AddSig("Short", "A.");
    ASSERT_NE(OpenSig(), nullptr);
    Click(PaneAt());
    Snap("signatures");
    const SInt32 selected = Sr()->selPos;
    ASSERT_GE(selected, 0);
    ExpectToolRows(window_, {"Work", "Home", "Short"}, int(selected));
    // The pane shows the selected signature's text.
    const Rect pane = screen_probe::on_screen(window_, Sr()->paneRct);
    EXPECT_GT(screen_probe::dark_pixels(pane), 0) << "the pane's text";
    RenameRow(1);
    Snap("signatures_rename");
    // The rename field on the second row: its frame and its text, the row
    // above as before.
    ASSERT_EQ(Sr()->focus, kSigFocRen);
    EXPECT_EQ(FieldTxt(), "Home");
    Rect frame = (**Sr()->tedNam).viewRect;
    const SInt16 width = SInt16(frame.right - frame.left);
    InsetRect(&frame, -2, -2);
    const Rect field = screen_probe::on_screen(window_, frame);
    EXPECT_GE(screen_probe::longest_run(field, 0x000000), width) << "the field's frame";
    EXPECT_GT(screen_probe::dark_pixels(screen_probe::on_screen(window_, (**Sr()->tedNam).viewRect)), 0)
        << "the field's text";
    ExpectToolRows(window_, {"Work"}, -1);
}

}  // namespace
