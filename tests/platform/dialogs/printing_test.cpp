// Printing: a test page written as PDF and judged by poppler (pdfinfo for
// its pages and size, pdftotext for its text, Japanese included, pdftoppm
// for how it looks against the port's own pixels); a stand-in `lp` first on
// PATH receives the PDF as one argument; a failed job leaves an existing file
// as it was; the dialogs are answered by clicks and keys on the headless host.
#include "platform/dialogs/printing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/services/desktop_sandbox.h"
#include "tests/platform/dialogs/print_dialog_script.h"


namespace {

using namespace print_script;

// Runs the command through the shell and returns its standard output. A failed popen gives an
// empty string, and the exit status is dropped, so a missing tool shows up as a failed text search
// in the caller.
std::string Output(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Global because SaveHere is installed as a plain function and cannot reach the fixture. A test
// that saves through the print dialog must fill it before the job starts.
FSSpec g_saveTo;
Boolean SaveHere(const char *, FSSpec *file, char *)
{
    *file = g_saveTo;
    return true;
}

// Fixture that holds one session, page format and print settings per test, with both dialog hooks
// pointed at the script and the fixed save location.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_script::fresh();
        // Shown dereferences g_script without a null check, so it must point at the script before
        // any dialog can open.
        g_script = &script;
        PMSetDialogShownProc(Shown);
        PMSetSaveLocationProc(SaveHere);
        ASSERT_EQ(PMCreateSession(&session), kPMNoError);
        ASSERT_EQ(PMCreatePageFormat(&format), kPMNoError);
        ASSERT_EQ(PMCreatePrintSettings(&settings), kPMNoError);
        ASSERT_EQ(PMSessionDefaultPageFormat(session, format), kPMNoError);
        // The expected 595 x 842 page size rests on this explicit choice of A4, not on the
        // session's default paper.
        ASSERT_EQ(PMSetPaper(format, kPMPaperA4), kPMNoError);
    }
    void TearDown() override
    {
        EXPECT_EQ(PMRelease(settings), noErr);
        EXPECT_EQ(PMRelease(format), noErr);
        EXPECT_EQ(PMRelease(session), noErr);
        // The hook is removed before g_script is cleared, so Shown cannot run with a null script.
        PMSetDialogShownProc(nullptr);
        PMSetSaveLocationProc(nullptr);
        g_script = nullptr;
        WMResetForTesting();
    }
    void StandInLp()
    {
        lpLog = desk.root + "/lp.log";
        desk.Write("bin/lp", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + lpLog + "'\ncp \"$1\" '" + desk.root +
                                 "/printed.pdf'\n");
        std::filesystem::permissions(desk.root + "/bin/lp", std::filesystem::perms::owner_all);
    }
    // Draws the test page `n` and keeps a copy of the port's pixels.
    void DrawPage(int n)
    {
        // Valid only between PMSessionBeginPage and PMSessionEndPage, when the session has a port
        // to give. A failed ASSERT leaves only this method, so the calling test runs on.
        void *ctx = nullptr;
        ASSERT_EQ(PMSessionGetGraphicsContext(session, kPMGraphicsContextQuickDraw, &ctx), kPMNoError);
        CGrafPtr port = static_cast<CGrafPtr>(ctx);
        CGrafPtr save;
        GDHandle dev;
        GetGWorld(&save, &dev);
        SetGWorld(port, nullptr);
        TextFont(20);
        TextSize(18);
        MoveTo(20, 40);
        // Pascal strings: the first byte is the length, 0x10 for 16 characters and 0x0B for 11. It
        // must change together with the text.
        DrawString(n == 1 ? reinterpret_cast<ConstStr255Param>("\x10Tovano test page")
                          : reinterpret_cast<ConstStr255Param>("\x0BSecond page"));
        TextFont(16384);
        TextSize(16);
        MoveTo(20, 80);
        // The length byte counts bytes, not characters: sixteen bytes follow.
        DrawString(
            reinterpret_cast<ConstStr255Param>("\x10\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"));
        // Rect fields run top, left, bottom, right, while MoveTo and LineTo take the horizontal
        // position first.
        Rect box{120, 20, 220, 220};
        PenSize(2, 2);
        FrameRect(&box);
        Rect solid{140, 40, 200, 120};
        RGBColor blue{0, 0, 0xFFFF};
        RGBForeColor(&blue);
        PaintRect(&solid);
        // Without this the oval and the line below would be drawn in blue as well.
        ForeColor(blackColor);
        Rect oval{140, 140, 200, 210};
        FrameOval(&oval);
        MoveTo(20, 240);
        LineTo(300, 260);
        // A small image through CopyBits.
        GWorldPtr img = nullptr;
        Rect ir{0, 0, 30, 60};
        EXPECT_EQ(NewGWorld(&img, 32, &ir, nullptr, nullptr, 0), noErr);
        PixMapHandle pm = GetGWorldPixMap(img);
        // Red grows by 4 per column and green by 8 per row, so a shifted or flipped image changes
        // colour. The maxima, 59 * 4 = 236 and 29 * 8 = 232, still fit in a byte.
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 60; x++)
                reinterpret_cast<UInt32 *>((*pm)->baseAddr + y * (*pm)->rowBytes)[x] =
                    UInt32(x * 4) << 16 | UInt32(y * 8) << 8 | 0x80;
        Rect dst{280, 20, 310, 80};
        // Source and destination are both 60 by 30, so the port receives the image unscaled.
        CopyBits(GetPortBitMapForCopyBits(img), GetPortBitMapForCopyBits(port), &ir, &dst, srcCopy, nullptr);
        DisposeGWorld(img);
        SetGWorld(save, dev);
        PixMapHandle pp = GetGWorldPixMap(port);
        Rect b;
        GetPortBounds(port, &b);
        // Right and bottom serve as width and height, which holds while the port's bounds start at
        // 0, 0.
        portW = b.right;
        portH = b.bottom;
        portPixels.assign(size_t(portW) * size_t(portH), 0);
        // Copied row by row because rowBytes may be larger than the visible width. The result is
        // tightly packed, with pixel (x, y) at y * portW + x.
        for (int y = 0; y < portH; y++)
            std::memcpy(&portPixels[size_t(y) * size_t(portW)], (*pp)->baseAddr + y * (*pp)->rowBytes,
                        size_t(portW) * 4);
    }
    // A two-page job through both dialogs.
    OSStatus PrintJob()
    {
        // Returns the first error from a dialog or from opening the document. A dialog that closes
        // without error but was not accepted becomes kPMCancel, so callers can tell it from
        // success.
        Boolean accepted = false;
        OSStatus err = PMSessionPageSetupDialog(session, format, &accepted);
        if (err != kPMNoError || !accepted)
            return err ? err : kPMCancel;
        EXPECT_EQ(PMSessionDefaultPrintSettings(session, settings), noErr);
        // Set before the print dialog opens, so its page fields already hold 1 and 2 when the
        // script answers it.
        EXPECT_EQ(PMSetPageRange(settings, 1, 2), noErr);
        err = PMSessionPrintDialog(session, settings, format, &accepted);
        if (err != kPMNoError || !accepted)
            return err ? err : kPMCancel;
        if ((err = PMSessionBeginDocument(session, settings, format)) != kPMNoError)
            return err;
        for (int page = 1; page <= 2; page++) {
            EXPECT_EQ(PMSessionBeginPage(session, format, nullptr), noErr);
            DrawPage(page);
            // DrawPage overwrites portPixels on each call, so page 1 has to be saved before page 2
            // is drawn.
            if (page == 1)
                page1 = portPixels;
            EXPECT_EQ(PMSessionEndPage(session), noErr);
        }
        return PMSessionEndDocument(session);
    }

    DesktopSandbox desk;
    DialogScript script;
    PMPrintSession session = nullptr;
    PMPageFormat format = nullptr;
    PMPrintSettings settings = nullptr;
    std::string lpLog;
    // portPixels holds the page drawn last. page1 is filled only by PrintJob and stays empty in a
    // test that calls DrawPage itself.
    std::vector<UInt32> portPixels, page1;
    int portW = 0, portH = 0;
};

