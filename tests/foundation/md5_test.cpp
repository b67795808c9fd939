// MD5 against the RFC 1321 test suite and md5sum; the APOP digest against the
// RFC 1939 example.
#include "foundation/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "mime_tool.h"
#include "platform/system/system.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

using test_common::Hex;

// The digest of `data` fed in pieces of the given sizes (cycled), or whole.
std::string Md5Of(const std::string &data, const std::vector<size_t> &pieces = {})
{
    Md5Ctx ctx;
    // The context must be set up before the first Md5Upd, and the digest is read only after
    // Md5Fin. Empty data skips the loop, so its digest comes from these two calls alone.
    Md5Int(&ctx);
    size_t at = 0;
    for (size_t k = 0; at < data.size(); ++k) {
        // Sizes are reused in turn, so {1} feeds single bytes. At least one size must be above
        // zero, or the loop would not advance.
        size_t n = pieces.empty() ? data.size() : pieces[k % pieces.size()];
        // Cuts the last piece to what is left: 200 bytes in pieces of 64 end with one of 8.
        n = std::min(n, data.size() - at);
        Md5Upd(&ctx, data.data() + at, UInt32(n));
        at += n;
    }
    Md5Fin(&ctx);
    return Hex({reinterpret_cast<const char *>(ctx.digest), 16});
}

TEST(Md5, Rfc1321TestSuite)
{
    // The 62-character text leaves no room for the length in its block and needs a second one; the
    // 80-character text fills one block and carries 16 bytes over.
    const std::pair<const char *, const char *> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[text, digest] : suite) {
        EXPECT_EQ(Md5Of(text), digest) << '"' << text << '"';
        EXPECT_EQ(Md5Of(text, {1}), digest) << "byte by byte: " << text;
    }
}

TEST(Md5, RandomDataMatchesMd5sum)
{
    std::mt19937 rng(1108);
    // Padding needs one marker byte and eight length bytes, so 55 is the most that fits one
    // 64-byte block (55 + 1 + 8) and 56 needs another. The pair 119 and 120 repeats this one block
    // later.
    for (size_t size : {size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(119), size_t(120),
                        size_t(4096), size_t(100003), size_t(1) << 20}) {
        const std::string data = mime_tool::RandomBytes(size, unsigned(size));
        std::string out;
        ASSERT_TRUE(test_common::RunTool({"/usr/bin/md5sum"}, data, &out));
        // md5sum prints 32 hex digits, followed by the file name.
        const std::string want = out.substr(0, 32);
        EXPECT_EQ(Md5Of(data), want) << size;
        // Odd sizes around a 64-byte piece make whole blocks arrive while the context already
        // holds part of one.
        EXPECT_EQ(Md5Of(data, {size_t(rng() % 200 + 1), 64, size_t(rng() % 7 + 1)}), want) << size;
    }
}

TEST(Md5, EverySplitOfAShortMessage)
{
    const std::string data = mime_tool::RandomBytes(200, 7);
    const std::string whole = Md5Of(data);
    // Cuts run from 1 to 199, so both parts hold data, and include the block borders 64, 128 and
    // 192.
    for (size_t cut = 1; cut < data.size(); ++cut) {
        Md5Ctx ctx;
        Md5Int(&ctx);
        Md5Upd(&ctx, data.data(), UInt32(cut));
        Md5Upd(&ctx, data.data() + cut, UInt32(data.size() - cut));
        Md5Fin(&ctx);
        ASSERT_EQ(Hex({reinterpret_cast<const char *>(ctx.digest), 16}), whole) << cut;
    }
}

TEST(Md5, TransformOfOnePaddedBlock)
{
    // "abc" padded by hand: one block, the bit count 24 in word 14.
    UInt32 block[16] = {0x80636261};
    block[14] = 24;
    UInt32 state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    Md5Trs(state, block);
    // The words are little-endian: 0x98500190 is the bytes 90 01 50 98, the start of the digest of
    // "abc" in the suite above.
    EXPECT_EQ(state[0], 0x98500190u);
    EXPECT_EQ(state[1], 0xb04fd23cu);
    EXPECT_EQ(state[2], 0x7d3f96d6u);
    EXPECT_EQ(state[3], 0x727fe128u);
}

