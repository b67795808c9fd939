// Printing a read window's message to PDF and saving it as a text file:
// the pages offered are the pages printed, each page holds the pane's lines
// (checked with pdftotext), only the chosen pages print, a landscape Page
// Setup gives landscape pages, pictures are drawn (pdftoppm); a PDF file's
// place is asked in the save dialog (named after the subject), no file is
// replaced unasked and a note says where the PDF went; the stored bytes are
// copied exactly (cmp against dd) or the old file left, and Save As Text
// gives the user a UTF-8 text file with LF line ends and no sidecar (file,
// iconv, wc).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/mac_roman_text.h"
#include "platform/dialogs/navigation.h"
#include "platform/dialogs/printing.h"
#include "platform/host/key_codes.h"
#include "platform/files/files.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/text_encoding.h"
#include "platform/host/host.h"
#include "read_windows/message_printing.h"
#include "read_windows/message_saving.h"
#include "read_windows/read_commands.h"
#include "read_windows/read_window.h"
#include "folder_windows/folder_save_text.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/information_dialogs.h"
#include "platform/controls/unicode_static_text.h"
#include "platform/system/script.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_bar.h"
#include "shell/menu_shortcuts.h"
#include "store/key_table.h"
#include "store/name_reports.h"
#include "store/store_reports.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "transfer/mail_import.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/dialogs/print_dialog_script.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/platform/quickdraw/drawn_text.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;
using test_common::RunTool;

namespace {

// Puts a number into a dialog's text item.
void SetNumber(DialogRef d, DialogItemIndex item, UInt32 n)
{
    DialogItemType type;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    Str255 s;
    s[0] = UInt8(std::snprintf(reinterpret_cast<char *>(s + 1), 200, "%u", n));
    SetDialogItemText(h, s);
}

// The Print dialog's page range typed in when asked (0: all pages).
UInt32 g_from = 0, g_to = 0;
void Shown(DialogRef d, int kind)
{
    if (kind == 1 && g_to) {
        SetNumber(d, 6, g_from);
        SetNumber(d, 8, g_to);
        print_script::g_script->clicks[1] = {5};  // From:
    }
    print_script::Shown(d, kind);
}

std::string Tool(const std::vector<std::string> &argv, const std::string &in = "")
{
    std::string out;
    EXPECT_TRUE(RunTool(argv, in, &out)) << argv[0];
    return out;
}

std::vector<std::string> Words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

class MessagePrinting : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        global_prf->red_fmt_header = 0;
        global_prf->red_full_header = 0;
        g_from = g_to = 0;
        print_script::g_script = &script;
        PMSetDialogShownProc(Shown);
        pdf = desk.root + "/printed.pdf";
        desk.Write("bin/lp", "#!/bin/sh\ncp \"$1\" '" + pdf + "'\n");
        chmod((desk.root + "/bin/lp").c_str(), 0755);
        prtReports.clear();
        prtParams.clear();
        savedInf = global_dlg_inf_hok;
        global_dlg_inf_hok.show = [](UInt32, SInt16 code, ConstStr255Param param) {
            prtReports.push_back(code);
            prtParams.push_back(param ? std::string(reinterpret_cast<const char *>(param + 1), param[0]) : "");
        };
        savedUtf = global_dlg_inf_utf_hok;
        global_dlg_inf_utf_hok.show = global_dlg_inf_hok.show;
    }
    void TearDown() override
    {
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        global_dlg_inf_hok = savedInf;
        global_dlg_inf_utf_hok = savedUtf;
        PMSetDialogShownProc(nullptr);
        print_script::g_script = nullptr;
        if (global_gen->prn_format) {
            EXPECT_EQ(PMRelease(static_cast<PMPageFormat>(global_gen->prn_format)), noErr);
        }
        global_gen->prn_format = nullptr;
        if (global_gen->prn_state) {
            EXPECT_EQ(PMRelease(static_cast<PMPrintSession>(global_gen->prn_state)), noErr);
        }
        global_gen->prn_state = nullptr;
        ReadWindowTest::TearDown();
    }
    WindowRef OpenLines(int lines, const std::string &extra = "")
    {
        std::string body;
        for (int i = 1; i <= lines; i++) {
            char line[64];
            std::snprintf(line, sizeof line, "Line %03d of the report %s\n", i, i % 7 == 0 ? "(seventh)" : "");
            body += line;
        }
        const Stored m = Incorporate("From: a@example.org\nSubject: Report\n\n" + body + extra);
        WindowRef w = Open(m);
        EXPECT_NE(w, nullptr);
        SizeWindow(w, 620, 400, true);
        WinRedRsz(w);
        window_loop::run(6);
        return w;
    }
    static bool Print(WindowRef w) { return WinRedRfcGet(w)->rfc.menu(w, kMnuCmdPrt, 0); }
    // The folder "docs" of the desk, made, where the save dialog starts and
    // answers as NavShown says; Print makes a PDF file.
    std::string Docs();
    int Pages()
    {
        const std::string info = Tool({"/usr/bin/pdfinfo", pdf});
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    std::string PageText(int page)
    {
        return Tool({"/usr/bin/pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
    }
    // The pane's lines as they should fall on pages: the first page one
    // line more than the rest.
    static std::vector<std::vector<std::string>> Expected(WindowRef w, double pageHeight)
    {
        WEReference we = WinRedRfcGet(w)->we;
        const int lh = global_fnt[kFntTxt]->line_height;
        const int per = std::max(1, int(pageHeight) / lh - 1);
        std::vector<std::vector<std::string>> pages(1);
        Handle text = WEGetText(we);
        int row = 0;
        for (SInt32 i = 0, n = WECountLines(we); i < n; i++) {
            SInt32 s = 0, e = 0;
            WEGetLineRange(i, &s, &e, we);
            pages.back().push_back(std::string(*text + s, size_t(e - s)));
            if (row >= per && i + 1 < n) {
                pages.emplace_back();
                row = 0;
            }
            row++;
        }
        return pages;
    }
    static double PageHeight()
    {
        PMRect r{};
        EXPECT_EQ(PMGetAdjustedPageRect(static_cast<PMPageFormat>(global_gen->prn_format), &r), noErr);
        return r.bottom - r.top;
    }

    print_script::DialogScript script;
    std::string pdf;
    DlgInfHok savedInf{};
    DlgInfUtfHok savedUtf{};
    static inline std::vector<SInt16> prtReports;
    static inline std::vector<std::string> prtParams;
};

// Runs a python3 program that writes the mbox file `mbox` and prints
// NUL-ended pieces (messages and their expected texts); the pieces, none
// when python3 failed.
std::vector<std::string> MboxPieces(const std::string &program, const std::string &mbox)
{
    std::string out;
    int status = -1;
    EXPECT_TRUE(test_common::RunPython({"-c", program, mbox}, "", &out, &status));
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> pieces;
    for (size_t at = 0, end; status == 0 && (end = out.find('\0', at)) != std::string::npos; at = end + 1)
        pieces.push_back(out.substr(at, end - at));
    return pieces;
}

TEST_F(MessagePrinting, EveryPageOfferedPrintsThePanesLines)
{
    REQUIRE_TOOL("pdfinfo", "pdftotext");
    WindowRef w = OpenLines(130);
    ASSERT_TRUE(Print(w));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto pages = Expected(w, PageHeight());
    ASSERT_GE(pages.size(), 2u);
    SInt32 offered = 0;
    WinRedMnuFlePrt_calc_page(w, &offered, nullptr, 0, SInt32(PageHeight()));
    EXPECT_EQ(offered, SInt32(pages.size()));
    EXPECT_EQ(Pages(), int(pages.size()));
    for (size_t p = 0; p < pages.size(); p++) {
        std::string joined;
        for (const std::string &line : pages[p])
            joined += line + " ";
        EXPECT_EQ(Words(PageText(int(p + 1))), Words(joined)) << "page " << p + 1;
    }
    EXPECT_TRUE(prtReports.empty());
}

TEST_F(MessagePrinting, AShortMessagePrintsOnePageAndACancelPrintsNothing)
{
    REQUIRE_TOOL("pdfinfo");
    WindowRef w = OpenLines(3);
    script.cancel[1] = true;
    ASSERT_TRUE(Print(w));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(prtReports.empty());
    script.cancel[1] = false;
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(Pages(), 1);
}

// A print that goes through says nothing; one the spooler refuses is said
// (a caution with the printing code), not taken for printed.
TEST_F(MessagePrinting, APrintTheSpoolerRefusesIsSaid)
{
    REQUIRE_TOOL("pdfinfo");
    WindowRef w = OpenLines(3);
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(Pages(), 1);
    EXPECT_TRUE(prtReports.empty());
    std::remove(pdf.c_str());
    desk.Write("bin/lp", "#!/bin/sh\nexit 1\n");
    chmod((desk.root + "/bin/lp").c_str(), 0755);
    ASSERT_TRUE(Print(w));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(prtReports, std::vector<SInt16>{kErrPrint});
}

TEST_F(MessagePrinting, OnlyTheChosenPagesPrint)
{
    REQUIRE_TOOL("pdfinfo", "pdftotext");
    WindowRef w = OpenLines(200);
    g_from = 2;
    g_to = 3;
    ASSERT_TRUE(Print(w));
    const auto pages = Expected(w, PageHeight());
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(Pages(), 2);
    for (int p = 0; p < 2; p++) {
        std::string joined;
        for (const std::string &line : pages[size_t(p + 1)])
            joined += line + " ";
        EXPECT_EQ(Words(PageText(p + 1)), Words(joined)) << "page " << p + 2;
    }
}

TEST_F(MessagePrinting, PageSetupLandscapeMakesTheNextPrintLandscape)
{
    REQUIRE_TOOL("pdfinfo", "pdftotext");
    WindowRef w = OpenLines(90);
    script.clicks[0] = {8};  // landscape
    EXPECT_TRUE(MnuSelCmd(kMnuCmdPge, 0));
    EXPECT_EQ(script.shown[0], 1);
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(script.shown[0], 1) << "the format chosen is used, not asked again";
    const std::string info = Tool({"/usr/bin/pdfinfo", pdf});
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos);
    double width = 0, height = 0;
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height);
    EXPECT_GT(width, height);
    const auto pages = Expected(w, PageHeight());
    EXPECT_EQ(Pages(), int(pages.size()));
    // Every line is on a page: the last page ends with the last line.
    EXPECT_NE(PageText(int(pages.size())).find("Line 090"), std::string::npos);
}