TEST_F(Printing, TestPageSavedAsPdfReadsBackWithPoppler)
{
    std::string pdf = desk.root + "/docs/Test page.pdf";
    // fnfErr is the expected answer for a file that does not exist yet; the spec is still used as
    // the place to save.
    ASSERT_EQ(PathToFSSpec(pdf.c_str(), &g_saveTo), fnfErr);
    script.clicks[1] = {11};  // PDF file
    // Index 0 is the page setup dialog and index 1 the print dialog, in the script's arrays
    // throughout.
    script.screenshot[0] = std::string(TOVANO_BINARY_DIR) + "/page_setup_dialog.png";
    script.screenshot[1] = std::string(TOVANO_BINARY_DIR) + "/print_dialog.png";
    ASSERT_EQ(PrintJob(), kPMNoError);
    EXPECT_EQ(script.shown[0], 1);
    EXPECT_EQ(script.shown[1], 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // umask can only be read by setting it, so the old value is put back at once. With a mask of
    // 022 the PDF must have mode 0644; a leftover private mode such as 0600 would fail.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(unsigned(std::filesystem::status(pdf).permissions()), unsigned(0666 & ~mask));

    std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
    std::string text = Output("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Tovano test page"), std::string::npos) << text;
    EXPECT_NE(text.find("日本語のテキスト"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page"), std::string::npos) << text;
    // The pinned fonts are embedded.
    std::string fonts = Output("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("IPAPGothic"), std::string::npos) << fonts;

    // Page 1 at 72 dpi looks like the port: the same pixels in solid areas,
    // and few pixels apart anywhere (edges of text are smoothed differently).
    std::string prefix = desk.root + "/page";
    // At 72 dpi one point becomes one pixel, so port and rendering can be compared without
    // scaling.
    ASSERT_EQ(std::system(("pdftoppm -r 72 -f 1 -l 1 -png '" + pdf + "' '" + prefix + "'").c_str()), 0);
    std::vector<UInt32> rendered;
    SInt32 w = 0, h = 0;
    std::string err;
    ASSERT_TRUE(HostReadPNG(prefix + "-1.png", &err, &rendered, &w, &h)) << err;
    // Kept for a person to look at.
    std::filesystem::copy_file(prefix + "-1.png", std::string(TOVANO_BINARY_DIR) + "/printed_page.png",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(w, 595);
    ASSERT_EQ(h, 842);
    long far = 0;
    for (int y = 0; y < portH; y++)
        for (int x = 0; x < portW; x++) {
            // The port's origin lies 36 points inside the paper on both axes, so port pixel (0, 0)
            // is compared with rendered pixel (36, 36).
            UInt32 a = page1[size_t(y * portW + x)] & 0xFFFFFF, b = rendered[size_t((y + 36) * w + x + 36)];
            int worst = 0;
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)));
            // A pixel counts by its worst colour channel: black against 0x404040 differs by 64 and
            // passes, black against white differs by 255 and counts.
            if (worst > 96)
                far++;
        }
    EXPECT_LT(far, 150) << "pixels far from the screen's drawing";
    EXPECT_EQ(rendered[size_t((36 + 170) * w + 36 + 80)] & 0xFFFFFF, 0x0000FFu);  // inside the blue box
    // Inside the image (poppler samples it with its own filter).
    UInt32 a = rendered[size_t((36 + 295) * w + 36 + 50)], b = page1[size_t(295 * portW + 50)];
    for (int s = 0; s < 24; s += 8)
        EXPECT_NEAR(int(a >> s & 0xFF), int(b >> s & 0xFF), 8);
    // Nothing but the PDF is left in its folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(desk.root + "/docs"), std::filesystem::directory_iterator{}),
        1);
}

