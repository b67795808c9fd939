// File-name-safe copies and unique names.
#include "foundation/file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/system/system.h"

namespace {

std::string Pascal(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

void SetPascal(unsigned char *p, const std::string &s)
{
    p[0] = UInt8(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

struct Taken {
    std::set<std::string> names;
    std::vector<std::string> tried;
};

Boolean IsFree(ConstStr255Param name, void *reference)
{
    Taken *taken = static_cast<Taken *>(reference);
    std::string s = Pascal(name);
    taken->tried.push_back(s);
    return taken->names.count(s) == 0;
}

}  // namespace

TEST(TxtGenFnn, SafeNames)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {nullptr, "Untitled"},
        {"Re: meeting", "Re meeting"},
        {"../../etc/passwd", "....etcpasswd"},
        {"..", "Untitled"},
        {".", "Untitled"},
        {"", "Untitled"},
        {"::", "Untitled"},
        {"/..", "Untitled"},
        {"._resource", "_resource"},
        {".._x", ".._x"},
        {"a\tb\rc\x7F"
         "d\x01",
         "abcd"},
        {"A subject that is much longer than twenty-seven bytes", "A subject that is much long"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(TxtGenFnn(c.in), c.out) << (c.in ? c.in : "NULL");
    // A long text is cut without overrunning the buffer.
    std::string huge(100000, 'x');
    EXPECT_EQ(std::strlen(TxtGenFnn(huge.c_str())), kTxtFnnCut);
}

TEST(TxtGenFnn, NeverKeepsALoneFirstByte)
{
    SetSystemLanguage(langJapanese);
    // 26 single bytes, then a two-byte character across the 27-byte cut.
    std::string name = std::string(26, 'a') + "\x93\xfa" + std::string(12, 'b');
    EXPECT_EQ(std::strlen(TxtGenFnn(name.c_str())), 26u);
    std::string even = std::string(25, 'a') + "\x93\xfa" + std::string(13, 'b');
    EXPECT_EQ(std::strlen(TxtGenFnn(even.c_str())), 27u);
    ResetSystemLanguageFromLocale();
    // In a Roman script every byte stands alone.
    SetSystemLanguage(langEnglish);
    EXPECT_EQ(std::strlen(TxtGenFnn(name.c_str())), 27u);
    ResetSystemLanguageFromLocale();
}

TEST(TxtNewNam, Numbers)
{
    struct Case {
        std::string name;
        char separator;
        std::set<std::string> taken;
        std::string result;
        std::vector<std::string> tried;  // empty: not checked
    } cases[] = {
        {"Draft", ' ', {"Draft 1", "Draft 2"}, "Draft 3", {"Draft 1", "Draft 2", "Draft 3"}},
        // A trailing digit 1-9 is replaced, never a second one.
        {"Copy2", ' ', {"Copy1"}, "Copy2", {"Copy1", "Copy2"}},
        {"Item10", '-', {}, "Item10-1", {}},
        // An empty name tries the separator and 1, 2, ...
        {"", '_', {"_1"}, "_2", {"_1", "_2"}},
        {"x", 0, {}, "x1", {}},
    };
    for (const Case &c : cases) {
        Str255 name;
        Taken taken;
        taken.names = c.taken;
        SetPascal(name, c.name);
        TxtNewNam(name, c.separator, IsFree, &taken);
        EXPECT_EQ(Pascal(name), c.result) << c.name;
        if (!c.tried.empty()) {
            EXPECT_EQ(taken.tried, c.tried) << c.name;
        }
    }
}

TEST(TxtNewNam, FullNamesMakeRoom)
{
    Str255 name;
    Taken taken;
    std::string full(255, 'n');
    taken.names = {full.substr(0, 253) + " 1"};
    SetPascal(name, full);
    TxtNewNam(name, ' ', IsFree, &taken);
    EXPECT_EQ(Pascal(name), full.substr(0, 253) + " 2");
    EXPECT_EQ(name[0], 255);
}