TEST_F(MessagePrinting, PicturesPrintAtTheirSize)
{
    REQUIRE_TOOL("pdfinfo", "pdftoppm", test_common::kSystemPython, "cjpeg");
    std::string ppm, jpeg;
    ASSERT_TRUE(RunTool({test_common::kSystemPython, "-c",
                         "import sys; w, h = 160, 96\n"
                         "px = b''.join(bytes((220, 40, 40)) if (x // 16 + y // 16) % 2 else bytes((40, 60, 220))"
                         " for y in range(h) for x in range(w))\n"
                         "sys.stdout.buffer.write(b'P6\\n%d %d\\n255\\n' % (w, h) + px)"},
                        "", &ppm));
    ASSERT_TRUE(RunTool({"/usr/bin/cjpeg", "-quality", "95"}, ppm, &jpeg));
    std::string b64 = Tool({"/usr/bin/base64", "-w", "76"}, jpeg);
    const Stored m =
        Incorporate("From: a@example.org\nSubject: Tiles\nMIME-Version: 1.0\n"
                    "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                    "--b\nContent-Type: text/plain\n\nThe tiles we talked about:\n"
                    "--b\nContent-Type: image/jpeg; name=\"tiles.jpg\"\nContent-Transfer-Encoding: base64\n\n" +
                    b64 + "--b\nContent-Type: text/plain\n\nThey come in two colours.\n--b--\n");
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    window_loop::run(6);
    ASSERT_TRUE(Print(w));
    ASSERT_EQ(Pages(), 1);
    const std::string prefix = desk.root + "/page";
    Tool({"/usr/bin/pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", pdf, prefix});
    const std::string shot = std::string(TOVANO_BINARY_DIR) + "/screenshots/read_window_printed_page.png";
    std::filesystem::create_directories(std::string(TOVANO_BINARY_DIR) + "/screenshots");
    std::filesystem::copy_file(prefix + "-1.png", shot, std::filesystem::copy_options::overwrite_existing);
    // The page as pixels: red and blue tiles from the picture, and text.
    Tool({"/usr/bin/pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf, prefix});
    const std::string page = ShellRead(prefix + "-1.ppm");
    int red = 0, blue = 0;
    const size_t data = page.find("255\n");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i + 2 < page.size(); i += 3) {
        const int r = UInt8(page[i]), g = UInt8(page[i + 1]), b = UInt8(page[i + 2]);
        red += r > 180 && g < 90 && b < 90;
        blue += b > 180 && r < 90 && g < 110;
    }
    EXPECT_GT(red, 160 * 96 / 4);
    EXPECT_GT(blue, 160 * 96 / 4);
    const std::string text = Tool({"/usr/bin/pdftotext", pdf, "-"});
    EXPECT_NE(text.find("They come in two colours."), std::string::npos);
}

std::string PathOf(const FSSpec &spec)
{
    char path[4096];
    return FSSpecToPath(&spec, path, sizeof path) == noErr ? std::string(path) : std::string();
}

TEST_F(MessagePrinting, SaveAsWritesTheStoredBytesAndAFailedReadKeepsTheOldFile)
{
    REQUIRE_TOOL("/usr/bin/dd", "/usr/bin/cmp");
    SetCharset(kPrfChrJpn);
    const std::string jis = Tool({"/usr/bin/nkf", "-j", "-W"}, "日本語の本文です。\n二行目\n");
    Incorporate("From: a@example.org\nSubject: first\n\nThe first message.\n");
    const Stored m = Incorporate("From: b@example.org\nSubject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=\n"
                                 "Content-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                 jis);
    FSSpec box{};
    ASSERT_TRUE(FleMsgFioSpc(inbox, &box));
    // The file chosen holds something already: it is replaced.
    const std::string out = desk.Write("docs/saved.txt", "an older file\n");
    const FSSpec spec = ShellDesk::Spec(out);
    ASSERT_EQ(WinRedMnuFleSvaCpy(m.smr, &spec), 0);
    const std::string slice = desk.root + "/slice.txt";
    Tool({"/usr/bin/dd", "if=" + PathOf(box), "of=" + slice, "bs=1", "skip=" + std::to_string(m.smr->off),
          "count=" + std::to_string(m.smr->head + m.smr->bd), "status=none"});
    // The stored bytes, less the field that says how a body the file holds
    // decoded was encoded.
    const std::string field = "Content-Type: text/plain; charset=ISO-2022-JP\r";
    std::string stored = ShellRead(slice);
    ASSERT_NE(stored.find(field), std::string::npos);
    stored.erase(stored.find(field), field.size());
    std::ofstream(slice, std::ios::binary | std::ios::trunc) << stored;
    int status = -1;
    std::string ignored;
    ASSERT_TRUE(RunTool({"/usr/bin/cmp", out, slice}, "", &ignored, &status));
    EXPECT_EQ(status, 0);
    // Japanese text is saved as stored (Shift_JIS), the separator line first.
    const std::string saved = ShellRead(out);
    EXPECT_EQ(saved.compare(0, 5, "From "), 0);
    EXPECT_NE(saved.find(test_common::Iconv("日本語の本文です。", "SHIFT_JIS", "UTF-8")), std::string::npos);

    // A summary promising more than the file holds: a read error, the old
    // file untouched.
    const UInt32 bd = m.smr->bd;
    m.smr->bd += 100000;
    EXPECT_EQ(WinRedMnuFleSvaCpy(m.smr, &spec), kErrRead);
    m.smr->bd = bd;
    EXPECT_EQ(ShellRead(out), saved);
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(desk.root + "/docs"))
        if (entry.path().filename().string().compare(0, 2, "._") != 0)  // Finder information
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"saved.txt"}) << "no temporary file stays";
}

// Japanese mail printed in an English set-up ("Monaco" in the panes and on
// paper): the PDF's text is the letter's Japanese, its subject, sender and
// body (pdftotext), and none of it its Shift_JIS bytes read as Mac Roman.
TEST_F(MessagePrinting, JapaneseMailPrintsAsJapaneseInAnEnglishSetUp)
{
    REQUIRE_TOOL("pdftotext", "nkf");
    SetSystemLanguage(langEnglish);
    SetCharset(kPrfChrLt1);
    for (int f : {kFntRed, kFntTxt}) {
        FntIntInt(global_fnt[f], 4, 12);
        FntInt_baseline(global_fnt[f]);
    }
    global_prf->red_fmt_header = 1;
    ShowOnly({3, 4});  // Subject, From
    const JapaneseLetter letter = MakeJapaneseLetter();
    const Stored m = Incorporate(letter.message);
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Print(w));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = Tool({"/usr/bin/pdftotext", pdf, "-"});
    std::vector<std::string> wanted = {letter.subject, letter.name};
    wanted.insert(wanted.end(), letter.body.begin(), letter.body.end());
    for (const std::string &s : wanted)
        EXPECT_NE(text.find(s), std::string::npos) << "not printed: " << s << "\nin:\n" << text;
    // The subject's bytes read as Mac Roman, as an English set-up printed it.
    const std::string misread =
        test_common::Iconv(test_common::Iconv(letter.subject, "CP932", "UTF-8"), "UTF-8", "MACINTOSH");
    EXPECT_EQ(text.find(misread), std::string::npos);
    ResetSystemLanguageFromLocale();
    FntInt();
}

// What the save dialog does once on screen: the name it proposed is kept,
// then the steps of `nav` run, one string a step: "return", "escape",
// "replace" (the replace question's Replace button) or a name typed in place
// of the proposed one.
// A dialog's static text as it is drawn: its bytes, whether they are UTF-8,
// and what the drawing calls of the dialog's port showed of it, read by the
// fonts they were drawn in.
struct ShownText {
    std::string bytes;
    bool utf8 = false;
    std::string drawn;
};
ShownText StaticText(DialogRef d, DialogItemIndex item)
{
    ShownText shown;
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(d, item, &c) != noErr || !c)
        return shown;
    char buffer[1024];
    Size got = 0;
    if (GetControlData(c, 0, kControlStaticTextTextTag, sizeof buffer, buffer, &got) == noErr)
        shown.bytes.assign(buffer, size_t(std::min<Size>(got, Size(sizeof buffer))));
    Boolean utf8 = false;
    (void)GetControlData(c, 0, kControlStaticTextUTF8Tag, sizeof utf8, &utf8, &got);
    shown.utf8 = utf8;
    shown.drawn = drawn_text::Joined(drawn_text::Record(GetDialogPort(d), [&] { Draw1Control(c); }));
    return shown;
}
// The replace question's message (item 4).
ShownText Question(DialogRef d) { return StaticText(d, 4); }
ShownText g_question;