TEST_F(Printing, PrinterGetsThePdfAsOneArgumentOfLp)
{
    StandInLp();
    // No item is clicked in the print dialog, so the job goes to its default destination, the
    // printer.
    ASSERT_EQ(PrintJob(), kPMNoError);
    std::string log = DesktopSandbox::Read(lpLog);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.substr(0, 2), "1\n") << log;
    // Drops the leading "1\n" and the final newline: an 11-character log "1\n/t/a.pdf\n" leaves
    // the 8 characters of the path.
    std::string sent = log.substr(2, log.size() - 3);
    EXPECT_FALSE(std::filesystem::exists(sent)) << "the temporary PDF is removed";
    EXPECT_NE(Output("pdfinfo '" + desk.root + "/printed.pdf'").find("Pages:           2"), std::string::npos);
}

TEST_F(Printing, FailedLpIsReported)
{
    desk.Write("bin/lp", "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(desk.root + "/bin/lp", std::filesystem::perms::owner_all);
    EXPECT_EQ(PrintJob(), kPMGeneralError);
    EXPECT_EQ(PMSessionError(session), kPMGeneralError);
}

TEST_F(Printing, FailedJobKeepsTheOldFile)
{
    std::string pdf = desk.Write("docs/old.pdf", "the old contents");
    ASSERT_EQ(PathToFSSpec(pdf.c_str(), &g_saveTo), noErr);
    EXPECT_EQ(PMSessionDefaultPrintSettings(session, settings), noErr);
    // The destination is set directly, so this job needs neither dialog.
    ASSERT_EQ(PMSetDestination(settings, kPMDestinationFile, &g_saveTo), kPMNoError);
    ASSERT_EQ(PMSessionBeginDocument(session, settings, format), kPMNoError);
    ASSERT_EQ(PMSessionBeginPage(session, format, nullptr), kPMNoError);
    DrawPage(1);
    // The error is set after drawing, when the job is already under way. Ending the page and the
    // document must both report it, and the old file must survive.
    EXPECT_EQ(PMSessionSetError(session, kPMGeneralError), noErr);
    EXPECT_EQ(PMSessionEndPage(session), kPMGeneralError);
    EXPECT_EQ(PMSessionEndDocument(session), kPMGeneralError);
    EXPECT_EQ(DesktopSandbox::Read(pdf), "the old contents");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(desk.root + "/docs"), std::filesystem::directory_iterator{}),
        1);
}

