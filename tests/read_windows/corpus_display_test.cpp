// Real mail shown through the display parser after the store incorporated
// it: Python's email test messages and the Go MIME library's mail, parts and
// malformed sets.  Without a window the quoted text equals the text parts
// python's email package finds; with a window every placard names a part
// python finds and exports to its decoded bytes.  Messages python reads
// with defects, or with parts the display treats apart (no boundary,
// message parts, AppleDouble, uuencode), are shown without a fault but not
// compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/latin1_text.h"
#include "views/display_parser.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "store/mime_parts.h"
#include "tests/read_windows/pane_fixture.h"
#include "views/contents_objects.h"
#include "views/part_export.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"

using namespace pane_test;

namespace {


std::vector<std::string> Corpus()
{
    std::vector<std::string> files = FilesOf("/usr/lib/python3.11/test/test_email/data", "msg_", ".txt");
    const std::string go = "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata/";
    for (const char *dir : {"mail", "parts", "low-quality"}) {
        std::vector<std::string> more = FilesOf(go + dir, "", ".raw");
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

struct Expected {
    bool compare = false;
    std::string why;
    std::vector<std::pair<std::string, std::string>> texts;  // charset, bytes
    bool topText = false;                                    // the message itself is the text
    struct Placard {
        bool html, base64;
        std::string name, bytes, type;
    };
    std::vector<Placard> placards;
};

std::vector<Expected> Reference(const std::vector<std::string> &files)
{
    std::vector<std::string> argv = {test_common::kSystemPython,
                                     std::string(TOVANO_SOURCE_DIR) + "/tests/read_windows/display_reference.py"};
    argv.insert(argv.end(), files.begin(), files.end());
    std::string out;
    EXPECT_TRUE(RunProgram(argv, "", &out));
    std::vector<Expected> all;
    for (const std::string &line : SplitLines(out)) {
        if (line.rfind("M ", 0) == 0) {
            all.emplace_back();
            const size_t at = line.find(" ok");
            all.back().compare = at != std::string::npos && at + 3 == line.size();
            all.back().why = line;
        } else if (line.rfind("T ", 0) == 0) {
            const size_t sp = line.find(' ', 2);
            const size_t sp2 = line.find(' ', sp + 1);
            const std::string hex = line.substr(sp + 1, sp2 - sp - 1);
            all.back().texts.emplace_back(line.substr(2, sp - 2), hex == "-" ? std::string() : FromHex(hex));
            all.back().topText = all.back().topText || line.substr(sp2 + 1) == "1";
        } else if (line.rfind("P ", 0) == 0) {
            // P html base64 name bytes type
            std::vector<std::string> f;
            size_t from = 2;
            for (int i = 0; i < 5; i++) {
                const size_t sp = line.find(' ', from);
                f.push_back(line.substr(from, sp == std::string::npos ? std::string::npos : sp - from));
                from = sp + 1;
            }
            all.back().placards.push_back({f[0] == "1", f[1] == "1", f[2] == "-" ? std::string() : FromHex(f[2]),
                                           f[3] == "-" ? std::string() : FromHex(f[3]), f[4]});
        }
    }
    return all;
}

std::string MacText(const std::string &charset, std::string bytes)
{
    if (charset == "jis") {
        std::string sjis;
        EXPECT_TRUE(RunProgram({"/usr/bin/nkf", "-J", "-s"}, bytes, &sjis));
        return sjis;
    }
    if (charset != "mac")  // already as the program keeps it
        LtnMapLtnTooMacPtr(bytes.data(), SInt32(bytes.size()));
    return bytes;
}

// Line ends to CR and the trailing ones dropped: how text placards compare.
std::string Lines(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out.push_back(s[i] == '\n' ? '\r' : s[i]);
    }
    while (!out.empty() && out.back() == '\r')
        out.pop_back();
    return out;
}

// Whether a placard's content-type code is one the media type can have.
bool KindFits(SInt16 kind, const std::string &type)
{
    const std::string major = type.substr(0, type.find('/'));
    if (type == "text/html")
        return kind == kCtsTxtHtm;
    if (major == "text")
        return kind == kCtsTxtPln || kind == kCtsTxt;
    if (major == "image")
        return kind >= kCtsImgJpg && kind <= kCtsImg;
    if (major == "application")
        return kind >= kCtsAppFle && kind <= kCtsApp;
    if (major == "audio")
        return kind == kCtsAud;
    if (major == "video")
        return kind == kCtsVid;
    return false;
}

std::string Exported(WEObjectReference obj)
{
    Handle spec = WeeExp(obj, 0);
    if (!spec)
        return std::string();
    char path[4096];
    std::string bytes;
    if (FSSpecToPath(reinterpret_cast<FSSpec *>(*spec), path, sizeof path) == noErr) {
        bytes = test_common::ReadAll(path);
        unlink(path);
    }
    DisposeHandle(spec);
    return bytes;
}

// Where the display differs from python by design.
bool KnownDifference(const std::string &why)
{
    static const char *const reasons[] = {
        "no_boundary",    // a multipart without boundary shows nothing of its body
        "message_part",   // a message/rfc822 part is shown as raw text, not walked
        "appledouble",    // an AppleDouble part is one placard
        "uuencode",       // uuencoded text is shown as it stands
        "unknown_type",   // python could not read the multipart at all
        "python_failed",  // nothing to compare with
        // No header at all: python takes the first lines for one, the store
        // for the body.
        "data/msg_19.txt",
        // Outer delimiter lines inside a nested text part: python ends the
        // inner multiparts there and then recovers; each walk here ends at
        // them too but does not recover the text after them.
        "data/msg_38.txt",
        // Declared base64 but not base64: python keeps the raw text, the
        // display decodes what there is.
        "mime-bad-content-transfer-encoding.raw",
    };
    for (const char *r : reasons)
        if (why.find(r) != std::string::npos)
            return true;
    return false;
}

std::string Where(const std::string &a, const std::string &b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size());
}

class CorpusDisplay : public PaneTest {};

TEST_F(CorpusDisplay, TextPartsAndPlacardsAgreeWithPython)
{
    REQUIRE_TOOL(test_common::kSystemPython, "nkf");
    REQUIRE_FILE("/usr/lib/python3.11/test/test_email/data", "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata");
    const std::vector<std::string> files = Corpus();
    ASSERT_FALSE(files.empty());
    const std::vector<Expected> reference = Reference(files);
    ASSERT_EQ(reference.size(), files.size());
    OpenWindow("Corpus");
    int compared = 0;
    for (size_t i = 0; i < files.size(); i++) {
        SCOPED_TRACE(reference[i].why);
        Stored stored = Incorporate(test_common::ReadAll(files[i]));
        ASSERT_NE(stored.smr, nullptr);
        Stored forQuote = stored;
        std::string quoted;
        ASSERT_EQ(Quote(forQuote, &quoted), 0);
        WESetSelection(0, WEGetTextLength(pane), pane);
        EXPECT_EQ(WEDelete(pane), noErr);
        ASSERT_EQ(Show(stored), 0);
        if (!reference[i].compare) {
            // Mail python reads with defects or parts shown apart: every
            // plain text part python decodes is still in what a reply quotes,
            // unless the table of differences says why not.
            if (KnownDifference(reference[i].why))
                continue;
            for (const auto &[charset, bytes] : reference[i].texts) {
                const std::string text = Lines(MacText(charset, bytes));
                EXPECT_NE(Lines(quoted).find(text), std::string::npos) << "text part not shown: " << text.substr(0, 80);
            }
            continue;
        }
        compared++;
        std::string want;
        for (const auto &[charset, bytes] : reference[i].texts)
            want += MacText(charset, bytes);
        // The store decodes a message that is itself encoded and may keep a
        // last line end python drops.
        if (reference[i].topText) {
            quoted = Lines(quoted);
            want = Lines(want);
        }
        EXPECT_EQ(quoted, want) << Where(quoted, want);

        std::vector<WEObjectReference> objects = Objects();
        ASSERT_EQ(objects.size(), reference[i].placards.size());
        EXPECT_EQ(record->obj_cnt, SInt16(objects.size()));
        for (size_t k = 0; k < objects.size(); k++) {
            SCOPED_TRACE("placard " + std::to_string(k));
            const Expected::Placard &p = reference[i].placards[k];
            const WeeCts *r = static_cast<const WeeCts *>(WEGetObjectRefCon(objects[k]));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->html != 0, p.html);
            EXPECT_TRUE(KindFits(r->kind, p.type)) << r->kind << " for " << p.type;
            if (!p.name.empty()) {
                EXPECT_EQ(std::string(reinterpret_cast<const char *>(r->fileName + 1), r->fileName[0]), p.name);
            }
            std::string got = Exported(objects[k]);
            // Binary parts decode byte for byte; a text part's file is the
            // sender's text, compared line by line; an HTML one that names no
            // charset of its own is told the part's.
            if (p.base64 && r->kind >= kCtsImgJpg && r->kind != kCtsMsg822) {
                EXPECT_EQ(got, p.bytes) << Where(got, p.bytes);
            } else {
                if (r->html && r->charsetName[0]) {
                    const std::string meta = std::string("<meta charset=\"") + r->charsetName + "\">";
                    const size_t at = got.find(meta);
                    EXPECT_TRUE(at != std::string::npos || p.bytes.find("charset") != std::string::npos)
                        << "no charset said in " << got.substr(0, 200);
                    if (at != std::string::npos && p.bytes.find(meta) == std::string::npos)
                        got.erase(at, meta.size());
                }
                const std::string want = Lines(p.bytes);
                EXPECT_EQ(Lines(got), want) << Where(Lines(got), want);
            }
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
