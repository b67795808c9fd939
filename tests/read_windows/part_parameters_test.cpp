// A part's parameters in the read window: a boundary, a name or a charset is
// read from the part's own Content-Type or Content-Disposition, never from a
// Subject; names given in the RFC 2231 forms name their placards in both
// set-ups, and their labels show those names as they are, in faces that hold
// them; and a multipart cut off before its closing delimiter shows the
// parts that came.  Each message goes through the store's parser into the
// Inbox and is opened in a read window; python's email package, reading
// the same bytes, says what should be there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/ports.h"
#include "platform/system/script.h"
#include "read_windows/read_window.h"
#include "tests/platform/quickdraw/drawn_text.h"
#include "shell/window_base.h"
#include "store/message_files.h"
#include "store/mime_parts.h"
#include "tests/common/files.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/scratch_folder.h"
#include "views/contents_objects.h"
#include "views/display_parser.h"

using namespace pane_test;

namespace {

// What python shows of a message, in the read window's terms (the display
// reference script, which here keeps messages with defects and gives every
// name in UTF-8).
struct Python {
    std::string text;                // the text parts, CR line ends
    std::vector<std::string> names;  // the placards' names in UTF-8 ("" for none)
};

Python PythonReads(const std::string &message)
{
    ScratchFolder scratch("params");
    const std::string file = scratch.path() + "/m.eml";
    EXPECT_TRUE(test_common::WriteAll(file, message));
    std::string out;
    EXPECT_TRUE(RunProgram({test_common::kSystemPython,
                            std::string(TOVANO_SOURCE_DIR) + "/tests/read_windows/display_reference.py", "--any", file},
                           "", &out));
    Python py;
    for (const std::string &line : SplitLines(out)) {
        std::vector<std::string> f = Split(line, ' ');
        if (f[0] == "T" && f.size() >= 3 && f[2] != "-")
            py.text += FromHex(f[2]);
        else if (f[0] == "P" && f.size() >= 4)
            py.names.push_back(f[3] == "-" ? "" : FromHex(f[3]));
    }
    return py;
}

// Line ends to CR, the trailing ones dropped.
std::string Lines(std::string s)
{
    while (!s.empty() && s.back() == '\r')
        s.pop_back();
    return s;
}

std::string Base64(const std::string &bytes)
{
    std::string out;
    RunProgram({"/usr/bin/base64", "-w", "76"}, bytes, &out);
    return out;
}

const std::string kHead = "From: Ann <ann@example.org>\nTo: bob@example.org\nMIME-Version: 1.0\n";

class PartParameters : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        ShowOnly({3});  // Subject
    }
    // Opens the message and answers the pane's body text (placards as 0x01)
    // and its placards' records.
    std::string Body(const Stored &m, std::vector<const WeeCts *> *placards = nullptr)
    {
        WindowRef w = Open(m);
        EXPECT_NE(w, nullptr);
        if (!w)
            return "(not opened)";
        WinRedRfc *r = WinRedRfcGet(w);
        WEReference we = r->we;
        Handle h = WEGetText(we);
        const std::string text(*h, size_t(WEGetTextLength(we)));
        if (placards) {
            placards->clear();
            WEObjectReference obj = nullptr;
            for (SInt32 at = WEFindNextObject(-1, &obj, we); at >= 0 && obj; at = WEFindNextObject(at, &obj, we))
                placards->push_back(static_cast<const WeeCts *>(WEGetObjectRefCon(obj)));
            EXPECT_EQ(r->obj_cnt, SInt16(placards->size()));
        }
        return text.substr(std::min(text.size(), size_t(r->bdy_ofs)));
    }
};

std::string Name(const WeeCts *r) { return std::string(reinterpret_cast<const char *>(r->fileName + 1), r->fileName[0]); }

