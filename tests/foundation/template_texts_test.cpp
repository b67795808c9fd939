// Fortune and greeting texts from a resource file.
#include "foundation/template_texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "foundation/text_settings.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_fork_format.h"
#include "platform/resources/resources.h"

namespace {

std::string Text(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

void Add(resfork::Image &image, ResType type, SInt16 id, const std::string &text)
{
    resfork::Resource r;
    r.type = type;
    r.id = id;
    r.data.assign(text.begin(), text.end());
    image.resources.push_back(r);
}

// A resource file with the texts, opened first in the search chain.
class TextsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        resfork::Image image;
        Add(image, kTxtFtnEng, 128, "Fortune one.\r");
        Add(image, kTxtFtnEng, 129, "Fortune two.\r");
        Add(image, kTxtFtnEng, 130, "Fortune three.\r");
        Add(image, kTxtFtnJpn, 128, "\x93\xfa\x96\x7b\r");
        Add(image, kTxtHelTyp, 128, "Good morning.\r");
        Add(image, kTxtHelTyp, 129, "Hello.\r");
        Add(image, kTxtHelTyp, 130, "Good evening.\r");
        Add(image, kTxtHelTyp, 1129, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r");
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(resfork::Encode(image, bytes));
        const char *dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/tovano-texts-XXXXXX";
        int fd = mkstemp(path_.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        ref_ = OpenResourceDataFile(path_.c_str(), 1);
        ASSERT_GE(ref_, 0);
    }
    void TearDown() override
    {
        if (ref_ >= 0)
            CloseResFile(ref_);
        unlink(path_.c_str());
        global_txt_cfg.languageBase = 0;
    }

    std::string path_;
    SInt16 ref_ = -1;
};

}  // namespace

TEST_F(TextsFile, Greetings)
{
    Handle h = NewHandle(0);
    struct Case {
        SInt16 hour;
        const char *text;
    } cases[] = {{6, "Good morning."},  {9, "Good morning."}, {10, "Hello."},      {17, "Hello."},
                 {18, "Good evening."}, {0, "Good evening."}, {5, "Good evening."}};
    for (const Case &c : cases) {
        TxtHelHour(h, c.hour);
        EXPECT_EQ(Text(h), c.text) << c.hour;
    }
    global_txt_cfg.languageBase = 1000;
    TxtHelHour(h, 12);
    EXPECT_EQ(Text(h), "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
    // No such resource: the handle stays as it was.
    TxtHelHour(h, 7);
    EXPECT_EQ(Text(h), "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
    global_txt_cfg.languageBase = 0;
    TxtHel(h);
    EXPECT_NE(Text(h).find('.'), std::string::npos);
    DisposeHandle(h);
}

TEST_F(TextsFile, Fortunes)
{
    Handle h = NewHandle(0);
    std::set<std::string> seen;
    for (int i = 0; i < 200; i++) {
        TxtFtn(h, 0);
        seen.insert(Text(h));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Fortune one.", "Fortune two.", "Fortune three."}));
    TxtFtn(h, 1);
    EXPECT_EQ(Text(h), "\x93\xfa\x96\x7b");
    TxtFtn(nullptr, 0);
    DisposeHandle(h);
}
