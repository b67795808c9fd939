// Reading a TOP text: header lines unfolded and cut to their buffer, status
// lines skipped, the end of the header found, and the body lines after it.
#include "transfer/server_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What ReadAll gathered from one text; lastSeen stays false when the text has no body lines.
struct Read {
    std::vector<std::string> header, body;
    bool lastSeen = false;
};

Read ReadAll(const std::string &text, std::size_t size)
{
    Read out;
    std::vector<char> line(size);
    const char *pos = text.c_str();
    while (RcvHedNxt(&pos, line.data(), size))
        out.header.emplace_back(line.data());
    bool last = false;
    while (RcvBdyNxt(&pos, line.data(), size, &last)) {
        out.body.emplace_back(line.data());
        // Overwritten by each line, so what remains is the mark of the final line alone.
        out.lastSeen = last;
    }
    return out;
}

}  // namespace

TEST(ServerHeaders, LinesUnfoldedCutAndEnded)
{
    struct Case {
        const char *name;
        std::string text;
        // Buffer size given to the readers; at 8, "Subject: 0123456789" is cut inside the field,
        // before its colon.
        std::size_t size;
        std::vector<std::string> header, body;
    } cases[] = {
        {"plain", "From: a\rSubject: b\r\rone\rtwo", 64, {"From: a", "Subject: b"}, {"one", "two"}},
        {"folded",
         "Subject: a\r long\r\tand tabbed\rTo: x\r\rbody",
         64,
         {"Subject: a long\tand tabbed", "To: x"},
         {"body"}},
        {"status lines skipped", "+OK here it comes\rFrom: a\r+ more\r\r", 64, {"From: a"}, {}},
        {"no body", "From: a\rSubject: b", 64, {"From: a", "Subject: b"}, {}},
        {"empty body lines kept as lines", "From: a\r\r\rx\r", 64, {"From: a"}, {"", "x"}},
        {"cut to the buffer, the rest skipped",
         "Subject: 0123456789\r more\rTo: y\r\r0123456789",
         8,
         {"Subject", "To: y"},
         {"0123456"}},
        {"nothing", "", 8, {}, {}},
        {"a continuation without a first line", " folded\rFrom: a\r\r", 64, {" folded", "From: a"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = ReadAll(c.text, c.size);
        EXPECT_EQ(r.header, c.header);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST(ServerHeaders, TheLastBodyLineIsMarked)
{
    Read r = ReadAll("A: b\r\r1\r2\r3", 16);
    EXPECT_EQ(r.body, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(r.lastSeen);
    // A line end that ends the text leaves that line the last one.
    r = ReadAll("A: b\r\r1\r", 16);
    EXPECT_EQ(r.body, std::vector<std::string>{"1"});
    EXPECT_TRUE(r.lastSeen);
}

TEST(ServerHeaders, NamesMatchWithoutCaseAndGiveTheValue)
{
    struct Case {
        // A null value means the name must not match. At most one blank after the colon is
        // dropped: a tab and a space before <a@b> leave the space in the value.
        const char *line, *name, *value;
    } cases[] = {
        {"Message-ID: <a@b>", "Message-ID:", "<a@b>"},
        {"message-id:<a@b>", "Message-ID:", "<a@b>"},
        {"MESSAGE-ID:\t <a@b>", "Message-ID:", " <a@b>"},
        {"Message-IDs: x", "Message-ID:", nullptr},
        {"Message", "Message-ID:", nullptr},
        {"From:", "From:", ""},
    };
    for (const Case &c : cases) {
        const char *v = RcvHedVal(c.line, c.name);
        // No match and an empty value are different answers: "From:" must give an empty string,
        // not null.
        if (!c.value)
            EXPECT_EQ(v, nullptr) << c.line;
        else
            EXPECT_STREQ(v, c.value) << c.line;
    }
}