std::vector<std::string> g_nav;
std::string g_proposed;
std::vector<int> g_navShown;
void NavShown(DialogRef d, int kind)
{
    g_navShown.push_back(kind);
    if (kind == 2)
        g_proposed = NavDialogSaveName(d);
    if (kind == 4)
        g_question = Question(d);
    while (!g_nav.empty()) {
        const std::string step = g_nav.front();
        g_nav.erase(g_nav.begin());
        if (step == "return") {
            host_script::key(kVK_Return, 0x0D);
            if (kind == 2)
                return;  // the replace question may come next
        } else if (step == "return-or-give-up") {
            // A name the dialog refuses leaves it up: Escape then ends it.
            host_script::key(kVK_Return, 0x0D);
            host_script::key(kVK_Escape, 0x1B);
            return;
        } else if (step == "escape") {
            host_script::key(kVK_Escape, 0x1B);
        } else if (step == "replace") {
            host_script::click(print_script::Centre(d, 1));
        } else {
            host_script::text(step);
        }
    }
}

std::string MessagePrinting::Docs()
{
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    script.clicks[1] = {11};  // PDF file
    return docs;
}

std::vector<std::string> FolderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where the pane of `w` (its text into *pane) shows `utf8` as the store
// keeps Japanese: Shift_JIS as iconv makes it, CR line ends; npos when it
// does not.
size_t PaneFind(WindowRef w, const std::string &utf8, std::string *pane)
{
    WEReference we = WinRedRfcGet(w)->we;
    pane->assign(*WEGetText(we), size_t(WEGetTextLength(we)));
    std::string shown = test_common::Iconv(utf8, "CP932", "UTF-8");
    std::replace(shown.begin(), shown.end(), '\n', '\r');
    return pane->find(shown);
}

// Save As Text of `w` into "saved.txt" of the emptied folder `docs` (where
// the save dialog starts): the file's text.
std::string SavedText(WindowRef w, const std::string &docs)
{
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    g_nav = {"saved.txt", "return"};
    EXPECT_EQ(WinRedMnuFleSva(w), 0);
    return ShellRead(docs + "/saved.txt");
}

// The pane's text as its fonts draw it: each style run's bytes read through
// the glyph lookup of the run's font (its script's characters), in UTF-8.
std::string PaneAsDrawn(WindowRef w)
{
    WEReference we = WinRedRfcGet(w)->we;
    const SInt32 length = WEGetTextLength(we);
    const auto *text = reinterpret_cast<const UInt8 *>(*WEGetText(we));
    std::string utf8;
    for (SInt32 at = 0; at < length;) {
        WERunInfo run{};
        WEGetRunInfo(at, &run, we);
        const bool japanese = QDFontScript(run.runStyle.tsFont) == smJapanese;
        const SInt32 end = std::max(at + 1, std::min(run.runEnd, length));
        while (at < end) {
            const QDTextChar c = QDNextChar(text, end, at, japanese);
            if (text[at] == '\r')
                utf8 += '\n';
            else if (c.codepoint)
                UtfPutUni(c.codepoint, &utf8);
            at += c.bytes;
        }
    }
    return utf8;
}

// Latin-1 letters and signs that Mac Roman lacks (Icelandic letters, the
// fractions, the currency sign) are kept in the bytes the Latin-1 table
// pairs them with; the English set-up's pane draws them as themselves, Copy
// gives other programs the same, Print puts them in the PDF and Save As Text
// writes them.  They used to be drawn, copied and printed as the Mac Roman
// characters of those bytes ("ﬁórur ˇmisson", "18 ﬂ").
TEST_F(MessagePrinting, LatinOneLettersMacRomanLacksShowCopyPrintAndSaveAsThemselves)
{
    REQUIRE_TOOL("pdftotext");
    const std::string name = "\u00DE\u00F3r\u00F0ur \u00DDmisson";
    const std::string subject = "Fundur 18 \u00A4";
    const std::string body = "\u00DE\u00F3r\u00F0ur, \u00F0 \u00FD \u00B9\u00B2\u00B3 \u00BC\u00BD\u00BE \u00D7 \u00F7 "
                             "\u00AC \u00A6 \u00A4 \u00B8 \u00D0 \u00DD \u00FE.";
    const std::string head = "From: =?ISO-8859-1?Q?=DE=F3r=F0ur_=DDmisson?= <thordur@example.is>\n"
                             "Subject: =?ISO-8859-1?Q?Fundur_18_=A4?=\nMIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=ISO-8859-1\n";
    // The body as 8-bit bytes, and quoted-printable as python3 writes it.
    const std::string messages[] = {
        head + "Content-Transfer-Encoding: 8bit\n\n" + test_common::Iconv(body, "ISO-8859-1", "UTF-8") + "\n",
        head + "Content-Transfer-Encoding: quoted-printable\n\n"
               "=DE=F3r=F0ur, =F0 =FD =B9=B2=B3 =BC=BD=BE =D7 =F7 =AC =A6 =A4 =B8 =D0 =DD =\n=FE.\n",
    };
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    global_prf->red_fmt_header = 1;
    ShowOnly({3, 4});  // Subject, From
    SetSystemLanguage(langEnglish);
    SetCharset(kPrfChrLt1);
    for (const std::string &message : messages) {
        SCOPED_TRACE(message);
        const Stored m = Incorporate(message);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        SizeWindow(w, 640, 400, true);
        WinRedRsz(w);
        window_loop::run(6);
        const std::string drawn = PaneAsDrawn(w);
        for (const std::string &s : {name, subject, body})
            EXPECT_NE(drawn.find(s), std::string::npos) << "not drawn: " << s << "\nin:\n" << drawn;

        EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(22), 0));  // Select All
        EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(18), 0));  // Copy
        const std::string copied = Host()->clipboardText();
        for (const std::string &s : {name, subject, body})
            EXPECT_NE(copied.find(s), std::string::npos) << "not copied: " << s << "\nin:\n" << copied;

        std::filesystem::remove(pdf);
        ASSERT_TRUE(Print(w));
        ASSERT_TRUE(std::filesystem::exists(pdf));
        const std::string printed = Tool({"/usr/bin/pdftotext", pdf, "-"});
        for (const std::string &s : {name, subject, body})
            EXPECT_NE(printed.find(s), std::string::npos) << "not printed: " << s << "\nin:\n" << printed;

        const std::string saved = SavedText(w, docs);
        for (const std::string &s : {name, subject, body})
            EXPECT_NE(saved.find(s), std::string::npos) << "not saved: " << s << "\nin:\n" << saved;
        WinRedCls(w);
    }
}

// The Japanese set-up keeps a yen sign as the full-width one and reads the
// signs two Japanese tables name differently (wave dash, minus sign, ...) as
// ISO-2022-JP readers do, the Windows forms apart: the pane draws each as it
// came, Copy, Print and Save As Text give the same code points, and a
// backslash stays a backslash (printed from the sans face, since the
// Japanese faces draw that code as a yen sign).  A yen sign used to be kept
// as the backslash byte, and the Windows forms folded into their neighbours.
TEST_F(MessagePrinting, JapaneseSignsAndTheYenSignShowCopyPrintAndSaveAsFiled)
{
    REQUIRE_TOOL("pdftotext", "/usr/bin/pdffonts");
    const std::string line = "\u4FA1\u683C \u301C \uFF5E \u2212 \u2016 \u2014 \u2015 \u00A2 \u00A3 \u00AC \u00A5" "1000 C:\\dir";
    const std::string shown = "\u4FA1\u683C \u301C \uFF5E \u2212 \u2016 \u2014 \u2015 \u00A2 \u00A3 \u00AC \uFFE5" "1000 C:\\dir";
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    SetSystemLanguage(langJapanese);
    SetCharset(kPrfChrJpn);
    const Stored m = Incorporate("From: a@example.jp\nSubject: Prices\nMIME-Version: 1.0\n"
                                 "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n" +
                                 line + "\n");
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    window_loop::run(6);
    EXPECT_NE(PaneAsDrawn(w).find(shown), std::string::npos) << PaneAsDrawn(w);

    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(22), 0));  // Select All
    EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(18), 0));  // Copy
    EXPECT_NE(Host()->clipboardText().find(shown + "\n"), std::string::npos) << Host()->clipboardText();

    std::filesystem::remove(pdf);
    ASSERT_TRUE(Print(w));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string printed = Tool({"/usr/bin/pdftotext", pdf, "-"});
    EXPECT_NE(printed.find(shown), std::string::npos) << printed;
    EXPECT_NE(Tool({"/usr/bin/pdffonts", pdf}).find("DejaVuSans"), std::string::npos) << "the backslash's face";

    const std::string saved = SavedText(w, docs);
    EXPECT_NE(saved.find(shown), std::string::npos) << saved;
    WinRedCls(w);
}