TEST_F(PartParameters, ASubjectNeverGivesTheBoundary)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    for (const char *subject : {"closed boundary", "Re: boundary conditions", "a; boundary=\"evil\"", "boundary"}) {
        SCOPED_TRACE(subject);
        const std::string message = kHead + "Subject: " + subject +
                                    "\nContent-Type: multipart/mixed; boundary=\"b1\"\n\npreamble\n--b1\n"
                                    "Content-Type: text/plain\n\nhello body\n--b1--\nepilogue\n";
        const Python py = PythonReads(message);
        ASSERT_EQ(py.text, "hello body\r");
        const Stored m = Incorporate(message);
        ASSERT_NE(m.smr, nullptr);
        // The store keeps the message whole; the window shows its text.
        EXPECT_NE(m.header.find(std::string("Subject: ") + subject + "\r"), std::string::npos);
        EXPECT_NE(m.body.find("--b1\rContent-Type: text/plain\r\rhello body\r--b1--\r"), std::string::npos);
        EXPECT_EQ(Lines(Body(m)), Lines(py.text));
        for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
            WinRedCls(w);
    }
}

TEST_F(PartParameters, AMultipartWithoutItsClosingDelimiterShowsItsParts)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    const struct {
        std::string body;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"--b2\nContent-Type: text/plain\n\npart one\n", "part one", {}},
        // A named part last, cut off: still a placard.
        {"--b2\nContent-Type: text/plain\n\npart one\n--b2\nContent-Type: application/octet-stream\n"
         "Content-Disposition: attachment; filename=\"data.bin\"\nContent-Transfer-Encoding: base64\n\n" +
             Base64("\x01\x02\x03 binary"),
         "part one", {"data.bin"}},
        // Text after the closing delimiter is no part, whatever it holds.
        {"--b2\nContent-Type: text/plain\n\npart one\n--b2--\n--b2\nContent-Type: text/plain\n\nepilogue\n",
         "part one", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        const std::string message =
            kHead + "Subject: cut off\nContent-Type: multipart/mixed; boundary=\"b2\"\n\n" + c.body;
        const Python py = PythonReads(message);
        EXPECT_EQ(Lines(py.text), c.text);
        EXPECT_EQ(py.names, c.names);
        const Stored m = Incorporate(message);
        ASSERT_NE(m.smr, nullptr);
        EXPECT_NE(m.body.find("part one"), std::string::npos);
        std::vector<const WeeCts *> placards;
        const std::string body = Body(m, &placards);
        ASSERT_EQ(placards.size(), c.names.size());
        for (size_t i = 0; i < placards.size(); i++)
            EXPECT_EQ(Name(placards[i]), c.names[i]);
        std::string text = body;
        if (!placards.empty())
            text = text.substr(0, text.find('\x01'));
        EXPECT_EQ(Lines(text), Lines(py.text));
        for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
            WinRedCls(w);
    }
}

// The forward's walk over a stored message: the records of the parts it
// carries.
SInt16 Collect(const char *, UInt32, const WeeCts *record, void *ref)
{
    static_cast<std::vector<WeeCts> *>(ref)->push_back(*record);
    return 0;
}

