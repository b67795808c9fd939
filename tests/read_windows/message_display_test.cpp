// Stored messages shown through the display parser: what the pane holds
// (text, placards and their records), what the window's record notes, and
// what a reply quotes without a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "views/display_parser.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/pictures.h"
#include "platform/system/system.h"
#include "store/mime_parts.h"
#include "tests/read_windows/pane_fixture.h"
#include "views/contents_objects.h"
#include "views/part_export.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"

using namespace pane_test;

namespace {

// The pictures test asserts a 16 by 16 frame for this very file, so another picture here needs new
// numbers there.
const char *const kJpeg = "/usr/lib/python3.11/test/test_email/data/python.jpg";

// The tool wraps its output at 76 characters and ends it with a line end, so a delimiter appended
// after an encoded body starts on a line of its own.
std::string Base64(const std::string &bytes)
{
    std::string out;
    RunProgram({"/usr/bin/base64", "-w", "76"}, bytes, &out);
    return out;
}

// Hands out the record attached to the object, not a copy, so it is read only while the object is
// still in the pane.
const WeeCts *Record(WEObjectReference obj) { return static_cast<const WeeCts *>(WEGetObjectRefCon(obj)); }

// The name is a Pascal string: byte 0 is the length and the characters start at byte 1, so the
// length is taken from there and no ending NUL is looked for.
std::string Name(const WeeCts *r)
{
    return std::string(reinterpret_cast<const char *>(r->fileName + 1), r->fileName[0]);
}

// Copies the bytes out at once, by the handle's own size, so zero bytes in an attachment survive
// and no pointer into the movable block is kept.
std::string Data(WEObjectReference obj)
{
    Handle h = WEGetObjectDataHandle(obj);
    return std::string(*h, size_t(GetHandleSize(h)));
}

// Ends after its last field without a blank line, so that a Content-Type line can follow. Whatever
// is appended must bring the blank line that ends the header.
const std::string kHead = "From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: parts\nMIME-Version: 1.0\n";

// Builds a multipart from its Content-Type line on, so the result can follow kHead as a whole
// message or stand as one part of another Multipart. The preamble and epilogue lie outside the
// delimiters, and text from either one in a pane or quote fails the comparison.
std::string Multipart(const std::string &type, const std::string &boundary, const std::vector<std::string> &parts)
{
    std::string m = "Content-Type: multipart/" + type + "; boundary=\"" + boundary + "\"\n\npreamble\n";
    // Each part is its header lines, a blank line and a body, and must end with a line end, or the
    // next delimiter would be glued to the body's last line.
    for (const std::string &p : parts)
        m += "--" + boundary + "\n" + p;
    return m + "--" + boundary + "--\nepilogue\n";
}

class Display : public PaneTest {};

TEST_F(Display, AlternativeShowsThePlainTextThenAnHtmlPlacard)
{
    OpenWindow("Alternative");
    Stored m = Incorporate(kHead + Multipart("alternative", "alt",
                                             {"Content-Type: text/plain\n\nHello plain\n",
                                              "Content-Type: text/html\nContent-Transfer-Encoding: "
                                              "quoted-printable\n\n<p>Hello =3D html</p>\n"}));
    Stored forQuote = m;  // the display decodes in place
    ASSERT_EQ(Show(m), 0);
    // A placard takes one character, \x01, with a CR of its own before it: the first CR ends the
    // text, the second belongs to the placard.
    EXPECT_EQ(Text(), "Hello plain\r\r\x01");
    ASSERT_EQ(record->obj_cnt, 1);
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    const WeeCts *r = Record(objects[0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->html, 1);
    EXPECT_EQ(r->noHeader, 1);
    EXPECT_EQ(r->kind, kCtsTxtHtm);
    // An HTML placard holds its body alone, decoded.
    EXPECT_EQ(Data(objects[0]), "<p>Hello = html</p>");
    // The record keeps the delimiter as it stands in the body, dashes included, rather than the
    // bare boundary parameter.
    EXPECT_EQ(std::string(record->bnd), "--alt");
    ASSERT_NE(record->prt_hed, nullptr);
    // The header kept is that of the plain text part, from its delimiter line through the blank
    // line, although an HTML part follows it.
    EXPECT_EQ(std::string(record->prt_hed), "--alt\rContent-Type: text/plain\r\r");

    std::string quoted;
    ASSERT_EQ(Quote(forQuote, &quoted), 0);
    EXPECT_EQ(quoted, "Hello plain\r");
}

TEST_F(Display, ANamedTextPartIsAPlacardUnlessInline)
{
    OpenWindow("Named");
    // The second part has a name and no disposition, the third a file name but an inline
    // disposition. That one difference makes the second a placard and the third text.
    Stored m = Incorporate(
        kHead +
        Multipart("mixed", "b1",
                  {"Content-Type: text/plain\n\nbody\n",
                   "Content-Type: text/plain; name=\"notes.txt\"\nContent-Transfer-Encoding: base64\n\n" +
                       Base64("line one\r\nline two\r\n"),
                   "Content-Type: text/plain\nContent-Disposition: inline; filename=\"shown.txt\"\n\nshown\n"}));
    Stored forQuote = m;  // the display decodes in place
    ASSERT_EQ(Show(m), 0);
    EXPECT_EQ(Text(), "body\r\r\x01shown\r");
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    const WeeCts *r = Record(objects[0]);
    EXPECT_EQ(Name(r), "notes.txt");
    EXPECT_EQ(r->noHeader, 0);
    // The data is the part's header and its body, decoded from its
    // transfer encoding only: an attachment keeps the sender's bytes.
    const std::string data = Data(objects[0]);
    EXPECT_EQ(data.substr(0, 4), "--b1");
    // headerLength is also the offset of the body within the data, and the CR LF pairs inside the
    // base64 come through unchanged. The next check shows that header and body fill the data with
    // nothing between or after them.
    EXPECT_EQ(data.substr(r->headerLength, r->bodyLength), "line one\r\nline two\r\n");
    EXPECT_EQ(r->headerLength + r->bodyLength, data.size());

    // A reply quotes all three texts, the named one too.
    std::string quoted;
    ASSERT_EQ(Quote(forQuote, &quoted), 0);
    // Unlike the placard's data, quoted text has its line ends converted: each CR LF of the named
    // part becomes a single CR.
    EXPECT_EQ(quoted, "body\rline one\rline two\rshown\r");
}

TEST_F(Display, PicturesUnlessTheSettingTurnsThemOff)
{
    REQUIRE_FILE(kJpeg);
    const std::string jpeg = test_common::ReadAll(kJpeg);
    ASSERT_FALSE(jpeg.empty());
    const std::string message =
        kHead + Multipart("mixed", "pic",
                          {"Content-Type: text/plain\n\nlook\n",
                           "Content-Type: image/jpeg; name=\"python.jpg\"\nContent-Transfer-Encoding: base64\n\n" +
                               Base64(jpeg)});
    // A set kPrfB_RedMime bit turns pictures off. Kind, name and encoding must be the same on both
    // passes; only the decoded picture may differ.
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "pictures off" : "pictures on");
        if (off)
            BitSet(global_prf->bits_b, kPrfB_RedMime);
        else
            BitClr(global_prf->bits_b, kPrfB_RedMime);
        OpenWindow("Picture");
        Stored m = Incorporate(message);
        ASSERT_EQ(Show(m), 0);
        std::vector<WEObjectReference> objects = Objects();
        ASSERT_EQ(objects.size(), 1u);
        const WeeCts *r = Record(objects[0]);
        EXPECT_EQ(Name(r), "python.jpg");
        EXPECT_EQ(r->kind, kCtsImgJpg);
        EXPECT_EQ(r->encoding, kTrsB64);
        if (off) {
            EXPECT_EQ(r->picture, nullptr);
        } else {
            // This has to stop the test on null, since the frame is read from the picture next.
            ASSERT_NE(r->picture, nullptr);
            Rect frame;
            GetPictureFrame(r->picture, &frame);
            EXPECT_EQ(frame.right - frame.left, 16);
            EXPECT_EQ(frame.bottom - frame.top, 16);
        }
        // Either way the part exports to the very picture.
        Handle spec = WeeExp(objects[0], 0);
        ASSERT_NE(spec, nullptr);
        char path[4096];
        ASSERT_EQ(FSSpecToPath(reinterpret_cast<FSSpec *>(*spec), path, sizeof path), noErr);
        EXPECT_EQ(test_common::ReadAll(path), jpeg);
        DisposeHandle(spec);
        CloseWindow();
    }
    // The last pass leaves the bit set in the global settings, so it is cleared again for whatever
    // runs next.
    BitClr(global_prf->bits_b, kPrfB_RedMime);
}