TEST_F(MessagePrinting, APdfFileIsAskedForNeverReplacedUnaskedAndItsPlaceIsSaid)
{
    REQUIRE_TOOL("pdftotext", "/usr/bin/file");
    const Stored m = Incorporate("From: a@example.org\nSubject: Lunch on Friday\n\nShall we meet at noon?\n");
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    window_loop::run(6);
    const std::string docs = Docs();
    const std::string first = docs + "/Lunch on Friday.pdf";

    // The first print: the dialog proposes the subject, the PDF lands there
    // and a note names its path.
    g_nav = {"return"};
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(g_proposed, "Lunch on Friday.pdf");
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_NE(Tool({"/usr/bin/file", "-b", first}).find("PDF document"), std::string::npos);
    EXPECT_NE(Tool({"/usr/bin/pdftotext", first, "-"}).find("Shall we meet at noon?"), std::string::npos);
    ASSERT_EQ(prtReports, std::vector<SInt16>{kNtePdfSaved});
    EXPECT_EQ(prtParams[0], first) << "the note says where the PDF went";
    const std::string kept = ShellRead(first);

    // The second print, to the same name: the replace question comes, is
    // declined, and the dialog is left: nothing printed, the first kept.
    g_navShown.clear();
    g_nav = {"return", "escape", "escape"};
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(g_navShown, (std::vector<int>{2, 4})) << "the replace question was asked";
    EXPECT_EQ(ShellRead(first), kept);
    EXPECT_EQ(FolderEntries(docs), std::vector<std::string>{"Lunch on Friday.pdf"});
    EXPECT_EQ(prtReports.size(), 1u);

    // A third, under another name: both files stay.
    g_nav = {"Lunch again.pdf", "return"};
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(ShellRead(first), kept);
    EXPECT_EQ(FolderEntries(docs), (std::vector<std::string>{"Lunch again.pdf", "Lunch on Friday.pdf"}));
    ASSERT_EQ(prtReports.size(), 2u);
    EXPECT_EQ(prtParams[1], docs + "/Lunch again.pdf");

    // Replacing takes the user's word in the question.
    g_navShown.clear();
    g_nav = {"return", "replace"};
    ASSERT_TRUE(Print(w));
    EXPECT_EQ(g_navShown, (std::vector<int>{2, 4}));
    EXPECT_NE(Tool({"/usr/bin/pdftotext", first, "-"}).find("Shall we meet at noon?"), std::string::npos);
    EXPECT_EQ(FolderEntries(docs), (std::vector<std::string>{"Lunch again.pdf", "Lunch on Friday.pdf"}))
        << "no temporary file or sidecar left";
}

TEST_F(MessagePrinting, SaveAsTextGivesTheUserAUtf8FileWithLineFeedsAndNoSidecar)
{
    REQUIRE_TOOL("/usr/bin/file", "/usr/bin/iconv", "/usr/bin/wc");
    struct Case {
        UInt16 charset;
        std::string message;  // as it arrives
        std::string body;     // what the saved file holds for the body, UTF-8
        std::string subject;  // the subject the file shows, UTF-8 (empty: neither it nor the pane looked at)
    } const cases[] = {
        {kPrfChrLt1,
         "From: a@example.org\nSubject: lunch\nContent-Type: text/plain; charset=ISO-8859-1\n\n"
         "Caf\xE9 at noon?\nOr cr\xEApes at one.\n",
         "Café at noon?\nOr crêpes at one.\n", ""},
        {kPrfChrJpn,
         "From: b@example.org\nSubject: lunch\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
             Tool({"/usr/bin/nkf", "-j", "-W"}, "日本語の本文です。\n二行目\n"),
         "日本語の本文です。\n二行目\n", ""},
        // Japanese mail in an English set-up: the store keeps it in Shift_JIS.
        {kPrfChrLt1,
         "From: c@example.org\nSubject: lunch\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
             Tool({"/usr/bin/nkf", "-j", "-W"}, "英語の設定でも日本語です。\n二行目\n"),
         "英語の設定でも日本語です。\n二行目\n", ""},
        // Japanese mail in UTF-8 (in base64, its subject in a UTF-8 word):
        // kept as Japanese too, where Mac Roman would make each character "?".
        {kPrfChrLt1,
         "From: d@example.org\nSubject: =?UTF-8?B?5pel5pys6Kqe44Gu5Lu25ZCN?=\n"
         "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n" +
             Tool({"/usr/bin/base64"}, "UTF-8でも日本語です。\n二行目\n"),
         "UTF-8でも日本語です。\n二行目\n", "日本語の件名"},
    };
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charset);
        SetCharset(c.charset);
        const Stored m = Incorporate(c.message);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        g_nav = {"lunch.txt", "return"};
        EXPECT_EQ(WinRedMnuFleSva(w), 0);
        const std::string path = docs + "/lunch.txt";
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(FolderEntries(docs), std::vector<std::string>{"lunch.txt"}) << "no ._lunch.txt beside it";
        const std::string saved = ShellRead(path);
        if (!c.subject.empty()) {
            EXPECT_NE(saved.find("Subject: " + c.subject + "\n"), std::string::npos) << saved;
            WEReference we = WinRedRfcGet(w)->we;
            const std::string pane(*WEGetText(we), size_t(WEGetTextLength(we)));
            const std::string line = c.body.substr(0, c.body.find('\n'));
            EXPECT_NE(pane.find(test_common::Iconv(line, "CP932", "UTF-8")), std::string::npos) << pane;
        }
        EXPECT_EQ(saved.find('\r'), std::string::npos) << "LF line ends";
        EXPECT_NE(saved.find(c.body), std::string::npos) << saved;
        EXPECT_EQ(saved.compare(0, 5, "From "), 0) << "the separator line first";
        std::string converted;
        int status = -1;
        ASSERT_TRUE(RunTool({"/usr/bin/iconv", "-f", "UTF-8", "-t", "UTF-8", path}, "", &converted, &status));
        EXPECT_EQ(status, 0) << "valid UTF-8";
        EXPECT_EQ(converted, saved);
        EXPECT_NE(Tool({"/usr/bin/file", "-b", path}).find("UTF-8"), std::string::npos);
        EXPECT_GE(std::stoi(Tool({"/usr/bin/wc", "-l", path})), 4) << "lines counted";
    }
}

// The key of a shortcut that opens a dialog is never typed into it: with
// Save As Text given Ctrl-9 (as the Keys page stores it), Ctrl-9 pressed in
// a read window as the desktop's host reports it (the key, then the
// character it stands for as text) opens the save dialog with the subject
// as the name, and Return saves under that name.  Both set-ups.
TEST_F(MessagePrinting, TheShortcutThatOpensTheSaveDialogIsNotTypedIntoIt)
{
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    constexpr int kSaveAsText = 14;  // the key index of File > Save As Text
    const GblKeyEnt saved = global_key[kSaveAsText];
    const std::string docs = desk.root + "/docs";
    NavSetDialogShownProc(NavShown);
    // The menus as start-up makes them, commands and shortcuts.
    ASSERT_EQ(MnuInt(), 0);
    global_key[kSaveAsText] = GblKeyEnt{'9', kGblKeyCmd, 0, kGblKeySet};
    MnuIntCmd();
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        const FSSpec folder = ShellDesk::Spec(docs);
        NavSetStartFolder(&folder);
        const Stored m = Incorporate("From: a@example.org\nSubject: lunch\n\nAt noon?\n");
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        SelectWindow(w);
        window_loop::run(4);
        g_proposed.clear();
        g_nav = {"return"};
        host_script::key(kVK_ANSI_9, '9', kHostCmdKey);
        host_script::text("9");
        host_script::keyUp(kVK_ANSI_9, '9', kHostCmdKey);
        window_loop::runProgram(30);
        EXPECT_EQ(g_proposed, "lunch.txt");
        EXPECT_EQ(FolderEntries(docs), std::vector<std::string>{"lunch.txt"});
        WinRedCls(w);
    }
    global_key[kSaveAsText] = saved;
    NavSetDialogShownProc(nullptr);
    window_loop::dropMenus();
}

