// Internet Config over a sample settings file; the file-name mapping
// against python3's mimetypes; URLs handed to xdg-open without a shell.
#include "platform/services/internet_config.h"

#include "platform/system/script.h"
#include "tests/common/run_tool.h"
#include "tests/platform/services/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A length-prefixed key from text in Mac Roman.
struct Key {
    // The text may have at most 255 bytes, which is what the length byte can express and what fits
    // after it in b. Nothing terminates the text, so readers must go by the length. A temporary
    // such as Key("Email").b lives until the end of the full expression, long enough for the call
    // it is passed to.
    explicit Key(const std::string &s)
    {
        b[0] = UInt8(s.size());
        std::memcpy(b + 1, s.data(), s.size());
    }
    unsigned char b[256];
};

std::string PString(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

// Two profiles with awkward values: UTF-8 that has to become Mac Roman, a quoted value with outer
// spaces and an escaped quote, switches written as yes and off, and a lower-case key in the second
// section.
const char kSample[] = "# settings written by hand\n"
                       "[Home]\n"
                       "Email = joe@example.org\n"
                       "RealName = J\xC3\xBCrgen Bloggs\n"  // ü in UTF-8
                       "MailAccount = joe@pop.example.org\n"
                       "MailPassword = \"  sp\\\"aced  \"\n"
                       "SMTPHost = smtp.example.org\n"
                       "Helper\xE2\x80\xA2http = WWWb Web Browser\n"
                       "NewMailFlashIcon = yes\n"
                       "NewMailPlaySound = off\n"
                       "NewMailSoundName = Glass\n"
                       "\n"
                       "[Work]\n"
                       "email = joe@work.example.com\n"
                       "MailAccount = jbloggs@mail.example.com\n";

class InternetConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist before ICStart, which otherwise answers icConfigNotFoundErr and
        // leaves no instance to test.
        desk.Write("config/internet-config", kSample);
        ASSERT_EQ(ICStart(&inst, FOUR_CHAR_CODE("Qvut")), noErr);
    }
    void TearDown() override
    {
        // inst is still null when ICStart failed in SetUp, and then there is nothing to stop.
        if (inst) {
            EXPECT_EQ(ICStop(inst), noErr);
        }
    }
    // A string preference read as the program reads it (256 bytes).
    std::string Get(const std::string &key, ICError *err = nullptr)
    {
        // 256 bytes hold the longest Pascal string, a length byte and 255 characters. size goes in
        // as the room available and comes back as the size of the value.
        unsigned char buf[256] = {};
        long size = sizeof buf;
        ICAttr attr = -1;
        ICError e = ICGetPref(inst, Key(key).b, &attr, buf, &size);
        if (err)
            *err = e;
        // The "<error>" text differs from the expected values in these tests, so a failed read
        // shows up even when the caller passes no err.
        return e == noErr ? PString(buf) : std::string("<error>");
    }
    DesktopSandbox desk;
    ICInstance inst = nullptr;
};

TEST_F(InternetConfig, ReadsTheSampleFileProfileByProfile)
{
    ASSERT_EQ(ICBegin(inst, icReadOnlyPerm), noErr);
    long count = 0;
    ASSERT_EQ(ICCountProfiles(inst, &count), noErr);
    EXPECT_EQ(count, 2);
    ICProfileID home, work, current;
    ASSERT_EQ(ICGetIndProfile(inst, 1, &home), noErr);
    ASSERT_EQ(ICGetIndProfile(inst, 2, &work), noErr);
    // Profile indexes start at 1. The failing call is handed &work as well, and the later name
    // lookup still expects "Work", so a failed lookup must leave its output alone.
    EXPECT_EQ(ICGetIndProfile(inst, 3, &work), icProfileNotFoundErr);
    // Before any ICSetCurrentProfile, the first profile in the file is the current one.
    ASSERT_EQ(ICGetCurrentProfile(inst, &current), noErr);
    EXPECT_EQ(current, home);
    Str255 name;
    ASSERT_EQ(ICGetProfileName(inst, work, name), noErr);
    EXPECT_EQ(PString(name), "Work");

    EXPECT_EQ(Get("Email"), "joe@example.org");
    EXPECT_EQ(Get("RealName"), "J\x9Frgen Bloggs");  // Mac Roman ü
    EXPECT_EQ(Get("MailAccount"), "joe@pop.example.org");
    // The outer quotes go, the spaces inside them stay, and the escaped quote becomes a plain one.
    EXPECT_EQ(Get("MailPassword"), "  sp\"aced  ");
    EXPECT_EQ(Get("SMTPHost"), "smtp.example.org");
    EXPECT_EQ(Get("NewMailSoundName"), "Glass");

    ICAppSpec app{};
    long size = sizeof app;
    ASSERT_EQ(ICGetPref(inst, Key("Helper\xA5http").b, nullptr, &app, &size), noErr);
    // 68 bytes are the four-byte creator plus a 64-byte name field. In the file, the first four
    // characters "WWWb" give the creator and the text after the space gives the name.
    EXPECT_EQ(size, 68);
    EXPECT_EQ(app.fCreator, FOUR_CHAR_CODE("WWWb"));
    EXPECT_EQ(PString(app.name), "Web Browser");

    // Starting from 7 shows that the call really writes the flag; the second read must then turn
    // the 1 back into 0.
    UInt8 flag = 7;
    size = 1;
    ASSERT_EQ(ICGetPref(inst, Key("NewMailFlashIcon").b, nullptr, &flag, &size), noErr);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(ICGetPref(inst, Key("NewMailPlaySound").b, nullptr, &flag, &size), noErr);
    EXPECT_EQ(flag, 0);

    ICError err;
    Get("NewMailDialog", &err);
    EXPECT_EQ(err, icPrefNotFoundErr);
    // The literal is split because f is a hexadecimal digit and would otherwise be taken into the
    // \xA5 escape.
    Get("Helper\xA5"
        "ftp",
        &err);
    EXPECT_EQ(err, icPrefNotFoundErr);

    // The second profile, with a key written in another case.
    ASSERT_EQ(ICSetCurrentProfile(inst, work), noErr);
    EXPECT_EQ(Get("Email"), "joe@work.example.com");
    // The Work section has no SMTPHost, and the value in Home must not stand in for it.
    Get("SMTPHost", &err);
    EXPECT_EQ(err, icPrefNotFoundErr);
    EXPECT_EQ(ICSetCurrentProfile(inst, 5), icProfileNotFoundErr);
    ASSERT_EQ(ICEnd(inst), noErr);
}