// Parts of these two types are neither rendered nor made placards: each appears raw, its delimiter
// and header lines included, with CR line ends. A reply quotes nothing of them.
TEST_F(Display, EnrichedAndUnknownSubPartsShowTheirHeaderLines)
{
    OpenWindow("Raw");
    Stored m = Incorporate(
        kHead + Multipart("mixed", "r",
                          {"Content-Type: text/enriched\n\n<bold>hi</bold>\n", "Content-Type: x-odd/thing\n\nodd\n"}));
    Stored forQuote = m;
    ASSERT_EQ(Show(m), 0);
    EXPECT_EQ(Text(), "--r\rContent-Type: text/enriched\r\r<bold>hi</bold>\r"
                      "--r\rContent-Type: x-odd/thing\r\rodd\r");
    EXPECT_EQ(record->obj_cnt, 0);
    std::string quoted;
    ASSERT_EQ(Quote(forQuote, &quoted), 0);
    EXPECT_EQ(quoted, "");
}

TEST_F(Display, AMultipartWithoutBoundaryShowsNothing)
{
    OpenWindow("No boundary");
    Stored m = Incorporate(kHead + "Content-Type: multipart/mixed\n\n--x\nContent-Type: text/plain\n\nhidden\n--x--\n");
    // Without a boundary parameter there is no delimiter to walk by. That is no error: the call
    // returns 0, and the body is not shown raw either.
    ASSERT_EQ(Show(m), 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(std::string(record->bnd), "");
}

TEST_F(Display, MailTheUserSentShowsItsRawBody)
{
    OpenWindow("Sent");
    Stored m = Incorporate(
        kHead + Multipart("mixed", "s",
                          {"Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n" + Base64("secret\n")}));
    // The last argument marks the message as the user's own. The pane then holds the body as
    // stored, with preamble, delimiters and base64, and no placard is made.
    ASSERT_EQ(Show(m, 1), 0);
    EXPECT_EQ(Text(), m.body);
    EXPECT_EQ(record->obj_cnt, 0);
}

TEST_F(Display, AnEachParseStartsTheRecordAfresh)
{
    OpenWindow("Again");
    Stored multi = Incorporate(kHead + Multipart("mixed", "first",
                                                 {"Content-Type: text/plain\n\na\n",
                                                  "Content-Type: application/pdf; name=\"a.pdf\"\n\n%PDF\n"}));
    Stored plain = Incorporate(kHead + "Content-Type: text/plain\n\njust text\n");
    ASSERT_EQ(Show(multi), 0);
    EXPECT_EQ(record->obj_cnt, 1);
    EXPECT_NE(record->prt_hed, nullptr);
    // The pane is emptied by hand so that the text compared at the end is the second message's
    // alone. The record is left as the first message set it, for the next parse to reset.
    WESetSelection(0, WEGetTextLength(pane), pane);
    EXPECT_EQ(WEDelete(pane), noErr);
    ASSERT_EQ(Show(plain), 0);
    EXPECT_EQ(record->obj_cnt, 0);
    // A plain message has no part header and no delimiter, so values still standing here would be
    // the first message's.
    EXPECT_EQ(record->prt_hed, nullptr);
    EXPECT_EQ(std::string(record->bnd), "");
    EXPECT_EQ(Text(), "just text\r");
}

TEST_F(Display, TopLevelPartsArePlacardsOfTheirBodyAlone)
{
    OpenWindow("Top");
    // The length 4 is passed because the data starts with a zero byte, which would end a C string
    // at once.
    Stored m = Incorporate(kHead +
                           "Content-Type: application/octet-stream; name=\"d.bin\"\n"
                           "Content-Transfer-Encoding: base64\n\n" +
                           Base64(std::string("\x00\x01\x02\xff", 4)));
    ASSERT_EQ(Show(m), 0);
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    const WeeCts *r = Record(objects[0]);
    EXPECT_EQ(r->noHeader, 1);
    // The placard of a top-level part keeps its body still encoded: 00 01 02 gives AAEC and ff
    // gives /w==. Decoding happens on export, where the four bytes come back.
    EXPECT_EQ(Data(objects[0]), "AAEC/w==");
    Handle spec = WeeExp(objects[0], 0);
    ASSERT_NE(spec, nullptr);
    char path[4096];
    ASSERT_EQ(FSSpecToPath(reinterpret_cast<FSSpec *>(*spec), path, sizeof path), noErr);
    EXPECT_EQ(test_common::ReadAll(path), std::string("\x00\x01\x02\xff", 4));
    DisposeHandle(spec);
}

TEST_F(Display, AttachmentNamesNeverLeaveTheTemporaryFolder)
{
    OpenWindow("Names");
    // The name tries to climb two folders up; the export must still land directly in the Temporary
    // folder.
    Stored m = Incorporate(kHead + Multipart("mixed", "n",
                                             {"Content-Type: application/octet-stream; "
                                              "name=\"../../escape.bin\"\n\nbytes\n"}));
    ASSERT_EQ(Show(m), 0);
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    Handle spec = WeeExp(objects[0], 0);
    ASSERT_NE(spec, nullptr);
    char path[4096];
    ASSERT_EQ(FSSpecToPath(reinterpret_cast<FSSpec *>(*spec), path, sizeof path), noErr);
    DisposeHandle(spec);
    const std::filesystem::path written(path);
    EXPECT_EQ(written.parent_path().filename(), "Temporary");
    // The line end before a delimiter belongs to the delimiter, so the file holds five bytes and
    // no line end.
    EXPECT_EQ(test_common::ReadAll(path), "bytes");
}

// A part that cannot be kept as a placard would vanish from the message:
// it is reported (48) and the parts after it are not shown.
TEST_F(Display, APlacardWithoutMemoryIsReported)
{
    const std::string message =
        kHead + Multipart("mixed", "m",
                          {"Content-Type: text/plain\n\nbefore\n",
                           "Content-Type: application/zip; name=\"big.zip\"\nContent-Transfer-Encoding: base64\n\n" +
                               Base64(std::string(600, 'z')),
                           "Content-Type: text/plain\n\nafter\n"});
    // The 600 bytes make 800 base64 characters, far over the limit of 100. The pass with -1 lifts
    // the limit and shows that the same message is otherwise displayed whole.
    for (SInt32 limit : {100, -1}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        OpenWindow("Memory");
        Stored m = Incorporate(message);
        MalParTstMemLmt(limit);
        const SInt16 err = Show(m);
        // The limit outlasts the call, so it is lifted before anything else is checked or closed.
        MalParTstMemLmt(-1);
        if (limit >= 0) {
            EXPECT_EQ(err, 48);
            EXPECT_EQ(Text(), "before\r");
            EXPECT_EQ(record->obj_cnt, 0);
        } else {
            EXPECT_EQ(err, 0);
            // The literal is split because a hex escape takes every hex digit after it: written
            // together, \x01 would swallow the "af" of "after".
            EXPECT_EQ(Text(), "before\r\r\x01"
                              "after\r");
            EXPECT_EQ(record->obj_cnt, 1);
        }
        CloseWindow();
    }
}

// A pane that cannot take text (read-only) fails the display with 48.
TEST_F(Display, AReadOnlyPaneRefusesTheText)
{
    OpenWindow("Read-only");
    Stored m = Incorporate(kHead + "Content-Type: text/plain\n\n> quoted\nplain\n");
    // The same message is shown twice, so the read-only flag alone accounts for the failure; once
    // it is cleared, the text goes in.
    WEFeatureFlag(weFReadOnly, weBitSet, pane);
    EXPECT_EQ(Show(m), 48);
    EXPECT_EQ(Text(), "");
    WEFeatureFlag(weFReadOnly, weBitClear, pane);
    EXPECT_EQ(Show(m), 0);
    EXPECT_EQ(Text(), "> quoted\rplain\r");
}

// Outside input in the header: a 100 KB To: line before the MIME fields, a
// boundary longer than the record keeps, a file name longer than a placard
// shows.
TEST_F(Display, LongHeadersBoundariesAndNames)
{
    std::string to = "To: ";
    while (to.size() < 100000)
        to += "someone" + std::to_string(to.size()) + "@example.org, ";
    // With its two dashes the delimiter is 302 characters long, so the 255 kept are the dashes and
    // 253 of the q's.
    const std::string boundary(300, 'q');
    // The name has 2004 characters. The placard keeps 255, the most a Pascal length byte can
    // count: 251 n's and the four of ".bin".
    const std::string name = std::string(2000, 'n') + ".bin";
    Stored m = Incorporate("From: ann@example.org\n" + to + "x@example.org\nSubject: long\nMIME-Version: 1.0\n" +
                           Multipart("mixed", boundary,
                                     {"Content-Type: text/plain\n\nshort text\n",
                                      "Content-Type: application/octet-stream; name=\"" + name + "\"\n\nbytes\n"}));
    // Makes sure the long line survived storing; without it the parser would not be tried on a
    // header of this size.
    ASSERT_GT(m.header.size(), 100000u);
    OpenWindow("Long");
    ASSERT_EQ(Show(m), 0);
    EXPECT_EQ(Text(), "short text\r\r\x01");
    // The record keeps 255 characters of the delimiter; the walk used it whole.
    EXPECT_EQ(std::string(record->bnd), ("--" + boundary).substr(0, 255));
    std::vector<WEObjectReference> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    // Cut to what a placard keeps, the extension kept.
    EXPECT_EQ(Name(Record(objects[0])), std::string(251, 'n') + ".bin");
    Handle spec = WeeExp(objects[0], 0);
    ASSERT_NE(spec, nullptr);
    char path[4096];
    ASSERT_EQ(FSSpecToPath(reinterpret_cast<FSSpec *>(*spec), path, sizeof path), noErr);
    DisposeHandle(spec);
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "Temporary");
    EXPECT_EQ(test_common::ReadAll(path), "bytes");
}

