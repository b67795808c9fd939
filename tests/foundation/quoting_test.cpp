// Quote marks at line starts and reply quoting.
#include "foundation/quoting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text_settings.h"
#include "mime_tool.h"
#include "platform/memory/memory.h"

namespace {


// Counts the quote levels of a line the way the callers loop.
UInt16 Levels(const std::string &line, std::string *rest = nullptr)
{
    UInt16 level = 0;
    if (TxtIssSrp(line.c_str(), &level))
        return level;
    const char *p = line.data();
    SInt32 remaining = SInt32(line.size());
    while (TxtIssRch(&p, &level, &remaining)) {
    }
    if (rest)
        *rest = std::string(p, size_t(line.data() + line.size() - p));
    return level;
}

const char *gMarks[] = {"# ", "> ", "| ", "#", ">", "|", "Quote>", nullptr};
const char *Mark(SInt32 i) { return i >= 0 && i < 7 ? gMarks[i] : nullptr; }
const char *gReply = "> ";
const char *Reply() { return gReply; }

class Settings {
public:
    Settings() : saved_(global_txt_cfg) {}
    ~Settings() { global_txt_cfg = saved_; }

private:
    TxtCfg saved_;
};

}  // namespace

TEST(TxtIssSrp, Lines)
{
    UInt16 level = 3;
    EXPECT_TRUE(TxtIssSrp("\rrest", &level));
    EXPECT_EQ(level, 3);
    EXPECT_TRUE(TxtIssSrp("# comment", &level));
    EXPECT_EQ(level, kTxtQuoSharp);
    level = 0;
    EXPECT_TRUE(TxtIssSrp("\x81\x94 full-width sharp", &level));
    EXPECT_EQ(level, kTxtQuoSharp);
    EXPECT_FALSE(TxtIssSrp("> quoted", &level));
}

TEST(TxtIssRch, Levels)
{
    Settings settings;
    std::string rest;
    // The byte that is no mark is passed over too.
    EXPECT_EQ(Levels(">>> text", &rest), 3);
    EXPECT_EQ(rest, "text");
    EXPECT_EQ(Levels(">:|x"), 3);
    EXPECT_EQ(Levels(">>>>>>>>>>"), kTxtQuoMaxLevel);  // at most 7 levels
    EXPECT_EQ(Levels("plain"), 0);
    EXPECT_EQ(Levels(""), 0);
    // The two-byte marks count only with the Japanese text charset.
    EXPECT_EQ(Levels("\x81\x84\x81\x74text"), 0);
    global_txt_cfg.textCharset = kTxtCharsetJapanese;
    EXPECT_EQ(Levels("\x81\x84\x81\x74text", &rest), 2);
    EXPECT_EQ(rest, "ext");
    // A lone lead byte at the end is not read past.
    std::string cut = "\x81";
    const char *p = cut.data();
    UInt16 level = 0;
    SInt32 remaining = 1;
    EXPECT_FALSE(TxtIssRch(&p, &level, &remaining));
    // The accounts' marks, in list order.
    global_txt_cfg.quoteMark = Mark;
    EXPECT_EQ(Levels("Quote>Quote>> x", &rest), 3);
    EXPECT_EQ(rest, "x");
    // A mark longer than what remains does not match.
    std::string shortLine = "Quo";
    p = shortLine.data();
    level = 0;
    remaining = 3;
    EXPECT_FALSE(TxtIssRch(&p, &level, &remaining));
}

TEST(TxtInsPbl, Quoting)
{
    Settings settings;
    struct Case {
        std::string in, out;
    } cases[] = {
        {"one\rtwo\r", ">one\r>two\r"}, {"one\rtwo", ">one\r>two"}, {"", ">"}, {"\r", ">\r"}, {"\r\r", ">\r>\r"},
    };
    for (const Case &c : cases) {
        Handle h = mime_tool::HandleFrom(c.in);
        TxtInsPbl(h);
        EXPECT_EQ(mime_tool::HandleText(h), c.out) << c.in;
        DisposeHandle(h);
    }
    global_txt_cfg.replyQuote = Reply;
    Handle h = mime_tool::HandleFrom("a\rb\r");
    TxtInsPbl(h);
    EXPECT_EQ(mime_tool::HandleText(h), "> a\r> b\r");
    DisposeHandle(h);
    // A long quote mark and a long text.
    std::string longMark(300, 'q');
    gReply = longMark.c_str();
    std::string text;
    for (int i = 0; i < 1000; i++)
        text += "line\r";
    h = mime_tool::HandleFrom(text);
    TxtInsPbl(h);
    EXPECT_EQ(size_t(GetHandleSize(h)), text.size() + 1000 * longMark.size());
    EXPECT_EQ(mime_tool::HandleText(h).substr(0, 305), longMark + "line\r");
    DisposeHandle(h);
    gReply = "> ";
}