TEST_F(InternetConfig, ShortBuffersAndSessionsFollowTheRules)
{
    unsigned char small[4];
    long size = sizeof small;
    // The four bytes that fit are still filled, with the length byte and "joe", while size reports
    // how much room the whole value needs.
    EXPECT_EQ(ICGetPref(inst, Key("Email").b, nullptr, small, &size), icTruncatedErr);
    EXPECT_EQ(size, 16);  // the whole value: length byte and 15 characters
    EXPECT_EQ(std::string(reinterpret_cast<char *>(small + 1), 3), "joe");

    EXPECT_EQ(ICBegin(inst, icNoPerm), icPermErr);
    ASSERT_EQ(ICBegin(inst, icReadWritePerm), noErr);
    // Sessions do not nest: a second ICBegin is refused while one is open, and so is an ICEnd with
    // no session left to close.
    EXPECT_EQ(ICBegin(inst, icReadOnlyPerm), icPermErr);
    EXPECT_EQ(ICEnd(inst), noErr);
    EXPECT_EQ(ICEnd(inst), icPermErr);
}

TEST_F(InternetConfig, TheSeedChangesWithTheFile)
{
    long before = 0, same = 0, after = 0;
    ASSERT_EQ(ICGetSeed(inst, &before), noErr);
    ASSERT_EQ(ICGetSeed(inst, &same), noErr);
    EXPECT_EQ(before, same);
    // Rewriting the file with a third section must alter both the seed and the profile count for
    // an instance that is already running. The seeds are compared just for equality, as their
    // values carry no promise here.
    desk.Write("config/internet-config", std::string(kSample) + "[Third]\nEmail = t@example.org\n");
    ASSERT_EQ(ICBegin(inst, icReadOnlyPerm), noErr);
    ASSERT_EQ(ICGetSeed(inst, &after), noErr);
    long count = 0;
    EXPECT_EQ(ICCountProfiles(inst, &count), noErr);
    EXPECT_EQ(ICEnd(inst), noErr);
    EXPECT_NE(after, before);
    EXPECT_EQ(count, 3);
}

TEST_F(InternetConfig, LongValuesAreCutWithoutSplittingACharacter)
{
    // 200 Japanese characters: 400 bytes in Shift_JIS.
    std::string name;
    for (int i = 0; i < 200; i++)
        name += "\xE3\x81\x82";  // あ
    // No section header precedes these keys, yet they must be found. No ICBegin follows the
    // rewrite either, so Get alone has to see the new contents.
    desk.Write("config/internet-config", "RealName = " + name + "\nEmail = " + std::string(300, 'a') + "\n");
    // The language decides the encoding of the returned text, so both values are read before it is
    // reset. The reset comes ahead of the checks and keeps later tests unaffected.
    SetSystemLanguage(langJapanese);
    std::string sjis = Get("RealName");
    std::string ascii = Get("Email");
    ResetSystemLanguageFromLocale();
    // A Pascal string has room for 255 bytes; at two bytes a character that is 127 characters, and
    // the odd byte stays unused.
    EXPECT_EQ(sjis.size(), 254u);  // 127 whole characters
    for (size_t i = 0; i < sjis.size(); i += 2)
        EXPECT_EQ(sjis.substr(i, 2), "\x82\xA0");
    EXPECT_EQ(ascii, std::string(255, 'a'));
}

