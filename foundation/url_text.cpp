// URLs in text: percent-decoding and recognition.
#include "foundation/url_text.h"

#include "foundation/strings.h"
#include "foundation/text_settings.h"
#include "foundation/text_utils.h"

// Decodes percent escapes in place and finds the first link in a text. UrlDecPer can write over
// its own input because three bytes become one, and it copies a two-byte character whole. UrlPic
// takes the earliest scheme it finds and lets UrlIss decide where the address ends.
void UrlDecPer(char *s)
{
    if (s == nullptr)
        return;
    SInt32 n = SInt32(PavStdStrLen(s));
    Boolean twoByte = TxtScpTwoByte();
    SInt32 r = 0;
    SInt32 w = 0;
    while (r < n) {
        SInt32 len = TxtChrLen(s, r, n, twoByte);
        // Both digits must lie inside the string: a last "%4" is copied unchanged. Decoded bytes
        // are not read again, so "%2541" gives "%41".
        if (len == 1 && s[r] == '%' && r + 2 < n) {
            char c = char(TxtDecHexTooChr(s[r + 1], s[r + 2]));
            // A decoded LF on its own becomes a CR; after a CR, as from "%0D%0A", it stays.
            if (c == '\n' && !(w > 0 && s[w - 1] == '\r'))
                c = '\r';
            s[w++] = c;
            r += 3;
            continue;
        }
        for (SInt32 k = 0; k < len; k++)
            s[w++] = s[r++];
    }
    s[w] = '\0';
}

Boolean UrlIss(UInt8 c)
{
    return c >= 33 && c <= 126 && c != '<' && c != '>' && c != '[' && c != ']' && c != '(' && c != ')' && c != '"';
}

const char *UrlPic(const char *text, SInt32 length, UInt32 *urlLength)
{
    if (urlLength)
        *urlLength = 0;
    if (text == nullptr || length <= 0)
        return nullptr;
    auto find = [&](const char *scheme) -> const char * { return PavStdStrStrSiz(text, scheme, UInt32(length)); };
    auto earlier = [](const char *a, const char *b) -> const char * {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        return a < b ? a : b;
    };
    // A bare "www." address is a link wherever it stands, also before an
    // address with a scheme on the same line.
    const char *pick = earlier(earlier(find("http://"), find("mailto:")), find("www."));
    if (global_txt_cfg.urlMoreSchemes)
        pick = earlier(pick, earlier(find("https://"), find("ftp:")));
    if (pick == nullptr)
        return nullptr;
    const char *end = text + length;
    const char *p = pick;
    while (p < end && UrlIss(UInt8(*p)))
        p++;
    if (urlLength)
        *urlLength = UInt32(p - pick);
    return pick;
}