TEST(Md5Gen, Rfc1939Example)
{
    char out[kMd5HexSiz];
    ASSERT_EQ(Md5Gen("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>", "tanstaaf", out), 1);
    EXPECT_STREQ(out, "c4c9334bac560ecc979e58001b3e22fb");
}

TEST(Md5Gen, EmptyPasswordIsTheStampAlone)
{
    char out[kMd5HexSiz];
    ASSERT_EQ(Md5Gen("+OK <1.2@abc>", "", out), 1);
    // The digest covers the stamp with its angle brackets, followed by the password, here nothing.
    EXPECT_EQ(std::string(out), Md5Of("<1.2@abc>"));
    for (const char *p = out; *p; ++p) {
        EXPECT_TRUE((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')) << out;
    }
}

TEST(Md5Gen, NoStampLeavesOutUntouched)
{
    // Without a stamp, and with one that is not of the standard form: no '@',
    // bytes beyond ASCII or control bytes, a blank, nothing between the
    // brackets.
    for (const char *greeting : {"+OK ready", "+OK <no end", "+OK > < ", "", "+OK hi <abc>", "+OK <\x01\x02\xff@x>",
                                 "+OK <1.2@h\xe9>", "+OK <1 2@h>", "+OK <@\x7f>", "+OK <>", "+OK <\t@x>"}) {
        // Filled beforehand so that any write by a refused call would show.
        char out[kMd5HexSiz] = "untouched";
        EXPECT_EQ(Md5Gen(greeting, "pw", out), 0) << greeting;
        EXPECT_STREQ(out, "untouched");
    }
}

TEST(Md5StmIss, TheStandardFormOnly)
{
    // Either side of the '@' may be empty, and quotes and other printable marks are allowed.
    for (const char *good : {"<1896.697170952@dbc.mtview.ca.us>", "<@>", "<a!#$%&'*+-/=?^_`{|}~@b>", "<x@\"y\">"})
        EXPECT_EQ(Md5StmIss(good), 1) << good;
    // The whole string must be the stamp: a trailing blank, an inner bracket or a missing outer
    // one is refused.
    for (const char *bad : {"<abc>", "1@2", "<1@2", "1@2>", "<1@2> ", "<1<@2>", "<1@>2>", "<1 @2>", "<\x80@2>", ""})
        EXPECT_EQ(Md5StmIss(bad), 0) << bad;
    EXPECT_EQ(Md5StmIss(nullptr), 0);
}

TEST(Md5GetStm, LengthLimit)
{
    char out[kMd5StmMax + 1];
    // 253 characters and two brackets make 255, the longest stamp accepted; one more is refused
    // below.
    const std::string fits = "+OK <" + std::string(253, 'x') + "> tail";
    ASSERT_EQ(Md5GetStm(out, fits.c_str()), 1);
    EXPECT_EQ(std::strlen(out), 255u);
    EXPECT_EQ(out[0], '<');
    EXPECT_EQ(out[254], '>');

    const std::string tooLong = "+OK <" + std::string(254, 'x') + ">";
    std::memset(out, 'q', sizeof out);
    EXPECT_EQ(Md5GetStm(out, tooLong.c_str()), 0);
    EXPECT_EQ(out[0], 'q');
}

TEST(Md5GetStm, TakesTheFirstOpeningAndTheNextClosing)
{
    char out[kMd5StmMax + 1];
    // The closing bracket is the first one after the opening, so the inner '<' is kept. This
    // search does not ask for an '@', though Md5Gen refuses a stamp without one.
    ASSERT_EQ(Md5GetStm(out, "+OK <a<b>c> <d>"), 1);
    EXPECT_STREQ(out, "<a<b>");
}

// In the Japanese script the search walks the text by characters; a
// greeting with two-byte characters before the stamp still yields it.
TEST(Md5GetStm, JapaneseScriptGreeting)
{
    SetSystemLanguage(langJapanese);
    char out[kMd5StmMax + 1];
    const UInt8 ok = Md5GetStm(out, "+OK \x82\xa0\x8a\xbf <1.2@h>");
    // The language is shared state, so it is restored before the ASSERT, which would leave the
    // test at once on failure.
    ResetSystemLanguageFromLocale();
    ASSERT_EQ(ok, 1);
    EXPECT_STREQ(out, "<1.2@h>");
}

}  // namespace
