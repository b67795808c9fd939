// Every decoder of outside input fed random text made of the characters its
// syntax cares about, in buffers of exactly the text's size, so that
// AddressSanitizer reports any read or write beyond them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "foundation/addresses.h"
#include "foundation/encoded_words.h"
#include "foundation/file_names.h"
#include "foundation/mbox_lines.h"
#include "foundation/mime_codecs.h"
#include "foundation/quoting.h"
#include "foundation/text_utils.h"
#include "foundation/url_text.h"
#include "platform/system/system.h"

namespace {

// A text of 0 to maxLength characters. The modulo leaves out the alphabet's closing NUL, so no
// text holds a zero byte and strlen of a terminated copy equals s.size().
std::string Noise(std::mt19937 &gen, size_t maxLength)
{
    static const char alphabet[] = "=?BbQq_ \t\r\n<>\"'(),:;@%|#begin From Mon Jan 12 10:20:30 2002 AZaz09+/"
                                   "\x1B$(\x81\x40\x94\xE0\xFC\x7F\x01";
    size_t n = gen() % (maxLength + 1);
    std::string s;
    for (size_t i = 0; i < n; i++)
        s.push_back(alphabet[gen() % (sizeof alphabet - 1)]);
    return s;
}

// The text in a heap block of exactly its size, plus a NUL when asked.
std::unique_ptr<char[]> Exact(const std::string &s, bool nul)
{
    std::unique_ptr<char[]> p(new char[s.size() + (nul ? 1 : 0)]);
    std::memcpy(p.get(), s.data(), s.size());
    if (nul)
        p[s.size()] = '\0';
    return p;
}

// One seed fixes all 400 texts, so a failure comes back on the next run. Each text goes through
// every group of calls below, and each block takes a fresh copy because many calls write into
// their input.
void RunAll(unsigned seed)
{
    std::mt19937 gen(seed);
    for (int round = 0; round < 400; round++) {
        std::string s = Noise(gen, 300);
        SInt32 n = SInt32(s.size());
        {
            auto b = Exact(s, false);
            // Source and destination are the same block. Only whole groups of four may yield three
            // bytes each: 7 characters allow 3 bytes, 300 allow 225.
            EXPECT_LE(MimDecB64(b.get(), b.get(), n), n / 4 * 3);
        }
        {
            auto b = Exact(s, false);
            EXPECT_LE(QupDec(b.get(), n), n);
        }
        {
            auto b = Exact(s, false);
            EXPECT_LE(UuuDec(b.get(), n), n);
        }
        // Both decoders get every opener, also the one that names the other's encoding. n leaves
        // out the NUL.
        for (const char *opener : {"=?B?B?", "=?Q?Q?", "=?ISO-2022-JP?B?"}) {
            auto b = Exact(s, true);
            SInt32 m = MimDecHedB64(b.get(), n, opener, SInt32(std::strlen(opener)));
            EXPECT_LE(m, n);
            auto c = Exact(s, true);
            m = MimDecHedQup(c.get(), n, opener, SInt32(std::strlen(opener)));
            EXPECT_LE(m, n);
        }
        {
            // Room for the encoded text is reckoned from the input: 300 bytes get 6016 here and
            // 1208 for QupEnc below.
            std::string out(s.size() * 20 + 16, '\0');
            MimEncHed(out.data(), s.data(), n, kMimEncJis, 1);
            MimEncHed(out.data(), s.data(), n, kMimEncLatin, 0);
            std::string qp(s.size() * 4 + 8, '\0');
            EXPECT_LE(QupEnc(s.data(), qp.data(), n), SInt32(qp.size()));
        }
        {
            auto b = Exact(s, true);
            UrlDecPer(b.get());
            EXPECT_LE(std::strlen(b.get()), s.size());
            UInt32 urlLength = 0;
            // The length is measured again, since the call above may have shortened the text.
            UrlPic(b.get(), SInt32(std::strlen(b.get())), &urlLength);
        }
        {
            auto b = Exact(s, true);
            PavLst *list = PavLstNew(0);
            EXPECT_EQ(AdsPar(list, b.get(), n, 1), 0);
            PavLstFre(list, PavLstFreEmt, 0);
            AdsParOne(b.get());
            TxtIssDvd(b.get(), nullptr);
            (void)TxtGenFnnUtf(b.get(), smJapanese, ".txt");
            const char *start = nullptr, *end = nullptr;
            Boolean quoted = 0;
            TxtPikNam(b.get(), "name", n, &start, &end, &quoted);
            // A start left null means nothing was picked; otherwise it may be at most the closing
            // NUL.
            if (start != nullptr) {
                EXPECT_GE(start, b.get());
                EXPECT_LE(start, b.get() + n);
            }
            UInt16 level = 0;
            SInt32 remaining = n;
            const char *p = b.get();
            // When TxtIssSrp already settles the line, the loop is skipped and p stays at the
            // start.
            if (!TxtIssSrp(p, &level))
                while (TxtIssRch(&p, &level, &remaining)) {
                }
            // One past the NUL is the end of the block, the furthest p may point.
            EXPECT_LE(p, b.get() + n + 1);
        }
        {
            auto b = Exact(s, false);
            EXPECT_LE(TxtCrf(b.get(), n), n);
        }
    }
}

}  // namespace

TEST(MimeRobustness, RandomTextRoman)
{
    // The language is set before any decoder runs and put back afterwards, so that later tests
    // don't inherit it.
    SetSystemLanguage(langEnglish);
    RunAll(1);
    ResetSystemLanguageFromLocale();
}

TEST(MimeRobustness, RandomTextJapanese)
{
    SetSystemLanguage(langJapanese);
    RunAll(2);
    ResetSystemLanguageFromLocale();
}