// The names Save As Text and Print's PDF propose, in both set-ups: the whole
// subject read by the message's own script, in UTF-8 (a Japanese subject as
// Japanese in the English set-up too), without '/' ':' and leading dots, cut
// between characters so that with ".txt" or ".pdf" it holds in 255 bytes
// (python3 cuts the same).  The name kept is the file's name on disk, whole;
// saving again under a long name asks before replacing and leaves no
// stand-in behind; a long name typed in is the name on disk too.
TEST_F(MessagePrinting, ProposedNamesAreTheWholeSubjectInUtf8InBothSetUps)
{
    REQUIRE_TOOL("nkf", "pdftotext", test_common::kSystemPython);
    std::string longJapanese;
    while (longJapanese.size() < 400)
        longJapanese += "日本語の件名テスト、とても長い件名です。";
    struct Subject {
        std::string header;  // the Subject field as it arrives
        std::string utf8;    // what it says
        bool japanese;       // kept in Shift_JIS
    } const subjects[] = {
        {"=?ISO-2022-JP?B?" + Tool({"/usr/bin/base64", "-w", "0"}, Tool({"/usr/bin/nkf", "-j", "-W"}, longJapanese)) +
             "?=",
         longJapanese, true},
        {"=?ISO-8859-1?Q?Caf=E9_cr=E8me_=E0_No=EBl?=", "Café crème à Noël", false},
        {"../reports/2026: .hidden plan", "../reports/2026: .hidden plan", false},
        {"", "", false},
    };
    // python3's name: the subject without '/', ':' and control characters,
    // no leading dots, its UTF-8 cut between characters to leave room for
    // the extension; the set-up's word for an untitled file when nothing
    // is left.
    auto wanted = [](const std::string &subject, const std::string &extension, const std::string &untitled) {
        std::string out;
        EXPECT_TRUE(test_common::RunPython(
            {"-c",
             "import sys, re\n"
             "s = sys.stdin.buffer.read().decode('utf-8')\n"
             "s = re.sub('[:/\\x00-\\x1f\\x7f]', '', s).lstrip('.')\n"
             "s = s.encode()[:255 - len(sys.argv[1])].decode('utf-8', 'ignore') or sys.argv[2]\n"
             "sys.stdout.buffer.write((s + sys.argv[1]).encode())\n",
             extension, untitled},
            subject, &out));
        return out;
    };
    const std::string docs = desk.root + "/docs";
    const FSSpec start = (std::filesystem::create_directories(docs), ShellDesk::Spec(docs));
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (const bool japaneseSetUp : {false, true}) {
        SetSystemLanguage(japaneseSetUp ? langJapanese : langEnglish);
        SetCharset(japaneseSetUp ? kPrfChrJpn : kPrfChrLt1);
        for (const Subject &subject : subjects) {
            if (!subject.japanese && japaneseSetUp && subject.utf8.find("é") != std::string::npos)
                continue;  // the Japanese text mode keeps no accented Latin
            SCOPED_TRACE(std::string(japaneseSetUp ? "Japanese set-up: " : "English set-up: ") + subject.utf8);
            std::filesystem::remove_all(docs);
            std::filesystem::create_directories(docs);
            const std::string body = "The body of " + std::to_string(subject.utf8.size()) + " bytes.\n";
            const Stored m = Incorporate("From: a@example.org\nSubject: " + subject.header +
                                         (subject.japanese ? "\nContent-Type: text/plain; charset=ISO-2022-JP" : "") +
                                         "\n\n" + body);
            WindowRef w = Open(m);
            ASSERT_NE(w, nullptr);
            window_loop::run(6);

            const std::string untitled = japaneseSetUp ? "無題" : "Untitled";
            const std::string text = wanted(subject.utf8, ".txt", untitled);
            g_proposed.clear();
            g_nav = {"return"};
            EXPECT_EQ(WinRedMnuFleSva(w), 0);
            EXPECT_EQ(g_proposed, text);
            EXPECT_EQ(FolderEntries(docs), std::vector<std::string>{text}) << "no stand-in or sidecar left";
            EXPECT_NE(ShellRead(docs + "/" + text).find(body), std::string::npos);

            const std::string pdfName = wanted(subject.utf8, ".pdf", untitled);
            script.clicks[1] = {11};  // PDF file
            g_proposed.clear();
            g_nav = {"return"};
            ASSERT_TRUE(Print(w));
            EXPECT_EQ(g_proposed, pdfName);
            EXPECT_EQ(FolderEntries(docs), (std::vector<std::string>{pdfName, text}));
            EXPECT_NE(Tool({"/usr/bin/pdftotext", docs + "/" + pdfName, "-"}).find(body.substr(0, 12)),
                      std::string::npos);

            if (subject.japanese) {
                // Saved again under the long name: asked, then replaced in
                // place; the file holds the new text.
                std::filesystem::resize_file(docs + "/" + text, 3);
                g_navShown.clear();
                g_nav = {"return", "replace"};
                EXPECT_EQ(WinRedMnuFleSva(w), 0);
                EXPECT_EQ(g_navShown, (std::vector<int>{2, 4})) << "the replace question was asked";
                EXPECT_EQ(FolderEntries(docs), (std::vector<std::string>{pdfName, text}));
                EXPECT_NE(ShellRead(docs + "/" + text).find(body), std::string::npos);
            }
        }
    }
    // A name typed in that is longer than 31 bytes is the file's name.
    SetSystemLanguage(langEnglish);
    SetCharset(kPrfChrLt1);
    const Stored m = Incorporate("From: a@example.org\nSubject: short\n\nTyped.\n");
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    std::string typed = "Notes on the café in Noël's street, kept for later.txt";
    g_nav = {typed, "return-or-give-up"};
    EXPECT_EQ(WinRedMnuFleSva(w), 0);
    window_loop::run(4);
    EXPECT_EQ(FolderEntries(docs), std::vector<std::string>{typed});
    ResetSystemLanguageFromLocale();
}

// UTF-8 Japanese inside multipart mail in the English set-up, received and
// imported from an mbox file: the pane shows the text parts as Japanese and
// Save As Text writes them in UTF-8, as python3's email package decodes the
// original.  The messages are python's own (a base64 text part in an
// alternative beside HTML, a quoted-printable one), each with an attachment.
TEST_F(MessagePrinting, Utf8JapaneseInsideMultipartMailReadsAndSavesAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email", "mailbox");
    const std::string mbox = desk.root + "/import.mbox";
    // Writes each message alone, then the mbox file of both; each message
    // is followed by python's decoding of its text/plain parts.
    const std::string program = R"(
import sys, mailbox, email
from email import charset, policy
from email.header import Header
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
text = 'UTF-8の本文です。\n二行目も日本語、カタカナ。\n'
qp = charset.Charset('utf-8')
qp.body_encoding = charset.QP
alt = MIMEMultipart('alternative')
alt.attach(MIMEText(text, 'plain', 'utf-8'))
alt.attach(MIMEText('<p>' + text + '</p>', 'html', 'utf-8'))
first = MIMEMultipart('mixed')
first.attach(alt)
second = MIMEMultipart('mixed')
second.attach(MIMEText('引用符付きの本文。\n' + text, 'plain', qp))
box = mailbox.mbox(sys.argv[1])
for m, subject in ((first, '日本語の件名'), (second, '二通目')):
    m.attach(MIMEApplication(b'\x00\x01\x02', Name='a.bin'))
    m['From'] = 'd@example.org'
    m['Subject'] = Header(subject, 'utf-8')
    raw = m.as_bytes()
    box.add(m)
    parsed = email.message_from_bytes(raw, policy=policy.default)
    texts = ''.join(p.get_content() for p in parsed.walk() if p.get_content_type() == 'text/plain')
    sys.stdout.buffer.write(raw + b'\0' + texts.encode() + b'\0')
box.flush()
)";
    const std::vector<std::string> pieces = MboxPieces(program, mbox);
    ASSERT_EQ(pieces.size(), 4u);

    SetCharset(kPrfChrLt1);
    std::vector<Stored> messages;
    for (size_t k = 0; k < pieces.size(); k += 2)
        messages.push_back(Incorporate(pieces[k]));
    // File > Import of the same messages into the Inbox.
    const FSSpec spec = ShellDesk::Spec(mbox);
    auto summaries = [&] {
        std::vector<TocSmr *> all;
        PavQdr *level = inbox->tree;
        for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
            all.push_back(static_cast<TocSmr *>(e->data));
        return all;
    };
    const size_t before = summaries().size();
    ASSERT_EQ(ThrCmdImp_BldToc(nullptr, inbox, &spec, false), 0);
    const std::vector<TocSmr *> all = summaries();
    ASSERT_EQ(all.size(), before + 2);
    for (size_t k = before; k < all.size(); k++)
        messages.push_back(Stored{"", "", all[k]});

    const std::string docs = desk.root + "/docs";
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (size_t k = 0; k < messages.size(); k++) {
        SCOPED_TRACE(k < 2 ? "received" : "imported");
        const std::string &texts = pieces[(k % 2) * 2 + 1];
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(FleTocSmrIssJpn(messages[k].smr));
        WindowRef w = Open(messages[k]);
        ASSERT_NE(w, nullptr);
        std::string pane;
        EXPECT_NE(PaneFind(w, texts, &pane), std::string::npos) << pane;
        const std::string saved = SavedText(w, docs);
        EXPECT_NE(saved.find(texts), std::string::npos) << saved;
        std::string valid;
        int status = -1;
        ASSERT_TRUE(
            RunTool({"/usr/bin/iconv", "-f", "UTF-8", "-t", "UTF-8", docs + "/saved.txt"}, "", &valid, &status));
        EXPECT_EQ(status, 0) << "valid UTF-8";
    }
}