TEST_F(PartParameters, Rfc2231NamesNameTheirPlacardsInBothSetUps)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    const std::string shiryo = "\xe8\xb3\x87\xe6\x96\x99.txt", hokokusho = "\xe5\xa0\xb1\xe5\x91\x8a\xe6\x9b\xb8.txt";
    const std::string message =
        kHead +
        "Subject: files\nContent-Type: multipart/mixed; boundary=\"b3\"\n\n--b3\n"
        "Content-Type: text/plain; charset=us-ascii\n\nsee the files\n--b3\n"
        "Content-Type: text/plain; charset=utf-8\n"
        "Content-Disposition: attachment; filename*=UTF-8''%E8%B3%87%E6%96%99.txt\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64("\xe6\xb7\xbb\xe4\xbb\x98\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\n") +
        "--b3\nContent-Type: text/plain;\n name*0*=ISO-2022-JP'ja'%1B%24BJs9p;\n name*1*=%3Dq%1B%28B.txt\n"
        "Content-Disposition: attachment\nContent-Transfer-Encoding: base64\n\n" +
        Base64("report\n") + "--b3--\n";
    const Python py = PythonReads(message);
    ASSERT_EQ(py.names, (std::vector<std::string>{shiryo, hokokusho}));
    for (UInt16 charset : {kPrfChrLt1, kPrfChrJpn}) {
        SCOPED_TRACE(charset == kPrfChrJpn ? "Japanese set-up" : "Roman set-up");
        SetCharset(charset);
        const Stored m = Incorporate(message);
        ASSERT_NE(m.smr, nullptr);
        std::vector<const WeeCts *> placards;
        const std::string body = Body(m, &placards);
        // Attachments, not text: the window shows the letter and two placards.
        EXPECT_EQ(body, "see the files\r\r\x01\r\x01");
        ASSERT_EQ(placards.size(), 2u);
        for (size_t i = 0; i < 2; i++) {
            EXPECT_EQ(placards[i]->realName, py.names[i]);
            EXPECT_EQ(placards[i]->html, 0);
        }
        // The store's text of each name: Shift_JIS in the Japanese set-up and
        // for a Japanese charset; Mac Roman holds no kanji.
        const std::string sjis1 = test_common::Iconv(shiryo, "CP932", "UTF-8");
        EXPECT_EQ(Name(placards[0]), charset == kPrfChrJpn ? sjis1 : std::string("??.txt"));
        EXPECT_EQ(Name(placards[1]), test_common::Iconv(hokokusho, "CP932", "UTF-8"));

        // A forward carries both parts under the same names.
        Handle header = nullptr, text = nullptr;
        ASSERT_EQ(FleMsgGetMsg(&header, &text, m.smr), 0);
        std::vector<WeeCts> carried;
        HLock(text);
        ASSERT_EQ(MalParAta(*header, UInt32(GetHandleSize(header)), *text, m.smr->bd, Collect, &carried), 0);
        DisposeHandle(header);
        DisposeHandle(text);
        ASSERT_EQ(carried.size(), 2u);
        for (size_t i = 0; i < 2; i++) {
            EXPECT_EQ(std::string(carried[i].realName), py.names[i]);
            EXPECT_EQ(Name(&carried[i]), Name(placards[i]));
        }
        for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
            WinRedCls(w);
    }
}

// A placard's label as the read window draws it, in both set-ups: a name
// given in the RFC 2231 form is drawn as it is, kanji in the English set-up
// and "é" in the Japanese one included, and the placard is as wide as the
// label drawn (so that clicks and line breaks fall where the label is).
TEST_F(PartParameters, PlacardsDrawTheRealNameInBothSetUps)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    const std::string message =
        kHead +
        "Subject: files\nContent-Type: multipart/mixed; boundary=\"b4\"\n\n--b4\n"
        "Content-Type: text/plain; charset=us-ascii\n\nsee the files\n--b4\n"
        "Content-Type: text/plain; charset=utf-8\n"
        "Content-Disposition: attachment; filename*=UTF-8''%E8%B3%87%E6%96%99.txt\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64("one\n") +
        "--b4\nContent-Type: text/plain; charset=utf-8\n"
        "Content-Disposition: attachment; filename*=utf-8'fr'caf%C3%A9.txt\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64("two\n") +
        "--b4\nContent-Type: text/plain; charset=us-ascii\n"
        "Content-Disposition: attachment; filename=\"plain.txt\"\n\nthree\n--b4--\n";
    const Python py = PythonReads(message);
    ASSERT_EQ(py.names, (std::vector<std::string>{"\xe8\xb3\x87\xe6\x96\x99.txt", "caf\xc3\xa9.txt", "plain.txt"}));
    struct LocaleBack {
        ~LocaleBack() { ResetSystemLanguageFromLocale(); }
    } back;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        const Stored m = Incorporate(message);
        ASSERT_NE(m.smr, nullptr);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        WEReference we = WinRedRfcGet(w)->we;
        // The pane drawn again, every text call recorded.
        const std::vector<drawn_text::DrawnText> drawn =
            drawn_text::Record(GetWindowPort(w), [&] { WEUpdate(nullptr, we); });
        std::vector<std::string> labels;
        for (const drawn_text::DrawnObject &o : drawn_text::Objects(we, drawn)) {
            labels.push_back(o.label);
            // Icon and margins: 28 pixels before the label, 12 after it.
            EXPECT_EQ(o.end + 12, o.right) << o.label;
        }
        EXPECT_EQ(labels, py.names);
        WinRedCls(w);
    }
}

}  // namespace

