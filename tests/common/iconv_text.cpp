/*
 * Converts test texts between character sets, either in memory through iconv or by running nkf on
 * UTF-8 input. Failures are reported to GoogleTest as non-fatal, so callers still get a string
 * back.
 */
#include "tests/common/iconv_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/common/run_tool.h"

namespace test_common {

std::string Iconv(const std::string &in, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv knows no way from " << from << " to " << to;
        return {};
    }
    // Room for the worst growth (an escape sequence around every character)
    // and the final shift back to ASCII.
    std::string out(in.size() * 4 + 16, '\0');
    char *src = const_cast<char *>(in.data());
    char *dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    // The second call, with no input, writes whatever returns a stateful encoding such as
    // ISO-2022-JP to its initial state; without it the text could end in a shifted state.
    const bool whole = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) &&
                       iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    EXPECT_TRUE(whole) << "not convertible to " << to << ": " << in;
    // dstLeft counts the bytes iconv left unused, so this cuts the buffer to what was written.
    out.resize(out.size() - dstLeft);
    return out;
}

namespace {

std::string Nkf(const char *mode, const std::string &utf8)
{
    std::string out;
    // -W reads UTF-8 and -j writes ISO-2022-JP; mode chooses the MIME encoding, where -m0 turns it
    // off.
    EXPECT_TRUE(RunTool({"/usr/bin/nkf", "-W", "-j", mode}, utf8, &out)) << "nkf " << mode;
    return out;
}

}  // namespace

std::string JisWords(const std::string &utf8)
{
    std::string out = Nkf("-M", utf8);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string JisText(const std::string &utf8) { return Nkf("-m0", utf8); }

}  // namespace test_common
