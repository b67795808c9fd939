// Printing a read window's message to PDF and saving it as a text file:
// the pages offered are the pages printed, each page holds the pane's lines
// (checked with pdftotext), only the chosen pages print, a landscape Page
// Setup gives landscape pages, pictures are drawn (pdftoppm), and Save As
// writes exactly the stored bytes (cmp against dd) or leaves the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/dialogs/printing.h"
#include "platform/files/files.h"
#include "read_windows/message_printing.h"
#include "read_windows/message_saving.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "store/store_reports.h"
#include "store/message_files.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/dialogs/print_dialog_script.h"
#include "tests/read_windows/pane_fixture.h"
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
        savedInf = global_dlg_inf_hok;
        global_dlg_inf_hok.show = [](UInt32, SInt16 code, ConstStr255Param) { prtReports.push_back(code); };
    }
    void TearDown() override
    {
        global_dlg_inf_hok = savedInf;
        PMSetDialogShownProc(nullptr);
        print_script::g_script = nullptr;
        if (global_gen->prn_format)
            PMRelease(static_cast<PMPageFormat>(global_gen->prn_format));
        global_gen->prn_format = nullptr;
        if (global_gen->prn_state)
            PMRelease(static_cast<PMPrintSession>(global_gen->prn_state));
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
        PMGetAdjustedPageRect(static_cast<PMPageFormat>(global_gen->prn_format), &r);
        return r.bottom - r.top;
    }

    print_script::DialogScript script;
    std::string pdf;
    DlgInfHok savedInf{};
    static inline std::vector<SInt16> prtReports;
};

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
    REQUIRE_TOOL("pdfinfo", "pdftoppm", "/usr/bin/python3", "cjpeg");
    std::string ppm, jpeg;
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c",
                         "import sys; w, h = 160, 96\n"
                         "px = b''.join(bytes((220, 40, 40)) if (x // 16 + y // 16) % 2 else bytes((40, 60, 220))"
                         " for y in range(h) for x in range(w))\n"
                         "sys.stdout.buffer.write(b'P6\\n%d %d\\n255\\n' % (w, h) + px)"},
                        "", &ppm));
    ASSERT_TRUE(RunTool({"/usr/bin/cjpeg", "-quality", "95"}, ppm, &jpeg));
    std::string b64 = Tool({"/usr/bin/base64", "-w", "76"}, jpeg);
    const Stored m = Incorporate("From: a@example.org\nSubject: Tiles\nMIME-Version: 1.0\n"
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

}  // namespace