TEST_F(Display, DeepNestingStopsAtTheDepthLimit)
{
    OpenWindow("Deep");
    std::string body, tail;
    const int levels = kMalParDptMax + 20;
    for (int i = 0; i < levels; i++) {
        // The closing z keeps any delimiter from being the beginning of another: "--b1" would also
        // match the start of "--b10", while "--b1z" does not.
        const std::string b = "b" + std::to_string(i) + "z", inner = "b" + std::to_string(i + 1) + "z";
        body += "--" + b + "\nContent-Type: multipart/mixed; boundary=\"" + inner + "\"\n\n";
        // Closing delimiters are put in front, so the innermost level closes first and b0z last.
        tail = "--" + b + "--\n" + tail;
    }
    const std::string last = "b" + std::to_string(levels) + "z";
    body += "--" + last + "\nContent-Type: text/plain\n\ndeep text\n--" + last + "--\n";
    Stored m = Incorporate(kHead + "Content-Type: multipart/mixed; boundary=\"b0z\"\n\n" + body + tail);
    ASSERT_EQ(Show(m), 0);
    // Going past the limit is no error: the call returns 0 and the text below it is left out.
    EXPECT_EQ(Text(), "");
    // Within the limit the text is found.
    Stored shallow = Incorporate(kHead + "Content-Type: multipart/mixed; boundary=\"b0\"\n\n" +
                                 "--b0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n"
                                 "--b1\nContent-Type: text/plain\n\nnear text\n--b1--\n--b0--\n");
    std::string quoted;
    ASSERT_EQ(Quote(shallow, &quoted), 0);
    EXPECT_EQ(quoted, "near text\r");
}