namespace {

// What python3's email package (its current policy, which reads comments
// as RFC 5322 has them) takes for a message's boundary and its text parts.
std::string PythonBoundaryAndText(const std::string &message)
{
    ScratchFolder scratch("params");
    const std::string file = scratch.path() + "/m.eml";
    EXPECT_TRUE(test_common::WriteAll(file, message));
    std::string out;
    EXPECT_TRUE(RunProgram({test_common::kSystemPython, "-c",
                            "import email, email.policy, sys\n"
                            "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                            "print(m.get_boundary())\n"
                            "for p in m.walk():\n"
                            "    if p.get_content_type() == 'text/plain' and not p.get_filename():\n"
                            "        print(p.get_content().strip())\n",
                            file},
                           "", &out));
    return out;
}

}  // namespace

// A comment before the real boundary holds a parameter of its own: it is
// no parameter, here as for python3, and the parts show.  Comments after a
// value (a charset's "(Plain text)") are dropped too.
TEST_F(PartParameters, ACommentNeverGivesTheBoundary)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    const std::string message =
        kHead +
        "Subject: comments\nContent-Type: multipart/mixed; (boundary=\"fake\") boundary=\"real109\" (the; real one)\n\n"
        "--fake\nContent-Type: text/plain\n\nfake part\n"
        "--real109\nContent-Type: text/plain; charset=us-ascii (Plain text)\n\nthe real text\n"
        "--real109\nContent-Type: application/octet-stream; (name=\"fake.bin\") name=\"real.bin\"\n"
        "Content-Disposition: (inline) attachment\nContent-Transfer-Encoding: base64\n\n" +
        Base64("\x01\x02\x03 binary") + "--real109--\n";
    ASSERT_EQ(PythonBoundaryAndText(message), "real109\nthe real text\n");
    const Stored m = Incorporate(message);
    ASSERT_NE(m.smr, nullptr);
    std::vector<const WeeCts *> placards;
    const std::string body = Body(m, &placards);
    EXPECT_EQ(Lines(body.substr(0, body.find('\x01'))), "the real text");
    ASSERT_EQ(placards.size(), 1u);
    EXPECT_EQ(Name(placards[0]), "real.bin");
    for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
        WinRedCls(w);
    // The look-ups themselves, each field with a comment where one may stand.
    const std::string head = "Content-Type: text/plain (not multipart/mixed); (charset=\"iso-8859-1\") "
                             "charset=(c)utf-8\rContent-Transfer-Encoding: (base64) 7bit\r"
                             "Content-Disposition: attachment; filename=report(1).pdf\r";
    EXPECT_EQ(FleMsgAnaPrtTyp(head.data(), SInt32(head.size()), 0, nullptr), kCtsTxtPln);
    char charset[kFleMsgCstCap];
    ASSERT_GT(FleMsgAnaPrtCst(head.data(), SInt32(head.size()), 0, charset), 0);
    EXPECT_STREQ(charset, "utf-8");
    EXPECT_EQ(FleMsgAnaPrtEnc(head.data(), SInt32(head.size()), 0), kTrs7bt);
    // A '(' inside an unquoted value is the value's own: the name keeps it.
    EXPECT_STREQ(FleMsgAnaPrtFln(head.data(), SInt32(head.size()), nullptr, nullptr), "report(1).pdf");
}

