// Japanese mail through the display parser in the Japanese setup: a message
// that is itself ISO-2022-JP was converted by the store and is shown as it
// lies; the same text inside a multipart body, plain or base64, is converted
// here.  Both equal what nkf makes of the text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/read_windows/pane_fixture.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"

using namespace pane_test;

namespace {

const std::string kTexts = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/";

std::string CR(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out.push_back(s[i] == '\n' ? '\r' : s[i]);
    }
    return out;
}

std::string Nkf(const char *from, const std::string &text)
{
    std::string out;
    EXPECT_TRUE(RunProgram({"/usr/bin/nkf", from, "-s"}, text, &out));
    return CR(out);
}

std::string Base64(const std::string &bytes)
{
    std::string out;
    RunProgram({"/usr/bin/base64", "-w", "76"}, bytes, &out);
    return out;
}

const std::string kHead = "From: Taro <taro@example.jp>\nSubject: rashomon\nMIME-Version: 1.0\n";

class JapaneseDisplay : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        SetCharset(kPrfChrJpn);
        jis = test_common::ReadAll(kTexts + "rashomon-iso-2022-jp.txt");
        euc = test_common::ReadAll(kTexts + "rashomon-euc-jp.txt");
    }
    std::string jis, euc;
};

TEST_F(JapaneseDisplay, ATopLevelIso2022JpMessageIsNotConvertedTwice)
{
    REQUIRE_TOOL("nkf");
    REQUIRE_FILE(kTexts + "rashomon-iso-2022-jp.txt", kTexts + "rashomon-euc-jp.txt");
    Stored m = Incorporate(kHead + "Content-Type: text/plain; charset=ISO-2022-JP\n\n" + jis);
    std::string quoted;
    ASSERT_EQ(Quote(m, &quoted), 0);
    EXPECT_EQ(quoted, Nkf("-J", jis));
}

TEST_F(JapaneseDisplay, Iso2022JpPartsInsideAMultipartAreConverted)
{
    REQUIRE_TOOL("nkf");
    REQUIRE_FILE(kTexts + "rashomon-iso-2022-jp.txt", kTexts + "rashomon-euc-jp.txt");
    const std::string message = kHead +
                                "Content-Type: multipart/mixed; boundary=\"jp\"\n\n"
                                "--jp\nContent-Type: text/plain; charset=ISO-2022-JP\n"
                                "Content-Transfer-Encoding: 7bit\n\n" +
                                jis +
                                "--jp\nContent-Type: text/plain; charset=\"iso-2022-jp\"\n"
                                "Content-Transfer-Encoding: base64\n\n" +
                                Base64(jis) + "--jp--\n";
    Stored m = Incorporate(message);
    Stored shown = m;
    std::string quoted;
    ASSERT_EQ(Quote(m, &quoted), 0);
    // Both parts end with the text's own last line end.
    const std::string sjis = Nkf("-J", jis);
    EXPECT_EQ(quoted, sjis + sjis);

    OpenWindow("Rashomon");
    ASSERT_EQ(Show(shown), 0);
    EXPECT_EQ(Text(), sjis + sjis);
}

// An EUC-JP part without a charset is found by detection; converting it must
// not touch the next part's delimiter, so the part after it still shows.
TEST_F(JapaneseDisplay, AnUndeclaredEucPartLeavesTheNextPartInPlace)
{
    REQUIRE_TOOL("nkf");
    REQUIRE_FILE(kTexts + "rashomon-iso-2022-jp.txt", kTexts + "rashomon-euc-jp.txt");
    const std::string line = euc.substr(0, euc.find('\n', 200) + 1);
    const std::string message = kHead +
                                "Content-Type: multipart/mixed; boundary=\"e\"\n\n"
                                "--e\nContent-Type: text/plain\n\n" +
                                line + "--e\nContent-Type: text/plain\n\nafter\n--e--\n";
    Stored m = Incorporate(message);
    std::string quoted;
    ASSERT_EQ(Quote(m, &quoted), 0);
    const std::string first = Nkf("-E", line);
    EXPECT_EQ(quoted, first + "after\r");
}

// The same text in UTF-8: a message in UTF-8 was converted by the store, a
// UTF-8 part (8-bit or base64) is converted here; both give what
// ISO-2022-JP gives.  A Latin-1 part shows its ASCII and a geta mark for
// each accented letter (two bytes for one: the text grows), and the part
// after it stays whole.
TEST_F(JapaneseDisplay, Utf8AndLatinPartsBecomeShiftJis)
{
    REQUIRE_TOOL("nkf");
    REQUIRE_FILE(kTexts + "rashomon-utf-8.txt", kTexts + "rashomon-iso-2022-jp.txt");
    const std::string utf8 = test_common::ReadAll(kTexts + "rashomon-utf-8.txt");
    const std::string sjis = Nkf("-J", jis);
    Stored top = Incorporate(kHead + "Content-Type: text/plain; charset=UTF-8\n\n" + utf8);
    std::string quoted;
    ASSERT_EQ(Quote(top, &quoted), 0);
    EXPECT_EQ(quoted, sjis);

    const std::string message = kHead +
                                "Content-Type: multipart/mixed; boundary=\"u\"\n\n"
                                "--u\nContent-Type: text/plain; charset=utf-8\n"
                                "Content-Transfer-Encoding: 8bit\n\n" +
                                utf8 +
                                "--u\nContent-Type: text/plain; charset=\"UTF-8\"\n"
                                "Content-Transfer-Encoding: base64\n\n" +
                                Base64(utf8) +
                                "--u\nContent-Type: text/plain; charset=iso-8859-1\n\n"
                                "Caf\xe9 cr\xe8me \xa7 \xe9\xe9\xe9\xe9\n"
                                "--u\nContent-Type: text/plain\n\nafter\n--u--\n";
    Stored m = Incorporate(message);
    Stored shown = m;
    ASSERT_EQ(Quote(m, &quoted), 0);
    const std::string latin = "Caf\x81\xac cr\x81\xacme \x81\x98 \x81\xac\x81\xac\x81\xac\x81\xac\r";
    EXPECT_EQ(quoted, sjis + sjis + latin + "after\r");

    OpenWindow("Rashomon");
    ASSERT_EQ(Show(shown), 0);
    EXPECT_EQ(Text(), sjis + sjis + latin + "after\r");
}

}  // namespace