// UTF-8 Japanese inside a forwarded message in the English set-up: the
// forwarder's words beside a message/rfc822 part (as python's MIMEMessage
// and EmailMessage.add_attachment make it), or a message that is itself
// one.  The forwarded message is a base64 or 8bit text, or an alternative
// of base64 text and HTML.  Received, the pane shows its text as Japanese,
// in the Japanese face of the read font, and Save As Text writes it as
// python3's email package decodes it.
TEST_F(MessagePrinting, Utf8JapaneseInsideForwardedMailReadsAndSavesAsJapanese)
{
    REQUIRE_PYTHON_MODULE("email");
    // Prints, for each case, the message and python's decoding of the
    // text/plain parts of the message it forwards, each NUL-ended.
    const std::string program = R"(
import sys, email
from email import policy
from email.message import EmailMessage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
text = '転送された本文です。\n二行目も日本語、カタカナ。\n'
def inner(kind):
    m = EmailMessage()
    m['From'] = 'y@example.jp'
    m['Subject'] = '元の件名'
    if kind == 'alternative':
        m.set_content(text, cte='base64')
        m.add_alternative('<p>' + text + '</p>', subtype='html')
    else:
        m.set_content(text, cte=kind)
    return m
cases = []
for kind in ('base64', '8bit', 'alternative'):
    legacy = MIMEMultipart('mixed')
    legacy.attach(MIMEText('See the message below.\n'))
    legacy.attach(MIMEMessage(inner(kind)))
    cases.append(legacy)
modern = EmailMessage()
modern.set_content('Forwarded as an attachment.\n')
modern.add_attachment(inner('8bit'))
cases.append(modern)
cases.append(MIMEMessage(inner('alternative')))
for m in cases:
    m['From'] = 'f@example.org'
    m['Subject'] = 'Fwd'
    raw = m.as_bytes()
    parsed = email.message_from_bytes(raw, policy=policy.default)
    forwarded = next(p for p in parsed.walk() if p.get_content_type() == 'message/rfc822').get_payload(0)
    texts = ''.join(p.get_content() for p in forwarded.walk() if p.get_content_type() == 'text/plain')
    sys.stdout.buffer.write(raw + b'\0' + texts.encode() + b'\0')
)";
    const std::vector<std::string> pieces = MboxPieces(program, desk.root + "/unused.mbox");
    ASSERT_EQ(pieces.size(), 10u);

    SetCharset(kPrfChrLt1);
    const std::string docs = desk.root + "/docs";
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (size_t k = 0; k < pieces.size(); k += 2) {
        SCOPED_TRACE("case " + std::to_string(k / 2));
        const std::string &texts = pieces[k + 1];
        ASSERT_NE(texts.find("転送"), std::string::npos);
        const Stored m = Incorporate(pieces[k]);
        EXPECT_TRUE(FleTocSmrIssJpn(m.smr));
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        std::string pane;
        const size_t at = PaneFind(w, texts, &pane);
        ASSERT_NE(at, std::string::npos) << pane;
        WERunInfo run{};
        WEGetRunInfo(SInt32(at), &run, WinRedRfcGet(w)->we);
        EXPECT_EQ(QDFontScript(run.runStyle.tsFont), smJapanese);
        const std::string saved = SavedText(w, docs);
        EXPECT_NE(saved.find(texts), std::string::npos) << saved;
        // The forwarded message's own header lines are written as they came.
        EXPECT_NE(saved.find("From: y@example.jp\n"), std::string::npos) << saved;
    }
}

// Imported single-part mail whose body came in base64 or quoted-printable
// reads as received mail does: the pane shows the decoded text in the
// store's script and Save As Text writes it as python3's email package
// decodes it, in both set-ups; a non-text body stays as it came.
TEST_F(MessagePrinting, ImportedSinglePartEncodedBodiesReadDecoded)
{
    REQUIRE_PYTHON_MODULE("email", "mailbox");
    const std::string mbox = desk.root + "/encoded.mbox";
    // The mbox file of the cases, then for each the message alone, its body
    // as it came and python's decoding of it (empty for the non-text one).
    const std::string program = R"(
import sys, mailbox, email
from email import charset, policy
from email.message import Message
from email.mime.application import MIMEApplication
from email.mime.text import MIMEText
qp = charset.Charset('iso-8859-1')
qp.body_encoding = charset.QP
b64 = charset.Charset('us-ascii')
b64.body_encoding = charset.BASE64
broken = Message()
broken['Content-Type'] = 'text/plain; charset=us-ascii'
broken['Content-Transfer-Encoding'] = 'base64'
broken.set_payload('SGVsbG8@@@!!!\n')
cases = [
    ('b64', MIMEText('Hello, world.\nSecond line.\n', 'plain', b64)),
    ('qp', MIMEText('Caf\u00e9 = nice\n', 'plain', qp)),
    ('jpn', MIMEText('UTF-8\u306e\u672c\u6587\u3067\u3059\u3002\n\u4e8c\u884c\u76ee\u3082\u65e5\u672c\u8a9e\u3002\n', 'plain', 'utf-8')),
    ('pdf', MIMEApplication(b'%PDF-1.4\n\x00\x01\x02\xff', 'pdf')),
    ('broken', broken),
]
box = mailbox.mbox(sys.argv[1])
out = []
for subject, m in cases:
    m['From'] = 'd@example.org'
    m['Subject'] = subject
    box.add(m)
    parsed = email.message_from_bytes(m.as_bytes(), policy=policy.default)
    text = b'' if parsed.get_content_maintype() != 'text' else parsed.get_payload(decode=True).decode(parsed.get_content_charset())
    out += [m.as_bytes(), parsed.get_payload(decode=False).encode(), text.encode() if isinstance(text, str) else text]
box.flush()
sys.stdout.buffer.write(b'\0'.join(out) + b'\0')
)";
    const std::vector<std::string> pieces = MboxPieces(program, mbox);
    ASSERT_EQ(pieces.size(), 15u);

    struct Case {
        const char *subject;
        bool japanese;  // kept in Shift_JIS in the English set-up too
        bool text;
        bool python;  // python's decoding is the text shown
        // The blank line that ends a message in an mbox file stays its last
        // line, as import keeps it for any message; base64 passes over it.
        bool blank;
    } cases[] = {
        {"b64", false, true, true, false},   {"qp", false, true, true, true},        {"jpn", true, true, true, false},
        {"pdf", false, false, false, true}, {"broken", false, true, false, false},
    };
    const std::string docs = desk.root + "/docs";
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (const UInt16 setup : {kPrfChrLt1, kPrfChrJpn}) {
        SetCharset(setup);
        std::vector<TocSmr *> before;
        PavQdr *level = inbox->tree;
        for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
            before.push_back(static_cast<TocSmr *>(e->data));
        const FSSpec spec = ShellDesk::Spec(mbox);
        ASSERT_EQ(ThrCmdImp_BldToc(nullptr, inbox, &spec, false), 0);
        std::vector<TocSmr *> all;
        level = inbox->tree;
        for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
            all.push_back(static_cast<TocSmr *>(e->data));
        ASSERT_EQ(all.size(), before.size() + std::size(cases));
        for (size_t k = 0; k < std::size(cases); k++) {
            const Case &c = cases[k];
            SCOPED_TRACE(std::string(c.subject) + (setup == kPrfChrJpn ? " (Japanese set-up)" : " (English set-up)"));
            TocSmr *smr = all[before.size() + k];
            EXPECT_STREQ(smr->subj, c.subject);
            const std::string &raw = pieces[3 * k], &coded = pieces[3 * k + 1];
            std::string texts = pieces[3 * k + 2];
            const bool sjs = setup == kPrfChrJpn || c.japanese;
            EXPECT_EQ(FleTocSmrIssJpn(smr), sjs);
            // The store keeps the body exactly as it keeps the same message received.
            Handle header = nullptr, body = nullptr;
            ASSERT_EQ(FleMsgGetMsg(&header, &body, smr), 0);
            const std::string imported(*body, smr->bd);
            DisposeHandle(header);
            DisposeHandle(body);
            const Stored received = Incorporate(raw);
            EXPECT_EQ(imported, received.body + (c.blank ? "\r" : ""));
            EXPECT_EQ(FleTocSmrIssJpn(received.smr), sjs);
            if (c.text && !c.python) {
                // A body that is no base64 throughout: the decoder stops at
                // the first quantum it cannot read, for received mail alike.
                EXPECT_EQ(imported, "Hel\r");
                texts = "Hel";
            }
            WindowRef w = Open(Stored{"", "", smr});
            ASSERT_NE(w, nullptr);
            WEReference we = WinRedRfcGet(w)->we;
            const std::string pane(*WEGetText(we), size_t(WEGetTextLength(we)));
            if (!c.text) {
                // The base64 of the file is no text to show; it keeps its bytes.
                EXPECT_EQ(pane.find(coded.substr(0, 16)), std::string::npos) << pane;
                EXPECT_NE(smr->flags & kSmrAttach, 0u);
                std::string kept = coded;
                std::replace(kept.begin(), kept.end(), '\n', '\r');
                EXPECT_NE(imported.find(kept), std::string::npos) << imported;
                continue;
            }
            if (setup == kPrfChrJpn && std::string(c.subject) == "qp") {
                // Shift_JIS holds no é: the store's own text is all that is compared.
                EXPECT_NE(pane.find(" = nice"), std::string::npos) << pane;
                continue;
            }
            std::string shown = test_common::Iconv(texts, sjs ? "CP932" : "MACINTOSH", "UTF-8");
            std::replace(shown.begin(), shown.end(), '\n', '\r');
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(pane.find(shown), std::string::npos) << pane;
            EXPECT_EQ(pane.find(coded.substr(0, 8)), std::string::npos) << "still encoded: " << pane;
            std::filesystem::remove_all(docs);
            std::filesystem::create_directories(docs);
            g_nav = {"saved.txt", "return"};
            EXPECT_EQ(WinRedMnuFleSva(w), 0);
            const std::string saved = ShellRead(docs + "/saved.txt");
            EXPECT_NE(saved.find(texts), std::string::npos) << saved;
        }
    }
}

