// Fortune and greeting texts from a resource file.
#include "foundation/template_texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "foundation/text_settings.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace {

// Checks greetings chosen by the hour and fortunes drawn at random from resources. The fixture
// writes the texts to a resource file in a fresh temporary folder, reopens it read-only and leaves
// it open, so that the calls under test find them through the resource chain and fill the handle
// they are given. The language base is a global that outlives a test, so TearDown sets it back to
// 0.
std::string Text(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

void Add(ResType type, SInt16 id, const std::string &text)
{
    Handle h = NewHandle(Size(text.size()));
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, text.data(), text.size());
    // The resource map owns the handle from here on, so it is not disposed; closing the file
    // releases it.
    AddResource(h, type, id, nullptr);
    ASSERT_EQ(ResError(), noErr);
}

// A resource file with the texts, opened first in the search chain.
class TextsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *dir = std::getenv("TMPDIR");
        folder_ = std::string(dir && *dir ? dir : "/tmp") + "/tovano-texts-XXXXXX";
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        FSSpec spec;
        // fnfErr is the wanted answer: the file does not exist yet, but the spec is filled in for
        // the create call.
        ASSERT_EQ(PathToFSSpec((folder_ + "/Texts").c_str(), &spec), fnfErr);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("rsrc"), 0);
        ASSERT_EQ(ResError(), noErr);
        ref_ = FSpOpenResFile(&spec, fsRdWrPerm);
        ASSERT_GE(ref_, 0);
        Add(kTxtFtnEng, 128, "Fortune one.\r");
        Add(kTxtFtnEng, 129, "Fortune two.\r");
        Add(kTxtFtnEng, 130, "Fortune three.\r");
        Add(kTxtFtnJpn, 128, "\x93\xfa\x96\x7b\r");
        Add(kTxtHelTyp, 128, "Good morning.\r");
        Add(kTxtHelTyp, 129, "Hello.\r");
        Add(kTxtHelTyp, 130, "Good evening.\r");
        Add(kTxtHelTyp, 1129, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r");
        CloseResFile(ref_);
        ref_ = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_GE(ref_, 0);
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp stopped early; ref_ is still negative if no file was
        // opened.
        if (ref_ >= 0)
            CloseResFile(ref_);
        std::filesystem::remove_all(folder_);
        global_txt_cfg.languageBase = 0;
    }

    std::string folder_;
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
    // Base 1000 plus 129, the id of the greeting for hours 10 to 17, gives resource 1129. Hour 7
    // would need 1128, which SetUp does not add.
    global_txt_cfg.languageBase = 1000;
    TxtHelHour(h, 12);
    EXPECT_EQ(Text(h), "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
    // No such resource: the handle stays as it was.
    TxtHelHour(h, 7);
    EXPECT_EQ(Text(h), "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
    global_txt_cfg.languageBase = 0;
    // The hour is not given here, so the check accepts each of the three English greetings; the
    // Japanese bytes left in the handle hold no '.', so an untouched handle fails.
    TxtHel(h);
    EXPECT_NE(Text(h).find('.'), std::string::npos);
    DisposeHandle(h);
}

TEST_F(TextsFile, Fortunes)
{
    Handle h = NewHandle(0);
    std::set<std::string> seen;
    // With three fortunes drawn evenly, 200 draws would miss one with a chance far below one in a
    // billion.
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