// Parts that are multiparts with the boundary of the message itself: each
// walk stays inside its own part, so every text shows once and the work
// stays linear (an unbounded walk would take 2^40 steps here).
TEST_F(Display, NestedPartsReusingTheBoundaryAreWalkedOnce)
{
    std::string body;
    // With the message itself this makes 41 multiparts, one inside the other, all sharing one
    // delimiter and the single closing line added below.
    for (int i = 0; i < 40; i++)
        body += "--same\nContent-Type: multipart/mixed; boundary=\"same\"\n\n";
    body += "--same\nContent-Type: text/plain\n\nonce\n--same--\n";
    Stored m = Incorporate(kHead + "Content-Type: multipart/mixed; boundary=\"same\"\n\n" + body);
    std::string quoted;
    ASSERT_EQ(Quote(m, &quoted), 0);
    EXPECT_EQ(quoted, "once\r");
}

// Every cut of a three-level message is shown without a fault, and a cut
// never shows text that is not in the message.
TEST_F(Display, EveryCutOfAThreeLevelMultipart)
{
    const std::string full =
        kHead +
        Multipart(
            "mixed", "L1",
            {"Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: "
             "quoted-printable\n\ncaf=E9 first\n",
             Multipart("alternative", "L2",
                       {"Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n" + Base64("second text\r\n"),
                        Multipart("related", "L3",
                                  {"Content-Type: text/html\n\n<b>third</b>\n",
                                   "Content-Type: image/gif; name=\"i.gif\"\n"
                                   "Content-Transfer-Encoding: base64\n\nR0lGODlhAQABAAAAACw=\n"})}),
             "Content-Type: application/zip; name=\"z.zip\"\n\nPK\n"});
    OpenWindow("Cuts");
    BitSet(global_prf->bits_b, kPrfB_RedMime);  // no picture decoding on every cut
    // The bound is inclusive, so the last pass shows the whole message and leaves in the pane the
    // text compared after the loop.
    for (size_t cut = 0; cut <= full.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::string message = full.substr(0, cut);
        // Splits the cut as a store would: the header keeps its last line end and the body starts
        // after the blank line. A cut before any blank line is all header with an empty body.
        const size_t blank = message.find("\n\n");
        std::string header = blank == std::string::npos ? message : message.substr(0, blank + 1);
        std::string body = blank == std::string::npos ? std::string() : message.substr(blank + 2);
        // The parser is called directly here, without Incorporate, so the line ends are turned
        // into CR by hand.
        for (char &c : header)
            c = c == '\n' ? '\r' : c;
        for (char &c : body)
            c = c == '\n' ? '\r' : c;
        // The parser decodes in place, so it works on a copy, which is made afresh from the body
        // before the second call.
        std::string copy = body;
        // Each cut is parsed in both forms: first into a handle with no window, as for a quote,
        // then into the window and pane with no handle.
        Handle out = NewHandle(0);
        EXPECT_EQ(
            MalPar(header.data(), UInt32(header.size()), copy.data(), UInt32(copy.size()), out, nullptr, nullptr, 0),
            0);
        DisposeHandle(out);
        copy = body;
        WESetSelection(0, WEGetTextLength(pane), pane);
        EXPECT_EQ(WEDelete(pane), noErr);
        EXPECT_EQ(
            MalPar(header.data(), UInt32(header.size()), copy.data(), UInt32(copy.size()), nullptr, window, pane, 0),
            0);
    }
    // The whole message shows every part.
    BitClr(global_prf->bits_b, kPrfB_RedMime);
    // The Latin-1 E9 becomes 8e, the Mac Roman é. The quoted-printable text loses the line end
    // before its delimiter, so "first" runs into "second", whereas the base64 text has a line end
    // of its own inside. The HTML, GIF and zip parts follow as three placards.
    EXPECT_EQ(Text(), "caf\x8e firstsecond text\r\r\x01\r\x01\r\x01");
}

}  // namespace