// A Japanese set-up keeps the original of a header line whose Latin-1 words
// its Shift_JIS lost on a line of the store's own, after it.  That line
// never leaves the program: the full header view shows every other line of
// the header and not it (and goes again whole), and Print and Save As Text
// with that view shown leave it out too.
TEST_F(MessagePrinting, TheStoresOwnHeaderLinesNeverLeaveTheProgram)
{
    REQUIRE_TOOL("pdftotext");
    struct Restore {
        ~Restore() { ResetSystemLanguageFromLocale(); }
    } restore;
    SetSystemLanguage(langJapanese);
    SetCharset(kPrfChrJpn);
    const Stored m = Incorporate("From: =?iso-8859-1?q?Zo=EB_M=FCller?= <zoe@example.org>\n"
                                 "Subject: Plans\nMessage-ID: <plans@example.org>\n\nSee you there.\n");
    ASSERT_NE(m.header.find("X-Tovano-Original: From:"), std::string::npos) << "the store keeps the original";
    WindowRef w = Open(m);
    ASSERT_NE(w, nullptr);
    WinRedRfc *record = WinRedRfcGet(w);
    const auto pane = [&] { return std::string(*WEGetText(record->we), size_t(WEGetTextLength(record->we))); };
    const std::string bare = pane();
    const UInt32 kFull = MnuCmdQut(97);  // View > Full Header

    ASSERT_TRUE(record->rfc.menu(w, kFull, 0));
    const std::string full = pane();
    EXPECT_EQ(full.find("X-Tovano-Original"), std::string::npos) << full;
    for (const char *line : {"From: ", "Subject: Plans\r", "Message-ID: <plans@example.org>\r"})
        EXPECT_NE(full.find(line), std::string::npos) << line << " in\n" << full;
    ASSERT_GT(full.size(), bare.size());
    EXPECT_EQ(full.substr(full.size() - bare.size()), bare) << "the body follows the block";
    EXPECT_EQ(record->bdy_ofs, UInt32(full.size() - bare.size()));

    ASSERT_TRUE(Print(w));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string printed = Tool({"/usr/bin/pdftotext", pdf, "-"});
    EXPECT_EQ(printed.find("X-Tovano"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Subject: Plans"), std::string::npos) << printed;

    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    g_nav = {"plans.txt", "return"};
    EXPECT_EQ(WinRedMnuFleSva(w), 0);
    const std::string saved = ShellRead(docs + "/plans.txt");
    EXPECT_EQ(saved.find("X-Tovano"), std::string::npos) << saved;
    for (const char *line : {"\nSubject: Plans\n", "\nMessage-ID: <plans@example.org>\n", "\n\nSee you there.\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;

    // The view goes whole: the pane is the body again.
    ASSERT_TRUE(record->rfc.menu(w, kFull, 0));
    EXPECT_EQ(pane(), bare);
}

}  // namespace

namespace {

// Save As Text of the folder window: `messages` selected alone in `toc`, the
// Save As command's dialog answered "saved.txt" in the emptied folder
// `docs`, the job run to its end: the file's text.
std::string SavedSelection(Toc *toc, const std::vector<TocSmr *> &messages, const std::string &docs)
{
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    toc->selected = 0;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const bool chosen =
            std::find(messages.begin(), messages.end(), static_cast<TocSmr *>(e->data)) != messages.end();
        e->flags = chosen ? e->flags | kTocEmtSelected : e->flags & ~kTocEmtSelected;
        toc->selected += chosen ? 1 : 0;
    }
    g_nav = {"saved.txt", "return"};
    EXPECT_NE(WinFolMnuSelSva(toc, nullptr, 0), 0u);
    for (int turns = 0; WinPgsOpnCnt() > 0 && turns < 600; turns++)
        window_loop::run(1);
    EXPECT_EQ(WinPgsOpnCnt(), 0);
    return ShellRead(docs + "/saved.txt");
}

// The lines of `text` that hold more than blanks, in order.
std::vector<std::string> FilledLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Whether `wanted` are lines of `lines`, in that order.
bool InOrder(const std::vector<std::string> &wanted, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines)
        if (at < wanted.size() && line == wanted[at])
            at++;
    return at == wanted.size();
}

}  // namespace

// Save As Text of multipart mail, from the read window and from a folder
// selection, in both set-ups: the file holds what the window shows, in
// UTF-8: the text of every text part as python3's email package decodes it,
// each attachment as the line of its placard (its real name), and nothing of
// the MIME structure: no boundary, no part header, no base64, no
// ISO-2022-JP escape.  The messages are python's own: ISO-2022-JP text with
// a PDF and a PNG (its name in the RFC 2231 form), and ISO-2022-JP words
// beside a forwarded ISO-2022-JP message.
TEST_F(MessagePrinting, SaveAsTextOfMultipartMailWritesWhatTheWindowShows)
{
    REQUIRE_PYTHON_MODULE("email");
    // Prints, for each message, the message, its boundaries (one a line)
    // and the lines the window shows of it, each NUL-ended.
    const std::string program = R"(
import sys, email, base64
from email import policy
from email.mime.application import MIMEApplication
from email.mime.image import MIMEImage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.header import Header
png = base64.b64decode('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==')
pdf = b'%PDF-1.4\n' + bytes(range(256)) * 8 + b'\n%%EOF\n'
letter = MIMEMultipart('mixed')
letter.attach(MIMEText('来週の打ち合わせについてご連絡します。\n資料を二つ添付します。\n', 'plain', 'iso-2022-jp'))
doc = MIMEApplication(pdf, 'pdf')
doc.add_header('Content-Disposition', 'attachment', filename='report.pdf')
letter.attach(doc)
photo = MIMEImage(png, 'png')
photo.add_header('Content-Disposition', 'attachment', filename=('utf-8', '', '写真.png'))
letter.attach(photo)
letter['Subject'] = Header('打ち合わせ', 'iso-2022-jp')
inner = MIMEText('小川です。\n報告書の件、よろしくお願いします。\n', 'plain', 'iso-2022-jp')
inner['From'] = 'ogawa@example.jp'
inner['Subject'] = Header('報告書', 'iso-2022-jp')
forward = MIMEMultipart('mixed')
forward.attach(MIMEText('森です。\n小川さんの報告書を転送します。\n', 'plain', 'iso-2022-jp'))
forward.attach(MIMEMessage(inner))
forward['Subject'] = 'Fwd: report'
for m in (letter, forward):
    m['From'] = 'mori@example.jp'
    raw = m.as_bytes()
    parsed = email.message_from_bytes(raw, policy=policy.default)
    bounds = [p.get_boundary() for p in parsed.walk() if p.is_multipart() and p.get_boundary()]
    shown = []
    for p in parsed.walk():
        if p.get_filename():
            shown.append(p.get_filename())
        elif p.get_content_type() == 'text/plain':
            shown += [l for l in p.get_content().split('\n') if l.strip()]
    out = raw + b'\0' + '\n'.join(bounds).encode() + b'\0' + '\n'.join(shown).encode() + b'\0'
    sys.stdout.buffer.write(out)
)";
    const std::vector<std::string> pieces = MboxPieces(program, desk.root + "/unused.mbox");
    ASSERT_EQ(pieces.size(), 6u);
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        std::vector<TocSmr *> stored;
        std::vector<std::string> fromWindows;
        for (size_t k = 0; k < pieces.size(); k += 3) {
            const Stored m = Incorporate(pieces[k]);
            ASSERT_NE(m.smr, nullptr);
            stored.push_back(m.smr);
            WindowRef w = Open(m);
            ASSERT_NE(w, nullptr);
            fromWindows.push_back(SavedText(w, docs));
            WinRedCls(w);
        }
        const std::string selection = SavedSelection(inbox, stored, docs);
        // Both messages in one file, each opened by its separator line.
        const size_t second = selection.find("\nFrom ???@??? ");
        ASSERT_NE(second, std::string::npos) << selection;
        const std::vector<std::string> fromSelection{selection.substr(0, second + 1), selection.substr(second + 1)};
        for (size_t k = 0; k < 2; k++) {
            SCOPED_TRACE(k == 0 ? "text with a PDF and a PNG" : "a forwarded message");
            const std::string &bounds = pieces[3 * k + 1];
            const std::vector<std::string> shown = FilledLines(pieces[3 * k + 2]);
            ASSERT_FALSE(bounds.empty());
            for (const std::string &saved : {fromWindows[k], fromSelection[k]}) {
                EXPECT_EQ(saved.rfind("From ???@??? ", 0), 0u) << "the separator line first";
                EXPECT_EQ(test_common::Iconv(saved, "UTF-8", "UTF-8"), saved) << "valid UTF-8";
                const size_t blank = saved.find("\n\n");
                ASSERT_NE(blank, std::string::npos) << saved;
                const std::string body = saved.substr(blank + 2);
                const std::vector<std::string> lines = FilledLines(body);
                EXPECT_TRUE(InOrder(shown, lines)) << body;
                if (k == 0) {
                    EXPECT_EQ(lines, shown) << "the text and one line a placard, nothing else";
                    EXPECT_EQ(body.find("Content-"), std::string::npos) << body;
                } else {
                    // The window shows a forwarded message as text, its
                    // header lines as they came.
                    EXPECT_NE(body.find("\nFrom: ogawa@example.jp\n"), std::string::npos) << body;
                }
                for (const std::string &boundary : FilledLines(bounds))
                    EXPECT_EQ(body.find("--" + boundary), std::string::npos) << body;
                EXPECT_EQ(body.find("base64"), std::string::npos) << body;
                EXPECT_EQ(saved.find('\x1b'), std::string::npos) << "no ISO-2022-JP escape";
            }
        }
    }
}