// A NUL inside a part (its file name, its text) ends nothing: that part and
// every part after it show, the NUL as a blank, as in the message's own
// header.
TEST_F(PartParameters, ANulInsideAPartHidesNoPart)
{
    REQUIRE_TOOL(test_common::kSystemPython, "base64");
    const std::string message =
        kHead + "Subject: nul\nContent-Type: multipart/mixed; boundary=\"b4\"\n\n"
                "--b4\nContent-Type: text/plain\n\nfirst text\n"
                "--b4\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"a.bin\"\n"
                "Content-Transfer-Encoding: base64\n\n" +
        Base64("aaa") +
        "--b4\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"nul" +
        std::string(1, '\0') + "name.bin\"\nContent-Transfer-Encoding: base64\n\n" + Base64("bbb") +
        "--b4\nContent-Type: text/plain\n\nbefore" + std::string(1, '\0') + "after\n"
        "--b4\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"raw.bin\"\n"
        "Content-Transfer-Encoding: binary\n\nab" + std::string(2, '\0') + "cd\n"
        "--b4\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"plain-ok.txt\"\n\nplain ok\n"
        "--b4--\n";
    const Stored m = Incorporate(message);
    ASSERT_NE(m.smr, nullptr);
    EXPECT_NE(m.body.find(std::string("before") + '\0' + "after"), std::string::npos) << "the store keeps every byte";
    std::vector<const WeeCts *> placards;
    const std::string body = Body(m, &placards);
    std::vector<std::string> names;
    for (const WeeCts *p : placards)
        names.push_back(Name(p));
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "nul name.bin", "raw.bin", "plain-ok.txt"}));
    EXPECT_NE(body.find("before after"), std::string::npos) << body;
    for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
        WinRedCls(w);
    // A forward carries every part; a file keeps its NULs.
    Handle header = nullptr, text = nullptr;
    ASSERT_EQ(FleMsgGetMsg(&header, &text, m.smr), 0);
    struct Carried {
        std::vector<std::string> names, data;
    } carried;
    auto sink = [](const char *data, UInt32 length, const WeeCts *record, void *ref) -> SInt16 {
        auto *c = static_cast<Carried *>(ref);
        c->names.push_back(Name(record));
        c->data.emplace_back(data + (record->noHeader ? 0 : record->headerLength), record->bodyLength);
        (void)length;
        return 0;
    };
    HLock(text);
    ASSERT_EQ(MalParAta(*header, UInt32(GetHandleSize(header)), *text, m.smr->bd, sink, &carried), 0);
    DisposeHandle(header);
    DisposeHandle(text);
    EXPECT_EQ(carried.names, (std::vector<std::string>{"a.bin", "nul name.bin", "raw.bin", "plain-ok.txt"}));
    ASSERT_EQ(carried.data.size(), 4u);
    EXPECT_EQ(carried.data[2].substr(0, 6), std::string("ab") + std::string(2, '\0') + "cd");
}

// Names that are hardly names: a blank one, and one too long for a record,
// which keeps its extension when cut.
TEST_F(PartParameters, ALongNameKeepsItsExtension)
{
    const std::string longName = std::string(396, 'n') + ".txt";
    const std::string message = kHead + "Subject: names\nContent-Type: multipart/mixed; boundary=\"b5\"\n\n"
                                        "--b5\nContent-Type: text/plain\n\nsee\n"
                                        "--b5\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"" +
                                longName + "\"\n\nlong named\n--b5--\n";
    const Stored m = Incorporate(message);
    ASSERT_NE(m.smr, nullptr);
    std::vector<const WeeCts *> placards;
    (void)Body(m, &placards);
    ASSERT_EQ(placards.size(), 1u);
    const std::string name = Name(placards[0]);
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(name, std::string(251, 'n') + ".txt");
    for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
        WinRedCls(w);
}