TEST_F(Printing, CancelledDialogsPrintNothing)
{
    StandInLp();
    script.cancel[0] = true;
    EXPECT_EQ(PrintJob(), kPMCancel);
    // Reset so the second run gets past page setup and is cancelled in the print dialog instead.
    script.cancel[0] = false;
    script.cancel[1] = true;
    EXPECT_EQ(PrintJob(), kPMCancel);
    EXPECT_FALSE(std::filesystem::exists(lpLog));
}

TEST_F(Printing, DialogsChooseLandscapeLetterAndAPageRange)
{
    StandInLp();
    script.clicks[0] = {5, 8};  // US Letter, landscape
    script.clicks[1] = {5};     // From: (the fields hold 1 and 2)
    Boolean accepted = false;
    ASSERT_EQ(PMSessionPageSetupDialog(session, format, &accepted), kPMNoError);
    ASSERT_TRUE(accepted);
    PMRect page, paper;
    EXPECT_EQ(PMGetAdjustedPageRect(format, &page), noErr);
    EXPECT_EQ(PMGetAdjustedPaperRect(format, &paper), noErr);
    // Landscape Letter is 792 by 612 points. Margins of 36 on each side leave 720 by 540, and
    // since the page's origin is the printable corner, the paper's left edge is at -36.
    EXPECT_EQ(page.right, 792 - 72);
    EXPECT_EQ(page.bottom, 612 - 72);
    EXPECT_EQ(paper.left, -36);
    EXPECT_EQ(PMSessionDefaultPrintSettings(session, settings), noErr);
    EXPECT_EQ(PMSetPageRange(settings, 1, 2), noErr);
    ASSERT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), kPMNoError);
    ASSERT_TRUE(accepted);
    UInt32 first = 0, last = 0;
    EXPECT_EQ(PMGetFirstPage(settings, &first), noErr);
    EXPECT_EQ(PMGetLastPage(settings, &last), noErr);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    PMDestination dest;
    EXPECT_EQ(PMGetDestination(settings, &dest, nullptr), noErr);
    EXPECT_EQ(dest, kPMDestinationPrinter);
}

TEST_F(Printing, CallsOutOfOrderAreRefused)
{
    // Starts non-null so the check below proves that the refused call clears it.
    void *ctx = &ctx;
    EXPECT_EQ(PMSessionGetGraphicsContext(session, kPMGraphicsContextQuickDraw, &ctx), kPMOutOfScope);
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(PMSessionEndDocument(session), kPMOutOfScope);
    EXPECT_EQ(PMSessionError(session), kPMOutOfScope);
    EXPECT_EQ(PMSessionBeginPage(session, format, nullptr), kPMOutOfScope);  // the first error stays
    EXPECT_EQ(PMSessionPageSetupDialog(nullptr, format, nullptr), kPMInvalidPrintSession);
}

}  // namespace