TEST(InternetConfigAbsent, NoFileMeansNoInternetConfig)
{
    DesktopSandbox desk;
    // A non-null start value proves that a failing ICStart clears the instance.
    ICInstance inst = reinterpret_cast<ICInstance>(1);
    EXPECT_EQ(ICStart(&inst, FOUR_CHAR_CODE("Qvut")), icConfigNotFoundErr);
    EXPECT_EQ(inst, nullptr);
    EXPECT_EQ(ICStart(nullptr, 0), paramErr);
}

// The MIME types python3's mimetypes module gives for file names (it reads
// the same system table), one python3 run for all of them.
std::vector<std::string> PythonMimes(const std::vector<std::string> &files)
{
    // With -c, sys.argv[0] is "-c" itself, so the file names start at index 1. An unknown type
    // prints None, which keeps one line for each name.
    std::vector<std::string> args{"-c",
                                  "import mimetypes,sys\nfor f in sys.argv[1:]: print(mimetypes.guess_type(f)[0])"};
    args.insert(args.end(), files.begin(), files.end());
    std::string text;
    std::vector<std::string> out;
    // An empty result makes the caller's size check fail, so a missing python3 is not mistaken for
    // agreement.
    if (!test_common::RunPython(args, "", &text))
        return out;
    std::istringstream lines(text);
    for (std::string s; std::getline(lines, s);)
        out.push_back(s);
    return out;
}

TEST_F(InternetConfig, FileNamesMapToTypesAsTheSystemTableSays)
{
    // type and creator need exactly four characters, because the casts below read them as char[5]
    // with the terminator; hence the trailing space in "PDF " and "ZIP ".
    struct Case {
        const char *name;
        const char *type;
        const char *creator;
    } cases[] = {
        {"photo.jpg", "JPEG", "????"}, {"PHOTO.JPEG", "JPEG", "????"}, {"anim.gif", "GIFf", "????"},
        {"shot.png", "PNGf", "????"},  {"hello.txt", "TEXT", "ttxt"},  {"page.html", "TEXT", "ttxt"},
        {"paper.pdf", "PDF ", "????"}, {"files.zip", "ZIP ", "????"},  {"song.mp3", "MPG3", "????"},
        {"clip.mov", "MooV", "????"},
    };
    std::vector<std::string> names;
    for (const Case &c : cases)
        names.push_back(c.name);
    std::vector<std::string> python = PythonMimes(names);
    // This has to stop the test, since the loop indexes python by the position in names.
    ASSERT_EQ(python.size(), names.size());
    for (size_t i = 0; i < names.size(); i++) {
        const Case &c = cases[i];
        ICMapEntry e;
        ASSERT_EQ(ICMapFilename(inst, Key(c.name).b, &e), noErr) << c.name;
        EXPECT_EQ(e.fileType, FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.type))) << c.name;
        EXPECT_EQ(e.fileCreator, FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(c.creator))) << c.name;
        EXPECT_EQ(PString(e.MIMEType), python[i]) << c.name;
    }
    ICMapEntry e;
    // Three ways to have no usable extension: no dot, nothing after the dot, and an extension the
    // table lacks.
    EXPECT_EQ(ICMapFilename(inst, Key("README").b, &e), icPrefNotFoundErr);
    EXPECT_EQ(ICMapFilename(inst, Key("trailing.").b, &e), icPrefNotFoundErr);
    EXPECT_EQ(ICMapFilename(inst, Key("x.no-such-extension").b, &e), icPrefNotFoundErr);
}

TEST_F(InternetConfig, URLsGoToXdgOpenAsTheyAre)
{
    // With a shell in between, this would make a file.
    std::string marker = desk.root + "/pwned";
    // ${IFS} would become a space in a shell, so the URL can carry a whole command without
    // containing a blank.
    std::string url = "http://example.org/?q=$(touch${IFS}" + marker + ")&x=`id`;echo";
    std::string text = "  <URL:" + url + ">  ";
    // The selection goes in covering the whole text and comes back narrowed to the URL: two spaces
    // and "<URL:" put start at 7.
    long start = 0, end = long(text.size());
    ASSERT_EQ(ICLaunchURL(inst, Key("").b, text.data(), long(text.size()), &start, &end), noErr);
    EXPECT_EQ(text.substr(size_t(start), size_t(end - start)), url);
    ASSERT_EQ(desk.WaitForOpened(1).size(), 1u);  // openers run side by side: keep the order
    std::string mail = "mailto:joe@example.org";
    // Null start and end are accepted, and the whole text is then examined.
    ASSERT_EQ(ICLaunchURL(inst, Key("").b, mail.data(), long(mail.size()), nullptr, nullptr), noErr);
    auto opened = desk.WaitForOpened(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], url);
    EXPECT_EQ(opened[1], mail);
    EXPECT_FALSE(std::filesystem::exists(marker));

    // These lack a proper scheme or anything after it: a scheme must begin with a letter and hold
    // no space, and "http:" ends at its colon. "-rf" would also read as an option if it reached a
    // command line.
    for (const char *bad : {"just words", "", "-rf", "1http://x", "http:", "a b:c"}) {
        EXPECT_EQ(ICLaunchURL(inst, Key("").b, bad, long(std::strlen(bad)), nullptr, nullptr), icNoURLErr) << bad;
    }
}

}  // namespace