// What Save As Text writes says nothing false of it: of a message that is
// one UTF-8 page (base64, a Japanese subject), of a text with a PDF, and of
// a text beside a forwarded message with ISO-2022-JP words, in both set-ups
// and from both windows, the header holds what the window shows (no
// MIME-Version, no Content-Type or transfer encoding, which the store had
// made say Shift_JIS for the page), the separator line first; python3 reads
// the rest back as a header and a body.  The forwarded message's subject is
// written decoded.
TEST_F(MessagePrinting, SaveAsTextWritesTheHeaderTheWindowShows)
{
    REQUIRE_PYTHON_MODULE("email");
    const std::string program = R"(
import base64, sys
from email.header import Header
page = '<html><body><p>会議の資料です — ά</p></body></html>\n'.encode('utf-8')
one = ('From: ann@example.org\nSubject: =?UTF-8?B?' + base64.b64encode('会議の資料'.encode()).decode() + '?=\n'
       'MIME-Version: 1.0\nContent-Type: text/html; charset="utf-8"\nContent-Transfer-Encoding: base64\n\n' +
       base64.encodebytes(page).decode())
two = ('From: ann@example.org\nSubject: The report\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary="b2"\n\n'
       '--b2\nContent-Type: text/plain; charset=us-ascii\n\nThe report is attached.\n--b2\n'
       'Content-Type: application/pdf\nContent-Transfer-Encoding: base64\nContent-Disposition: attachment; filename="report.pdf"\n\n'
       + base64.encodebytes(b'%PDF-1.4\n' + bytes(range(256)) + b'\n%%EOF\n').decode() + '--b2--\n')
three = ('From: mori@example.jp\nSubject: Fwd: report\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary="b3"\n\n'
         '--b3\nContent-Type: text/plain; charset=us-ascii\n\nForwarded below.\n--b3\nContent-Type: message/rfc822\n\n'
         'From: ogawa@example.jp\nSubject: ' + Header('報告書の件', 'iso-2022-jp').encode() + '\n'
         'Content-Type: text/plain; charset="iso-2022-jp"\n\n' + '小川です。\n'.encode('iso-2022-jp').decode('ascii') + '--b3--\n')
sys.stdout.write(one + '\0' + two + '\0' + three + '\0')
)";
    const std::vector<std::string> messages = MboxPieces(program, desk.root + "/unused.mbox");
    ASSERT_EQ(messages.size(), 3u);
    // Prints the saved file's header fields (names, then the Subject) as the
    // email package reads them, the separator line left out.
    const std::string reader = R"(
import sys
from email import policy
from email.parser import BytesParser
data = open(sys.argv[1], 'rb').read()
first, rest = data.split(b'\n', 1)
assert first.startswith(b'From ???@??? '), first
m = BytesParser(policy=policy.default).parsebytes(rest)
print(' '.join(k.lower() for k in m.keys()))
print(m['subject'])
)";
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    const std::string docs = desk.root + "/docs";
    std::filesystem::create_directories(docs);
    const FSSpec start = ShellDesk::Spec(docs);
    NavSetStartFolder(&start);
    NavSetDialogShownProc(NavShown);
    const char *subjects[] = {"会議の資料", "The report", "Fwd: report"};
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        for (size_t k = 0; k < messages.size(); k++) {
            SCOPED_TRACE(subjects[k]);
            const Stored m = Incorporate(messages[k]);
            ASSERT_NE(m.smr, nullptr);
            WindowRef w = Open(m);
            ASSERT_NE(w, nullptr);
            const std::string fromWindow = SavedText(w, docs);
            WinRedCls(w);
            const std::string fromFolder = SavedSelection(inbox, {m.smr}, docs);
            for (const std::string &saved : {fromWindow, fromFolder}) {
                const std::string file = docs + "/read-back.txt";
                std::ofstream(file, std::ios::binary) << saved;
                std::string out;
                int status = -1;
                ASSERT_TRUE(test_common::RunPython({"-c", reader, file}, "", &out, &status));
                ASSERT_EQ(status, 0) << out << saved;
                const std::string fields = out.substr(0, out.find('\n'));
                EXPECT_NE((" " + fields + " ").find(" from "), std::string::npos) << fields;
                for (const char *mime : {"mime-version", "content-type", "content-transfer-encoding"})
                    EXPECT_EQ((" " + fields + " ").find(std::string(" ") + mime + " "), std::string::npos)
                        << mime << " in " << saved;
                EXPECT_EQ(out.substr(out.find('\n') + 1), std::string(subjects[k]) + "\n");
                EXPECT_EQ(saved.find("Shift_JIS"), std::string::npos) << saved;
                EXPECT_EQ(saved.find("base64"), std::string::npos) << saved;
                if (k == 2) {
                    EXPECT_NE(saved.find("\nSubject: 報告書の件\n"), std::string::npos) << saved;
                    EXPECT_NE(saved.find("小川です。"), std::string::npos) << saved;
                    EXPECT_EQ(saved.find("=?"), std::string::npos) << saved;
                }
            }
        }
    }
}

// A copy of a read window's text holds what the window shows: its icons
// are no characters (other programs used to get U+0001 for each).
TEST_F(MessagePrinting, ACopyOfAWindowWithIconsHoldsItsTextOnly)
{
    const std::string message =
        "From: ann@example.org\nSubject: Files\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b4\"\n\n"
        "--b4\nContent-Type: text/plain; charset=us-ascii\n\nThe files are attached.\nTwo of them.\n"
        "--b4\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=\"one.pdf\"\n"
        "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQKJSVFT0YK\n"
        "--b4\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"two.bin\"\n"
        "Content-Transfer-Encoding: base64\n\nAAECAwQ=\n--b4--\n";
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        const Stored m = Incorporate(message);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        WEReference we = WinRedRfcGet(w)->we;
        WEObjectReference obj = nullptr;
        ASSERT_GE(WEFindNextObject(-1, &obj, we), 0) << "the window shows icons";
        EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(22), 0));  // Select All
        EXPECT_TRUE(WinRedMnuSel(w, MnuCmdQut(18), 0));  // Copy
        const std::string copied = Host()->clipboardText();
        EXPECT_NE(copied.find("The files are attached.\nTwo of them."), std::string::npos) << copied;
        EXPECT_EQ(copied.find('\x01'), std::string::npos) << copied;
        WinRedCls(w);
    }
}

namespace {

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

// The names of PDF files printed in the English set-up, in the note that
// says where the file went and in the question before one is replaced: the
// file's own name, drawn as it is (the Japanese runs in the Japanese face),
// for a Japanese subject and for an ASCII one longer than 31 bytes, never
// the File Manager's short stand-in ("#DD", "Ev#97") or "?".
TEST_F(MessagePrinting, TheNoteAndTheReplaceQuestionNameThePdfAsItIsOnDisk)
{
    REQUIRE_TOOL("nkf");
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    SetSystemLanguage(langEnglish);
    SetCharset(kPrfChrLt1);
    // The real note and question, not the fixture's record of reports.
    global_dlg_inf_hok = savedInf;
    global_dlg_inf_utf_hok = savedUtf;
    const std::string docs = Docs();
    struct Case {
        std::string subjectLine;  // as the message says it
        std::string name;         // the PDF's name on disk
    } const cases[] = {
        {"=?ISO-2022-JP?B?GyRCTWg9NSROQkckQTlnJG8kOyRLJEQkJCRGGyhC?=", "来週の打ち合わせについて.pdf"},
        {"Re: [zzzzteana] FWD: [fort] Every thing you wanted", "Re [zzzzteana] FWD [fort] Every thing you wanted.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Stored m = Incorporate("From: a@example.org\nSubject: " + c.subjectLine +
                                     "\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                     test_common::JisText("来週お会いしましょう。\n"));
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        window_loop::run(6);
        const std::string path = docs + "/" + c.name;
        g_nav = {"return"};
        ASSERT_TRUE(Print(w));
        EXPECT_EQ(g_proposed.empty(), false);
        ASSERT_TRUE(std::filesystem::exists(path)) << "the PDF under its own name; proposed " << g_proposed << ", in the folder: "
                                                   << ::testing::PrintToString(FolderEntries(docs));
        // The note names the file's path as it is on disk.
        WindowRef note = WinFnd(kWinKndNte);
        ASSERT_NE(note, nullptr);
        const ShownText said = StaticText(GetDialogFromWindow(note), 3);
        EXPECT_EQ(said.bytes, path);
        EXPECT_TRUE(said.utf8);
        EXPECT_EQ(WithoutBlanks(said.drawn), WithoutBlanks(path)) << "drawn as it is";
        EXPECT_EQ(said.drawn.find('#'), std::string::npos) << said.drawn;
        DlgInfClsAll();

        // Printed again to the same name: the question names the file.
        g_question = {};
        g_nav = {"return", "escape", "escape"};
        ASSERT_TRUE(Print(w));
        EXPECT_NE(g_question.bytes.find(c.name), std::string::npos) << g_question.bytes;
        EXPECT_TRUE(g_question.utf8);
        EXPECT_NE(WithoutBlanks(g_question.drawn).find(WithoutBlanks(c.name)), std::string::npos)
            << g_question.drawn;
        EXPECT_EQ(g_question.drawn.find('?'), g_question.drawn.rfind('?')) << "no '?' but the question's own";
        WinRedCls(w);
    }
}
